// The web view host against test doubles of the runtime's interfaces.
#include "fake_webview_runtime.h"

#include "webview_host.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <memory>
#include <thread>

namespace {

using doubles::FakeFrame;
using doubles::FakeRuntime;
using nlohmann::json;

constexpr const wchar_t* app_page = L"https://app.example/index.html";
constexpr const wchar_t* profile = L"C:\\Users\\me\\AppData\\Local\\com.ruvo.solvane";

struct ReceivedCall {
    std::string message;
    hull::CallSender sender;
    hull::ReplyChannel::Sink reply;
};

class EdgeWebviewHost : public ::testing::Test {
  protected:
    EdgeWebviewHost() {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        parent_ = CreateWindowExW(0, L"STATIC", L"parent", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~EdgeWebviewHost() override {
        DestroyWindow(parent_);
        doubles::run_queued_messages();
    }

    hull::Result<std::unique_ptr<hull::WebviewHost>> create() {
        hull::WebviewHostSetup setup{
            profile,
            "--first --second",
            &settings_,
            &page_,
            hull::CallSender{"main", "main", {}},
            [this](std::string_view message, const hull::CallSender& sender,
                   hull::ReplyChannel::Sink reply) {
                calls_.push_back({std::string(message), sender, std::move(reply)});
            },
            [this](std::function<void()> task) { posted_.push_back(std::move(task)); }};
        return hull::create_webview_host(parent_, setup, runtime_->api());
    }

    std::unique_ptr<hull::WebviewHost> created() {
        auto host = create();
        EXPECT_TRUE(host) << host.error();
        return host ? std::move(*host) : nullptr;
    }

    // Runs what was posted to the UI thread, as the event loop would.
    void run_posted() {
        auto tasks = std::exchange(posted_, {});
        for (auto& task : tasks)
            task();
    }

    FakeRuntime& runtime() { return *runtime_; }

    static std::string reply(std::uint64_t id, bool ok, const std::string& value) {
        return json{{"hull", "reply"}, {"id", id}, {"ok", ok}, {"json", value}}.dump();
    }

    HWND parent_ = nullptr;
    hull::WindowSettings settings_;
    hull::WebviewSetup page_{{"first();", "second();"},
                             hull::Url::parse("https://app.example/").value()};
    std::unique_ptr<FakeRuntime> runtime_ = std::make_unique<FakeRuntime>();
    // Frames outlive the hosts that the tests make, as the runtime's frames outlive their use.
    std::array<FakeFrame, 3> frames_;
    std::vector<ReceivedCall> calls_;
    std::vector<std::function<void()>> posted_;
};

TEST_F(EdgeWebviewHost, StartsTheRuntimeWithTheProfileArgumentsAndTargetVersion) {
    auto host = created();
    ASSERT_TRUE(runtime().environment_request);
    const auto& request = *runtime().environment_request;
    EXPECT_FALSE(request.browser_folder_given)
        << "without a folder of ours the loader applies the fixed-runtime variable";
    EXPECT_EQ(request.user_data_folder, profile);
    EXPECT_EQ(request.browser_arguments, L"--first --second");
    EXPECT_EQ(request.target_version, HULL_WEBVIEW2_TARGET_VERSION);
    EXPECT_EQ(runtime().controller_parent, parent_);
}

TEST_F(EdgeWebviewHost, AsksForPrivateModeOnlyForAnIncognitoWindow) {
    for (bool incognito : {false, true}) {
        runtime_ = std::make_unique<FakeRuntime>();
        settings_.incognito = incognito;
        auto host = created();
        EXPECT_EQ(runtime().controller_private_mode, incognito ? TRUE : FALSE);
    }
}

TEST_F(EdgeWebviewHost, AddsTheTransportThenEveryPageScriptInOrderBeforeNavigating) {
    auto host = created();
    const auto& log = runtime().log;
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0], "environment");
    EXPECT_EQ(log[1], "controller");
    EXPECT_TRUE(log[2].starts_with("script ") && log[2].find("__hull_post__") != std::string::npos)
        << "the transport script comes first, for the bridge script to find its poster";
    EXPECT_EQ(log[3], "script first();");
    EXPECT_EQ(log[4], "script second();");
    EXPECT_EQ(log[5], "navigate https://app.example/") << "the front-end address, unchanged";
    EXPECT_FALSE(runtime().webview.scripts_overlapped)
        << "each script waits until the one before is in place";
}

TEST_F(EdgeWebviewHost, AppliesTheWindowSettingsTheWebViewOwns) {
    struct Case {
        const char* name;
        std::function<void(hull::WindowSettings&)> change;
        std::function<void(const FakeRuntime&)> expect;
    };
    const std::vector<Case> cases{
        {"defaults", [](hull::WindowSettings&) {},
         [](const FakeRuntime& runtime) {
             EXPECT_TRUE(runtime.settings.scripts);
             EXPECT_TRUE(runtime.settings.web_messages);
             EXPECT_FALSE(runtime.settings.host_objects);
             EXPECT_FALSE(runtime.settings.devtools);
             EXPECT_FALSE(runtime.settings.zoom_keys);
             EXPECT_EQ(runtime.settings.user_agent, L"runtime default");
             EXPECT_TRUE(runtime.controller.external_drop);
             EXPECT_FALSE(runtime.controller.background);
             EXPECT_TRUE(runtime.controller.visible);
         }},
        {"scripts off, developer tools and zoom keys on",
         [](hull::WindowSettings& window) {
             window.javascript_disabled = true;
             window.devtools = true;
             window.zoom_hotkeys_enabled = true;
         },
         [](const FakeRuntime& runtime) {
             EXPECT_FALSE(runtime.settings.scripts);
             EXPECT_TRUE(runtime.settings.devtools);
             EXPECT_TRUE(runtime.settings.zoom_keys);
         }},
        {"user agent, no dropping, hidden",
         [](hull::WindowSettings& window) {
             window.user_agent = "solvane-test/1.0";
             window.drag_drop_enabled = false;
             window.visible = false;
         },
         [](const FakeRuntime& runtime) {
             EXPECT_EQ(runtime.settings.user_agent, L"solvane-test/1.0");
             EXPECT_FALSE(runtime.controller.external_drop);
             EXPECT_FALSE(runtime.controller.visible);
         }},
        {"a background colour, made opaque",
         [](hull::WindowSettings& window) {
             window.background_color = hull::Color{10, 20, 30, 128};
         },
         [](const FakeRuntime& runtime) {
             ASSERT_TRUE(runtime.controller.background);
             auto color = *runtime.controller.background;
             EXPECT_EQ(std::vector<int>({color.A, color.R, color.G, color.B}),
                       std::vector<int>({255, 10, 20, 30}));
         }},
        {"a transparent window",
         [](hull::WindowSettings& window) {
             window.transparent = true;
             window.background_color = hull::Color{10, 20, 30, 255};
         },
         [](const FakeRuntime& runtime) {
             ASSERT_TRUE(runtime.controller.background);
             EXPECT_EQ(runtime.controller.background->A, 0);
         }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        runtime_ = std::make_unique<FakeRuntime>();
        settings_ = {};
        each.change(settings_);
        auto host = created();
        each.expect(runtime());
    }
}

TEST_F(EdgeWebviewHost, FillsTheWindowAndFollowsItsSizeVisibilityPositionAndFocus) {
    auto host = created();
    RECT client;
    GetClientRect(parent_, &client);
    EXPECT_TRUE(EqualRect(&runtime().controller.bounds, &client)) << "fills the client area";

    RECT smaller{0, 0, 300, 200};
    host->resize(smaller);
    EXPECT_TRUE(EqualRect(&runtime().controller.bounds, &smaller));
    host->set_visible(false);
    EXPECT_FALSE(runtime().controller.visible);
    host->set_visible(true);
    EXPECT_TRUE(runtime().controller.visible);
    host->window_moved();
    EXPECT_EQ(runtime().controller.moves, 1);
    host->focus();
    EXPECT_EQ(runtime().controller.focus_moves, std::vector<COREWEBVIEW2_MOVE_FOCUS_REASON>{
                                                    COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC});
}

TEST_F(EdgeWebviewHost, TakesACallFromTheTopFrameWithItsAddressAndRepliesThere) {
    auto host = created();
    runtime().webview.load_new_document();
    runtime().webview.post(app_page, L"7:KEY{\"cmd\":\"greet\"}");
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].message, "KEY{\"cmd\":\"greet\"}");
    EXPECT_EQ(calls_[0].sender.window_label, "main");
    EXPECT_EQ(calls_[0].sender.webview_label, "main");
    EXPECT_EQ(calls_[0].sender.frame_url, "https://app.example/index.html");

