#include "opener/system.h"
#include "path_preparation.h"
#include "windows/windows_paths.h"

#include "hull/windows_text.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// What a program splitting its command line the standard way receives.
std::vector<std::wstring> split(const std::wstring& command_line) {
    int count = 0;
    // CommandLineToArgvW returns one allocated block that LocalFree releases. Element 0 is the
    // program name, so a quoted argument is element 1.
    LPWSTR* parts = CommandLineToArgvW(command_line.c_str(), &count);
    std::vector<std::wstring> out(parts, parts + count);
    LocalFree(parts);
    return out;
}

TEST(QuoteArgument, ArrivesAsExactlyOneArgument) {
    // The arguments cover spaces, the empty string, embedded quotes, and backslashes in runs and
    // before a quote or the end. They also cover an option form and the shell metacharacter &.
    // Each must come back as exactly one argument equal to the input.
    for (const std::wstring& argument :
         {std::wstring(L"https://example.org/a b"), std::wstring(L"plain"), std::wstring(L""),
          std::wstring(L"say \"hi\""), std::wstring(L"C:\\dir with space\\"),
          std::wstring(L"a\\\\\"b"), std::wstring(L"tail\\\\"), std::wstring(L"--option=value"),
          std::wstring(L"& calc.exe")}) {
        auto parts = split(L"program.exe " + opener::system::quote_argument(argument));
        ASSERT_EQ(parts.size(), 2u) << hull::narrow(argument);
        EXPECT_EQ(parts[1], argument);
    }
}

TEST(ReduceExtendedLength, GivesTheOrdinaryFormOnlyWhereItSaysTheSame) {
    struct Case {
        const wchar_t* path;
        const wchar_t* reduced;
    } cases[] = {
        {L"\\\\?\\C:\\dir\\file.txt", L"C:\\dir\\file.txt"},
        {L"\\\\?\\C:\\", L"C:\\"},
        {L"\\\\?\\C:\\dir\\..\\file", L"\\\\?\\C:\\dir\\..\\file"},
        {L"\\\\?\\C:\\trailing.", L"\\\\?\\C:\\trailing."},
        {L"\\\\?\\UNC\\server\\share", L"\\\\?\\UNC\\server\\share"},
        {L"C:\\already\\ordinary", L"C:\\already\\ordinary"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(opener::system::reduce_extended_length(c.path), c.reduced);
    // A 300-character name exceeds MAX_PATH in ordinary form, so the prefix is kept.
    std::wstring long_path = L"\\\\?\\C:\\" + std::wstring(300, L'a');
    EXPECT_EQ(opener::system::reduce_extended_length(long_path), long_path);
}

TEST(WindowsPaths, CountsOnlyFullyQualifiedPathsAsAbsolute) {
    struct Case {
        const char* path;
        bool absolute;
    } cases[] = {
        {"C:\\dir\\file", true},
        {"c:/dir", true},
        {"\\\\server\\share", true},
        {"\\\\?\\C:\\x", true},
        {"//server/share", true},
        {"C:dir", false},
        {"\\dir", false},
        {"/dir", false},
        {"dir\\file", false},
        {"", false},
        {"1:\\x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(opener::system::is_absolute_path(c.path), c.absolute) << c.path;
}

TEST(WindowsOpen, RefusesWhatTheShellWouldReadAsADifferentText) {
    for (auto [target, program] :
         {std::pair<std::string, std::optional<std::string>>{"https://example.org/\0x"s, {}},
          {"C:\\Windows\\win.ini\0\\x"s, {}},
          {"https://example.org/", "browser\0 --evil"s}}) {
        auto opened = opener::system::open(target, program);
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error(), "strings passed to WinAPI cannot contain NULs");
    }
}

class WindowsReveal : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ =
            fs::temp_directory_path() / ("solvane-reveal-" + std::to_string(GetCurrentProcessId()));
        fs::create_directories(root_ / "one");
        fs::create_directories(root_ / "two");
        for (const char* file : {"one/a", "one/b", "two/c"})
            std::ofstream(root_ / file) << "x";
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string at(const char* relative) const {
        return (root_ / relative).make_preferred().string();
    }
    fs::path root_;
};

TEST_F(WindowsReveal, GroupsByParentFolder) {
    // The input order is one/a, two/c, one/b. The expected result has two groups, one before two,
    // with one/a and one/b together in their input order.
    auto groups = opener::system::plan_reveal({at("one/a"), at("two/c"), at("one/b")});
    ASSERT_TRUE(groups) << groups.error();
    ASSERT_EQ(groups->size(), 2u);
    EXPECT_EQ((*groups)[0].folder, at("one"));
    EXPECT_EQ((*groups)[0].items, (std::vector<std::string>{at("one/a"), at("one/b")}));
    EXPECT_EQ((*groups)[1].items, std::vector<std::string>{at("two/c")});
}

TEST_F(WindowsReveal, ReducesAndChecksEachPathInOrder) {
    auto extended = opener::system::plan_reveal({"\\\\?\\" + at("one/a")});
    ASSERT_TRUE(extended) << extended.error();
    EXPECT_EQ((*extended)[0].items, std::vector<std::string>{at("one/a")});

    struct Case {
        std::vector<std::string> paths;
        std::string error;
    } cases[] = {
        {{at("one/a"), ""}, "cannot make an empty path absolute"},
        {{at("one/missing")}, "path doesn't exist"},
        {{std::string("\\\\?\\C:\\a\0b", 11)}, "strings passed to WinAPI cannot contain NULs"},
        {{at("one/a") + "\0\\x"s}, "strings passed to WinAPI cannot contain NULs"},
        {{"one\\a"}, "Path is not absolute: one\\a"},
        {{"C:one"}, "Path is not absolute: C:one"},
        {{"\\one"}, "Path is not absolute: \\one"},
        {{"C:\\"}, "Path doesn't have a parent: C:\\"},
        {{"\\\\?\\C:\\"}, "Path doesn't have a parent: C:\\"},
    };
    for (const auto& c : cases) {
        auto groups = opener::system::plan_reveal(c.paths);
        ASSERT_FALSE(groups);
        EXPECT_EQ(groups.error(), c.error);
    }
}

} // namespace
