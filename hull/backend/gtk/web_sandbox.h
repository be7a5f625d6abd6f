#pragma once

#include "hull/result.h"

namespace hull {

// The environment setting that runs the pages' processes without their sandbox, for a system
// where it cannot start (no user namespaces, no bubblewrap): `HULL_WEBVIEW_SANDBOX=off`.
inline constexpr const char* web_sandbox_setting = "HULL_WEBVIEW_SANDBOX";

// Whether the pages' processes run in the engine's sandbox, which sees neither the user's files
// nor the session bus: true, unless the setting says otherwise. Where it cannot start, the
// error says why and names the setting; the shell never falls back to running pages unconfined
// without being told to, and says so on standard error when it is. Decided once per process.
Result<bool> web_sandbox_wanted();

} // namespace hull
