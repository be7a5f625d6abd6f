#pragma once

#include "hull/result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace hull {

// A file name made from what a server or page suggests, safe to create in the user's folder:
// no folder part, no hidden or device name, no control or direction-changing characters,
// valid UTF-8, and short enough to carry a number and the partial-file suffix.
std::string safe_download_name(std::string_view suggested);

// "report.txt" numbered 1 is "report (1).txt"; number 0 is the name itself.
std::string numbered_name(std::string_view name, unsigned number);

// A download being written. Its final name is held from the start by an empty placeholder, so
// that nothing else takes it, and the bytes go to a partial file in a work folder of its own
// beside it, where the engine may keep files of its own too. No existing file is ever replaced
// or removed.
class DownloadFile {
  public:
    // Takes the first free name among `name`, "name (1)", "name (2)", ... in `folder`.
    static Result<DownloadFile> reserve(const std::filesystem::path& folder, std::string_view name);

    const std::filesystem::path& path() const { return path_; }
    const std::filesystem::path& partial_path() const { return partial_; }
    const std::filesystem::path& work_folder() const { return work_; }

    // Moves the complete partial file onto its name, or onto the next free number when the
    // placeholder was replaced meanwhile; the final path.
    Result<std::filesystem::path> complete();

    // Removes the work folder with the partial file, and the placeholder.
    void abandon();

  private:
    DownloadFile(std::filesystem::path folder, std::string name, unsigned number);

    std::filesystem::path folder_;
    std::string name_;
    unsigned number_;
    std::filesystem::path path_;
    std::filesystem::path work_;
    std::filesystem::path partial_;
};

// A path from UTF-8 text, and back.
std::filesystem::path utf8_path(std::string_view text);
std::string utf8_text(const std::filesystem::path& path);

} // namespace hull
