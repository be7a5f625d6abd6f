#include "win32_downloads.h"

#include "hull/download_file.h"
#include "hull/windows_text.h"

#include "com_handler.h"
#include "hresult_text.h"
#include "runtime_text.h"

#include <map>
#include <memory>
#include <optional>

namespace hull {
namespace {

// One download: the runtime's operation, followed until it settles, and the file it goes to.
struct Job {
    Job(ComRef<ICoreWebView2DownloadOperation> operation, DownloadFile file)
        : operation(std::move(operation)), file(std::move(file)) {}

    ComRef<ICoreWebView2DownloadOperation> operation;
    DownloadFile file;
    std::optional<std::uint64_t> size; // as the runtime announces it, when it knows
    ULONGLONG last_progress = 0;       // when the page last heard of it
    Subscriptions subscriptions;
};

// Why the runtime stopped a download, in the user's words.
std::string interruption_text(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason) {
    switch (reason) {
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_FAILED:
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_TRANSIENT_ERROR:
        return "the file could not be written";
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_ACCESS_DENIED:
        return "the download folder refused the file";
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_NO_SPACE:
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_TOO_LARGE:
        return "there is not enough room for the file";
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_NAME_TOO_LONG:
        return "the file's name is too long";
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_MALICIOUS:
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_BLOCKED_BY_POLICY:
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_SECURITY_CHECK_FAILED:
        return "the file was blocked as unsafe";
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_TOO_SHORT:
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_SERVER_CONTENT_LENGTH_MISMATCH:
        return "the download ended early";
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NETWORK_TIMEOUT:
        return "the connection timed out";
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NETWORK_DISCONNECTED:
        return "the network connection was lost";
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NETWORK_FAILED:
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NETWORK_SERVER_DOWN:
        return "the server could not be reached";
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_SERVER_UNAUTHORIZED:
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_SERVER_FORBIDDEN:
        return "the server refused the download";
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED:
        return "the download was cancelled";
    case COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_SHUTDOWN:
        return "the program ended before the download";
    default:
        return "the download was interrupted";
    }
}

// How the job goes at `stage`, with its file's name and path.
DownloadProgress progress(const Job& job, DownloadProgress::Stage stage) {
    DownloadProgress state;
    state.stage = stage;
    state.name = utf8_text(job.file.path().filename());
    state.path = utf8_text(job.file.path());
    return state;
}

// The web view's downloads under way. Each is followed through weak references, so that one
// the web view no longer follows finds nothing.
class Downloads final : public std::enable_shared_from_this<Downloads> {
  public:
    explicit Downloads(DownloadSaving saving) : saving_(std::move(saving)) {}

    // The name is reserved and the runtime writes the partial file, showing nothing of its
    // own; a download that cannot be saved so is cancelled before it begins.
    void start(ICoreWebView2DownloadStartingEventArgs& args) {
        args.put_Handled(TRUE);
        LPWSTR suggested = nullptr; // the runtime's own choice of path, in its folder
        args.get_ResultFilePath(&suggested);
        std::string name = safe_download_name(narrow(take_text(suggested)));

        ComRef<ICoreWebView2DownloadOperation> operation;
        if (FAILED(args.get_DownloadOperation(operation.put())) || !operation)
            return refuse(args, name, "the runtime gave no download to follow");
        auto folder = saving_.folder();
        auto file = folder ? DownloadFile::reserve(*folder, name)
                           : Result<DownloadFile>(Error{folder.error()});
        if (!file)
            return refuse(args, name, file.error());
        // Hidden here by its attribute, as elsewhere by its leading dot.
        SetFileAttributesW(file->work_folder().c_str(), FILE_ATTRIBUTE_HIDDEN);
        auto job = std::make_shared<Job>(operation, std::move(*file));
        HRESULT saved = args.put_ResultFilePath(job->file.partial_path().c_str());
        if (SUCCEEDED(saved))
            saved = follow(job);
        if (FAILED(saved)) {
            job->subscriptions.end();
            job->file.abandon();
            return refuse(args, name, "cannot save the download: " + hresult_text(saved));
        }
        INT64 total = 0;
        if (SUCCEEDED(operation->get_TotalBytesToReceive(&total)) && total > 0)
            job->size = static_cast<std::uint64_t>(total);
        jobs_[job.get()] = job;

        DownloadProgress started = progress(*job, DownloadProgress::Stage::started);
        started.size = job->size;
        saving_.report(started);
    }

    // Every download still running is cancelled and its files removed, and nobody hears more.
    void drop_all() {
        auto jobs = std::exchange(jobs_, {});
        for (auto& entry : jobs)
            stop(*entry.second);
    }

