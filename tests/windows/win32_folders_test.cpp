// The known folders the Windows backend answers, held against where the environment Windows
// sets up for the user says they are.
#include "win32_folders.h"

#include "hull/path_rules.h"
#include "hull/windows_text.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>

namespace {

using hull::platform::Folder;
namespace paths = hull::paths;

// An unset variable gives an empty string, which the assertion below rejects.
std::string environment(const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
    return value ? hull::narrow(value) : std::string();
}

// Joins with the Windows separator, matching how the answered paths are normalized.
std::string under(const std::string& folder, const char* inside) {
    return paths::join(paths::Style::windows, {folder, inside});
}

std::string this_executables_folder() {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // Uses the length the call returned, so the path ends where the name ends, then takes its
    // folder.
    return paths::dirname(paths::Style::windows, hull::narrow(std::wstring_view(path, length)));
}

TEST(Win32Folders, AnswersTheUsersKnownFoldersWhereTheEnvironmentPutsThem) {
    const std::string profile = environment(L"USERPROFILE");
    const std::string roaming = environment(L"APPDATA");
    const std::string local = environment(L"LOCALAPPDATA");
    // TMP is preferred, with TEMP used only when TMP is empty.
    const std::string temp =
        environment(L"TMP").empty() ? environment(L"TEMP") : environment(L"TMP");
    // Without these variables the expectations would be empty, so the test stops.
    ASSERT_FALSE(profile.empty() || roaming.empty() || local.empty() || temp.empty());
    const struct {
        Folder folder;
        std::string expected;
    } cases[] = {
        {Folder::home, profile},
        {Folder::desktop, under(profile, "Desktop")},
        {Folder::document, under(profile, "Documents")},
        {Folder::download, under(profile, "Downloads")},
        {Folder::picture, under(profile, "Pictures")},
        {Folder::audio, under(profile, "Music")},
        {Folder::video, under(profile, "Videos")},
        {Folder::public_share, environment(L"PUBLIC")},
        {Folder::templates, under(roaming, "Microsoft\\Windows\\Templates")},
        {Folder::config, roaming},
        {Folder::data, roaming},
        {Folder::local_data, local},
        {Folder::cache, local},
        {Folder::temp, paths::normalize(paths::Style::windows, temp)},
        {Folder::resource, this_executables_folder()},
    };
    for (const auto& [folder, expected] : cases) {
        auto answered = hull::win32_folders::folder(folder);
        ASSERT_TRUE(answered) << expected;
        EXPECT_TRUE(paths::is_absolute(paths::Style::windows, *answered)) << *answered;
        // Answers are normalized before comparison, so a trailing separator or mixed slashes do
        // not count; each must also be absolute.
        EXPECT_EQ(paths::normalize(paths::Style::windows, *answered), expected);
    }
}

// The download folder is the Downloads folder in the profile, and it must already exist as a
// directory.
TEST(Win32Folders, SavesDownloadsInTheUsersDownloadsFolder) {
    auto downloads = hull::win32_folders::download_folder();
    ASSERT_TRUE(downloads) << downloads.error();
    EXPECT_EQ(paths::normalize(paths::Style::windows, hull::narrow(downloads->wstring())),
              under(environment(L"USERPROFILE"), "Downloads"));
    EXPECT_TRUE(std::filesystem::is_directory(*downloads));
}

// These three folders have no answer on Windows: nullopt, not an error.
TEST(Win32Folders, KeepsNoRuntimeFontOrProgramFolderForTheUser) {
    for (Folder missing : {Folder::runtime, Folder::font, Folder::executable})
        EXPECT_EQ(hull::win32_folders::folder(missing), std::nullopt);
}

} // namespace
