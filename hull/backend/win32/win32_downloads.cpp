#include "win32_downloads.h"

#include "hull/download_job.h"
#include "hull/windows_text.h"

#include "com_handler.h"
#include "hresult_text.h"
#include "runtime_text.h"

#include <map>
#include <memory>
#include <optional>

namespace hull {
namespace {

// One download: the runtime's operation, followed until it settles, and the rules it follows.
struct Job {
    Job(ComRef<ICoreWebView2DownloadOperation> operation, const DownloadSaving& saving)
        : operation(std::move(operation)), rules(saving.report, saving.completed) {}

    ComRef<ICoreWebView2DownloadOperation> operation;
    DownloadJob rules;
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
        std::string name = narrow(take_text(suggested));

        ComRef<ICoreWebView2DownloadOperation> operation;
        HRESULT given = args.get_DownloadOperation(operation.put());
        auto job = std::make_shared<Job>(operation, saving_);
        if (FAILED(given) || !operation) {
            args.put_Cancel(TRUE);
            job->rules.begin(name, Error{"the runtime gave no download to follow"}, {});
            return;
        }
        INT64 total = 0;
        std::optional<std::uint64_t> size;
        if (SUCCEEDED(operation->get_TotalBytesToReceive(&total)) && total > 0)
            size = static_cast<std::uint64_t>(total);
        auto partial = job->rules.begin(name, saving_.folder(), size);
        if (!partial) {
            args.put_Cancel(TRUE);
            return;
        }
        // Hidden here by its attribute, as elsewhere by its leading dot.
        SetFileAttributesW(partial->parent_path().c_str(), FILE_ATTRIBUTE_HIDDEN);
        HRESULT saved = args.put_ResultFilePath(partial->c_str());
        if (SUCCEEDED(saved))
            saved = follow(job);
        if (FAILED(saved)) {
            job->subscriptions.end();
            args.put_Cancel(TRUE);
            job->rules.failed("cannot save the download: " + hresult_text(saved));
            return;
        }
        jobs_[job.get()] = job;
    }

    // Every download still running is cancelled and its files removed, and nobody hears more.
    void drop_all() {
        auto jobs = std::exchange(jobs_, {});
        for (auto& entry : jobs)
            stop(*entry.second);
    }

  private:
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
        INT64 bytes = 0;
        if (SUCCEEDED(job.operation->get_BytesReceived(&bytes)))
            job.rules.received(static_cast<std::uint64_t>(bytes), std::chrono::steady_clock::now());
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
        auto held = jobs_.extract(&job); // settled either way
        job.subscriptions.end();
        if (!job.rules.ended(static_cast<std::uint64_t>(bytes)))
            job.operation->Cancel();
    }

    void fail(Job& job, std::string reason) {
        auto held = jobs_.extract(&job);
        job.subscriptions.end();
        job.operation->Cancel();
        job.rules.failed(std::move(reason));
    }

    // The runtime is told to give the download up, which removes its own files too, and ours
    // go; what it reports after that is not heard.
    static void stop(Job& job) {
        job.subscriptions.end();
        job.operation->Cancel();
        job.rules.abandon();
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
