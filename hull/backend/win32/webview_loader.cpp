#include "webview_loader.h"

#include "hull/windows_text.h"

#include "webview_runtime.h"

namespace hull {

Result<WebviewApi> load_webview_loader() {
    auto folder = executable_folder();
    if (!folder)
        return Error{"cannot find the executable's folder to load " + narrow(webview_loader_file)};
    std::wstring path = *folder + L"\\" + webview_loader_file;
    HMODULE loader = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!loader)
        return Error{"cannot load " + narrow(path) + ": " + system_error_text(GetLastError())};
    using CreateEnvironment =
        HRESULT(STDAPICALLTYPE*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                                 ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);
    auto create = reinterpret_cast<CreateEnvironment>(reinterpret_cast<void*>(
        GetProcAddress(loader, "CreateCoreWebView2EnvironmentWithOptions")));
    if (!create)
        return Error{narrow(path) + " lacks CreateCoreWebView2EnvironmentWithOptions: " +
                     system_error_text(GetLastError())};
    return WebviewApi{create};
}

} // namespace hull
