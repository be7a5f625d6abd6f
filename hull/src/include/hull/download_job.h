#pragma once

#include "hull/download_file.h"
#include "hull/platform_events.h"
#include "hull/result.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace hull {

// One download, by the rules every engine's follows: the name made safe and reserved in the
// folder, the bytes written to a partial file that becomes the download only once it is all
// there, the page told how it goes (progress at most every `download_progress_interval`), and
// the user told once it is complete. Whatever ends it first settles it; what comes after is not
// heard.
class DownloadJob {
  public:
    using Report = std::function<void(const DownloadProgress& state)>;
    // Tells the user that the download is complete, by its file's name.
    using Completed = std::function<void(const std::string& name)>;

    DownloadJob(Report report, Completed completed)
        : report_(std::move(report)), completed_(std::move(completed)) {}
    DownloadJob(const DownloadJob&) = delete;
    DownloadJob& operator=(const DownloadJob&) = delete;

    // The engine's suggested name, the folder to save in and the size the response announces;
    // the partial file the engine is to write, or nothing when the download cannot be saved,
    // which is then reported failed and is to be cancelled.
    std::optional<std::filesystem::path> begin(std::string_view suggested,
                                               const Result<std::filesystem::path>& folder,
                                               std::optional<std::uint64_t> size);
    void received(std::uint64_t bytes, std::chrono::steady_clock::time_point now);
    // The engine says all is written: complete when `received` is what was announced. False
    // when it failed instead.
    bool ended(std::uint64_t received);
    void failed(std::string reason);
    // Still running as its web view or the program goes: its files are removed, and nothing
    // more is heard.
    void abandon();

    bool settled() const { return settled_; }

  private:
    DownloadProgress state(DownloadProgress::Stage stage) const;

    Report report_;
    Completed completed_;
    std::string name_;
    std::optional<DownloadFile> file_;
    std::optional<std::uint64_t> size_;
    std::optional<std::chrono::steady_clock::time_point> last_progress_;
    bool settled_ = false;
};

} // namespace hull
