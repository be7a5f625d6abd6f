/*
 * Runs one download's lifecycle over a DownloadFile and reports each stage through report_. begin
 * names and reserves the file and returns where data should be written, received reports throttled
 * progress, and ended either completes the file or fails it. settled_ lets the job end at most
 * once; after that, received, ended and failed do nothing.
 */
#include "hull/download_job.h"

#include <utility>

namespace hull {

void DownloadJob::abandon() {
    // exchange marks the job settled and returns the old flag, so the file is abandoned at most
    // once and no report is sent.
    if (!std::exchange(settled_, true) && file_)
        file_->abandon();
}

DownloadProgress DownloadJob::state(DownloadProgress::Stage stage) const {
    DownloadProgress state;
    state.stage = stage;
    state.name = name_;
    if (file_)
        state.path = utf8_text(file_->path());
    return state;
}

std::optional<std::filesystem::path> DownloadJob::begin(std::string_view suggested,
                                                        const Result<std::filesystem::path>& folder,
                                                        std::optional<std::uint64_t> size) {
    name_ = safe_download_name(suggested);
    // A folder error is turned into the reservation error, so both go through failed.
    auto file = folder ? DownloadFile::reserve(*folder, name_)
                       : Result<DownloadFile>(Error{folder.error()});
    if (!file) {
        failed(file.error());
        return std::nullopt;
    }
    file_ = std::move(*file);
    // From here on the reported name is the reserved one, such as "report (1).txt" when
    // "report.txt" was taken.
    name_ = utf8_text(file_->path().filename());
    size_ = size;
    DownloadProgress started = state(DownloadProgress::Stage::started);
    started.size = size_;
    report_(started);
    return file_->partial_path();
}

void DownloadJob::received(std::uint64_t bytes, std::chrono::steady_clock::time_point now) {
    // Reports closer together than download_progress_interval are dropped; the first always passes
    // because last_progress_ starts empty.
    if (settled_ || !file_ ||
        (last_progress_ && now - *last_progress_ < download_progress_interval))
        return;
    last_progress_ = now;
    DownloadProgress going = state(DownloadProgress::Stage::progress);
    going.size = size_;
    going.received = bytes;
    report_(going);
}

bool DownloadJob::ended(std::uint64_t received) {
    if (settled_ || !file_)
        return false;
    // A connection closed early can end a download as if it were complete.
    if (size_ && received != *size_) {
        // With a known size of 1000, a stream that ends at 600 bytes fails with "ended after 600
        // of 1000 bytes"; with no size, any count is accepted.
        failed("the download ended after " + std::to_string(received) + " of " +
               std::to_string(*size_) + " bytes");
        return false;
    }
    auto done = file_->complete();
    if (!done) {
        failed(done.error());
        return false;
    }
    // The job is marked settled only after complete succeeds, so a failed completion still reaches
    // failed and abandons the file.
    settled_ = true;
    name_ = utf8_text(done->filename());
    DownloadProgress finished = state(DownloadProgress::Stage::finished);
    finished.size = received;
    report_(finished);
    if (completed_)
        completed_(name_);
    return true;
}

void DownloadJob::failed(std::string reason) {
    // A second failure, or one after success, is ignored.
    if (std::exchange(settled_, true))
        return;
    if (file_)
        file_->abandon();
    DownloadProgress failed = state(DownloadProgress::Stage::failed);
    failed.error = std::move(reason);
    report_(failed);
}

} // namespace hull
