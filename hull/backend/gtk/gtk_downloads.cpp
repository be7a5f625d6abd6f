#include "gtk_downloads.h"

#include "desktop_notification.h"

#include "hull/download_file.h"
#include "hull/result.h"

#include <glib/gstdio.h>
#include <libsoup/soup.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>

namespace hull {
namespace {

struct Downloads {
    std::string application;
    DownloadReport report;
};

struct Job;

// Downloads still being written; their files are removed if the program ends first.
std::set<Job*>& jobs_in_flight() {
    static auto* jobs = new std::set<Job*>;
    return *jobs;
}

struct Job {
    explicit Job(const Downloads& owner) : owner(owner) { jobs_in_flight().insert(this); }
    ~Job() { jobs_in_flight().erase(this); }

    const Downloads& owner;
    std::optional<DownloadFile> file;
    std::string name;
    std::optional<std::string> refused; // why the download was cancelled before it began
    std::optional<guint64> size;        // as the response announces it, when it is exact
    gint64 last_progress = 0;
    bool settled = false; // failed, or complete under its name
};

void abandon_jobs_in_flight() {
    for (Job* job : jobs_in_flight())
        if (job->file && !job->settled)
            job->file->abandon();
}

// The user's download folder: the one the XDG user folders name, or "Downloads" in the home
// folder when none is named (the home folder itself means none), created when missing.
Result<std::string> download_folder() {
    const char* named = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    std::string folder = named && g_strcmp0(named, g_get_home_dir()) != 0
                             ? std::string(named)
                             : std::string(g_get_home_dir()) + "/Downloads";
    if (g_mkdir_with_parents(folder.c_str(), 0755) != 0)
        return Error{"cannot create the download folder " + folder + ": " + std::strerror(errno)};
    return folder;
}

// The length the response announces for the bytes the download receives; unknown when the
// body arrives compressed, since the engine receives it decoded.
std::optional<guint64> announced_size(WebKitURIResponse* response) {
    guint64 length = response ? webkit_uri_response_get_content_length(response) : 0;
    if (length == 0)
        return std::nullopt;
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    const char* encoding = headers ? soup_message_headers_get_one(headers, "Content-Encoding")
                                   : nullptr; // no headers outside HTTP: blob and data addresses
    if (encoding && g_ascii_strcasecmp(encoding, "identity") != 0)
        return std::nullopt;
    return length;
}

// How the job goes at `stage`, with its file's name and path.
DownloadProgress progress(const Job& job, DownloadProgress::Stage stage) {
    DownloadProgress state;
    state.stage = stage;
    state.name = job.name;
    if (job.file)
        state.path = utf8_text(job.file->path());
    return state;
}

void tell_page(const Job& job, WebKitDownload* download, const DownloadProgress& state) {
    if (job.owner.report)
        job.owner.report(webkit_download_get_web_view(download), state);
}

gboolean on_decide_destination(WebKitDownload* download, const char* suggested, gpointer data) {
    auto* job = static_cast<Job*>(data);
    job->name = safe_download_name(suggested ? suggested : "");
    auto folder = download_folder();
    auto file = folder ? DownloadFile::reserve(utf8_path(*folder), job->name)
                       : Result<DownloadFile>(Error{folder.error()});
    if (!file) {
        job->refused = file.error();
        webkit_download_cancel(download);
        return TRUE;
    }
    job->file = std::move(*file);
    job->name = utf8_text(job->file->path().filename());
    job->size = announced_size(webkit_download_get_response(download));
    webkit_download_set_destination(download, job->file->partial_path().c_str());

    DownloadProgress started = progress(*job, DownloadProgress::Stage::started);
    started.size = job->size;
    tell_page(*job, download, started);
    return TRUE;
}

void on_received_data(WebKitDownload* download, guint64, gpointer data) {
    auto* job = static_cast<Job*>(data);
    gint64 now = g_get_monotonic_time();
    if (now - job->last_progress < std::chrono::microseconds(download_progress_interval).count())
        return;
    job->last_progress = now;
    DownloadProgress going = progress(*job, DownloadProgress::Stage::progress);
    going.size = job->size;
    going.received = webkit_download_get_received_data_length(download);
    tell_page(*job, download, going);
}

void fail(Job& job, WebKitDownload* download, const std::string& reason) {
    job.settled = true;
    if (job.file)
        job.file->abandon();
    DownloadProgress failed = progress(job, DownloadProgress::Stage::failed);
    failed.error = reason;
    tell_page(job, download, failed);
}

void on_failed(WebKitDownload* download, GError* error, gpointer data) {
    auto* job = static_cast<Job*>(data);
    fail(*job, download, job->refused ? *job->refused : error ? error->message : "download failed");
}

void on_finished(WebKitDownload* download, gpointer data) {
    auto* job = static_cast<Job*>(data);
    if (job->settled || !job->file)
        return; // "failed" came first and said everything
    // A connection closed early can end a download as if it were complete.
    guint64 received = webkit_download_get_received_data_length(download);
    if (job->size && received != *job->size)
        return fail(*job, download,
                    "the download ended after " + std::to_string(received) + " of " +
                        std::to_string(*job->size) + " bytes");
    auto done = job->file->complete();
    if (!done)
        return fail(*job, download, done.error());
    job->settled = true;
    job->name = utf8_text(done->filename());
    DownloadProgress finished = progress(*job, DownloadProgress::Stage::finished);
    finished.size = received;
    tell_page(*job, download, finished);
    notify_desktop(job->owner.application, download_complete_notice, job->name);
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
    auto* job = new Job(*static_cast<const Downloads*>(data));
    g_object_set_data_full(G_OBJECT(download), "hull-download-job", job,
                           [](gpointer job) { delete static_cast<Job*>(job); });
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), job);
    g_signal_connect(download, "received-data", G_CALLBACK(on_received_data), job);
    g_signal_connect(download, "failed", G_CALLBACK(on_failed), job);
    g_signal_connect(download, "finished", G_CALLBACK(on_finished), job);
}

} // namespace

void save_downloads(WebKitWebContext* context, std::string application, DownloadReport report) {
    [[maybe_unused]] static const bool cleanup_registered =
        std::atexit(abandon_jobs_in_flight) == 0;
    auto* downloads = new Downloads{std::move(application), std::move(report)};
    g_object_set_data_full(G_OBJECT(context), "hull-downloads", downloads,
                           [](gpointer downloads) { delete static_cast<Downloads*>(downloads); });
    g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), downloads);
}

} // namespace hull
