/*
 * Tests place_in_scope, which checks a path against a list of file grants under POSIX or Windows
 * path rules. It returns the granted folder and the remaining path names, or an error saying why
 * the path was refused. ChosenPaths keeps such grants per window label.
 */
#include "facilities/file_scope.h"

#include <gtest/gtest.h>

namespace {

using hull::FileGrant;
using hull::paths::Style;

// The boolean marks a folder grant, which covers the folder and everything under it. A file grant
// covers only that exact path and is placed as its parent folder plus the file name.
const std::vector<FileGrant> posix_grants = {
    {"/home/u/.local/share/app", true},
    {"/home/u/Documents/report.txt", false},
    {"/", false}, // a file grant at a root grants nothing below it
};

// Empty and "." parts and trailing separators are dropped. Matching is by whole components, so
// "apple" is not inside "app". Any ".." part is refused even if the result would stay inside.
// Relative and empty paths are refused, and refusal messages quote the path in backticks.
TEST(FileScope, PlacesAPathInItsGrantOrRefusesItByName) {
    struct Case {
        const char* path;
        const char* folder; // null: refused
        std::vector<std::string> names;
        const char* refusal = "";
    } cases[] = {
        {"/home/u/.local/share/app", "/home/u/.local/share/app", {}},
        {"/home/u/.local/share/app/a/b.txt", "/home/u/.local/share/app", {"a", "b.txt"}},
        {"/home/u/.local/share/app//a/./b/", "/home/u/.local/share/app", {"a", "b"}},
        {"/home/u/Documents/report.txt", "/home/u/Documents", {"report.txt"}},
        // A sibling whose name starts like the folder's, and a file grant's neighbours.
        {"/home/u/.local/share/apple", nullptr, {}, "is outside the application's data folder"},
        {"/home/u/Documents/report.txt.bak", nullptr, {}, "is outside"},
        {"/home/u/Documents/report.txt/x", nullptr, {}, "is outside"},
        {"/home/u/Documents", nullptr, {}, "is outside"},
        {"/etc/passwd", nullptr, {}, "`/etc/passwd` is outside"},
        {"/", nullptr, {}, "`/` is outside"},
        {"/home/u/.local/share/app/../../secrets", nullptr, {}, "climbs with `..`"},
        {"/home/u/.local/share/app/a/..", nullptr, {}, "climbs with `..`"},
        {"relative/path", nullptr, {}, "`relative/path` is not an absolute path"},
        {"", nullptr, {}, "`` is not an absolute path"},
        // Names that merely contain dots are names.
        {"/home/u/.local/share/app/..x/...", "/home/u/.local/share/app", {"..x", "..."}},
    };
    for (const auto& c : cases) {
        auto placed = hull::place_in_scope(Style::posix, c.path, posix_grants);
        // A null folder marks an expected refusal, checked only by the text its message contains.
        if (!c.folder) {
            ASSERT_FALSE(placed) << c.path;
            EXPECT_NE(placed.error().find(c.refusal), std::string::npos) << placed.error();
            continue;
        }
        ASSERT_TRUE(placed) << c.path << ": " << placed.error();
        EXPECT_EQ(placed->folder, c.folder) << c.path;
        EXPECT_EQ(placed->names, c.names) << c.path;
    }
}

TEST(FileScope, ComparesWindowsPathsWithoutCaseAndWithEitherSeparator) {
    const std::vector<FileGrant> grants = {{R"(C:\Users\u\AppData\Roaming\app)", true},
                                           {R"(\\server\share)", true}};
    struct Case {
        const char* path;
        bool placed;
        std::vector<std::string> names;
    } cases[] = {
        {R"(c:\users\U\appdata\roaming\APP\x.txt)", true, {"x.txt"}},
        {"C:/Users/u/AppData/Roaming/app/d/e", true, {"d", "e"}},
        {R"(\\server\share\f)", true, {"f"}},
        {R"(\\?\C:\Users\u\AppData\Roaming\app\x)", false, {}},
        {R"(C:\Users\u\AppData\Roaming\app\..\x)", false, {}},
        {R"(C:\Users\u\AppData\Roaming\app/..\x)", false, {}},
        {R"(\Users\u\AppData\Roaming\app\x)", false, {}},
        {R"(D:\Users\u\AppData\Roaming\app\x)", false, {}},
    };
    for (const auto& c : cases) {
        auto placed = hull::place_in_scope(Style::windows, c.path, grants);
        ASSERT_EQ(placed.ok(), c.placed) << c.path;
        if (c.placed) {
            EXPECT_EQ(placed->names, c.names) << c.path;
        }
    }
}

// Grants are kept per window label in the order given, and labels match exactly, so a prefix such
// as "mai" gets none.
TEST(ChosenPaths, KeepsEachWindowsChoicesApart) {
    hull::ChosenPaths chosen;
    chosen.grant("main", {"/data/a", true});
    chosen.grant("other", {"/data/b.txt", false});
    chosen.grant("main", {"/data/c.txt", false});
    auto main = chosen.granted_to("main");
    ASSERT_EQ(main.size(), 2u);
    EXPECT_EQ(main[0].path, "/data/a");
    EXPECT_EQ(main[1].path, "/data/c.txt");
    EXPECT_EQ(chosen.granted_to("other").size(), 1u);
    EXPECT_TRUE(chosen.granted_to("mai").empty());
}

} // namespace
