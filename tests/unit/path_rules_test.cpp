/*
 * Tables of inputs and answers pin down hull::paths under POSIX and Windows rules: the path
 * operations themselves, root and climb tests, separators and delimiters. The style is passed to
 * every call, so both rule sets are tested on any host; only native_style depends on the build
 * target. check runs one operation over a list of rows. The thin wrappers fix each operation to
 * one signature that fits check's function pointer.
 */
#include "hull/path_rules.h"

#include <gtest/gtest.h>

namespace {

using hull::paths::Style;

// One row: an operation's input and its answer under one system's rules.
struct Case {
    const char* input;
    const char* expected;
};

// On failure the input is printed, so the failing row can be found.
void check(Style style, std::string (*operation)(Style, std::string_view),
           std::initializer_list<Case> cases) {
    for (const Case& c : cases)
        EXPECT_EQ(operation(style, c.input), c.expected) << "`" << c.input << "`";
}

std::string dirname(Style style, std::string_view path) {
    return hull::paths::dirname(style, path);
}
std::string basename(Style style, std::string_view path) {
    return hull::paths::basename(style, path);
}
std::string extname(Style style, std::string_view path) {
    return hull::paths::extname(style, path);
}
std::string normalize(Style style, std::string_view path) {
    return hull::paths::normalize(style, path);
}

// .. at the root is dropped, so /../a/.. gives /, while a relative path keeps leading .. parts.
// Under POSIX rules backslashes and drive letters are ordinary characters.
TEST(PosixPaths, Normalize) {
    check(Style::posix, normalize,
          {{"", "."},
           {".", "."},
           {"/", "/"},
           {"//", "/"},
           {"a/b/c", "a/b/c"},
           {"a//b///c/", "a/b/c"},
           {"./a/./b/.", "a/b"},
           {"a/../b", "b"},
           {"a/b/../../..", ".."},
           {"../../a", "../../a"},
           {"/../a/..", "/"},
           {"/a/b/../../../c", "/c"},
           {"a\\b", "a\\b"},
           {"C:/x", "C:/x"}});
}

TEST(PosixPaths, DirnameBasenameExtname) {
    // dirname ignores trailing slashes, then strips the last part without resolving .., so a/..
    // gives a.
    check(Style::posix, dirname,
          {{"", "."},
           {"a", "."},
           {"/", "/"},
           {"/a", "/"},
           {"/a/b", "/a"},
           {"/a/b/", "/a"},
           {"a/b//c", "a/b"},
           {"a/..", "a"}});
    check(Style::posix, basename,
          {{"", ""}, {"/", ""}, {"/a/b.txt", "b.txt"}, {"a/b/", "b"}, {"a\\b", "a\\b"}});
    // extname starts at the last dot of the last part, unless that dot begins the part. So
    // .profile and .. have no extension, while a. gives ".".
    check(Style::posix, extname,
          {{"a.txt", ".txt"},
           {"/x/a.tar.gz", ".gz"},
           {"a.", "."},
           {".profile", ""},
           {"..", ""},
           {"a", ""},
           {"dir.d/file", ""},
           {"a.txt/", ".txt"}});
}

// The ending is removed only when it matches the tail and is not the whole name. "txt" leaves
// "b.", and ".txt" stays for /a/.txt, as b.txt does for b.txt.
TEST(PosixPaths, BasenameWithoutAnEnding) {
    struct Row {
        const char *path, *ext, *expected;
    } rows[] = {{"/a/b.txt", ".txt", "b"},
                {"/a/b.txt", "txt", "b."},
                {"/a/b.txt", ".md", "b.txt"},
                {"/a/.txt", ".txt", ".txt"},
                {"b.txt", "b.txt", "b.txt"}};
    for (const Row& row : rows)
        EXPECT_EQ(hull::paths::basename(Style::posix, row.path, row.ext), row.expected)
            << row.path << " " << row.ext;
}

// join skips empty parts, and a later absolute part does not restart it: /a and /b give /a/b.
// resolve restarts at the last absolute part and otherwise starts from the given current
// directory. Climbing past the root stops at /.
TEST(PosixPaths, JoinResolveIsAbsolute) {
    EXPECT_EQ(hull::paths::join(Style::posix, {}), ".");
    EXPECT_EQ(hull::paths::join(Style::posix, {"a", "", "b/", "../c"}), "a/c");
    EXPECT_EQ(hull::paths::join(Style::posix, {"/a", "/b"}), "/a/b");
    EXPECT_EQ(hull::paths::resolve(Style::posix, {}, "/home/u"), "/home/u");
    EXPECT_EQ(hull::paths::resolve(Style::posix, {"a", "b/.."}, "/home/u"), "/home/u/a");
    EXPECT_EQ(hull::paths::resolve(Style::posix, {"a", "/etc", "x"}, "/home/u"), "/etc/x");
    EXPECT_EQ(hull::paths::resolve(Style::posix, {"../../../.."}, "/home/u"), "/");
    // Under POSIX rules only a leading slash makes a path absolute.
    for (auto [path, absolute] : {std::pair{"/", true},
                                  {"/a", true},
                                  {"a", false},
                                  {"", false},
                                  {"C:\\a", false},
                                  {"\\\\s\\h", false}})
        EXPECT_EQ(hull::paths::is_absolute(Style::posix, path), absolute) << path;
}

TEST(WindowsPaths, Normalize) {
    // A drive letter keeps its case. A leading .. stays after a drive with no separator (C:a\..\..
    // gives C:..) but is dropped at a root. A server and share always end in a separator, while a
    // lone \\server without a share collapses to one backslash. 1:x is not a drive.
    check(Style::windows, normalize,
          {{"", "."},
           {"a/b\\c", "a\\b\\c"},
           {"a\\\\b\\", "a\\b"},
           {"C:", "C:"},
           {"C:\\", "C:\\"},
           {"c:/", "c:\\"},
           {"C:\\a\\..\\..", "C:\\"},
           {"C:a\\..\\..", "C:.."},
           {"C:/a/./b", "C:\\a\\b"},
           {"\\a\\..\\..", "\\"},
           {"/x/y", "\\x\\y"},
           {"\\\\server\\share", "\\\\server\\share\\"},
           {"//server/share/a/../..", "\\\\server\\share\\"},
           {"\\\\?\\C:\\a\\", "\\\\?\\C:\\a"},
           {"\\\\server", "\\server"},
           {"1:x", "1:x"}});
}

TEST(WindowsPaths, DirnameBasenameExtname) {
    check(Style::windows, dirname,
          {{"C:\\a\\b", "C:\\a"},
           {"C:\\a", "C:\\"},
           {"C:\\", "C:\\"},
           {"C:a", "C:"},
           {"a/b", "a"},
           {"\\\\s\\h\\f", "\\\\s\\h\\"},
           {"\\\\s\\h", "\\\\s\\h\\"},
           {"x", "."}});
    check(Style::windows, basename,
          {{"C:\\a\\b.txt", "b.txt"},
           {"C:/a/b/", "b"},
           {"C:b", "b"},
           {"C:\\", ""},
           {"\\\\s\\h", ""},
           {"a\\b/c", "c"}});
    // extname keeps the case of the extension. For C:.cfg the part after the drive starts with a
    // dot, so it has no extension.
    check(Style::windows, extname,
          {{"C:\\a\\b.TXT", ".TXT"}, {"C:\\a.d\\b", ""}, {"C:.cfg", ""}, {"a\\b.c/", ".c"}});
}

// A rooted path without a drive takes the drive of the current directory, so \top gives C:\top.
// c:sub matches the current drive regardless of case and lands under the current directory. D:sub
// is on another drive, so it starts at that drive's root.
TEST(WindowsPaths, JoinResolveIsAbsolute) {
    const char* current = "C:\\Users\\u";
    struct Row {
        std::vector<std::string> parts;
        const char* expected;
    } rows[] = {
        {{}, "C:\\Users\\u"},
        {{"a", "b"}, "C:\\Users\\u\\a\\b"},
        {{"a", "D:\\x", "y"}, "D:\\x\\y"},
        {{"\\top"}, "C:\\top"},
        {{"/top", "x"}, "C:\\top\\x"},
        {{"c:sub"}, "C:\\Users\\u\\sub"},
        {{"D:sub"}, "D:\\sub"},
        {{"\\\\s\\h\\a", "..\\b"}, "\\\\s\\h\\b"},
        {{"\\\\s\\h\\a", "\\b"}, "\\\\s\\h\\b"},
        {{"..\\..\\..\\.."}, "C:\\"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(hull::paths::resolve(Style::windows, row.parts, current), row.expected)
            << row.expected;
    EXPECT_EQ(hull::paths::join(Style::windows, {"C:\\a", "b/c", "..\\d"}), "C:\\a\\b\\d");
    // A join that starts with \\s keeps the double backslash, which forms the share path \\s\h\f.
    EXPECT_EQ(hull::paths::join(Style::windows, {"\\\\s", "h", "f"}), "\\\\s\\h\\f");
    for (auto [path, absolute] : {std::pair{"C:\\", true},
                                  {"C:/a", true},
                                  {"\\\\s\\h", true},
                                  {"//s/h/x", true},
                                  {"\\\\?\\C:\\x", true},
                                  {"C:", false},
                                  {"C:a", false},
                                  {"\\a", false},
                                  {"/a", false},
                                  {"a", false},
                                  {"", false}})
        EXPECT_EQ(hull::paths::is_absolute(Style::windows, path), absolute) << path;
}

// has_root differs from is_absolute: under Windows rules C:x and \x are rooted but not absolute.
// For climbs_out, ..a is a name and not a climb.
TEST(Paths, RootsAndClimbingOut) {
    struct Row {
        Style style;
        const char* path;
        bool rooted, climbs;
    } rows[] = {
        {Style::posix, "a/b", false, false},        {Style::posix, "/a", true, false},
        {Style::posix, "..", false, true},          {Style::posix, "a/../../b", false, true},
        {Style::posix, "a/../b", false, false},     {Style::posix, "..a", false, false},
        {Style::posix, "C:x", false, false},        {Style::windows, "C:x", true, false},
        {Style::windows, "\\\\x", true, false},     {Style::windows, "\\x", true, false},
        {Style::windows, "a\\..\\..", false, true}, {Style::windows, "a/b", false, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(hull::paths::has_root(row.style, row.path), row.rooted) << row.path;
        EXPECT_EQ(hull::paths::climbs_out(row.style, row.path), row.climbs) << row.path;
    }
}

// native_style follows the build target, not the host that runs the test.
TEST(Paths, SeparatorsAndDelimiters) {
    EXPECT_EQ(hull::paths::separator(Style::posix), '/');
    EXPECT_EQ(hull::paths::delimiter(Style::posix), ':');
    EXPECT_EQ(hull::paths::separator(Style::windows), '\\');
    EXPECT_EQ(hull::paths::delimiter(Style::windows), ';');
#ifdef _WIN32
    EXPECT_EQ(hull::paths::native_style(), Style::windows);
#else
    EXPECT_EQ(hull::paths::native_style(), Style::posix);
#endif
}

} // namespace
