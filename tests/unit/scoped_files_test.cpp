// Files beneath a granted folder on a real file system: what works, and every way out refused.
#include "hull/platform/scoped_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using hull::platform::Beneath;
using hull::platform::EntryKind;

// Builds a granted folder holding inner/note.txt, a named pipe and three links. "away" is a folder
// link and "secret-link" a file link, both pointing outside. "near-link" is a relative link that
// stays inside inner. outside/secret.txt sits beside the granted folder, and the root is named
// after the process id.
class ScopedFiles : public ::testing::Test {
  protected:
    ScopedFiles() {
        root_ = fs::temp_directory_path() / ("scoped-files-" + std::to_string(getpid()));
        granted_ = root_ / "granted";
        fs::remove_all(root_);
        fs::create_directories(granted_ / "inner");
        fs::create_directories(root_ / "outside");
        std::ofstream(root_ / "outside" / "secret.txt") << "secret";
        std::ofstream(granted_ / "inner" / "note.txt") << "note";
        fs::create_directory_symlink(root_ / "outside", granted_ / "away");
        fs::create_symlink(root_ / "outside" / "secret.txt", granted_ / "secret-link");
        fs::create_symlink("note.txt", granted_ / "inner" / "near-link");
        mkfifo((granted_ / "pipe").c_str(), 0600);
    }
    ~ScopedFiles() override { fs::remove_all(root_); }

    // A Beneath is the granted folder plus the names below it; an empty list means the folder
    // itself. The last string each call takes is the name shown in its messages.
    Beneath at(std::vector<std::string> names) const { return {granted_.string(), names}; }

    fs::path root_;
    fs::path granted_;
};

TEST_F(ScopedFiles, ReadsWritesListsMakesAndRemovesBelowTheFolder) {
    auto read = hull::platform::read_beneath(at({"inner", "note.txt"}), "n");
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(std::string(read->begin(), read->end()), "note");

    std::string data(300000, 'x');
    hull::Bytes bytes(data.begin(), data.end());
    // The third argument appends, so two writes of 300000 bytes give 600000.
    ASSERT_TRUE(hull::platform::write_beneath(at({"inner", "big.bin"}), bytes, false, "b"));
    ASSERT_TRUE(hull::platform::write_beneath(at({"inner", "big.bin"}), bytes, true, "b"));
    EXPECT_EQ(fs::file_size(granted_ / "inner" / "big.bin"), 600000u);
    // Writing again replaces: nothing of the longer file is left behind.
    ASSERT_TRUE(
        hull::platform::write_beneath(at({"inner", "big.bin"}), hull::Bytes{1, 2}, false, "b"));
    EXPECT_EQ(fs::file_size(granted_ / "inner" / "big.bin"), 2u);

    auto stat = hull::platform::stat_beneath(at({"inner", "big.bin"}), "b");
    ASSERT_TRUE(stat);
    EXPECT_EQ(stat->kind, EntryKind::file);
    EXPECT_EQ(stat->size, 2u);
    // A link is reported as a link, not as the kind of what it points at.
    EXPECT_EQ(hull::platform::stat_beneath(at({"away"}), "a")->kind, EntryKind::link);
    EXPECT_EQ(hull::platform::stat_beneath(at({}), "g")->kind, EntryKind::folder);

    // With the flag set, missing parents are made and an existing folder is accepted. Without it,
    // an existing folder or a missing parent fails.
    ASSERT_TRUE(hull::platform::make_folder_beneath(at({"new", "deeper"}), true, "d"));
    ASSERT_TRUE(hull::platform::make_folder_beneath(at({"new", "deeper"}), true, "d"));
    EXPECT_FALSE(hull::platform::make_folder_beneath(at({"new", "deeper"}), false, "d"));
    EXPECT_FALSE(hull::platform::make_folder_beneath(at({"none", "x"}), false, "x"));
    // Lists only the granted folder's own entries, each with its kind. note.txt and near-link sit
    // inside inner, so they do not appear.
    auto listed = hull::platform::list_beneath(at({}), "g");
    ASSERT_TRUE(listed);
    std::map<std::string, EntryKind> kinds;
    for (const auto& entry : *listed)
        kinds[entry.name] = entry.kind;
    EXPECT_EQ(kinds, (std::map<std::string, EntryKind>{{"inner", EntryKind::folder},
                                                       {"new", EntryKind::folder},
                                                       {"away", EntryKind::link},
                                                       {"secret-link", EntryKind::link},
                                                       {"pipe", EntryKind::other}}));

    // A non-empty folder needs the recursive flag to be removed.
    EXPECT_FALSE(hull::platform::remove_beneath(at({"new"}), false, "n"));
    ASSERT_TRUE(hull::platform::remove_beneath(at({"new"}), true, "n"));
    EXPECT_FALSE(fs::exists(granted_ / "new"));
    // A link is removed, never what it points at.
    ASSERT_TRUE(hull::platform::remove_beneath(at({"away"}), true, "a"));
    EXPECT_TRUE(fs::exists(root_ / "outside" / "secret.txt"));
}

TEST_F(ScopedFiles, RefusesEveryLinkOnTheWayAndAnythingButPlainFiles) {
    struct Case {
        std::vector<std::string> names;
        const char* refusal;
    } cases[] = {
        {{"away", "secret.txt"}, "`shown` leads through a link"},
        {{"secret-link"}, "`shown` leads through a link"},
        {{"inner", "near-link"}, "`shown` leads through a link"},
        {{"pipe"}, "`shown` is not a file"},
        {{"inner"}, "`shown` is not a file"},
        {{}, "`shown` is a folder, not a file"},
        {{"missing.txt"}, "cannot read `shown`: No such file or directory"},
    };
    // A link anywhere on the path is refused, even near-link, whose target stays inside. A pipe
    // and a folder are not files, an empty path is the granted folder itself, and a missing file
    // reports the system's error text.
    for (const auto& c : cases) {
        auto read = hull::platform::read_beneath(at(c.names), "shown");
        ASSERT_FALSE(read) << c.refusal;
        // Each refusal is matched as a substring, with the path shown by the name that was passed.
        EXPECT_NE(read.error().find(c.refusal), std::string::npos) << read.error();
    }
    // Nothing is written, made, listed or removed through a link either.
    auto through = at({"away", "planted.txt"});
    EXPECT_FALSE(hull::platform::write_beneath(through, hull::Bytes{1}, false, "p"));
    EXPECT_FALSE(hull::platform::write_beneath(at({"secret-link"}), hull::Bytes{1}, false, "p"));
    EXPECT_FALSE(hull::platform::make_folder_beneath(at({"away", "made"}), true, "m"));
    EXPECT_FALSE(hull::platform::list_beneath(at({"away"}), "l"));
    EXPECT_FALSE(hull::platform::remove_beneath(at({"away", "secret.txt"}), false, "r"));
    // The outside folder is checked afterwards, so any refusal that still wrote, made or removed
    // something would show here.
    EXPECT_FALSE(fs::exists(root_ / "outside" / "planted.txt"));
    EXPECT_FALSE(fs::exists(root_ / "outside" / "made"));
    EXPECT_TRUE(fs::exists(root_ / "outside" / "secret.txt"));
    std::ifstream secret(root_ / "outside" / "secret.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(secret), {}), "secret");
}

} // namespace
