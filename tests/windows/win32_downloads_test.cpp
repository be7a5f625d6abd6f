// Downloads of the Windows backend's web views, against the runtime's doubles: the test plays the
// runtime, writing where the host asked, and a folder of its own stands for the user's.
#include "win32_backend_fixture.h"

#include "hull/download_file.h"
#include "hull/platform_events.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <utility>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using doubles::DownloadStartingArgs;
using doubles::FakeDownload;
using nlohmann::json;

// Where the runtime would save the download on its own.
constexpr const wchar_t* runtime_path = L"C:\\users\\me\\Downloads\\report.txt";

using Events = std::vector<std::pair<std::string, json>>;

// Binary mode, so the bytes written are exactly the text with no newline translation.
void write_file(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Copies the payload and merges in the extra keys, overwriting any of the same name.
json with(json payload, const json& more) {
    payload.update(more);
    return payload;
}

std::string read_file(const fs::path& path) {
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

class Win32Downloads : public Win32BackendTest {
  protected:
    // The download folder callback answers the error if one is set, then a case's own folder, then
    // the test folder; the members it reads exist before any download asks.
    Win32Downloads()
        : Win32BackendTest([this]() -> hull::Result<fs::path> {
              if (folder_error_)
                  return hull::Error{*folder_error_};
              return given_folder_.value_or(folder_);
          }) {
        // Starts each test with the folder present and empty.
        empty_folder();
    }
    ~Win32Downloads() override { fs::remove_all(folder_); }

    void empty_folder() {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }

    // Everything in the download folder, hidden or not.
    std::set<std::string> entries() const {
        std::set<std::string> names;
        // Names are converted to UTF-8, so hidden work folders and partial files are counted too.
        for (const auto& entry : fs::directory_iterator(folder_))
            names.insert(hull::utf8_text(entry.path().filename()));
        return names;
    }

    std::string path_of(const std::string& name) const {
        return hull::utf8_text(folder_ / hull::utf8_path(name));
    }

    // The download events so far, for `webview` alone, as name and payload; forgets them.
    Events take_downloads(const std::string& webview = "main") {
        Events taken;
        for (const auto& each : events_.recorded_events) {
            if (!each.event.starts_with("hull://download-"))
                continue;
            EXPECT_EQ(each.target, hull::EventTarget::webview(webview)) << each.event;
            taken.emplace_back(each.event, each.payload);
        }
        events_.recorded_events.clear();
        return taken;
    }

    // The process id keeps concurrent test processes apart.
    fs::path folder_ =
        fs::temp_directory_path() / ("solvane-downloads-" + std::to_string(GetCurrentProcessId()));
    std::optional<fs::path> given_folder_;
    std::optional<std::string> folder_error_;
};

// The name is the runtime's own, with " (n)" before the extension counting up from 1 past every
// existing file: with report.txt and report (1).txt present, the download becomes report (2).txt.
TEST_F(Win32Downloads, SavesUnderANameNoFileHoldsThroughAPartialFile) {
    ASSERT_TRUE(open(main()));
    struct Case {
        std::vector<std::string> existing;
        std::string saved_as;
    } cases[] = {
        {{}, "report.txt"},
        {{"report.txt"}, "report (1).txt"},
        {{"report.txt", "report (1).txt"}, "report (2).txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved_as);
        empty_folder();
        for (const auto& name : c.existing)
            write_file(folder_ / name, "old");
        // Discards events from earlier cases so only this download's are compared.
        take_downloads();

        FakeDownload download;
        download.total = 3;
        DownloadStartingArgs args(download, runtime_path);
        // The host handles the start itself, redirecting the runtime to a partial file of its
        // choosing.
        runtime_.webview.start_download(args);
        EXPECT_TRUE(args.handled) << "the runtime shows nothing of its own";
        EXPECT_FALSE(args.cancel);
        fs::path partial(args.result_path);
        EXPECT_EQ(hull::utf8_text(partial.filename()), c.saved_as);
        EXPECT_EQ(hull::utf8_text(partial.parent_path().parent_path()), hull::utf8_text(folder_))
            << "the partial file is in a work folder beside the download";
        // The work folder beside the download must exist and be hidden.
        DWORD work_folder = GetFileAttributesW(partial.parent_path().c_str());
        EXPECT_TRUE(work_folder != INVALID_FILE_ATTRIBUTES &&
                    (work_folder & FILE_ATTRIBUTE_HIDDEN));
        // An empty file reserves the chosen name, so another download cannot take it before this
        // one finishes.
        EXPECT_TRUE(fs::exists(folder_ / c.saved_as) && fs::file_size(folder_ / c.saved_as) == 0)
            << "an empty file holds the name meanwhile";

        // The test plays the runtime, writing the bytes to the partial file before reporting them
        // received.
        write_file(partial, "new");
        download.receive(3);
        download.end(COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED);

        EXPECT_EQ(read_file(folder_ / c.saved_as), "new");
        for (const auto& name : c.existing)
            EXPECT_EQ(read_file(folder_ / name), "old") << name << " is never replaced";
        std::set<std::string> expected(c.existing.begin(), c.existing.end());
        expected.insert(c.saved_as);
        // After completion only the old files and the new one remain; the partial file has
        // replaced the empty one.
        EXPECT_EQ(entries(), expected) << "the work folder has gone";
        // Every event names the final file and its full path; the size is the announced total.
        json file{{"name", c.saved_as}, {"path", path_of(c.saved_as)}};
        EXPECT_EQ(
            take_downloads(),
            (Events{{std::string(hull::download_started_event), with(file, {{"size", 3}})},
                    {std::string(hull::download_progress_event),
                     with(file, {{"size", 3}, {"received", 3}})},
                    {std::string(hull::download_finished_event), with(file, {{"size", 3}})}}));
        // exchange reads the notices and empties them for the next case.
        EXPECT_EQ(std::exchange(notices_, {}),
                  (std::vector<std::array<std::string, 3>>{
                      {"solvane", "Download complete", c.saved_as}}))
            << "the desktop tells the user, as the download's page hears";
        EXPECT_TRUE(download.released());
    }
}

TEST_F(Win32Downloads, ADownloadThatDoesNotFinishLeavesNothingAndFails) {
    ASSERT_TRUE(open(main()));
    struct Case {
        const char* name;
        std::function<void(FakeDownload&)> end;
        std::string error;
    } cases[] = {
        {"the network fails half way",
         [](FakeDownload& download) {
             download.end(COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED,
                          COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NETWORK_FAILED);
         },
         "the server could not be reached"},
        {"it is cancelled",
         [](FakeDownload& download) {
             download.end(COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED,
                          COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED);
         },
         "the download was cancelled"},
        {"it ends short of its announced size",
         [](FakeDownload& download) { download.end(COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED); },
         "the download ended after 2 of 3 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        empty_folder();
        write_file(folder_ / "report.txt", "old");
        take_downloads();

        FakeDownload download;
        download.total = 3;
        DownloadStartingArgs args(download, runtime_path);
        runtime_.webview.start_download(args);
        fs::path partial(args.result_path);
        write_file(partial, "ne");
        // A runtime's own temporary file in the work folder must also be removed on failure.
        write_file(partial.parent_path() / "Unconfirmed 1.crdownload", "ne"); // the runtime's own
        download.receive(2);
        c.end(download);

        // A failed download leaves only the old file, unchanged, and no reserved name.
        EXPECT_EQ(entries(), std::set<std::string>{"report.txt"});
        EXPECT_EQ(read_file(folder_ / "report.txt"), "old");
        // The host cancels exactly once, so the runtime drops any resumable state.
        EXPECT_EQ(download.cancels, 1) << "the runtime keeps nothing to resume";
        EXPECT_TRUE(download.released());
        auto events = take_downloads();
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(events[0].first, hull::download_started_event);
        EXPECT_EQ(events[1].first, hull::download_progress_event);
        // The failure still names the reserved "report (1).txt" and its path, with the reason as
        // text, such as 2 of 3 bytes for a short download.
        EXPECT_EQ(events[2], (std::pair<std::string, json>{std::string(hull::download_failed_event),
                                                           {{"name", "report (1).txt"},
                                                            {"path", path_of("report (1).txt")},
                                                            {"error", c.error}}}));
        EXPECT_TRUE(notices_.empty()) << "nothing is said to be complete";
    }
}

TEST_F(Win32Downloads, ADownloadThatCannotBeSavedIsRefusedBeforeItBegins) {
    ASSERT_TRUE(open(main()));
    struct Case {
        const char* name;
        std::optional<std::string> folder_error;
        std::optional<fs::path> folder;
        std::string error_start;
    } cases[] = {
        {"no download folder", "cannot find the download folder", std::nullopt,
         "cannot find the download folder"},
        {"a folder where nothing can be made", std::nullopt, folder_ / "missing", "cannot create "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder_error_ = c.folder_error;
        given_folder_ = c.folder;

        FakeDownload download;
        DownloadStartingArgs args(download, runtime_path);
        runtime_.webview.start_download(args);

        // A refused download is both cancelled and handled, so the runtime neither saves nor asks.
        EXPECT_TRUE(args.cancel);
        EXPECT_TRUE(args.handled);
        EXPECT_TRUE(entries().empty());
        EXPECT_TRUE(download.released());
        auto events = take_downloads();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].first, hull::download_failed_event);
        EXPECT_EQ(events[0].second["name"], "report.txt");
        // With no file made, the failure's path is null.
        EXPECT_EQ(events[0].second["path"], nullptr);
        EXPECT_TRUE(events[0].second["error"].get<std::string>().starts_with(c.error_start))
            << events[0].second["error"];
    }
}

TEST_F(Win32Downloads, AWindowClosedMidDownloadCancelsItLeavingNothingAndTellingNobody) {
    HWND window = open(main());
    ASSERT_TRUE(window);
    FakeDownload download;
    DownloadStartingArgs args(download, runtime_path);
    runtime_.webview.start_download(args);
    write_file(fs::path(args.result_path), "half");
    download.receive(4);
    // Started and one progress event, before the window goes.
    ASSERT_EQ(take_downloads().size(), 2u) << "started, then progress";

    // Destroying the window cancels the download once and removes its files and the web view.
    DestroyWindow(window);
    EXPECT_EQ(download.cancels, 1);
    EXPECT_TRUE(entries().empty());
    EXPECT_TRUE(download.released());
    EXPECT_TRUE(runtime_.webview.released());
    // No failure is reported for a download cancelled because its window closed.
    EXPECT_EQ(take_downloads(), Events{}) << "not even the cancellation's interruption";
}

TEST_F(Win32Downloads, TellsTheWebViewThatStartedTheDownload) {
    // Each window gets its own web view double, listed in views in creation order.
    runtime_.separate_views = true;
    ASSERT_TRUE(open(main()));
    ASSERT_TRUE(open(another("second")));
    FakeDownload download;
    DownloadStartingArgs args(download, runtime_path);
    // The download starts on the first element of views, and its events must target the web view
    // labelled "second".
    runtime_.views[0].webview.start_download(args);
    EXPECT_EQ(take_downloads("second").size(), 1u);
    // Released here so the download is let go before the runtime double is destroyed.
    backend_->release(); // the download goes with its window, before its double does
    EXPECT_TRUE(download.released());
}

} // namespace