    calls_[0].reply(true, "\"Hello\"");
    EXPECT_TRUE(runtime().webview.received.empty()) << "replies go through the UI thread";
    run_posted();
    EXPECT_EQ(runtime().webview.received, std::vector<std::string>{reply(7, true, "\"Hello\"")});
}

TEST_F(EdgeWebviewHost, TakesCallsFromChildFramesWithTheirOwnAddressesAndRepliesToTheCallerOnly) {
    auto& [first, second, nested] = frames_;
    auto host = created();
    runtime().webview.create_frame(first);
    runtime().webview.create_frame(second);
    second.create_child(nested);
    for (FakeFrame* frame : {&first, &second, &nested})
        frame->load_new_document();

    second.post(L"https://other.example/frame.html", L"3:KEY{}");
    nested.post(L"https://app.example/nested.html", L"4:KEY{}");
    ASSERT_EQ(calls_.size(), 2u);
    EXPECT_EQ(calls_[0].sender.frame_url, "https://other.example/frame.html")
        << "the frame's own address, not the top document's";
    EXPECT_EQ(calls_[1].sender.frame_url, "https://app.example/nested.html");

    calls_[0].reply(false, "\"refused\"");
    calls_[1].reply(true, "null");
    run_posted();
    EXPECT_EQ(second.received, std::vector<std::string>{reply(3, false, "\"refused\"")});
    EXPECT_EQ(nested.received, std::vector<std::string>{reply(4, true, "null")});
    EXPECT_TRUE(first.received.empty());
    EXPECT_TRUE(runtime().webview.received.empty());
}

