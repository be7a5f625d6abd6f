// The path facility: folders from the system's table, and the page's arguments checked.
#include "builtin_facility_calls.h"

#include "hull/path_rules.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using hull::platform::Folder;
using nlohmann::json;

// The fixture joins gtest with BuiltinFacilityCalls, which provides call, resolved, rejected,
// Answer and the platform_ folder table used here.
class PathFacility : public testing::Test, public BuiltinFacilityCalls {
  protected:
    // Each folder gets an invented root in the running system's own form. Only temp ends in a
    // separator, and the temp case expects it back without one.
    PathFacility() {
        platform_.folders = {{Folder::home, root("home")},   {Folder::config, root("config")},
                             {Folder::data, root("data")},   {Folder::local_data, root("local")},
                             {Folder::cache, root("cache")}, {Folder::temp, root("tmp") + sep}};
    }

    // A folder path in the running system's own form.
    static std::string root(const std::string& name) {
        // For example, root("home") gives /home under POSIX rules and C:\home under Windows rules.
        return hull::paths::native_style() == hull::paths::Style::windows ? "C:\\" + name
                                                                          : "/" + name;
    }
    // Each part is appended after the native separator. For example, in("/config", {"a", "b"})
    // gives /config/a/b.
    static std::string in(const std::string& folder, std::initializer_list<std::string> parts) {
        std::string path = folder;
        for (const std::string& part : parts)
            path += sep + part;
        return path;
    }
    // The path key is added only when a path is given, so the default null leaves it out of the
    // arguments entirely.
    Answer folder(const char* name, json path = nullptr) {
        json args{{"directory", name}};
        if (!path.is_null())
            args["path"] = path;
        return call("plugin:path|resolve_directory", args);
    }

    inline static const std::string sep{hull::paths::separator(hull::paths::native_style())};
    // The app* folders add this identifier under their base folder.
    const std::string id = "com.ruvo.solvane";
};

