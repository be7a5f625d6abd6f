// The close guard's rules against a fake window: what each close request, answer and timeout
// leads to, in the orders they come in.
#include "hull/close_guard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// FakeWindow turns each visible action into a string in log, so a case can compare the whole
// sequence at once. timing is set by start_timer and cleared by stop_timer, so it shows whether
// the guard left a timer running.
class FakeWindow : public hull::CloseGuardWindow {
  public:
    // Returns page_can_be_asked, so a test can model a page that cannot be asked; the last test
    // but one expects the guard to close at once in that case.
    bool ask_page() override {
        log.push_back("ask page");
        return page_can_be_asked;
    }
    void start_timer(unsigned ms) override {
        // Every wait the guard starts must last exactly close_answer_time_ms.
        EXPECT_EQ(ms, hull::close_answer_time_ms);
        timing = true;
    }
    void stop_timer() override { timing = false; }
    void close_window() override { log.push_back("close"); }
    void page_kept() override { log.push_back("kept"); }

    std::vector<std::string> log;
    bool timing = false;
    bool page_can_be_asked = true;
};

// One event fed to the guard: request is a close request, page_lets_go the page releasing the
// window, page_asks the page putting its question to the user, stay and leave the user's answer,
// and timeout the timer firing.
enum class Step { request, page_lets_go, page_asks, stay, leave, timeout };

TEST(CloseGuard, FollowsEachOrderOfEventsToTheRightEnd) {
    using S = Step;
    // A case gives its steps in order, the log they must produce, whether a timer still runs
    // afterwards, and page_may_close for the guard's constructor, which is false unless a case
    // sets it.
    struct Case {
        const char* description;
        std::vector<Step> steps;
        std::vector<std::string> log;
        bool timing; // afterwards
        bool page_may_close = false;
    } cases[] = {
        {"the page lets go", {S::request, S::page_lets_go}, {"ask page", "close"}, false},
        {"the page says nothing in time", {S::request, S::timeout}, {"ask page", "close"}, false},
        {"a second request closes at once", {S::request, S::request}, {"ask page", "close"}, false},
        {"waiting on the user outlasts the wait",
         {S::request, S::page_asks, S::timeout},
         {"ask page"},
         false},
        {"the user leaves", {S::request, S::page_asks, S::leave}, {"ask page", "close"}, false},
        {"a second request while the user is asked",
         {S::request, S::page_asks, S::request},
         {"ask page", "close"},
         false},
        {"the user stays, and the next request asks again",
         {S::request, S::page_asks, S::stay, S::timeout, S::request},
         {"ask page", "kept", "ask page"},
         true},
        {"a page that closes itself unasked stays unless it may", {S::page_lets_go}, {}, false},
        {"a page that may close itself does", {S::page_lets_go}, {"close"}, false, true},
        {"asked as the page is navigated away, the window stays whatever the answer",
         {S::page_asks, S::leave, S::page_asks, S::stay, S::timeout},
         {},
         false},
        {"nothing after the window closed",
         {S::request, S::timeout, S::request, S::page_lets_go, S::timeout},
         {"ask page", "close"},
         false,
         true},
    };
    for (const Case& c : cases) {
        FakeWindow window;
        hull::CloseGuard guard(window, c.page_may_close);
        for (Step step : c.steps) {
            switch (step) {
            case S::request:
                guard.close_requested();
                break;
            case S::page_lets_go:
                guard.page_let_go();
                break;
            case S::page_asks:
                // The guard must accept the page's question in every case that asks, even with no
                // close request pending, as in the navigation case.
                EXPECT_TRUE(guard.page_asks()) << c.description;
                break;
            case S::stay:
            case S::leave:
                // Stay and leave share one call, whose flag is true only for leave.
                guard.answered(step == S::leave);
                break;
            case S::timeout:
                // A timeout reaches the guard only while the fake's timer runs, like a stopped
                // timer that cannot fire. In the "user stays" case the timeout after stay is
                // therefore dropped, and the last request asks again and starts a timer, which is
                // why that case ends with timing true.
                if (window.timing)
                    guard.timed_out();
                break;
            }
        }
        EXPECT_EQ(window.log, c.log) << c.description;
        EXPECT_EQ(window.timing, c.timing) << c.description;
    }
}

// When ask_page returns false the guard does not wait: it closes within the same call and leaves
// no timer running.
TEST(CloseGuard, AWindowWhosePageCannotBeAskedClosesAtOnce) {
    FakeWindow window;
    window.page_can_be_asked = false;
    hull::CloseGuard guard(window, false);
    guard.close_requested();
    EXPECT_EQ(window.log, (std::vector<std::string>{"ask page", "close"}));
    EXPECT_FALSE(window.timing);
}

// While one question is open, a second page_asks is refused.
TEST(CloseGuard, OneQuestionAtATime) {
    FakeWindow window;
    hull::CloseGuard guard(window, false);
    guard.close_requested();
    EXPECT_TRUE(guard.page_asks());
    EXPECT_FALSE(guard.page_asks());
}

} // namespace
