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

// A site's question while it is on screen.
struct ShownSiteQuestion {
    SiteQuestion question;
    // Set by whoever shows the question, while it is on screen: closes it unanswered, for a
    // page that has gone.
    std::function<void()> withdraw = {};
};

// Puts a question to the user over `window` and returns once it is settled: true to allow,
// false to block, nothing when it was dismissed or withdrawn.
using AskSite = std::function<std::optional<bool>(HWND window, ShownSiteQuestion& shown)>;

// The question as a task dialog over `window`, with Allow and Block; it holds the window until
// it is answered.
std::optional<bool> ask_in_dialog(HWND window, ShownSiteQuestion& shown);

// What the host gives the web view's permission requests.
struct SitePromptsSetup {
    HWND window = nullptr;
    std::shared_ptr<SiteAnswers> answers;
    SiteGrants grants;
    std::string product;
    // Questions are put from the event loop, never inside the runtime's event.
    Later later;
    AskSite ask = ask_in_dialog;
};

// The permission requests of `webview`'s pages (location, notifications, camera, microphone,
// clipboard) go to a `SitePrompts` of its own, by the origin of the asking address; whatever
// else a page asks for is denied. The runtime keeps none of these answers itself.
HRESULT ask_site_prompts(const ComRef<ICoreWebView2>& webview, Subscriptions& subscriptions,
                         SitePromptsSetup setup);

} // namespace hull
