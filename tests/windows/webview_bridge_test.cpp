// The web view host handing its frames' calls to the real bridge: the origin is decided from
// each frame's own address, and each answer goes back to the frame that asked.
#include "fake_webview_runtime.h"
#include "generated_facility_context.h"

#include "command_router.h"
#include "greet.h"
#include "webview_host.h"

#include "hull/bridge.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using doubles::FakeFrame;
using nlohmann::json;

constexpr std::string_view key = "abcdefghij0123456789";

class WebviewBridge : public ::testing::Test, public GeneratedFacilityContext {
  protected:
    WebviewBridge() {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        parent_ = CreateWindowExW(0, L"STATIC", L"parent", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        hull::WebviewHostSetup setup{L"profile",
                                     "",
                                     &settings_,
                                     &page_,
                                     hull::CallSender{"main", "main", {}},
                                     [this](std::string_view message,
                                            const hull::CallSender& sender,
                                            hull::ReplyChannel::Sink reply) {
                                         bridge_.receive(message, sender, std::move(reply));
                                     },
                                     [](std::function<void()> task) { task(); }};
        auto host = hull::create_webview_host(parent_, setup, runtime_.api());
        EXPECT_TRUE(host) << host.error();
        if (host)
            host_ = std::move(*host);
    }
    ~WebviewBridge() override {
        host_.reset();
        DestroyWindow(parent_);
    }

    static std::wstring greet_call(std::uint64_t id, bool with_key = true) {
        std::string call = std::to_string(id) + ":" + (with_key ? std::string(key) : "") +
                           json{{"cmd", "greet"}, {"args", {{"name", "World"}}}}.dump();
        return std::wstring(call.begin(), call.end());
    }

    // The page's view of one answer: {ok, the value it settles with}.
    static std::pair<bool, json> answer(const std::string& message) {
        json reply = json::parse(message);
        EXPECT_EQ(reply["hull"], "reply");
        return {reply["ok"].get<bool>(), json::parse(reply["json"].get<std::string>())};
    }

    HWND parent_ = nullptr;
    hull::WindowSettings settings_;
    hull::WebviewSetup page_{{}, hull::Url::parse("https://app.example/").value()};
    std::vector<std::unique_ptr<hull::Facility>> facilities_;
    solvane::CommandRouter router_;
    hull::Bridge bridge_{hull::Bridge::Parts{
        std::string(key), hull::Url::parse("https://app.example/").value(),
        hull::AssetOrigin{"http", "hull.localhost", {}}, &gate_, &facilities_, &router_, this}};
    FakeFrame local_, foreign_; // outlive the host, as the runtime's frames do
    doubles::FakeRuntime runtime_;
    std::unique_ptr<hull::WebviewHost> host_;
};

TEST_F(WebviewBridge, GreetsTheTopFrameOfTheFrontEnd) {
    ASSERT_TRUE(host_);
    runtime_.webview.post(L"https://app.example/index.html", greet_call(1));
    ASSERT_EQ(runtime_.webview.received.size(), 1u);
    EXPECT_EQ(answer(runtime_.webview.received[0]),
              std::make_pair(true, json(solvane::greet("World"))));
}

TEST_F(WebviewBridge, DecidesTheOriginFromTheCallingFrameNotTheTopDocument) {
    ASSERT_TRUE(host_);
    FakeFrame& local = local_;
    FakeFrame& foreign = foreign_;
    runtime_.webview.create_frame(local);
    runtime_.webview.create_frame(foreign);
    foreign.post(L"https://other.example/frame.html", greet_call(1));
    local.post(L"https://app.example/frame.html", greet_call(2));

    ASSERT_EQ(foreign.received.size(), 1u);
    EXPECT_EQ(answer(foreign.received[0]),
              std::make_pair(false, json("Command greet not allowed by ACL")));
    ASSERT_EQ(local.received.size(), 1u);
    EXPECT_EQ(answer(local.received[0]), std::make_pair(true, json(solvane::greet("World"))));
    EXPECT_TRUE(runtime_.webview.received.empty()) << "nothing reaches the top frame";
}

TEST_F(WebviewBridge, LeavesACallWithoutTheKeyUnanswered) {
    ASSERT_TRUE(host_);
    FakeFrame& frame = local_;
    runtime_.webview.create_frame(frame);
    runtime_.webview.post(L"https://app.example/index.html", greet_call(1, false));
    frame.post(L"https://app.example/frame.html", greet_call(2, false));
    EXPECT_TRUE(runtime_.webview.received.empty());
    EXPECT_TRUE(frame.received.empty());
}

} // namespace
