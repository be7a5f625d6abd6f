/*
 * Tests how EventHub routes emitted events to listeners that pages register. A listener holds an
 * event name, a handler number, a target filter, its window and its page reference. emit sends
 * each matching listener a JSON message through the Pages interface, which RecordingPages captures
 * keyed by web view, frame and document. The tests cover target matching and delivery order,
 * message shape, removal by page or web view, duplicate suppression, a per-page cap, and which
 * event names are valid.
 */
#include "hull/event_hub.h"

#include <gtest/gtest.h>

namespace {

using hull::EventTarget;
using hull::PageRef;
using nlohmann::json;

// Parses each delivered text as JSON, so a malformed message would throw inside the test.
class RecordingPages final : public hull::platform::Pages {
  public:
    void deliver(const PageRef& page, std::string text) override {
        seen.emplace_back(page.webview + "/" + std::to_string(page.frame) + "/" +
                              std::to_string(page.document),
                          json::parse(text));
    }
    std::vector<std::pair<std::string, json>> seen;
};

class EventHubTest : public ::testing::Test {
  protected:
    void listen(const char* event, std::uint64_t handler, EventTarget filter, const char* window,
                PageRef page) {
        hub_.listen({event, handler, std::move(filter), window, std::move(page)});
    }
    // Emits with payload 1 and reduces each delivery to its page key plus the message's handler
    // id, keeping delivery order.
    std::vector<std::string> reached(std::string_view event, const EventTarget& target) {
        pages_.seen.clear();
        hub_.emit(event, target, 1);
        std::vector<std::string> out;
        for (const auto& [page, message] : pages_.seen)
            out.push_back(page + "#" + std::to_string(message["id"].get<int>()));
        return out;
    }

    // pages_ is declared before hub_ so it is constructed first, since the hub is built with a
    // reference to it.
    RecordingPages pages_;
    hull::EventHub hub_{pages_};
    // Three pages: the top document and a frame of the "main" web view, and the top of "other"; a
    // page is identified by web view, frame and document together.
    PageRef main_top{"main", 1, 10}, main_frame{"main", 2, 20}, other_top{"other", 3, 30};
};

// Listener 5 belongs to the main window but filters on "other", and in these cases only the any
// target reaches it. Targets by window, web view or label reach the listeners registered under
// that name. "nowhere" reaches none, and each result lists listeners in registration order.
TEST_F(EventHubTest, DeliversToTheListenersATargetCoversInRegistrationOrder) {
    listen("ping", 1, EventTarget::any(), "main", main_top);
    listen("ping", 2, EventTarget::any(), "main", main_frame);
    listen("ping", 3, EventTarget::any(), "other", other_top);
    listen("pong", 4, EventTarget::any(), "main", main_top);
    // Only its own window's events reach a listener that filters on it.
    listen("ping", 5, EventTarget::window("other"), "main", main_top);

    struct Case {
        EventTarget target;
        std::vector<std::string> reached;
    } cases[] = {
        {EventTarget::any(), {"main/1/10#1", "main/2/20#2", "other/3/30#3", "main/1/10#5"}},
        {EventTarget::window("main"), {"main/1/10#1", "main/2/20#2"}},
        {EventTarget::window("other"), {"other/3/30#3"}},
        {EventTarget::webview("other"), {"other/3/30#3"}},
        {EventTarget::labelled("main"), {"main/1/10#1", "main/2/20#2"}},
        {EventTarget::window("nowhere"), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reached("ping", c.target), c.reached) << c.target.label;
}

// The message carries the event name, the handler number as id, and the payload exactly as given.
TEST_F(EventHubTest, CarriesTheEventItsHandlerAndThePayload) {
    listen("ping", 7, EventTarget::any(), "main", main_top);
    hub_.emit("ping", EventTarget::any(), json{{"a", {1, 2}}});
    ASSERT_EQ(pages_.seen.size(), 1u);
    EXPECT_EQ(pages_.seen[0].second,
              (json{{"event", "ping"}, {"id", 7}, {"payload", {{"a", {1, 2}}}}}));
}

// Registering the same event, handler and page twice keeps one listener. unlisten from main_frame
// removes nothing because handler 1 belongs to main_top. forget_page matches the full reference,
// so a new document number in the same frame removes nothing. forget_webview drops every page of
// that web view.
TEST_F(EventHubTest, ListenersEndWithTheirPageAndAreNeverDuplicated) {
    listen("ping", 1, EventTarget::any(), "main", main_top);
    listen("ping", 1, EventTarget::any(), "main", main_top);
    listen("ping", 2, EventTarget::any(), "main", main_frame);
    listen("ping", 3, EventTarget::any(), "other", other_top);
    EXPECT_EQ(hub_.listener_count(), 3u);

    // Another page cannot remove a listener it does not own.
    hub_.unlisten(main_frame, "ping", 1);
    EXPECT_EQ(hub_.listener_count(), 3u);
    hub_.forget_page(main_frame);
    EXPECT_EQ(reached("ping", EventTarget::any()),
              (std::vector<std::string>{"main/1/10#1", "other/3/30#3"}));
    // The same frame with a new document is a new page.
    hub_.forget_page(PageRef{"other", 3, 31});
    EXPECT_EQ(hub_.listener_count(), 2u);
    hub_.forget_webview("main");
    EXPECT_EQ(reached("ping", EventTarget::any()), std::vector<std::string>{"other/3/30#3"});
    hub_.unlisten(other_top, "ping", 3);
    EXPECT_EQ(hub_.listener_count(), 0u);
}

// The cap counts per page. Once main_top holds listeners_per_page, a new one is refused with a
// message naming the limit. Three registrations still succeed: re-registering an existing event
// and handler with a different filter, adding one on another page, and adding after an unlisten.
// The total therefore ends at one above the cap.
TEST_F(EventHubTest, APageHoldsABoundedNumberOfListeners) {
    const std::uint64_t cap = hull::EventHub::listeners_per_page;
    for (std::uint64_t handler = 1; handler <= cap; ++handler)
        ASSERT_TRUE(hub_.listen({"ping", handler, EventTarget::any(), "main", main_top}));
    auto refused = hub_.listen({"pong", cap + 1, EventTarget::any(), "main", main_top});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(),
              "a page holds at most 10000 event listeners: unlisten some before adding more");
    // Replacing one it holds, another page's, and one after an unlisten are still taken.
    EXPECT_TRUE(hub_.listen({"ping", 1, EventTarget::window("main"), "main", main_top}));
    EXPECT_TRUE(hub_.listen({"ping", 1, EventTarget::any(), "main", main_frame}));
    hub_.unlisten(main_top, "ping", 2);
    EXPECT_TRUE(hub_.listen({"pong", cap + 1, EventTarget::any(), "main", main_top}));
    EXPECT_EQ(hub_.listener_count(), cap + 1);
}

// Names must be non-empty and use only ASCII letters, digits and the marks - / : _; spaces, dots,
// non-ASCII letters, newlines and other marks are refused.
TEST(EventNames, HoldOnlyLettersDigitsAndFourMarks) {
    for (const char* name : {"a", "Z9", "hull://window-resized", "a_b-c/d:e"})
        EXPECT_TRUE(hull::valid_event_name(name)) << name;
    for (const char* name : {"", "a b", "a.b", "ü", "a\n", "a*"})
        EXPECT_FALSE(hull::valid_event_name(name)) << name;
}

} // namespace
