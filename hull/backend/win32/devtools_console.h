#pragma once

#include "com_ref.h"
#include "subscriptions.h"
#include "webview2_sdk.h"

#include <optional>
#include <string>
#include <string_view>

namespace hull {

// One console message of the developer-tools protocol's `Runtime.consoleAPICalled` event as the
// terminal line a development build prints: "ADDRESS:LINE:COLUMN: CONSOLE LEVEL TEXT", the same
// shape the Linux engine writes. Nothing for a text that is not such an event.
std::optional<std::string> console_line(std::string_view event_json);

// Prints every console message of the web view's pages on standard output from now on; the
// subscription ends with `subscriptions`.
HRESULT print_console(const ComRef<ICoreWebView2>& webview, Subscriptions& subscriptions);

} // namespace hull
