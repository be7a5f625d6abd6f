#pragma once

#include "hull/platform/types.h"
#include "hull/result.h"
#include "hull/window_settings.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where the windows with `rememberState` were when they last closed, kept in the profile
// (`window-state.json`) and given back to them when they are next made.
namespace hull {

// A window's place in logical pixels, as its settings take it: the frame's top left corner and
// the client area's size, the size it has when neither maximised nor full screen.
struct RememberedWindow {
    double x = 0, y = 0, width = 0, height = 0;
    bool maximized = false;
    bool fullscreen = false;
    bool operator==(const RememberedWindow&) const = default;
};

using RememberedWindows = std::map<std::string, RememberedWindow, std::less<>>;

// The file's text; an error for one that is not what `write_remembered_windows` writes.
Result<RememberedWindows> read_remembered_windows(std::string_view text);
std::string write_remembered_windows(const RememberedWindows& windows);

// What to remember of a window as it is now. A maximised or full-screen window keeps the place
// it had before (`before`), or else its settings', as the size to come back to.
RememberedWindow remembered_from(const platform::WindowState& now,
                                 const std::optional<RememberedWindow>& before,
                                 const WindowSettings& settings);

// `settings` with the remembered place. A place that no monitor shows (the middle of its top
// edge on none of them) is moved into the work area of the monitor nearest to it, shrunk to
// fit there.
WindowSettings with_remembered_place(WindowSettings settings, const RememberedWindow& place,
                                     const std::vector<platform::Monitor>& monitors);

// The remembered windows of one profile, read at start; a damaged file is set aside
// (`hull/profile_files.h`) and a fresh one written at the next close.
class WindowMemory {
  public:
    explicit WindowMemory(std::filesystem::path file);
    std::optional<RememberedWindow> find(std::string_view label) const;
    // Remembers the window and writes the file; a failure is said on stderr.
    void remember(const std::string& label, const RememberedWindow& place);

  private:
    std::filesystem::path file_;
    RememberedWindows windows_;
};

} // namespace hull
