#include "webview_runtime.h"

#include "hull/windows_text.h"

#include "hresult_text.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <vector>

namespace hull {
namespace {

constexpr const wchar_t* client_key =
    L"Software\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr const wchar_t* client_key_32 = L"Software\\WOW6432Node\\Microsoft\\EdgeUpdate\\Clients\\{"
                                         L"F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

std::optional<std::string> registered_version(HKEY root, const wchar_t* key) {
    wchar_t value[64];
    DWORD size = sizeof value;
    if (RegGetValueW(root, key, L"pv", RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::string version = narrow(value);
    if (version.empty() || version == "0.0.0.0")
        return std::nullopt;
    return version;
}

std::optional<std::wstring> environment(const wchar_t* name) {
    DWORD length = GetEnvironmentVariableW(name, nullptr, 0);
    if (length == 0)
        return std::nullopt;
    std::wstring value(length, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), length));
    return value;
}

} // namespace

std::optional<std::string> installed_runtime_version() {
    if (auto folder = environment(fixed_runtime_variable)) {
        std::wstring executable = *folder + L"\\msedgewebview2.exe";
        if (GetFileAttributesW(executable.c_str()) != INVALID_FILE_ATTRIBUTES)
            return "fixed";
        return std::nullopt;
    }
    for (auto [root, key] :
         {std::pair{HKEY_LOCAL_MACHINE, client_key_32}, std::pair{HKEY_LOCAL_MACHINE, client_key},
          std::pair{HKEY_CURRENT_USER, client_key}})
        if (auto version = registered_version(root, key))
            return version;
    return std::nullopt;
}

std::optional<std::wstring> executable_folder() {
    std::vector<wchar_t> path(MAX_PATH);
    DWORD length = 0;
    while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
           path.size())
        path.resize(path.size() * 2);
    if (length == 0)
        return std::nullopt;
    std::wstring file(path.data(), length);
    auto cut = file.find_last_of(L"\\/");
    if (cut == std::wstring::npos)
        return std::nullopt;
    return file.substr(0, cut);
}

Status apply_fixed_runtime(const WebviewInstallMode& mode) {
    const auto* fixed = std::get_if<FixedRuntime>(&mode);
    if (!fixed)
        return success();
    auto folder = executable_folder();
    if (!folder)
        return success();
    std::wstring value = *folder + L"\\" + widen(fixed->path);
    if (!SetEnvironmentVariableW(fixed_runtime_variable, value.c_str()))
        return Error{"failed to set WEBVIEW2_BROWSER_EXECUTABLE_FOLDER to " + narrow(value) + ": " +
                     system_error_text(GetLastError())};
    return success();
}

std::string browser_arguments(const WindowSettings& settings, bool autoplay) {
    std::string arguments = settings.additional_browser_args.value_or(
        "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection");
    if (autoplay)
        arguments += " --autoplay-policy=no-user-gesture-required";
    if (settings.proxy_url)
        arguments += " --proxy-server=" + *settings.proxy_url;
    return arguments;
}

Result<std::wstring> profile_folder(const WindowSettings& settings, const std::string& identifier) {
    if (settings.data_directory)
        return widen(*settings.data_directory);
    wchar_t* base = nullptr;
    if (HRESULT failure = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &base);
        FAILED(failure)) {
        CoTaskMemFree(base); // owed even when the call fails
        return Error{"cannot find the local application data folder: " + hresult_text(failure)};
    }
    std::wstring folder = std::wstring(base) + L"\\" + widen(identifier);
    CoTaskMemFree(base);
    return folder;
}

} // namespace hull
