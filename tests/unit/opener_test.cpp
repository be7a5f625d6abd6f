/*
 * Checks the opener at two levels. `opener::system` plans and performs reveals and opens on the
 * desktop, refusing paths that are not absolute, that are missing, or that carry NULs before
 * anything is launched. `OpenerCommands` runs the commands through a `hull::Dispatcher` that holds
 * only the opener facility and declines every application command, waiting for each reply.
 * Refusals are compared as exact texts, covering argument errors and scope refusals alike.
 */
#include "generated_facility_context.h"

#include "opener/facility.h"
#include "opener/system.h"

#include "dispatch/dispatcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>

namespace {

using nlohmann::json;
using namespace std::string_literals;
namespace fs = std::filesystem;

// Creates a real folder tree so reveal planning can resolve existing paths.
class RevealPlan : public ::testing::Test {
  protected:
    void SetUp() override {
        // The name combines the run's random seed with the fixture's address, so different runs
        // and fixture instances get different folders.
        root_ =
            fs::temp_directory_path() /
            ("solvane-reveal-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(root_ / "one");
        fs::create_directories(root_ / "two");
        // Makes `one/a`, `one/b` and `two/c` real files, since planning refuses missing paths.
        for (const char* file : {"one/a", "one/b", "two/c"})
            std::ofstream(root_ / file) << "x";
    }
    // Removes the whole tree, so each test starts afresh.
    void TearDown() override { fs::remove_all(root_); }
    std::string at(const char* relative) const { return (root_ / relative).string(); }
    fs::path root_;
};

// `two/../one/a` is normalised into `one/a` and lands in the `one` group as a second entry;
// duplicates are kept, and groups follow the order in which their folders first appear.
TEST_F(RevealPlan, GroupsItemsByFolderInFirstSeenOrder) {
    auto groups =
        opener::system::plan_reveal({at("one/a"), at("two/c"), at("one/b"), at("two/../one/a")});
    ASSERT_TRUE(groups) << groups.error();
    ASSERT_EQ(groups->size(), 2u);
    EXPECT_EQ((*groups)[0].folder, at("one"));
    EXPECT_EQ((*groups)[0].items,
              (std::vector<std::string>{at("one/a"), at("one/b"), at("one/a")}));
    EXPECT_EQ((*groups)[1].folder, at("two"));
    EXPECT_EQ((*groups)[1].items, std::vector<std::string>{at("two/c")});
}

TEST_F(RevealPlan, CountsAFolderNamedWithATrailingSlashAsItself) {
    // `two/` is treated as the folder `two` itself, grouped under the root, and the `./` step in
    // `one/./a` is dropped.
    auto groups = opener::system::plan_reveal({at("two/"), at("one/./a")});
    ASSERT_TRUE(groups) << groups.error();
    EXPECT_EQ((*groups)[0].folder, root_.string());
    EXPECT_EQ((*groups)[0].items, std::vector<std::string>{at("two")});
    EXPECT_EQ((*groups)[1].items, std::vector<std::string>{at("one/a")});
}

// The whole plan fails with the error of the first bad path, even when valid paths come before it.
TEST_F(RevealPlan, StopsAtTheFirstBadPath) {
    struct Case {
        std::vector<std::string> paths;
        std::string error;
    } cases[] = {
        {{at("one/a"), ""}, "cannot make an empty path absolute"},
        {{at("one/missing"), at("one/a")}, "path doesn't exist"},
        {{at("one/a"), "/"}, "Path doesn't have a parent: /"},
        // Cut at the NUL, this would name the file itself, and the file would be opened.
        {{at("one/a") + "\0/x"s}, "strings passed to the desktop cannot contain NULs"},
        {{"\0"s}, "strings passed to the desktop cannot contain NULs"},
        // Relative paths would depend on the shell's working folder.
        {{"one/a"}, "Path is not absolute: one/a"},
        {{"./one/a"}, "Path is not absolute: ./one/a"},
        {{"~/one"}, "Path is not absolute: ~/one"},
    };
    for (const auto& c : cases) {
        auto groups = opener::system::plan_reveal(c.paths);
        ASSERT_FALSE(groups);
        EXPECT_EQ(groups.error(), c.error);
    }
}

// A group whose folder is a file is refused with the operating system's error text.
TEST_F(RevealPlan, NeverOpensWhatIsNotAFolder) {
    // A file standing where a folder was planned is refused before anyone is asked.
    auto shown = opener::system::reveal({{at("one/a"), {at("one/a") + "/x"}}});
    ASSERT_FALSE(shown);
    EXPECT_EQ(shown.error(), "Not a directory (os error 20)");
}

// `open` checks the target and program text itself, apart from any scope.
TEST(SystemOpen, RefusesWhatTheDesktopWouldReadAsADifferentText) {
    const std::string nul = "strings passed to the desktop cannot contain NULs";
    struct Case {
        std::string target;
        std::optional<std::string> program;
        std::string refusal;
    } cases[] = {
        {"https://example.org/\0.evil.example/"s, std::nullopt, nul},
        {"/etc/passwd\0/x"s, std::nullopt, nul},
        {"https://example.org/", "browser\0 --evil"s, nul},
        {"relative/file", std::nullopt, "Path is not absolute: relative/file"},
        {"-option", "viewer", "Path is not absolute: -option"},
    };
    for (const auto& c : cases) {
        auto opened = opener::system::open(c.target, c.program);
        ASSERT_FALSE(opened) << c.target;
        EXPECT_EQ(opened.error(), c.refusal);
    }
}

// Runs opener commands as the platform does: dispatched from their table onto the task pools
// the table names, answered through the reply.
class OpenerCommands : public ::testing::Test, public GeneratedFacilityContext {
  protected:
    // Dispatches one opener command from window `main` and blocks until the reply arrives,
    // returning its ok flag and parsed JSON body.
    std::pair<bool, json> run(const char* command, hull::Payload payload) {
        std::promise<std::pair<bool, json>> answer;
        dispatcher_.dispatch(
            hull::InvokeRequest{std::string("plugin:opener|") + command,
                                std::move(payload),
                                hull::ReplyChannel([&](hull::Reply reply) {
                                    // The promise is set from the reply channel; `run` waits on
                                    // its future, so the captured reference stays valid until
                                    // then.
                                    answer.set_value({reply.ok, json::parse(*reply.json())});
                                }),
                                "main",
                                "main",
                                hull::Origin{true, {}},
                                {},
                                {}});
        return answer.get_future().get();
    }