TEST_F(EdgeWebviewHost, DropsMessagesThatAreNotCalls) {
    FakeFrame& frame = frames_[0];
    auto host = created();
    runtime().webview.create_frame(frame);
    const std::vector<std::optional<std::wstring>> messages{
        std::nullopt, // an object, not a text
        L"",
        L"KEY{}",
        L":KEY{}",
        L"0:KEY{}",
        L"-1:KEY{}",
        L"1a:KEY{}",
        L"1234567890123456:KEY{}",
    };
    for (const auto& message : messages) {
        runtime().webview.post(app_page, message);
        frame.post(app_page, message);
    }
    EXPECT_TRUE(calls_.empty());
    runtime().webview.post(app_page, L"123456789012345:");
    ASSERT_EQ(calls_.size(), 1u) << "fifteen digits still make a call id";
    EXPECT_EQ(calls_[0].message, "");
}

TEST_F(EdgeWebviewHost, DropsRepliesWhoseDocumentOrFrameIsGone) {
    FakeFrame& frame = frames_[0];
    auto host = created();
    runtime().webview.create_frame(frame);
    runtime().webview.post(app_page, L"1:top");
    frame.post(app_page, L"2:frame");
    ASSERT_EQ(calls_.size(), 2u);

    runtime().webview.load_new_document();
    frame.destroy();
    EXPECT_EQ(frame.references(), 0) << "a destroyed frame is let go";
    EXPECT_EQ(frame.messages.size() + frame.content_loading.size() + frame.destroyed.size(), 0u);
    calls_[0].reply(true, "1");
    calls_[1].reply(true, "2");
    run_posted();
    EXPECT_TRUE(runtime().webview.received.empty()) << "the top frame holds a new document";
    EXPECT_TRUE(frame.received.empty());

    runtime().webview.post(app_page, L"1:again");
    calls_[2].reply(true, "3");
    run_posted();
    EXPECT_EQ(runtime().webview.received, std::vector<std::string>{reply(1, true, "3")})
        << "the new document's own calls are answered";
}

TEST_F(EdgeWebviewHost, DeliversAMessageToTheTopFramesCurrentDocumentOnly) {
    auto host = created();
    runtime().webview.load_new_document();
    EXPECT_FALSE(host->deliver(hull::FrameKey{0, 0}, R"({"hull":"event"})"))
        << "the document before this one";
    EXPECT_FALSE(host->deliver(hull::FrameKey{99, 1}, R"({"hull":"event"})")) << "no such frame";
    EXPECT_TRUE(runtime().webview.received.empty());
    EXPECT_TRUE(host->deliver(hull::FrameKey{0, 1}, R"({"hull":"event"})"));
    EXPECT_EQ(runtime().webview.received, std::vector<std::string>{R"({"hull":"event"})"});
}

