#pragma once

#include "hull/app_config.h"
#include "hull/result.h"
#include "hull/window_settings.h"

#include "webview_loader.h"

#include <optional>
#include <string>

namespace hull {

inline constexpr const wchar_t* fixed_runtime_variable = L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER";

// The version of the web view runtime this user can load, as the loader answers it: the one in
// the fixed-runtime folder the environment names, or else the installed one.
std::optional<std::string> installed_runtime_version(const WebviewApi& loader);

// For a fixed-runtime install mode, points the runtime at the folder beside the executable
// before the event loop exists. Silent when the executable's folder cannot be found.
Status apply_fixed_runtime(const WebviewInstallMode& mode);

// The arguments the runtime is started with for a window.
std::string browser_arguments(const WindowSettings& settings, bool autoplay);

// Where the web view keeps its profile: the window's own data directory, or else the local
// application data folder joined with the identifier.
Result<std::wstring> profile_folder(const WindowSettings& settings, const std::string& identifier);

// The folder that holds the running executable, when it can be found.
std::optional<std::wstring> executable_folder();

// Tells the user that no runtime was found; returns when the dialog is dismissed.
void show_missing_runtime_dialog();

// Tells the user that the loader beside the executable cannot be used, with `reason`; returns
// when the message is dismissed.
void show_missing_loader_message(const std::string& reason);

} // namespace hull
