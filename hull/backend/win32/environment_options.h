#pragma once

#include "webview2_sdk.h"

#include <string>

namespace hull {

// The options the runtime is started with: the browser arguments, and the runtime version the
// SDK was built against as the least version to accept.
ComRef<ICoreWebView2EnvironmentOptions> make_environment_options(const std::wstring& arguments);

} // namespace hull
