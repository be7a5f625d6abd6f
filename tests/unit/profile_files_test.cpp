// The profile's files: a damaged one moved aside and kept, and every one made private.
#include "hull/profile_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder under the temporary directory, named after the fixture object's
// address.
class ProfileFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("solvane-profile-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // Owner permissions are restored on the folder before removal so that remove_all can enter
        // it.
        fs::permissions(folder_, fs::perms::owner_all);
        fs::remove_all(folder_);
    }
    // Reads the whole file as raw bytes.
    static std::string text_of(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path folder_;
};

TEST_F(ProfileFiles, ADamagedFileIsKeptUnderATimedNameThatNeverOverwritesAnother) {
    fs::path file = folder_ / "cookies.sqlite";
    std::vector<fs::path> aside;
    for (std::string text : {"first", "second"}) {
        std::ofstream(file, std::ios::binary) << text;
        // Each round rewrites the same name, so the second set_aside must not overwrite the file
        // kept by the first.
        auto moved = hull::profile::set_aside(file, "file is not a database");
        ASSERT_TRUE(moved);
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(text_of(*moved), text);
        // The kept file's name starts with the original name followed by ".damaged-".
        EXPECT_TRUE(moved->filename().string().starts_with("cookies.sqlite.damaged-")) << *moved;
        aside.push_back(*moved);
    }
    // Two in the same second get two names.
    EXPECT_NE(aside[0], aside[1]);
    EXPECT_EQ(text_of(aside[0]), "first");
    // A file that does not exist gives no path back.
    EXPECT_EQ(hull::profile::set_aside(folder_ / "missing", "gone"), std::nullopt);
}

TEST_F(ProfileFiles, EverythingInsideIsMadePrivateButLinksAreNotFollowed) {
    using fs::perms;
    fs::path outside = folder_ / "outside";
    std::ofstream(outside) << "x";
    // The outside file gets a distinct set of permissions, so the check at the end shows whether
    // make_private touched it.
    fs::permissions(outside, perms::owner_read | perms::owner_write | perms::others_read);
    fs::path profile = folder_ / "profile";
    struct Entry {
        fs::path path;
        bool folder;
        perms before;
    } entries[] = {
        {profile, true, perms::all},
        {profile / "cookies.sqlite", false,
         perms::owner_read | perms::owner_write | perms::group_read | perms::others_read},
        {profile / "storage", true, perms::owner_all | perms::group_all | perms::others_exec},
        {profile / "storage" / "deep", true, perms::owner_all | perms::others_all},
        {profile / "storage" / "deep" / "db", false, perms::all},
        {profile / "unreadable", false, perms::none},
    };
    for (const Entry& entry : entries) {
        if (entry.folder)
            fs::create_directory(entry.path);
        else
            std::ofstream(entry.path) << "x";
    }
    // Permissions are set only after every entry exists, so "unreadable" is written before it
    // loses all of its bits.
    for (const Entry& entry : entries)
        fs::permissions(entry.path, entry.before);
    // This link is the only way to reach the outside file from the profile, so its target must
    // stay untouched.
    fs::create_symlink(outside, profile / "link");

    hull::profile::make_private(profile);
    // Folders end at owner read, write and search, and files at owner read and write, whatever
    // they started with.
    for (const Entry& entry : entries)
        EXPECT_EQ(fs::status(entry.path).permissions(),
                  entry.folder ? perms::owner_all : perms::owner_read | perms::owner_write)
            << entry.path;
    EXPECT_EQ(fs::status(outside).permissions(),
              perms::owner_read | perms::owner_write | perms::others_read);
}

} // namespace