TEST_F(EdgeWebviewHost, AReplyFromAWorkerReachesThePageThroughTheUiThread) {
    auto host = created();
    runtime().webview.post(app_page, L"9:KEY{}");
    ASSERT_EQ(calls_.size(), 1u);
    std::thread worker([&] { calls_[0].reply(true, "\"late\""); });
    worker.join();
    EXPECT_TRUE(runtime().webview.received.empty());
    run_posted();
    EXPECT_EQ(runtime().webview.received, std::vector<std::string>{reply(9, true, "\"late\"")});
}

TEST_F(EdgeWebviewHost, OpensNoSecondWindowForANewWindowRequest) {
    auto host = created();
    doubles::NewWindowArgs request;
    runtime().webview.new_window.raise(&runtime().webview, &request);
    EXPECT_TRUE(request.handled);
    EXPECT_FALSE(request.window_given);
}

TEST_F(EdgeWebviewHost, ReleasesEveryReferenceAndClosesTheWebViewWhenGone) {
    FakeFrame& frame = frames_[0];
    FakeFrame& nested = frames_[1];
    {
        auto host = created();
        runtime().webview.create_frame(frame);
        frame.create_child(nested);
        runtime().webview.post(app_page, L"1:KEY{}");
        nested.post(app_page, L"2:KEY{}");
        EXPECT_GT(runtime().webview.references(), 0);
        EXPECT_GT(nested.references(), 0);
    }
    EXPECT_EQ(runtime().controller.closes, 1);
    EXPECT_TRUE(runtime().all_released());
    for (FakeFrame* each : {&frame, &nested}) {
        EXPECT_EQ(each->references(), 0);
        EXPECT_EQ(each->messages.size() + each->content_loading.size() + each->destroyed.size() +
                      each->frame_created.size(),
                  0u);
    }
    // A reply that comes after the web view has gone is dropped, not delivered to freed memory.
    for (auto& call : calls_)
        call.reply(true, "null");
    run_posted();
    EXPECT_TRUE(runtime().webview.received.empty());
    EXPECT_TRUE(nested.received.empty());
}

TEST_F(EdgeWebviewHost, ARuntimeFailureIsAStartFailureWithTheRuntimesText) {
    struct Case {
        const char* name;
        std::function<void(FakeRuntime&)> break_runtime;
        std::string expected;
        bool controller_made; // and so closed again
    };
    const std::string code = " (HRESULT 0x";
    const std::vector<Case> cases{
        {"the runtime cannot be started",
         [](FakeRuntime& runtime) {
             runtime.start_result = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
         },
         "failed to start the web view runtime: ", false},
        {"the environment fails",
         [](FakeRuntime& runtime) { runtime.environment_result = E_ACCESSDENIED; },
         "failed to create the web view environment: ", false},
        {"the controller fails", [](FakeRuntime& runtime) { runtime.controller_result = E_ABORT; },
         "failed to create the web view: ", false},
        {"a page script is refused",
         [](FakeRuntime& runtime) { runtime.webview.script_result = E_INVALIDARG; },
         "failed to add a page script: ", true},
        {"navigation is refused",
         [](FakeRuntime& runtime) { runtime.webview.navigate_result = E_INVALIDARG; },
         "failed to navigate to https://app.example/: ", true},
        {"the runtime is too old for per-frame events",
         [](FakeRuntime& runtime) { runtime.webview.lacks = IID_ICoreWebView2_4; },
         "the web view runtime is too old: it lacks ICoreWebView2_4", true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        runtime_ = std::make_unique<FakeRuntime>();
        each.break_runtime(runtime());
        auto host = create();
        ASSERT_FALSE(host);
        EXPECT_TRUE(host.error().starts_with(each.expected)) << host.error();
        EXPECT_EQ(host.error().find(code) != std::string::npos, each.expected.starts_with("failed"))
            << "the runtime's own error, with its code: " << host.error();
        doubles::run_queued_messages();
        EXPECT_TRUE(runtime().all_released());
        EXPECT_EQ(runtime().controller.closes, each.controller_made ? 1 : 0);
    }
}

} // namespace
