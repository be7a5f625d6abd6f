// The asset origin served through the web view's request filter, against test doubles of the
// runtime: the requests the filter lets through are answered from the asset table, and nothing
// else is.
#include "fake_webview_runtime.h"
#include "recording_backend_events.h"

#include "webview_host.h"

#include "hull/asset_server.h"
#include "hull/windows_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using doubles::AnsweredRequest;
using doubles::FakeRuntime;

// Views a string's bytes without copying. The asset table points into the constants below, which
// have static storage and so outlive every fixture.
std::span<const std::uint8_t> asset_bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

constexpr std::string_view index_page = "<!doctype html><p>hello</p>";
constexpr std::string_view app_script = "console.log('hello')";
// font_file is ten bytes long, which makes the range test's numbers easy to check: bytes 2 to 5
// are "2345" and the total is 10.
constexpr std::string_view font_file = "0123456789";

class WebviewAssets : public ::testing::Test {
  protected:
    WebviewAssets() {
        // The COM apartment is entered on the test thread before any window or web view host is
        // made.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        parent_ = CreateWindowExW(0, L"STATIC", L"parent", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        security_.csp = "default-src 'self'";
        security_.headers = {{"X-Frame-Options", "DENY"}};
    }
    // The host is released before its parent window is destroyed. Queued messages are then run so
    // that work posted during teardown finishes while runtime_ still exists.
    ~WebviewAssets() override {
        host_.reset();
        DestroyWindow(parent_);
        doubles::run_queued_messages();
    }

    // The task runner calls each task at once, so the host answers synchronously inside request().
    // The server is built either way, but the host receives it only when with_assets is set.
    void create(bool with_assets = true) {
        server_ = std::make_unique<hull::AssetServer>(table_, security_);
        hull::WebviewHostSetup setup{L"profile", "",       &page_,
                                     &settings_, &events_, [](std::function<void()> task) { task(); },
                                     with_assets ? server_.get() : nullptr};
        auto host = hull::create_webview_host(parent_, setup, runtime_.api());
        ASSERT_TRUE(host) << host.error();
        host_ = std::move(*host);
    }

    // Returns nothing when the host left the request to the runtime. Otherwise it returns the
    // status, reason, headers and body the host answered with.
    std::optional<AnsweredRequest> request(const std::wstring& uri,
                                           std::map<std::wstring, std::wstring> headers = {}) {
        return runtime_.webview.request(uri, std::move(headers));
    }

    HWND parent_ = nullptr;
    hull::WindowSettings settings_;
    // Pages start on the asset origin over plain http; settings_.use_https_scheme moves the window
    // to https.
    hull::WebviewSetup page_{{}, hull::Url::parse("http://hull.localhost/index.html").value()};
    // The space in "fonts/a b.woff2" lets a test check that a percent-encoded address (%20) is
    // decoded before the table lookup.
    std::vector<hull::Asset> table_{
        {"app.js", asset_bytes(app_script), app_script.size(), false},
        {"fonts/a b.woff2", asset_bytes(font_file), font_file.size(), false},
        {"index.html", asset_bytes(index_page), index_page.size(), false},
    };
    hull::SecuritySettings security_;
    std::unique_ptr<hull::AssetServer> server_;
    RecordingBackendEvents events_;
    FakeRuntime runtime_;
    std::unique_ptr<hull::WebviewHost> host_;
};