    // Declines every application command.
    class NoCommands final : public hull::CommandHandler {
      public:
        // Declining every application command means a name not in the opener's table gets the
        // dispatcher's "not found" answer.
        bool handle(hull::InvokeRequest&&) override { return false; }
    } no_commands_;
    // The dispatcher sees only the opener facility.
    std::vector<std::unique_ptr<hull::Facility>> facilities_ = [] {
        std::vector<std::unique_ptr<hull::Facility>> list;
        list.push_back(opener::facility());
        return list;
    }();
    // Declared after the facility list and the command handler, so both are built before the
    // dispatcher is given them.
    hull::Dispatcher dispatcher_{facilities_, no_commands_, *this};
};

// Argument errors name the argument and command; scope refusals and desktop checks pass their own
// texts through unchanged.
TEST_F(OpenerCommands, RefusesWithTheExactTexts) {
    const std::string url_args = "invalid args `url` for command `open_url`: ";
    const std::string paths_args = "invalid args `paths` for command `reveal_item_in_dir`: ";
    struct Case {
        const char* command;
        json payload;
        std::string rejection;
    } cases[] = {
        {"open_url", json::object(), url_args + "command open_url missing required key url"},
        {"open_url", {{"url", 7}}, url_args + "invalid type: integer `7`, expected a string"},
        {"open_url",
         {{"url", "https://x/"}, {"with", true}},
         "invalid args `with` for command `open_url`: invalid type: boolean `true`, expected a "
         "string"},
        {"open_url", {{"url", "ftp://example.org/"}}, "Not allowed to open url ftp://example.org/"},
        {"open_url",
         {{"url", "HTTPS://example.org/"}},
         "Not allowed to open url HTTPS://example.org/"},
        {"open_url",
         {{"url", "https://example.org/"}, {"with", "firefox"}},
         "Not allowed to open url https://example.org/ with firefox"},
        {"open_url",
         {{"url", "mailto:someone@example.org\nBcc: other@example.org"}},
         "Not allowed to open url mailto:someone@example.org\nBcc: other@example.org"},
        {"open_url",
         {{"url", "https://example.org/\0x"s}},
         "Not allowed to open url https://example.org/\0x"s},
        {"open_path", {{"path", "/etc"}}, "Not allowed to open path /etc"},
        {"open_path", {{"path", "/etc"}, {"with", "vi"}}, "Not allowed to open path /etc with vi"},
        {"reveal_item_in_dir",
         {{"paths", "/tmp"}},
         paths_args + "invalid type: string \"/tmp\", expected a sequence"},
        {"reveal_item_in_dir",
         {{"paths", {1}}},
         paths_args + "invalid type: integer `1`, expected path string"},
        {"reveal_item_in_dir", {{"paths", {"/"}}}, "Path doesn't have a parent: /"},
        {"reveal_item_in_dir", {{"paths", {"/no/such/file/here"}}}, "path doesn't exist"},
        {"reveal_item_in_dir",
         {{"paths", {"/etc/passwd\0/x"s}}},
         "strings passed to the desktop cannot contain NULs"},
        {"reveal_item_in_dir", {{"paths", {"etc"}}}, "Path is not absolute: etc"},
    };
    for (const auto& c : cases) {
        // Every case must be refused, with its exact text as the JSON string.
        auto [ok, value] = run(c.command, c.payload);
        EXPECT_FALSE(ok) << c.command << " " << c.payload;
        EXPECT_EQ(value, c.rejection);
    }
}

TEST_F(OpenerCommands, RevealsNothingForAnEmptyListAndDeclinesOtherNames) {
    // An empty list of paths succeeds and answers null.
    EXPECT_EQ(run("reveal_item_in_dir", json{{"paths", json::array()}}),
              std::make_pair(true, json(nullptr)));
    // Command names are matched case-sensitively.
    EXPECT_EQ(run("Open_url", json::object()),
              std::make_pair(false, json("Command Open_url not found")));
}

} // namespace
