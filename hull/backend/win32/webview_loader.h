#pragma once

#include "hull/result.h"

#include "webview2_sdk.h"

#include <functional>

namespace hull {

// The loader's two entry points. `available_version` answers the version of the runtime in a
// browser folder, or, without a folder, of the one the loader would start; `create_environment`
// creates the environment that starts the browser processes and reports it to the handler. A
// null browser folder lets the loader apply the fixed-runtime environment variable or find the
// installed runtime.
struct WebviewApi {
    std::function<HRESULT(PCWSTR browser_folder, LPWSTR* version)> available_version;
    std::function<HRESULT(PCWSTR browser_folder, PCWSTR user_data_folder,
                          ICoreWebView2EnvironmentOptions* options,
                          ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler)>
        create_environment;
};

inline constexpr const wchar_t* webview_loader_file = L"WebView2Loader.dll";

// Loads the SDK's loader library from the executable's own folder (never from the search path)
// and keeps it for the life of the process.
Result<WebviewApi> load_webview_loader();

} // namespace hull
