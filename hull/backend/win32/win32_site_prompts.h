#pragma once

#include "hull/site_prompts.h"

#include "com_ref.h"
#include "message_pump.h"
#include "subscriptions.h"
#include "webview2_sdk.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace hull {

// A site's request, as the user is asked it.
struct SiteQuestion {
    std::string site;    // the origin asking
    std::string wants;   // completes "<site> wants to ..."
    std::string product; // names the program that keeps the answer
    // Set by whoever shows the question, while it is on screen: closes it unanswered, for a
    // page that has gone.
    std::function<void()> withdraw = {};
};

// Puts `question` to the user over `window` and returns once it is settled: true to allow,
// false to block, nothing when it was dismissed or withdrawn.
using AskSite = std::function<std::optional<bool>(HWND window, SiteQuestion& question)>;

// The question as a task dialog over `window`, with Allow and Block; it holds the window until
// it is answered.
std::optional<bool> ask_in_dialog(HWND window, SiteQuestion& question);

// What the host gives the web view's permission requests.
struct SitePromptsSetup {
    HWND window = nullptr;
    std::shared_ptr<SitePrompts> answers;
    std::string product;
    // The question is never asked inside the runtime's event.
    Later later;
    AskSite ask = ask_in_dialog;
};

// When a page of `webview` asks for a permission (location, notifications, camera, microphone,
// clipboard), the answer kept for the origin of the asking address decides; without one, the
// user is asked, one question at a time, and the answer is kept under the names the Linux
// engine keeps it under. A dismissed question denies without keeping an answer, as does a new
// document in the web view, or the web view's end, while it waits. Whatever else a page asks
// for is denied. The runtime keeps none of these answers itself.
HRESULT ask_site_prompts(const ComRef<ICoreWebView2>& webview, Subscriptions& subscriptions,
                         SitePromptsSetup setup);

} // namespace hull