// The app* folders put the identifier under config, data, local data or cache, and appLog adds
// logs under local data. The path is normalized, so ./c/../d becomes d, and an empty path gives
// the folder itself.
TEST_F(PathFacility, ResolvesTheSystemsFoldersAndTheProgramsOwn) {
    struct Case {
        const char* name;
        json path;
        std::string expected;
    } cases[] = {
        {"home", nullptr, root("home")},
        {"temp", nullptr, root("tmp")},
        {"config", "a/b", in(root("config"), {"a", "b"})},
        {"appConfig", nullptr, in(root("config"), {id})},
        {"appData", "x.json", in(root("data"), {id, "x.json"})},
        {"appLocalData", nullptr, in(root("local"), {id})},
        {"appCache", "./c/../d", in(root("cache"), {id, "d"})},
        {"appLog", nullptr, in(root("local"), {id, "logs"})},
        {"home", "", root("home")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(folder(c.name, c.path), resolved(c.expected)) << c.name;
}

TEST_F(PathFacility, RefusesUnknownAndMissingFoldersAndPathsOutsideThem) {
    // Folder names must match exactly and are case-sensitive. A path must be relative and must
    // stay inside the folder; a/../../x climbs one level above it.
    const std::string bad = "invalid args `path` for command `resolve_directory`: ";
    struct Case {
        const char* name;
        json path;
        Answer expected;
    } cases[] = {
        {"runtime", nullptr, rejected("this system has no `runtime` folder")},
        {"appDataa", nullptr,
         rejected("invalid args `directory` for command `resolve_directory`: unknown folder "
                  "`appDataa`")},
        {"Home", nullptr,
         rejected("invalid args `directory` for command `resolve_directory`: unknown folder "
                  "`Home`")},
        {"home", root("etc"),
         rejected(bad + "`" + root("etc") + "` is not relative to the folder")},
        {"home", "../x", rejected(bad + "`../x` leaves the folder")},
        {"home", "a/../../x", rejected(bad + "`a/../../x` leaves the folder")},
        {"home", 7, rejected(bad + "invalid type: integer `7`, expected a relative path")},
        {"appData", std::string("..\0/etc/passwd", 14),
         rejected(bad + "string \"..\\u{0}/etc/passwd\" contains the control character "
                        "U+0000, which no path may contain")},
    };
    // runtime is a known folder name with no entry in the table, so its error differs from the one
    // for an unknown name.
    for (const auto& c : cases)
        EXPECT_EQ(folder(c.name, c.path), c.expected) << c.name;
    // With no directory key, the missing-key error is returned rather than a folder error.
    EXPECT_EQ(call("plugin:path|resolve_directory", json::object()),
              rejected("invalid args `directory` for command `resolve_directory`: command "
                       "resolve_directory missing required key directory"));
}

// The expected values come from hull::paths under the native style, so these cases hold on either
// system. resolve starts from the process's current directory.
TEST_F(PathFacility, AnswersThePureOperationsUnderTheSystemsRules) {
    const hull::paths::Style style = hull::paths::native_style();
    std::string current = std::filesystem::current_path().string();
    struct Case {
        const char* command;
        json args;
        json expected;
    } cases[] = {
        {"normalize", {{"path", "a//b/./../c"}}, hull::paths::normalize(style, "a/c")},
        {"join", {{"paths", {"a", "b", "../c"}}}, hull::paths::normalize(style, "a/c")},
        {"resolve", {{"paths", {"x"}}}, hull::paths::join(style, {current, "x"})},
        {"dirname", {{"path", "a/b.txt"}}, "a"},
        {"extname", {{"path", "a/b.txt"}}, ".txt"},
        {"basename", {{"path", "a/b.txt"}}, "b.txt"},
        {"basename", {{"path", "a/b.txt"}, {"ext", ".txt"}}, "b"},
        {"is_absolute", {{"path", "relative"}}, false},
        {"is_absolute", {{"path", root("x")}}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(call(std::string("plugin:path|") + c.command, c.args), resolved(c.expected))
            << c.command << " " << c.args;
    // Every element of paths must be a string.
    EXPECT_EQ(call("plugin:path|join", json{{"paths", {"a", 1}}}),
              rejected("invalid args `paths` for command `join`: invalid type: integer `1`, "
                       "expected a path"));
    // Every path argument of the facility refuses control characters.
    const std::string nul("a\0b", 3);
    struct Refused {
        const char* command;
        const char* key;
        json args;
    } refused[] = {
        {"resolve", "paths", {{"paths", {"x", nul}}}}, {"normalize", "path", {{"path", nul}}},
        {"join", "paths", {{"paths", {nul}}}},         {"dirname", "path", {{"path", nul}}},
        {"extname", "path", {{"path", nul}}},          {"basename", "path", {{"path", nul}}},
        {"is_absolute", "path", {{"path", "a\x1b"}}},
    };
    // Each command's error must start with the invalid-args prefix naming that key and command,
    // and must mention control characters. is_absolute is tried with an escape character rather
    // than a NUL.
    for (const auto& r : refused) {
        auto answer = call(std::string("plugin:path|") + r.command, r.args);
        ASSERT_FALSE(answer.ok) << r.command;
        // rfind at position 0 returns 0 only when the message starts with the prefix.
        EXPECT_EQ(answer.value.get<std::string>().rfind(std::string("invalid args `") + r.key +
                                                            "` for command `" + r.command + "`: ",
                                                        0),
                  0u)
            << answer.value;
        EXPECT_NE(answer.value.get<std::string>().find("which no path may contain"),
                  std::string::npos)
            << answer.value;
    }
    // ext must be a string as well.
    EXPECT_EQ(call("plugin:path|basename", json{{"path", "a"}, {"ext", false}}),
              rejected("invalid args `ext` for command `basename`: invalid type: boolean "
                       "`false`, expected an ending"));
}

} // namespace
