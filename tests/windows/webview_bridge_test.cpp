// The web view host wired to the real bridge and event hub as the application wires them: the
// origin is decided from each frame's own document, each answer goes back to the frame that
// asked, events reach the listening document only, and a document that has gone loses its
// listeners.
#include "fake_webview_runtime.h"
#include "generated_facility_context.h"

#include "command_router.h"
#include "greet.h"
#include "webview_host.h"

#include "hull/bridge.h"
#include "hull/windows_text.h"

#include "dispatch/dispatcher.h"
#include "facilities/builtin_facilities.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using doubles::FakeFrame;
using nlohmann::json;

// The key must follow the origin line of every call. A call without it gets no answer at all, not
// even an error.
constexpr std::string_view key = "abcdefghij0123456789";
constexpr const wchar_t* front_end_page = L"https://app.example/index.html";

// The fixture is the application's wiring. As PageEvents it hands the host the event hub and
// passes calls to the bridge; as Pages it gives the hub's deliveries to the host.
class WebviewBridge : public ::testing::Test,
                      public GeneratedFacilityContext,
                      public hull::PageEvents,
                      public hull::platform::Pages {
  protected:
    WebviewBridge() {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        parent_ = CreateWindowExW(0, L"STATIC", L"parent", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        // The dispatcher sees the built-in facilities followed by the channel facility.
        for (auto& facility : hull::builtin_facilities())
            facilities_.push_back(std::move(facility));
        facilities_.push_back(hull::channel_facility());
        dispatcher_ = std::make_unique<hull::Dispatcher>(facilities_, router_, *this);
        bridge_ = std::make_unique<hull::Bridge>(hull::Bridge::Parts{
            std::string(key), hull::Url::parse("https://app.example/").value(),
            hull::asset_origin(), &gate_, dispatcher_.get()});
        // The task runner calls each task at once, so every answer is already in a frame's
        // received list when post returns. The size checks made right after each post rely on
        // this.
        hull::WebviewHostSetup setup{L"profile", "",   &page_,
                                     &settings_, this, [](std::function<void()> task) { task(); }};
        auto host = hull::create_webview_host(parent_, setup, runtime_.api());
        // A failed host only fails the test here, so each test checks host_ with ASSERT_TRUE
        // before using it.
        EXPECT_TRUE(host) << host.error();
        if (host)
            host_ = std::move(*host);
    }
    // The host is released before the window it was created in is destroyed.
    ~WebviewBridge() override {
        host_.reset();
        DestroyWindow(parent_);
    }

    // The application's wiring of what the backend reports.
    hull::EventHub& events() override { return hub_; }
    // The sender carries the frame that made the call, and the reply sink leads back to that
    // frame, which is how each answer reaches only the frame that asked.
    void call(std::string_view message, const hull::CallSender& sender,
              hull::ReplyChannel::Sink reply) override {
        bridge_->receive(message, sender, std::move(reply));
    }
    // A page that ended loses its listeners in the hub; the end of a web view's pages clears every
    // listener it held.
    void page_ended(const hull::PageRef& page) override { hub_.forget_page(page); }
    void webview_pages_ended(std::string_view webview) override { hub_.forget_webview(webview); }
    void deliver(const hull::PageRef& page, std::string text) override {
        host_->deliver(page, text);
    }

    // A call as the transport script sends it from a document of `origin`.
    static std::wstring page_call(std::uint64_t id, const std::string& command, const json& args,
                                  const std::string& origin = "https://app.example",
                                  bool with_key = true) {
        std::string call = std::to_string(id) + ":" + origin + "\n" +
                           (with_key ? std::string(key) : "") + "j" + json(command).dump() + "\n" +
                           args.dump();
        return hull::widen(call);
    }
    static std::wstring greet_call(std::uint64_t id, const std::string& origin,
                                   bool with_key = true) {
        return page_call(id, "greet", {{"name", "World"}}, origin, with_key);
    }

    // The page's view of one answer: {ok, the value it settles with}.
    static std::pair<bool, json> answer(const std::string& message) {
        // The reply's json field is itself JSON text, so it is parsed a second time to get the
        // value the page settles with.
        json reply = json::parse(message);
        EXPECT_EQ(reply["hull"], "reply");
        return {reply["ok"].get<bool>(), json::parse(reply["json"].get<std::string>())};
    }
    // The page's view of a native message: what its receiver is handed.
    static json native_message(const std::string& message) {
        // As with replies, the event's json field is parsed again to give what the receiver is
        // handed.
        json event = json::parse(message);
        EXPECT_EQ(event["hull"], "event");
        return json::parse(event["json"].get<std::string>());
    }

    HWND parent_ = nullptr;
    hull::WindowSettings settings_;
    hull::WebviewSetup page_{{}, hull::Url::parse("https://app.example/").value()};
    std::vector<std::unique_ptr<hull::Facility>> facilities_;
    solvane::CommandRouter router_;
    std::unique_ptr<hull::Dispatcher> dispatcher_;
    std::unique_ptr<hull::Bridge> bridge_;
    // The hub is given the fixture as its Pages, so an emitted event travels through deliver to
    // host_.
    hull::EventHub hub_{*this};
    // Declared before runtime_ and host_, so they are destroyed after both.
    FakeFrame local_, foreign_; // outlive the host, as the runtime's frames do
    doubles::FakeRuntime runtime_;
    std::unique_ptr<hull::WebviewHost> host_;
};

TEST_F(WebviewBridge, GreetsTheTopFrameOfTheFrontEnd) {
    ASSERT_TRUE(host_);
    runtime_.webview.post(front_end_page, greet_call(1, "https://app.example"));
    ASSERT_EQ(runtime_.webview.received.size(), 1u);
    EXPECT_EQ(answer(runtime_.webview.received[0]),
              std::make_pair(true, json(solvane::greet("World"))));
}

// Each frame's document is on its own origin. The foreign frame is refused by the access rules
// while the local one is answered, and each answer lands only in the frame that asked.
TEST_F(WebviewBridge, DecidesTheOriginFromTheCallingFrameNotTheTopDocument) {
    ASSERT_TRUE(host_);
    runtime_.webview.create_frame(local_);
    runtime_.webview.create_frame(foreign_);
    foreign_.post(L"https://other.example/frame.html", greet_call(1, "https://other.example"));
    local_.post(L"https://app.example/frame.html", greet_call(2, "https://app.example"));

    ASSERT_EQ(foreign_.received.size(), 1u);
    EXPECT_EQ(answer(foreign_.received[0]),
              std::make_pair(false, json("Command greet not allowed by ACL")));
    ASSERT_EQ(local_.received.size(), 1u);
    EXPECT_EQ(answer(local_.received[0]), std::make_pair(true, json(solvane::greet("World"))));
    EXPECT_TRUE(runtime_.webview.received.empty()) << "nothing reaches the top frame";
}

// The executable's own pages are local; the same host on a port is some server on the machine.
TEST_F(WebviewBridge, APageOnTheAssetOriginIsLocal) {
    ASSERT_TRUE(host_);
    runtime_.webview.create_frame(local_);
    runtime_.webview.create_frame(foreign_);
    local_.post(L"http://hull.localhost/index.html", greet_call(1, "http://hull.localhost"));
    foreign_.post(L"http://hull.localhost:8080/index.html",
                  greet_call(2, "http://hull.localhost:8080"));
    ASSERT_EQ(local_.received.size(), 1u);
    EXPECT_EQ(answer(local_.received[0]), std::make_pair(true, json(solvane::greet("World"))));
    ASSERT_EQ(foreign_.received.size(), 1u);
    EXPECT_EQ(answer(foreign_.received[0]),
              std::make_pair(false, json("Command greet not allowed by ACL")));
}

// A sandboxed document reports its origin as "null", so even at the front end's address it is
// refused.
TEST_F(WebviewBridge, RefusesASandboxedFrameAtTheFrontEndsAddress) {
    ASSERT_TRUE(host_);
    runtime_.webview.create_frame(local_);
    local_.post(L"https://app.example/sandboxed.html", greet_call(1, "null"));
    ASSERT_EQ(local_.received.size(), 1u);
    EXPECT_EQ(answer(local_.received[0]),
              std::make_pair(false, json("Command greet not allowed by ACL")));
}

// Neither the top frame nor a child frame gets any reply to a call that lacks the key.
TEST_F(WebviewBridge, LeavesACallWithoutTheKeyUnanswered) {
    ASSERT_TRUE(host_);
    runtime_.webview.create_frame(local_);
    runtime_.webview.post(front_end_page, greet_call(1, "https://app.example", false));
    local_.post(L"https://app.example/frame.html", greet_call(2, "https://app.example", false));
    EXPECT_TRUE(runtime_.webview.received.empty());
    EXPECT_TRUE(local_.received.empty());
}

TEST_F(WebviewBridge, AnEventReachesTheListeningDocumentUntilItHasGone) {
    ASSERT_TRUE(host_);
    runtime_.webview.load_new_document();
    runtime_.webview.create_frame(local_);
    local_.load_new_document();
    // Listening answers with the handler id given, 5, which later tags the events sent to this
    // document.
    local_.post(L"https://app.example/frame.html",
                page_call(1, "plugin:event|listen", {{"event", "tick"}, {"handler", 5}}));
    ASSERT_EQ(local_.received.size(), 1u);
    EXPECT_EQ(answer(local_.received[0]), std::make_pair(true, json(5)));

    // Emitting to any target delivers {event, id, payload} only to the frame that listens.
    hub_.emit("tick", hull::EventTarget::any(), 42);
    ASSERT_EQ(local_.received.size(), 2u);
    EXPECT_EQ(native_message(local_.received[1]),
              (json{{"event", "tick"}, {"id", 5}, {"payload", 42}}));
    EXPECT_TRUE(runtime_.webview.received.empty()) << "the top document does not listen";

    // A new document in the frame ends the old one's page, so its listener is dropped and 43 is
    // delivered nowhere.
    local_.load_new_document();
    EXPECT_EQ(hub_.listener_count(), 0u) << "the listener ended with its document";
    hub_.emit("tick", hull::EventTarget::any(), 43);
    EXPECT_EQ(local_.received.size(), 2u);

    runtime_.webview.post(front_end_page,
                          page_call(2, "plugin:event|listen", {{"event", "tick"}, {"handler", 1}}));
    EXPECT_EQ(hub_.listener_count(), 1u);
    // Loading a new top document drops the listeners of the whole web view, including the one just
    // added from the top frame.
    runtime_.webview.load_new_document();
    EXPECT_EQ(hub_.listener_count(), 0u) << "a new top document ends the web view's listeners";
}

} // namespace
