#pragma once

#include "hull/offline_page.h"

#include "com_ref.h"
#include "subscriptions.h"
#include "webview2_sdk.h"

#include <optional>
#include <string>

namespace hull {

// A top-frame load that failed, in the user's words: the problem and the runtime's account.
struct LoadFailure {
    LoadProblem problem;
    const char* detail;
};

// What a failed load's status means; nothing when it did not fail for the site's sake (the user
// went elsewhere, or the server answered and asks for a login).
std::optional<LoadFailure> load_failure(COREWEBVIEW2_WEB_ERROR_STATUS status);

// Whenever a load of the top frame fails, `webview` shows our page in its place, naming
// `product`: what failed, and Retry, which asks the address again until it answers. The page is
// given as text, so it has no origin of the failed site's and the bridge refuses its calls.
HRESULT replace_failed_loads(const ComRef<ICoreWebView2>& webview, Subscriptions& subscriptions,
                             std::string product);

} // namespace hull
