// A download's rules without an engine: what the page hears and when, what the user is told,
// and what is left in the folder at each end.
#include "hull/download_job.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Stage = hull::DownloadProgress::Stage;
using namespace std::chrono_literals;

// Gives each test a fresh temporary folder through construction and destruction. It records
// everything the job reports: states the page hears go to heard_, names the user is told about go
// to notices_.
class DownloadJobTest : public ::testing::Test {
  protected:
    DownloadJobTest() {
        folder_ =
            fs::temp_directory_path() /
            ("solvane-download-job-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(folder_);
    }
    ~DownloadJobTest() override { fs::remove_all(folder_); }

    // The two callbacks append to the fixture's records and capture this, so the fixture must
    // outlive every job it builds.
    hull::DownloadJob job() {
        return hull::DownloadJob(
            [this](const hull::DownloadProgress& state) { heard_.push_back(state); },
            [this](const std::string& name) { notices_.push_back(name); });
    }
    static void write(const fs::path& path, std::string_view bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Lists every entry below the folder recursively, relative to it, so leftover work folders and
    // partial files show up too.
    std::vector<fs::path> files() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::recursive_directory_iterator(folder_))
            found.push_back(fs::relative(entry.path(), folder_));
        return found;
    }

    fs::path folder_;
    std::vector<hull::DownloadProgress> heard_;
    std::vector<std::string> notices_;
};

// Beginning with "../report.txt" beside an existing "report.txt" reports the started state with
// the safe numbered name, its path and the given size. It returns the partial path to write to.
// Ending with all 5 bytes reports finished and tells the user once. Only the completed file is
// left beside the older one.
TEST_F(DownloadJobTest, ACompleteDownloadTakesItsSafeNameAndTellsTheUserOnce) {
    write(folder_ / "report.txt", "older");
    auto download = job();
    auto partial = download.begin("../report.txt", folder_, 5);
    ASSERT_TRUE(partial);
    ASSERT_EQ(heard_.size(), 1u);
    EXPECT_EQ(heard_[0].stage, Stage::started);
    EXPECT_EQ(heard_[0].name, "report (1).txt");
    EXPECT_EQ(heard_[0].path, hull::utf8_text(folder_ / "report (1).txt"));
    EXPECT_EQ(heard_[0].size, 5u);
    write(*partial, "fresh");

    EXPECT_TRUE(download.ended(5));
    ASSERT_EQ(heard_.size(), 2u);
    EXPECT_EQ(heard_[1].stage, Stage::finished);
    EXPECT_EQ(heard_[1].size, 5u);
    EXPECT_EQ(notices_, std::vector<std::string>{"report (1).txt"});
    EXPECT_EQ(files(), (std::vector<fs::path>{"report (1).txt", "report.txt"}));

    // What the engine says after it settled is not heard.
    download.failed("late");
    download.received(5, std::chrono::steady_clock::now());
    EXPECT_FALSE(download.ended(5));
    EXPECT_EQ(heard_.size(), 2u);
    EXPECT_EQ(notices_.size(), 1u);
}

// The expected reports are 1, 4 and 6. The receipts at 100, 249 and 300 ms are dropped. The one at
// 250 ms, exactly 250 ms after the first, is reported, and so is the one at 600 ms.
TEST_F(DownloadJobTest, TellsThePageOfProgressAtMostSoOften) {
    auto download = job();
    // An unknown total size is passed as nullopt.
    ASSERT_TRUE(download.begin("a.bin", folder_, std::nullopt));
    auto start = std::chrono::steady_clock::now();
    for (auto [after, bytes] :
         {std::pair{0ms, 1u}, {100ms, 2u}, {249ms, 3u}, {250ms, 4u}, {300ms, 5u}, {600ms, 6u}})
        download.received(bytes, start + after);
    std::vector<std::uint64_t> told;
    for (const auto& state : heard_)
        if (state.stage == Stage::progress)
            told.push_back(state.received);
    EXPECT_EQ(told, (std::vector<std::uint64_t>{1, 4, 6}));
}

// Each way of ending short of success must remove everything the download made and tell the user
// nothing. Ending with 3 of 5 bytes returns false and reports a failure naming both counts. An
// engine failure reports its own message. Abandoning is silent, so the page hears only the started
// state.
TEST_F(DownloadJobTest, EveryOtherEndLeavesTheFolderAsItWas) {
    struct Case {
        const char* description;
        std::function<void(hull::DownloadJob&)> end;
        std::string error; // empty: nobody hears of it
    } cases[] = {
        {"cut short", [](hull::DownloadJob& d) { EXPECT_FALSE(d.ended(3)); },
         "the download ended after 3 of 5 bytes"},
        {"failed", [](hull::DownloadJob& d) { d.failed("the server could not be reached"); },
         "the server could not be reached"},
        {"abandoned", [](hull::DownloadJob& d) { d.abandon(); }, ""},
    };
    for (const Case& c : cases) {
        heard_.clear();
        auto download = job();
        auto partial = download.begin("a.bin", folder_, 5);
        ASSERT_TRUE(partial);
        write(*partial, "abc");
        c.end(download);
        EXPECT_TRUE(files().empty()) << c.description;
        EXPECT_TRUE(notices_.empty()) << c.description;
        // One started state, plus one failed state when the case has an error text.
        ASSERT_EQ(heard_.size(), c.error.empty() ? 1u : 2u) << c.description;
        if (!c.error.empty()) {
            EXPECT_EQ(heard_[1].stage, Stage::failed) << c.description;
            EXPECT_EQ(heard_[1].error, c.error) << c.description;
        }
    }
}

// Here begin is given the folder error instead of a folder. It returns nothing and reports a
// single failed state with no path, under the name safe_download_name produces and with the folder
// error as its text. A later engine failure is not reported again.
TEST_F(DownloadJobTest, ADownloadThatCannotBeSavedIsRefusedByItsSafeName) {
    auto download = job();
    EXPECT_FALSE(download.begin("a/b:c.txt", hull::Error{"no download folder"}, 5));
    ASSERT_EQ(heard_.size(), 1u);
    EXPECT_EQ(heard_[0].stage, Stage::failed);
    EXPECT_EQ(heard_[0].name, hull::safe_download_name("a/b:c.txt"));
    EXPECT_EQ(heard_[0].path, std::nullopt);
    EXPECT_EQ(heard_[0].error, "no download folder");
    download.failed("cancelled");
    EXPECT_EQ(heard_.size(), 1u);
}

} // namespace
