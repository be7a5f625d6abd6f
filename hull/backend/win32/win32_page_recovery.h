#pragma once

#include "hull/page_recovery.h"

#include "com_ref.h"
#include "message_pump.h"
#include "subscriptions.h"
#include "webview2_sdk.h"

#include <windows.h>

#include <functional>
#include <string>

namespace hull {

// Asks the user, over `window`, whether to wait for a page that stopped answering or reload it;
// calls `answer` once, with true to reload.
using HungQuestion = std::function<void(HWND window, const std::wstring& question,
                                        std::function<void(bool reload)> answer)>;

// The question as a task dialog over the window, with Wait and Reload.
void ask_wait_or_reload(HWND window, const std::wstring& question,
                        std::function<void(bool reload)> answer);

// What following a web view's page process needs.
struct PageRecoverySetup {
    HWND window = nullptr;
    std::string product;
    // Runs first, each time the page's process has gone, so that nothing pending for its
    // documents reaches the next one.
    std::function<void(ProcessEnd)> process_gone;
    HungQuestion ask;
    // Runs a task from the event loop, once the runtime's event in progress is over.
    Later later;
};

// Hands the runtime's reports of `webview`'s failed processes to a `PageRecovery` and carries out
// its orders: a navigation to the address again, our page as text, the question over the
// window, or a reload of a hung page. A frame's own process or a helper's going changes
// nothing for the page.
HRESULT recover_crashed_pages(const ComRef<ICoreWebView2>& webview, Subscriptions& subscriptions,
                              PageRecoverySetup setup);

} // namespace hull
