#pragma once

// The Windows backend on real Win32 windows, over test doubles of the web view runtime, with a
// recording of what it reports to the platform.
#include "fake_webview_runtime.h"
#include "recording_backend_events.h"

#include "hull/windows_text.h"

#include "generated_context.h"
#include "webview_runtime.h"
#include "win32_backend.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <string>
#include <vector>

class Win32BackendTest : public ::testing::Test {
  protected:
    explicit Win32BackendTest(
        hull::DownloadFolder downloads = hull::win32_folders::download_folder) {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        backend_ = hull::make_win32_backend(
            context_, events_, runtime_.api(), std::move(downloads),
            [this](const std::string& application, const std::string& summary,
                   const std::string& body) { notices_.push_back({application, summary, body}); });
        events_.attach(*backend_);
    }
    ~Win32BackendTest() override {
        backend_->release();
        doubles::run_queued_messages();
    }

    // The configuration's main window.
    const hull::WindowSettings& main() const { return context_.config.app.windows.at(0); }

    // Opens a window from `settings`, which are kept for the backend's life, and finds it by
    // its class and title.
    HWND open(const hull::WindowSettings& settings) {
        const hull::WindowSettings& kept = settings_.emplace_back(settings);
        auto created = backend_->create_window(kept, page_);
        EXPECT_TRUE(created) << created.error();
        HWND window = FindWindowW(L"hull-window", hull::widen(kept.title).c_str());
        EXPECT_TRUE(window) << "no window titled " << kept.title;
        return window;
    }

    // Main's settings under another label and title.
    hull::WindowSettings another(const std::string& label) const {
        hull::WindowSettings settings = main();
        settings.label = label;
        settings.title = label;
        return settings;
    }

    static RECT client_of(HWND window) {
        RECT client;
        GetClientRect(window, &client);
        return client;
    }

    hull::AppContext context_ = solvane::generated::context();
    hull::WebviewSetup page_{{"a();"}, hull::Url::parse("https://app.example/").value()};
    std::deque<hull::WindowSettings> settings_;
    doubles::FakeRuntime runtime_;
    RecordingBackendEvents events_;
    // The desktop notices shown: application, summary and body.
    std::vector<std::array<std::string, 3>> notices_;
    std::unique_ptr<hull::Backend> backend_;
};