// One filter covers every path on the origin and every kind of resource, not only documents.
TEST_F(WebviewAssets, FiltersTheWholeAssetOrigin) {
    create();
    ASSERT_EQ(runtime_.webview.resource_filters.size(), 1u);
    EXPECT_EQ(runtime_.webview.resource_filters[0].uri, L"http://hull.localhost/*");
    EXPECT_EQ(runtime_.webview.resource_filters[0].context, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
}

TEST_F(WebviewAssets, AWindowOnTheSecureSchemeFiltersThatScheme) {
    settings_.use_https_scheme = true;
    create();
    ASSERT_EQ(runtime_.webview.resource_filters.size(), 1u);
    EXPECT_EQ(runtime_.webview.resource_filters[0].uri, L"https://hull.localhost/*");
    auto answer = request(L"https://hull.localhost/index.html");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_FALSE(request(L"http://hull.localhost/index.html"))
        << "the plain scheme is not this window's asset origin";
}

// "/" is answered with index.html. A query and a fragment do not affect the lookup, %20 finds the
// name with a space, and each type follows the file's extension.
TEST_F(WebviewAssets, AnswersTheTablesFilesWithTheirTypesAndLengths) {
    create();
    struct Case {
        const wchar_t* uri;
        const char* type;
        std::string_view body;
    } cases[] = {
        {L"http://hull.localhost/", "text/html", index_page},
        {L"http://hull.localhost/index.html?x=1#top", "text/html", index_page},
        {L"http://hull.localhost/app.js", "text/javascript", app_script},
        {L"http://hull.localhost/fonts/a%20b.woff2", "font/woff2", font_file},
    };
    for (const auto& c : cases) {
        auto answer = request(c.uri);
        ASSERT_TRUE(answer) << hull::narrow(c.uri);
        EXPECT_EQ(answer->status, 200) << hull::narrow(c.uri);
        EXPECT_EQ(answer->reason, "OK");
        EXPECT_EQ(answer->header("Content-Type"), c.type) << hull::narrow(c.uri);
        EXPECT_EQ(answer->header("Content-Length"), std::to_string(c.body.size()));
        EXPECT_EQ(answer->body, c.body) << hull::narrow(c.uri);
    }
}

// These addresses are on the asset origin, so they are answered with 404 rather than left to the
// runtime. The encoded dot-dot finds no asset and reaches nothing outside the table, and "fonts/"
// names a folder, not an asset.
TEST_F(WebviewAssets, AnswersAMissingFileWithNotFound) {
    create();
    for (const wchar_t* uri : {L"http://hull.localhost/missing.js",
                               L"http://hull.localhost/%2e%2e/secret", L"http://hull.localhost/fonts/"}) {
        auto answer = request(uri);
        ASSERT_TRUE(answer) << hull::narrow(uri);
        EXPECT_EQ(answer->status, 404) << hull::narrow(uri);
        EXPECT_EQ(answer->reason, "Not Found");
    }
}

// The header name arrives in lower case and is still honoured. Bytes 2 through 5 of the 10-byte
// "0123456789" are inclusive, so 4 bytes come back: "2345", with total 10.
TEST_F(WebviewAssets, PassesTheRangeHeaderOn) {
    create();
    auto answer = request(L"http://hull.localhost/fonts/a%20b.woff2", {{L"range", L"bytes=2-5"}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 206);
    EXPECT_EQ(answer->reason, "Partial Content");
    EXPECT_EQ(answer->header("Content-Range"), "bytes 2-5/10");
    EXPECT_EQ(answer->header("Content-Length"), "4");
    EXPECT_EQ(answer->body, "2345");
}

// The content security policy goes only with the HTML page, while the configured headers go on
// every answer.
TEST_F(WebviewAssets, SendsThePolicyWithPagesAndTheConfiguredHeadersWithEverything) {
    create();
    auto html = request(L"http://hull.localhost/index.html");
    auto js = request(L"http://hull.localhost/app.js");
    ASSERT_TRUE(html && js);
    EXPECT_EQ(html->header("Content-Security-Policy"), "default-src 'self'");
    EXPECT_EQ(js->header("Content-Security-Policy"), std::nullopt);
    EXPECT_EQ(html->header("X-Frame-Options"), "DENY");
    EXPECT_EQ(js->header("X-Frame-Options"), "DENY");
}

// Each address differs from the asset origin in one part (scheme, port, a longer host, user info,
// or the host itself), or is not an address at all. None of them is answered by the host.
TEST_F(WebviewAssets, LeavesEveryOtherAddressToTheRuntime) {
    create();
    for (const wchar_t* uri :
         {L"https://app.example/index.html", L"http://hull.localhost:8080/index.html",
          L"http://hull.localhost.example/index.html", L"http://user@hull.localhost/index.html",
          L"https://hull.localhost/index.html", L"http://localhost/index.html", L"not an address"})
        EXPECT_FALSE(request(uri)) << hull::narrow(uri);
}

// Without a server no filter is registered, so even the asset origin's own address goes
// unanswered.
TEST_F(WebviewAssets, ServesNothingWithoutAServer) {
    create(false);
    EXPECT_TRUE(runtime_.webview.resource_filters.empty());
    EXPECT_FALSE(request(L"http://hull.localhost/index.html"));
}

// After answering a request, releasing the host and running its queued messages must leave no
// runtime object still referenced.
TEST_F(WebviewAssets, GivesEveryReferenceBackWhenTheHostGoes) {
    create();
    ASSERT_TRUE(request(L"http://hull.localhost/index.html"));
    host_.reset();
    doubles::run_queued_messages();
    EXPECT_TRUE(runtime_.all_released());
}

} // namespace
