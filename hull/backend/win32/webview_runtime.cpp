#include "webview_runtime.h"

#include "hull/windows_text.h"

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

Status apply_fixed_runtime(const WebviewInstallMode& mode) {
    const auto* fixed = std::get_if<FixedRuntime>(&mode);
    if (!fixed)
        return success();
    std::vector<wchar_t> path(MAX_PATH);
    DWORD length = 0;
    while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
           path.size())
        path.resize(path.size() * 2);
    if (length == 0)
        return success();
    std::wstring folder(path.data(), length);
    auto cut = folder.find_last_of(L"\\/");
    if (cut == std::wstring::npos)
        return success();
    std::wstring value = folder.substr(0, cut) + L"\\" + widen(fixed->path);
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

std::optional<std::wstring> profile_folder(const std::string& identifier) {
    wchar_t* base = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &base)))
        return std::nullopt;
    std::wstring folder = std::wstring(base) + L"\\" + widen(identifier);
    CoTaskMemFree(base);
    return folder;
}

} // namespace hull
