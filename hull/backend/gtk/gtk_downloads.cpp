/*
 * Ties each download of a web context to a DownloadJob. A Job lives as data on the download
 * object, and the download's signals forward to it: decide-destination first, then received-data,
 * then failed or finished. The job is given the destination folder and announced size. Its
 * callbacks send progress through the context's Downloads record and post a desktop notice on
 * completion. A process-wide set of live jobs lets an exit handler abandon any still being
 * written.
 */
#include "gtk_downloads.h"

#include "desktop_notification.h"

#include "hull/download_job.h"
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

// Per-context state that every Job of the context refers to; it is freed with the context.
struct Downloads {
    std::string application;
    DownloadReport report;
};

struct Job;

// Downloads still being written; their files are removed if the program ends first.
std::set<Job*>& jobs_in_flight() {
    // Created on the heap and never deleted, so the set is still there when abandon_jobs_in_flight
    // runs at exit.
    static auto* jobs = new std::set<Job*>;
    return *jobs;
}

struct Job {
    Job(const Downloads& owner, WebKitDownload* download)
        : job(
              [&owner, download](const DownloadProgress& state) {
                  // The report may be empty, and then progress goes nowhere.
                  if (owner.report)
                      owner.report(webkit_download_get_web_view(download), state);
              },
              [&owner](const std::string& name) {
                  notify_desktop(owner.application, download_complete_notice, name);
              }) {
        // Each Job stays in the set from construction to destruction.
        jobs_in_flight().insert(this);
    }
    ~Job() { jobs_in_flight().erase(this); }

    DownloadJob job;
};

// Registered with atexit once, in save_downloads.
void abandon_jobs_in_flight() {
    for (Job* each : jobs_in_flight())
        each->job.abandon();
}

// The user's download folder: the one the XDG user folders name, or "Downloads" in the home
// folder when none is named (the home folder itself means none), created when missing.
Result<std::string> download_folder() {
    const char* named = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    std::string folder = named && g_strcmp0(named, g_get_home_dir()) != 0
                             ? std::string(named)
                             : std::string(g_get_home_dir()) + "/Downloads";
    // Succeeds when the folder already exists. On failure, errno gives the reason in the error
    // text.
    if (g_mkdir_with_parents(folder.c_str(), 0755) != 0)
        return Error{"cannot create the download folder " + folder + ": " + std::strerror(errno)};
    return folder;
}

// The length the response announces for the bytes the download receives; unknown when the
// body arrives compressed, since the engine receives it decoded.
std::optional<guint64> announced_size(WebKitURIResponse* response) {
    // A missing response or a length of 0, meaning unknown, gives no size.
    guint64 length = response ? webkit_uri_response_get_content_length(response) : 0;
    if (length == 0)
        return std::nullopt;
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    const char* encoding = headers ? soup_message_headers_get_one(headers, "Content-Encoding")
                                   : nullptr; // no headers outside HTTP: blob and data addresses
    // An encoding such as "gzip" makes the size unknown. "identity" is compared without regard to
    // case and keeps the length.
    if (encoding && g_ascii_strcasecmp(encoding, "identity") != 0)
        return std::nullopt;
    return length;
}

// A folder error is passed to begin as an Error rather than handled here. When begin gives no
// partial path, the download is cancelled. TRUE tells WebKit the destination has been decided.
gboolean on_decide_destination(WebKitDownload* download, const char* suggested, gpointer data) {
    auto* job = static_cast<Job*>(data);
    auto folder = download_folder();
    auto partial = job->job.begin(suggested ? suggested : "",
                                  folder ? Result<std::filesystem::path>(utf8_path(*folder))
                                         : Result<std::filesystem::path>(Error{folder.error()}),
                                  announced_size(webkit_download_get_response(download)));
    if (partial)
        webkit_download_set_destination(download, partial->c_str());
    else
        webkit_download_cancel(download);
    return TRUE;
}

// The signal's own argument is only the latest chunk, so the running total is read from the
// download.
void on_received_data(WebKitDownload* download, guint64, gpointer data) {
    static_cast<Job*>(data)->job.received(webkit_download_get_received_data_length(download),
                                          std::chrono::steady_clock::now());
}

void on_failed(WebKitDownload*, GError* error, gpointer data) {
    // Falls back to a fixed message when WebKit gives no error.
    static_cast<Job*>(data)->job.failed(error ? error->message : "download failed");
}

void on_finished(WebKitDownload* download, gpointer data) {
    // Ends the job with the total bytes received.
    static_cast<Job*>(data)->job.ended(webkit_download_get_received_data_length(download));
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
    // The Job is freed when the download object is finalized, which also removes it from the set
    // of jobs in flight.
    auto* job = new Job(*static_cast<const Downloads*>(data), download);
    g_object_set_data_full(G_OBJECT(download), "hull-download-job", job,
                           [](gpointer job) { delete static_cast<Job*>(job); });
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), job);
    g_signal_connect(download, "received-data", G_CALLBACK(on_received_data), job);
    g_signal_connect(download, "failed", G_CALLBACK(on_failed), job);
    g_signal_connect(download, "finished", G_CALLBACK(on_finished), job);
}

} // namespace

void save_downloads(WebKitWebContext* context, std::string application, DownloadReport report) {
    // The function-local static registers the exit handler only once, however many contexts are
    // set up.
    [[maybe_unused]] static const bool cleanup_registered =
        std::atexit(abandon_jobs_in_flight) == 0;
    auto* downloads = new Downloads{std::move(application), std::move(report)};
    // The Downloads record is freed together with the context.
    g_object_set_data_full(G_OBJECT(context), "hull-downloads", downloads,
                           [](gpointer downloads) { delete static_cast<Downloads*>(downloads); });
    g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), downloads);
}

} // namespace hull