  private:
    void refuse(ICoreWebView2DownloadStartingEventArgs& args, std::string name,
                std::string reason) {
        args.put_Cancel(TRUE);
        DownloadProgress failed;
        failed.stage = DownloadProgress::Stage::failed;
        failed.name = std::move(name);
        failed.error = std::move(reason);
        saving_.report(failed);
    }

    HRESULT follow(const std::shared_ptr<Job>& job) {
        auto on = [downloads = weak_from_this(),
                   weak = std::weak_ptr<Job>(job)](void (Downloads::*handle)(Job&)) {
            return [downloads, weak, handle](ICoreWebView2DownloadOperation*, IUnknown*) {
                auto self = downloads.lock();
                auto held = weak.lock();
                if (self && held)
                    ((*self).*handle)(*held);
            };
        };
        HRESULT results[] = {
            job->subscriptions.add(job->operation,
                                   &ICoreWebView2DownloadOperation::add_BytesReceivedChanged,
                                   &ICoreWebView2DownloadOperation::remove_BytesReceivedChanged,
                                   make_handler<ICoreWebView2BytesReceivedChangedEventHandler>(
                                       on(&Downloads::received))),
            job->subscriptions.add(job->operation,
                                   &ICoreWebView2DownloadOperation::add_StateChanged,
                                   &ICoreWebView2DownloadOperation::remove_StateChanged,
                                   make_handler<ICoreWebView2StateChangedEventHandler>(
                                       on(&Downloads::state_changed)))};
        for (HRESULT result : results)
            if (FAILED(result))
                return result;
        return S_OK;
    }

    void received(Job& job) {
        ULONGLONG now = GetTickCount64();
        INT64 bytes = 0;
        if (now - job.last_progress < ULONGLONG(download_progress_interval.count()) ||
            FAILED(job.operation->get_BytesReceived(&bytes)))
            return;
        job.last_progress = now;
        DownloadProgress going = progress(job, DownloadProgress::Stage::progress);
        going.size = job.size;
        going.received = static_cast<std::uint64_t>(bytes);
        saving_.report(going);
    }

    void state_changed(Job& job) {
        COREWEBVIEW2_DOWNLOAD_STATE state = COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
        if (FAILED(job.operation->get_State(&state)) ||
            state == COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS)
            return;
        // Nobody is shown an interrupted download to resume, so it ends there.
        if (state == COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED) {
            COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason =
                COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE;
            job.operation->get_InterruptReason(&reason);
            return fail(job, interruption_text(reason));
        }
        INT64 bytes = 0;
        job.operation->get_BytesReceived(&bytes);
        auto received = static_cast<std::uint64_t>(bytes);
        // A connection closed early must not pass for a complete download.
        if (job.size && received != *job.size)
            return fail(job, "the download ended after " + std::to_string(received) + " of " +
                                 std::to_string(*job.size) + " bytes");
        auto done = job.file.complete();
        if (!done)
            return fail(job, done.error());
        DownloadProgress finished = progress(job, DownloadProgress::Stage::finished);
        finished.size = received;
        job.subscriptions.end();
        jobs_.erase(&job);
        saving_.report(finished);
        if (saving_.completed)
            saving_.completed(finished.name);
    }

    void fail(Job& job, std::string reason) {
        DownloadProgress failed = progress(job, DownloadProgress::Stage::failed);
        failed.error = std::move(reason);
        stop(job);
        jobs_.erase(&job);
        saving_.report(failed);
    }

    // The runtime is told to give the download up, which removes its own files too, and ours
    // go; what it reports after that is not heard.
    static void stop(Job& job) {
        job.subscriptions.end();
        job.operation->Cancel();
        job.file.abandon();
    }

    DownloadSaving saving_;
    std::map<Job*, std::shared_ptr<Job>> jobs_;
};

} // namespace

HRESULT save_downloads(const ComRef<ICoreWebView2_4>& webview, Subscriptions& subscriptions,
                       DownloadSaving saving) {
    auto downloads = std::make_shared<Downloads>(std::move(saving));
    HRESULT result = subscriptions.add(
        webview, &ICoreWebView2_4::add_DownloadStarting, &ICoreWebView2_4::remove_DownloadStarting,
        make_handler<ICoreWebView2DownloadStartingEventHandler>(
            [weak = std::weak_ptr<Downloads>(downloads)](
                ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
                if (auto self = weak.lock())
                    return self->start(*args);
                args->put_Cancel(TRUE); // the web view is going: nothing would follow it
                args->put_Handled(TRUE);
            }));
    if (SUCCEEDED(result))
        subscriptions.add_end([downloads] { downloads->drop_all(); });
    return result;
}

} // namespace hull
