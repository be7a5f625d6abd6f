#pragma once

#include <optional>
#include <string>

namespace hull::platform {

// The folders a system names for the user and for programs.
enum class Folder {
    home,
    desktop,
    document,
    download,
    picture,
    audio,
    video,
    public_share,
    templates,
    font,
    config,
    data,
    local_data,
    cache,
    runtime,
    temp,
    executable, // where the user's own programs go
    resource,   // where this program's own files are installed
};

// Where the system keeps each folder. Any thread.
class Folders {
  public:
    virtual ~Folders() = default;
    // An absolute path; none when this system has no such folder.
    virtual std::optional<std::string> folder(Folder which) const = 0;
};

} // namespace hull::platform
