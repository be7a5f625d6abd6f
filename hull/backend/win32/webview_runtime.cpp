/*
 * Works out the pieces the web view runtime starts from: which runtime version is available, the
 * fixed-runtime folder set through an environment variable, the browser's command-line arguments
 * and the profile folder. apply_fixed_runtime must run before the loader is asked anything, so
 * that installed_runtime_version and environment creation both see the variable it sets. Failures
 * to find a folder or a version come back as an empty optional rather than an error.
 */
#include "webview_runtime.h"

#include "hull/windows_text.h"

#include "hresult_text.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <vector>

namespace hull {
namespace {

// The first call asks for the size, which includes the terminator, and an unset variable returns
// zero. The second call returns the count without the terminator, and the resize trims to that
// count.
std::optional<std::wstring> environment(const wchar_t* name) {
    DWORD length = GetEnvironmentVariableW(name, nullptr, 0);
    if (length == 0)
        return std::nullopt;
    std::wstring value(length, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), length));
    return value;
}

} // namespace

std::optional<std::string> installed_runtime_version(const WebviewApi& loader) {
    // A fixed runtime's folder, set by the install mode or inherited, is the only one asked
    // about when there is one: the loader would start no other.
    std::optional<std::wstring> fixed = environment(fixed_runtime_variable);
    LPWSTR answer = nullptr;
    // Passing a null folder lets the loader look for the installed runtime.
    HRESULT asked = loader.available_version(fixed ? fixed->c_str() : nullptr, &answer);
    std::string version = answer ? narrow(answer) : std::string();
    // The loader allocates the answer with COM's task allocator. CoTaskMemFree on a null answer
    // does nothing.
    CoTaskMemFree(answer);
    // A failed call and an empty version string both count as having no runtime.
    if (FAILED(asked) || version.empty())
        return std::nullopt;
    return version;
}

std::optional<std::wstring> executable_folder() {
    std::vector<wchar_t> path(MAX_PATH);
    DWORD length = 0;
    // The call returns the full buffer size when it truncates, so the buffer doubles until the
    // name fits. For example, a 300-character path fills 260 slots, the buffer grows to 520, and
    // the next call returns 300.
    while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
           path.size())
        path.resize(path.size() * 2);
    if (length == 0)
        return std::nullopt;
    std::wstring file(path.data(), length);
    // Both separators are accepted, and everything after the last one (the file name) is dropped.
    auto cut = file.find_last_of(L"\\/");
    if (cut == std::wstring::npos)
        return std::nullopt;
    return file.substr(0, cut);
}

Status apply_fixed_runtime(const WebviewInstallMode& mode) {
    const auto* fixed = std::get_if<FixedRuntime>(&mode);
    // The other install modes leave the environment untouched.
    if (!fixed)
        return success();
    auto folder = executable_folder();
    if (!folder)
        return success();
    // With the executable in C:\App and a fixed path of "runtime", the variable becomes
    // C:\App\runtime.
    std::wstring value = *folder + L"\\" + widen(fixed->path);
    if (!SetEnvironmentVariableW(fixed_runtime_variable, value.c_str()))
        return Error{"failed to set WEBVIEW2_BROWSER_EXECUTABLE_FOLDER to " + narrow(value) + ": " +
                     system_error_text(GetLastError())};
    return success();
}

std::string browser_arguments(const WindowSettings& settings, bool autoplay) {
    // Additional browser arguments replace the default feature switches instead of adding to them.
    // The autoplay and proxy switches are appended in either case.
    std::string arguments = settings.additional_browser_args.value_or(
        "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection");
    if (autoplay)
        arguments += " --autoplay-policy=no-user-gesture-required";
    if (settings.proxy_url)
        arguments += " --proxy-server=" + *settings.proxy_url;
    return arguments;
}

Result<std::wstring> profile_folder(const WindowSettings& settings, const std::string& identifier) {
    // A window's own data directory wins over the per-user default.
    if (settings.data_directory)
        return widen(*settings.data_directory);
    wchar_t* base = nullptr;
    if (HRESULT failure = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &base);
        FAILED(failure)) {
        CoTaskMemFree(base); // owed even when the call fails
        return Error{"cannot find the local application data folder: " + hresult_text(failure)};
    }
    // An identifier of "my.app" gives the local application data folder followed by \my.app.
    std::wstring folder = std::wstring(base) + L"\\" + widen(identifier);
    CoTaskMemFree(base);
    return folder;
}

} // namespace hull
