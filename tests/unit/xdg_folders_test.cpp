// The user's folders under the XDG rules, from a made-up environment and settings file.
#include "xdg_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using hull::platform::Folder;

// Each test gets a fake home folder per process, with .config created in it. The lookup passed to
// xdg::folder reads only the environment map, returning nullopt for absent names, so the real
// environment is never consulted.
class XdgFolders : public testing::Test {
  protected:
    void SetUp() override {
        home = fs::temp_directory_path() / ("solvane-xdg-" + std::to_string(::getpid()));
        fs::create_directories(home / ".config");
    }
    void TearDown() override { fs::remove_all(home); }

    std::optional<std::string> folder(Folder which) {
        return hull::xdg::folder(
            which,
            [this](const char* name) -> std::optional<std::string> {
                auto found = environment.find(name);
                return found == environment.end() ? std::nullopt
                                                  : std::optional<std::string>(found->second);
            },
            home.string());
    }
    // Writes user-dirs.dirs into the given folder, which counts only when it is the config folder
    // in use.
    void user_dirs(const fs::path& config, const std::string& text) {
        fs::create_directories(config);
        std::ofstream(config / "user-dirs.dirs") << text;
    }
    std::string under_home(const char* relative) { return (home / relative).string(); }

    fs::path home;
    std::map<std::string, std::string> environment;
};

// With an empty environment and no user-dirs file, each folder falls back under home, and data and
// local_data share ".local/share". temp is "/tmp", while runtime and resource have no default.
TEST_F(XdgFolders, DefaultsUnderTheHomeFolder) {
    struct Case {
        Folder folder;
        const char* relative;
    } cases[] = {
        {Folder::desktop, "Desktop"},
        {Folder::document, "Documents"},
        {Folder::download, "Downloads"},
        {Folder::picture, "Pictures"},
        {Folder::audio, "Music"},
        {Folder::video, "Videos"},
        {Folder::public_share, "Public"},
        {Folder::templates, "Templates"},
        {Folder::config, ".config"},
        {Folder::data, ".local/share"},
        {Folder::local_data, ".local/share"},
        {Folder::cache, ".cache"},
        {Folder::font, ".local/share/fonts"},
        {Folder::executable, ".local/bin"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(folder(c.folder), under_home(c.relative)) << c.relative;
    EXPECT_EQ(folder(Folder::home), home.string());
    EXPECT_EQ(folder(Folder::temp), "/tmp");
    EXPECT_EQ(folder(Folder::runtime), std::nullopt);
    EXPECT_EQ(folder(Folder::resource), std::nullopt);
}

// Only absolute values are taken: "rel", the empty XDG_BIN_HOME and "films" fall back to the
// defaults. The font folder follows XDG_DATA_HOME, giving "/d/fonts", and TMPDIR sets temp.
TEST_F(XdgFolders, TakesAbsoluteEnvironmentValuesAndIgnoresRelativeOnes) {
    environment = {{"XDG_CONFIG_HOME", "/c"},   {"XDG_DATA_HOME", "/d"},
                   {"XDG_CACHE_HOME", "rel"},   {"XDG_RUNTIME_DIR", "/run/u"},
                   {"TMPDIR", "/scratch"},      {"XDG_BIN_HOME", ""},
                   {"XDG_MUSIC_DIR", "/songs"}, {"XDG_VIDEOS_DIR", "films"}};
    EXPECT_EQ(folder(Folder::config), "/c");
    EXPECT_EQ(folder(Folder::data), "/d");
    EXPECT_EQ(folder(Folder::font), "/d/fonts");
    EXPECT_EQ(folder(Folder::cache), under_home(".cache"));
    EXPECT_EQ(folder(Folder::runtime), "/run/u");
    EXPECT_EQ(folder(Folder::temp), "/scratch");
    EXPECT_EQ(folder(Folder::executable), under_home(".local/bin"));
    EXPECT_EQ(folder(Folder::audio), "/songs");
    EXPECT_EQ(folder(Folder::video), under_home("Videos"));
}

TEST_F(XdgFolders, ReadsUserDirsFromTheConfigFolderAfterTheEnvironment) {
    // A leading "$HOME/" or a bare "$HOME" expands to the home folder, and escaped quotes are
    // unescaped. "$HOMEx" is left unexpanded, so like "relative/docs" its value is relative and
    // ignored. Of the two music lines the later wins, and a value with no closing quote is
    // ignored, so templates keep their default.
    user_dirs(home / "elsewhere", "# written by a tool\n"
                                  "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                  "  XDG_DOWNLOAD_DIR=\"/srv/down \\\"loads\\\"\"\n"
                                  "XDG_DOCUMENTS_DIR=\"relative/docs\"\n"
                                  "XDG_PICTURES_DIR=\"$HOMEx/pics\"\n"
                                  "XDG_MUSIC_DIR=\"$HOME/first\"\n"
                                  "XDG_MUSIC_DIR=\"$HOME/second\"\n"
                                  "XDG_TEMPLATES_DIR=\"$HOME/unclosed\n"
                                  "XDG_PUBLICSHARE_DIR=\"$HOME\"\n");
    // The file is read from XDG_CONFIG_HOME, but an XDG_MUSIC_DIR in the environment still wins
    // over the file's line.
    environment = {{"XDG_CONFIG_HOME", (home / "elsewhere").string()},
                   {"XDG_MUSIC_DIR", "/from/environment"}};
    EXPECT_EQ(folder(Folder::desktop), under_home("Schreibtisch"));
    EXPECT_EQ(folder(Folder::download), "/srv/down \"loads\"");
    EXPECT_EQ(folder(Folder::document), under_home("Documents"));
    EXPECT_EQ(folder(Folder::picture), under_home("Pictures"));
    EXPECT_EQ(folder(Folder::audio), "/from/environment");
    EXPECT_EQ(folder(Folder::templates), under_home("Templates"));
    EXPECT_EQ(folder(Folder::public_share), home.string());
    // With the environment value gone, the file's last music line, "$HOME/second", is used.
    environment.erase("XDG_MUSIC_DIR");
    EXPECT_EQ(folder(Folder::audio), under_home("second"));
}

// Without XDG_CONFIG_HOME, only home/.config is searched. Each call reads the file again, so the
// file written between the two checks is picked up.
TEST_F(XdgFolders, IgnoresAUserDirsFileOutsideTheConfigFolder) {
    user_dirs(home / "other", "XDG_DESKTOP_DIR=\"/nowhere\"\n");
    EXPECT_EQ(folder(Folder::desktop), under_home("Desktop"));
    user_dirs(home / ".config", "XDG_DESKTOP_DIR=\"/somewhere\"\n");
    EXPECT_EQ(folder(Folder::desktop), "/somewhere");
}

} // namespace
