/*
 * Tests where web_extension_directory finds the "hull-webext" folder for a given executable path.
 * It looks first beside the executable, then in lib/solvane/hull-webext under the parent of the
 * executable's folder. An empty string means neither exists. The fixture builds a fake tree in a
 * temporary folder per process, adds files and folders relative to it, and removes it after each
 * test.
 */
#include "web_extension_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class WebExtensionDirectory : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test runs started at the same time from sharing one tree.
        root = fs::temp_directory_path() / ("solvane-webext-" + std::to_string(::getpid()));
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    void folder(const fs::path& relative) { fs::create_directories(root / relative); }
    void file(const fs::path& relative) {
        fs::create_directories((root / relative).parent_path());
        // Writing one character makes a regular file, so a test can place a file where the folder
        // is expected and show that it is not accepted.
        std::ofstream(root / relative) << "x";
    }
    std::string found_for(const fs::path& executable) {
        return hull::web_extension_directory((root / executable).string());
    }

    fs::path root;
};

TEST_F(WebExtensionDirectory, BesideTheExecutableInABuildFolder) {
    file("build/solvane");
    folder("build/hull-webext");
    EXPECT_EQ(found_for("build/solvane"), (root / "build/hull-webext").string());
}

TEST_F(WebExtensionDirectory, InTheLibraryFolderOfAnInstalledLayout) {
    // The prefixes differ in depth to show that only the two levels above the executable matter:
    // prefix/bin/solvane leads to prefix/lib/solvane/hull-webext whatever lies above the prefix.
    for (const char* prefix : {"usr", "opt/solvane", "staging/usr/local"}) {
        file(fs::path(prefix) / "bin/solvane");
        folder(fs::path(prefix) / "lib/solvane/hull-webext");
        EXPECT_EQ(found_for(fs::path(prefix) / "bin/solvane"),
                  (root / prefix / "lib/solvane/hull-webext").string())
            << prefix;
    }
}

// Both candidates exist here, and the folder beside the executable is the one returned.
TEST_F(WebExtensionDirectory, TheBuildFolderLayoutComesFirst) {
    file("bin/solvane");
    folder("bin/hull-webext");
    folder("lib/solvane/hull-webext");
    EXPECT_EQ(found_for("bin/solvane"), (root / "bin/hull-webext").string());
}

TEST_F(WebExtensionDirectory, NothingWhenNeitherFolderExists) {
    file("bin/solvane");
    file("bin/hull-webext");               // a file of that name is not the folder
    folder("lib/other");                   // another product's folder
    folder("usr/lib/solvane/hull-webext"); // not relative to this executable
    EXPECT_EQ(found_for("bin/solvane"), "");
}

} // namespace
