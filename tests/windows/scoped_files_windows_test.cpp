// Files beneath a granted folder on Windows: what works, and a link on the way refused.
#include "hull/platform/scoped_files.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using hull::platform::Beneath;
using hull::platform::EntryKind;

// Each test gets a fresh tree in the temp folder. root_/granted is the folder every call is
// confined to and holds inner/note.txt. root_/outside/secret.txt sits beside it as a target that
// no call may reach.
class ScopedFilesWindows : public ::testing::Test {
  protected:
    ScopedFilesWindows() {
        root_ =
            fs::temp_directory_path() / ("scoped-files-" + std::to_string(GetCurrentProcessId()));
        granted_ = root_ / "granted";
        // The process id keeps separate test processes out of each other's trees. Clearing first
        // removes a tree left behind by an earlier run that had the same id and did not reach the
        // destructor.
        fs::remove_all(root_);
        fs::create_directories(granted_ / "inner");
        fs::create_directories(root_ / "outside");
        std::ofstream(root_ / "outside" / "secret.txt") << "secret";
        std::ofstream(granted_ / "inner" / "note.txt") << "note";
    }
    ~ScopedFilesWindows() override { fs::remove_all(root_); }

    // Pairs the granted folder with the path below it, given as separate names. For example,
    // at({"inner", "note.txt"}) names granted_/inner/note.txt, and at({}) names the granted folder
    // itself.
    Beneath at(std::vector<std::string> names) const { return {granted_.string(), names}; }

    fs::path root_;
    fs::path granted_;
};

TEST_F(ScopedFilesWindows, ReadsWritesListsMakesAndRemovesBelowTheFolder) {
    // The last argument is the name the call uses in its error text, as the final check of this
    // test shows with "shown".
    auto read = hull::platform::read_beneath(at({"inner", "note.txt"}), "n");
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(std::string(read->begin(), read->end()), "note");
    // The three writes trace the flag. Writing 300000 bytes with false and then again with true
    // gives 600000, so true appends. Writing two bytes with false then leaves a file of 2 bytes,
    // so false replaces the contents.
    hull::Bytes bytes(300000, 'x');
    ASSERT_TRUE(hull::platform::write_beneath(at({"inner", "big.bin"}), bytes, false, "b"));
    ASSERT_TRUE(hull::platform::write_beneath(at({"inner", "big.bin"}), bytes, true, "b"));
    EXPECT_EQ(fs::file_size(granted_ / "inner" / "big.bin"), 600000u);
    ASSERT_TRUE(
        hull::platform::write_beneath(at({"inner", "big.bin"}), hull::Bytes{1, 2}, false, "b"));
    EXPECT_EQ(fs::file_size(granted_ / "inner" / "big.bin"), 2u);
    auto stat = hull::platform::stat_beneath(at({"inner", "big.bin"}), "b");
    ASSERT_TRUE(stat) << stat.error();
    EXPECT_EQ(stat->kind, EntryKind::file);
    EXPECT_EQ(stat->size, 2u);

    // With true, making a folder that already exists (and its missing parent the first time)
    // succeeds. With false, the existing folder is an error.
    ASSERT_TRUE(hull::platform::make_folder_beneath(at({"new", "deeper"}), true, "d"));
    ASSERT_TRUE(hull::platform::make_folder_beneath(at({"new", "deeper"}), true, "d"));
    EXPECT_FALSE(hull::platform::make_folder_beneath(at({"new", "deeper"}), false, "d"));
    // Listing the granted folder shows its direct entries only: note.txt and big.bin inside inner
    // do not appear.
    auto listed = hull::platform::list_beneath(at({}), "g");
    ASSERT_TRUE(listed) << listed.error();
    std::map<std::string, EntryKind> kinds;
    for (const auto& entry : *listed)
        kinds[entry.name] = entry.kind;
    EXPECT_EQ(kinds, (std::map<std::string, EntryKind>{{"inner", EntryKind::folder},
                                                       {"new", EntryKind::folder}}));
    // "new" still holds "deeper", so removing it fails without the flag and succeeds with it.
    EXPECT_FALSE(hull::platform::remove_beneath(at({"new"}), false, "n"));
    ASSERT_TRUE(hull::platform::remove_beneath(at({"new"}), true, "n"));
    EXPECT_FALSE(fs::exists(granted_ / "new"));

    auto folder = hull::platform::read_beneath(at({"inner"}), "shown");
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error(), "`shown` is not a file");
}

// granted/away is a folder link pointing at the outside folder, so any path through it would leave
// the granted tree.
TEST_F(ScopedFilesWindows, RefusesALinkOnTheWay) {
    fs::path link = granted_ / "away";
    ASSERT_TRUE(CreateSymbolicLinkW(link.c_str(), (root_ / "outside").c_str(),
                                    SYMBOLIC_LINK_FLAG_DIRECTORY))
        << GetLastError();
    // Wine hides the link from an open that does not follow it, so the refusal's text (a link,
    // on Windows) is not what it gives; that nothing passes through the link is the same.
    EXPECT_FALSE(hull::platform::read_beneath(at({"away", "secret.txt"}), "shown"));
    EXPECT_FALSE(
        hull::platform::write_beneath(at({"away", "planted.txt"}), hull::Bytes{1}, false, "p"));
    // Wine lets a folder be made over the link it hides; nothing is made at its target.
    (void)hull::platform::make_folder_beneath(at({"away", "made"}), true, "m");
    // These checks look at the link's real target, so they hold whether a call refused the link
    // or, as under Wine, never saw it.
    EXPECT_FALSE(fs::exists(root_ / "outside" / "planted.txt"));
    EXPECT_FALSE(fs::exists(root_ / "outside" / "made"));
}

} // namespace
