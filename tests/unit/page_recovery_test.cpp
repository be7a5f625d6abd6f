/*
 * Drives hull::PageRecovery through a recorder of the orders it gives and a clock that the test
 * moves by hand. A crash reloads the page, but a second crash soon after shows a failure page
 * instead. A hang asks once whether to wait or reload, and the question is withdrawn if the page
 * answers or crashes. A reload answer restarts the page, and the page is loaded again only when
 * the engine reports that the process ended on request.
 */
#include "hull/page_recovery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hull::PageRecovery;
using hull::ProcessEnd;
using namespace std::chrono_literals;

// Records each order as one line, and answers a restart as the engine it stands for would.
class RecordedOrders final : public hull::RecoveryOrders {
  public:
    // Each order is stored as one line in `done`, in the order it was given, and tests compare the
    // whole list.
    void reload(const std::string& address) override { done.push_back("reload " + address); }
    void show_failure(const std::string& address, const std::string& html) override {
        done.push_back("failure " + address);
        page = html;
    }
    void ask_wait_or_reload(const std::string& text) override {
        done.push_back("ask");
        question = text;
    }
    void withdraw_question() override { done.push_back("withdraw"); }
    // The value returned here tells PageRecovery whether a process end will be reported later. The
    // in-place case sets it to false.
    bool restart_hung_page(const std::string& address) override {
        done.push_back("restart " + address);
        return engine_reports_end;
    }

    bool engine_reports_end = true;
    std::vector<std::string> done;
    std::string page;
    std::string question;
};

constexpr const char* address = "http://127.0.0.1:47813/app";

// `orders` and `time` are declared before `recovery`, so both exist when it is built with them.
// The clock lambda captures `this`, so a Fixture must stay where it was built. `time` starts at
// the clock's epoch and moves only when a test adds to it.
struct Fixture {
    RecordedOrders orders;
    PageRecovery::Clock::time_point time{};
    PageRecovery recovery{orders, "solvane", [this] { return time; }};
};

// A first crash always reloads. A second crash 5 or 29 seconds later shows the failure page, but
// one 31 seconds later reloads again, so the window ends between 29 and 31 seconds.
TEST(PageRecovery, ReloadsOnceAndShowsOurPageWhenItCrashesAgainSoon) {
    struct Case {
        const char* name;
        std::chrono::seconds between;
        std::vector<std::string> done;
    } cases[] = {
        {"soon after", 5s, {std::string("reload ") + address, std::string("failure ") + address}},
        {"just inside the window",
         29s,
         {std::string("reload ") + address, std::string("failure ") + address}},
        {"long after", 31s, {std::string("reload ") + address, std::string("reload ") + address}},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.recovery.process_ended(ProcessEnd::crashed, address);
        f.time += c.between;
        f.recovery.process_ended(ProcessEnd::crashed, address);
        EXPECT_EQ(f.orders.done, c.done) << c.name;
    }
}

TEST(PageRecovery, OurPageNamesWhatHappenedAndWaitsForRetry) {
    struct Case {
        ProcessEnd end;
        const char* sentence;
    } cases[] = {
        {ProcessEnd::crashed, "The page at 127.0.0.1:47813 stopped unexpectedly."},
        {ProcessEnd::memory_limit, "The page at 127.0.0.1:47813 used too much memory"},
    };
    for (const auto& c : cases) {
        Fixture f;
        // Two crashes in a row at the same time reach the failure page, which names the host and
        // port and the kind of end.
        f.recovery.process_ended(c.end, address);
        f.recovery.process_ended(c.end, address);
        EXPECT_NE(f.orders.page.find(c.sentence), std::string::npos) << f.orders.page;
        // A page that crashes at once is never asked again by itself.
        EXPECT_NE(f.orders.page.find("data-retrying=\"on-request\""), std::string::npos);
        EXPECT_EQ(f.orders.page.find("keeps trying"), std::string::npos);
    }
}

// A second unresponsive report asks nothing new. The recovery report withdraws the question, so
// the late answer orders no restart, and a second recovery report orders nothing.
TEST(PageRecovery, AHungPageIsAskedAboutOnceAndTheQuestionGoesWhenItAnswers) {
    Fixture f;
    f.recovery.responsiveness_changed(false, address);
    f.recovery.responsiveness_changed(false, address);
    EXPECT_NE(f.orders.question.find("127.0.0.1:47813 in solvane is not responding"),
              std::string::npos);
    f.recovery.responsiveness_changed(true, address);
    f.recovery.answered(true); // too late: the question has gone
    f.recovery.responsiveness_changed(true, address);
    EXPECT_EQ(f.orders.done, (std::vector<std::string>{"ask", "withdraw"}));
}

TEST(PageRecovery, WaitingKeepsThePageAndReloadingRestartsIt) {
    Fixture waiting;
    waiting.recovery.responsiveness_changed(false, address);
    // Answering false means wait: nothing is ordered, and the question is not withdrawn when the
    // page recovers. A fresh hang after that is asked about again.
    waiting.recovery.answered(false);
    waiting.recovery.responsiveness_changed(true, address);
    waiting.recovery.responsiveness_changed(false, address);
    EXPECT_EQ(waiting.orders.done, (std::vector<std::string>{"ask", "ask"}));

    // The engine that ends the process reports it, and only then is the page loaded again; a
    // reload asked that way is no crash, so a crash after it still reloads first.
    Fixture ending;
    ending.recovery.responsiveness_changed(false, address);
    ending.recovery.answered(true);
    // This end follows the restart that was ordered, so it brings one reload. The crash after it
    // still reloads rather than showing the failure page.
    ending.recovery.process_ended(ProcessEnd::ended_on_request, address);
    ending.recovery.process_ended(ProcessEnd::crashed, address);
    EXPECT_EQ(ending.orders.done,
              (std::vector<std::string>{"ask", std::string("restart ") + address,
                                        std::string("reload ") + address,
                                        std::string("reload ") + address}));

    // The engine that reloads in place reports nothing, and the next hang is asked about again.
    Fixture in_place;
    // The restart reports no process end here, so the recovery and the next hang start a new
    // question.
    in_place.orders.engine_reports_end = false;
    in_place.recovery.responsiveness_changed(false, address);
    in_place.recovery.answered(true);
    in_place.recovery.responsiveness_changed(true, address);
    in_place.recovery.responsiveness_changed(false, address);
    EXPECT_EQ(in_place.orders.done,
              (std::vector<std::string>{"ask", std::string("restart ") + address, "ask"}));
}

TEST(PageRecovery, AProcessEndedByAnyoneElseIsNotReloaded) {
    Fixture f;
    // With no restart ordered, a process ended on request gets no order at all.
    f.recovery.process_ended(ProcessEnd::ended_on_request, address);
    EXPECT_TRUE(f.orders.done.empty());
}

TEST(PageRecovery, ACrashWhileAskingWithdrawsTheQuestion) {
    Fixture f;
    f.recovery.responsiveness_changed(false, address);
    // The crash withdraws the open question, then reloads. The later answer finds no question, so
    // it orders nothing.
    f.recovery.process_ended(ProcessEnd::crashed, address);
    f.recovery.answered(true);
    EXPECT_EQ(f.orders.done,
              (std::vector<std::string>{"ask", "withdraw", std::string("reload ") + address}));
}

} // namespace
