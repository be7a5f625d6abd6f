/*
 * Loads the web view loader library from the executable's folder and returns its two entry points
 * as a WebviewApi. The library is never freed here, so the function pointers it hands out stay
 * valid for the rest of the process. Any step that fails (no folder, no library, or a missing
 * export) ends in an Error that names the file and gives the system's text for the failure.
 */
#include "webview_loader.h"

#include "hull/windows_text.h"

#include "webview_runtime.h"

namespace hull {
namespace {

// Converts through void* to turn the FARPROC that GetProcAddress returns into the requested
// function pointer type.
template <class Function>
Result<Function> entry_point(HMODULE loader, const char* name, const std::wstring& path) {
    if (auto found =
            reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(loader, name))))
        return found;
    // The error reads as path, "lacks", export name, then the last system error's text.
    return Error{narrow(path) + " lacks " + name + ": " + system_error_text(GetLastError())};
}

} // namespace

Result<WebviewApi> load_webview_loader() {
    auto folder = executable_folder();
    if (!folder)
        return Error{"cannot find the executable's folder to load " + narrow(webview_loader_file)};
    std::wstring path = *folder + L"\\" + webview_loader_file;
    // LOAD_WITH_ALTERED_SEARCH_PATH resolves the library's own dependencies from the folder of
    // this absolute path.
    HMODULE loader = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!loader)
        return Error{"cannot load " + narrow(path) + ": " + system_error_text(GetLastError())};
    using AvailableVersion = HRESULT(STDAPICALLTYPE*)(PCWSTR, LPWSTR*);
    using CreateEnvironment =
        HRESULT(STDAPICALLTYPE*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                                 ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);
    auto version =
        entry_point<AvailableVersion>(loader, "GetAvailableCoreWebView2BrowserVersionString", path);
    if (!version)
        return Error{version.error()};
    auto create =
        entry_point<CreateEnvironment>(loader, "CreateCoreWebView2EnvironmentWithOptions", path);
    if (!create)
        return Error{create.error()};
    return WebviewApi{*version, *create};
}

} // namespace hull
