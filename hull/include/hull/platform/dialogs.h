#pragma once

#include "hull/result.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hull::platform {

struct FileFilter {
    std::string name;
    std::vector<std::string> extensions; // without the dot; "*" for any
};

struct FileDialogRequest {
    enum class Kind { open_file, open_files, open_folder, save };
    Kind kind = Kind::open_file;
    std::optional<std::string> title;
    std::vector<FileFilter> filters;
    std::optional<std::string> start_folder;
    std::optional<std::string> suggested_name; // save only
};

enum class MessageKind { info, warning, error };

struct MessageRequest {
    enum class Buttons { ok, ok_cancel, yes_no };
    std::string message;
    std::optional<std::string> title;
    MessageKind kind = MessageKind::info;
    Buttons buttons = Buttons::ok;
    std::optional<std::string> accept_label; // OK or Yes
    std::optional<std::string> reject_label; // Cancel or No
};

// The system's own dialogs, modal to a window. UI thread; each answers through `done` exactly
// once, on the UI thread, also when its window closes first.
class Dialogs {
  public:
    // The chosen paths; none when the user cancelled.
    using FilesDone = std::function<void(Result<std::optional<std::vector<std::string>>>)>;
    // Whether the user accepted (OK, Yes); false for any other way out.
    using MessageDone = std::function<void(Result<bool>)>;

    virtual ~Dialogs() = default;
    virtual void choose_files(std::string_view window, const FileDialogRequest& request,
                              FilesDone done) = 0;
    virtual void show_message(std::string_view window, const MessageRequest& request,
                              MessageDone done) = 0;
};

} // namespace hull::platform
