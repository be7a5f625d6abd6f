// The dialog facility over recorded dialogs: what it asks the system, what it answers, the one
// dialog per window, and the choices it hands to the files facility.
#include "generated_facility_context.h"
#include "memory_clipboard.h"
#include "recording_dialogs.h"

#include "dispatch/dispatcher.h"
#include "facilities/opt_in_facilities.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <future>

namespace {

using nlohmann::json;
using Kind = hull::platform::FileDialogRequest::Kind;
using Buttons = hull::platform::MessageRequest::Buttons;

// Holds a reply's success flag and its parsed JSON, so whole answers compare with == and print
// through operator<< when an expectation fails.
struct Answer {
    bool ok = false;
    json value;
    bool operator==(const Answer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Answer& answer) {
    return out << (answer.ok ? "resolved " : "rejected ") << answer.value.dump();
}

Answer resolved(json value) {
    return {true, std::move(value)};
}
// The rejection text becomes a JSON string, because rejections arrive as JSON strings.
Answer rejected(std::string text) {
    return {false, std::move(text)};
}

class DialogFacility : public ::testing::Test, public GeneratedFacilityContext {
  protected:
    // Each test gets its own folder under the temp directory, named with the process id. The
    // destructor removes the folder and everything in it.
    DialogFacility() {
        folder_ =
            std::filesystem::temp_directory_path() / ("dialog-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
    }
    ~DialogFacility() override { std::filesystem::remove_all(folder_); }

    // A call from a page of `window`, answered once the test has answered its dialog.
    std::future<Answer> start(const std::string& command, json args,
                              const std::string& window = "main") {
        // The promise is held by shared_ptr, so the callback stored in the reply channel keeps it
        // alive after start has returned the still-unresolved future.
        auto answer = std::make_shared<std::promise<Answer>>();
        auto future = answer->get_future();
        dispatcher_.dispatch(
            hull::InvokeRequest{command,
                                std::move(args),
                                hull::ReplyChannel([answer](hull::Reply reply) {
                                    answer->set_value({reply.ok, json::parse(*reply.json())});
                                }),
                                window,
                                window,
                                hull::Origin{true, {}},
                                {},
                                hull::PageRef{window, 1, 1}});
        return future;
    }

    // Suits only calls that are answered without a dialog, such as refusals and file commands. A
    // call that shows a dialog would block in get(), because the test thread is the one that has
    // to answer the dialog.
    Answer call(const std::string& command, json args, const std::string& window = "main") {
        return start(command, std::move(args), window).get();
    }

    std::filesystem::path folder_;
    RecordingDialogs dialogs_;
    MemoryClipboard clipboard_;
    // Only the dialog and fs facilities are enabled, each with empty settings. The task runner
    // runs each task at once on the calling thread, so work a facility posts completes inside the
    // test's own calls.
    std::vector<std::unique_ptr<hull::Facility>> facilities_ = hull::opt_in_facilities(
        {{"dialog", json::object()}, {"fs", json::object()}},
        hull::OptInServices{dialogs_, clipboard_, [](std::function<void()> task) { task(); }});
    // Declines every application command, so only facility commands are served.
    class NoCommands final : public hull::CommandHandler {
      public:
        bool handle(hull::InvokeRequest&&) override { return false; }
    } no_commands_;
    // Declared after the members it uses, so facilities_ and no_commands_ are already built when
    // the dispatcher takes them along with this fixture as its context.
    hull::Dispatcher dispatcher_{facilities_, no_commands_, *this};
};

TEST_F(DialogFacility, AsksTheSystemForWhatThePageDescribes) {
    auto opened =
        start("plugin:dialog|open",
              {{"title", "Pick"},
               {"multiple", true},
               {"startFolder", folder_.string()},
               {"filters", json::array({{{"name", "Text"}, {"extensions", {"txt", "md"}}}})}});
    auto* shown = dialogs_.shown(1)[0];
    ASSERT_TRUE(shown->files);
    EXPECT_EQ(shown->window, "main");
    EXPECT_EQ(shown->files->kind, Kind::open_files);
    EXPECT_EQ(shown->files->title, "Pick");
    EXPECT_EQ(shown->files->start_folder, folder_.string());
    ASSERT_EQ(shown->files->filters.size(), 1u);
    EXPECT_EQ(shown->files->filters[0].extensions, (std::vector<std::string>{"txt", "md"}));
    std::string x = (folder_ / "x.txt").string(), y = (folder_ / "y.md").string();
    // Answering the recorded open dialog with two paths resolves the page's call with the same
    // paths in order.
    shown->files_done(std::optional(std::vector<std::string>{x, y}));
    EXPECT_EQ(opened.get(), resolved({x, y}));

    auto saved = start("plugin:dialog|save", {{"suggestedName", "report.txt"}});
    shown = dialogs_.shown(2)[1];
    EXPECT_EQ(shown->files->kind, Kind::save);
    EXPECT_EQ(shown->files->suggested_name, "report.txt");
    // A save dialog answered with no value, as when it is cancelled, resolves with null rather
    // than rejecting.
    shown->files_done(std::optional<std::vector<std::string>>());
    EXPECT_EQ(saved.get(), resolved(nullptr));

    // For each message command, the case lists the buttons and labels expected, the user's choice
    // to feed back, and what the page receives. message resolves null whatever the choice, ask
    // passes the choice on (false here), and confirm passes true.
    struct Case {
        std::string command;
        json args;
        Buttons buttons;
        const char* accept;
        const char* reject;
        bool answer;
        json answered;
    } cases[] = {
        {"message",
         {{"message", "Done"}, {"okLabel", "Fine"}},
         Buttons::ok,
         "Fine",
         nullptr,
         true,
         nullptr},
        {"ask",
         {{"message", "Go?"}, {"yesLabel", "Go"}, {"noLabel", "Stay"}, {"kind", "warning"}},
         Buttons::yes_no,
         "Go",
         "Stay",
         false,
         false},
        {"confirm",
         {{"message", "Sure?"}, {"kind", "error"}},
         Buttons::ok_cancel,
         nullptr,
         nullptr,
         true,
         true},
    };
    // Two dialogs were recorded above, so each loop pass expects one more, and back() is the new
    // one.
    std::size_t count = 2;
    for (const auto& c : cases) {
        auto answer = start("plugin:dialog|" + c.command, c.args);
        shown = dialogs_.shown(++count).back();
        ASSERT_TRUE(shown->message) << c.command;
        EXPECT_EQ(shown->message->message, c.args["message"].get<std::string>());
        EXPECT_EQ(shown->message->buttons, c.buttons) << c.command;
        // A label the page did not give is absent, and is compared here as empty text.
        EXPECT_EQ(shown->message->accept_label.value_or(""), c.accept ? c.accept : "");
        EXPECT_EQ(shown->message->reject_label.value_or(""), c.reject ? c.reject : "");
        shown->message_done(c.answer);
        EXPECT_EQ(answer.get(), resolved(c.answered)) << c.command;
    }
}

TEST_F(DialogFacility, ShowsOneDialogAtATimePerWindow) {
    auto first = start("plugin:dialog|open", json::object());
    dialogs_.shown(1);
    // The refusal is immediate while main's open dialog is unanswered, so this call does not
    // block.
    EXPECT_EQ(call("plugin:dialog|confirm", {{"message", "again?"}}),
              rejected("a dialog is already open over the window `main`; one is shown at a time"));
    // A different window may show its own dialog at the same time.
    auto other = start("plugin:dialog|message", {{"message", "elsewhere"}}, "other");
    auto shown = dialogs_.shown(2);
    EXPECT_EQ(shown[1]->window, "other");
    shown[1]->message_done(true);
    EXPECT_EQ(other.get(), resolved(nullptr));
    // Answering the first dialog after the other window's works too; the order of answers between
    // windows doesn't matter.
    shown[0]->files_done(std::optional<std::vector<std::string>>());
    EXPECT_EQ(first.get(), resolved(nullptr));
    // Once answered, the window may show the next.
    auto next = start("plugin:dialog|message", {{"message", "next"}});
    dialogs_.shown(3)[2]->message_done(true);
    EXPECT_EQ(next.get(), resolved(nullptr));
}

TEST_F(DialogFacility, GrantsTheFilesFacilityWhatWasChosenForThatWindowOnly) {
    std::string file = (folder_ / "chosen" / "note.txt").string();
    auto in_folder = json{{"path", file}, {"contents", "hi"}};
    // Before any dialog has chosen it, a path under the test folder is refused to the files
    // facility.
    EXPECT_FALSE(call("plugin:fs|write_text_file", in_folder).ok);

    auto opened = start("plugin:dialog|open", {{"directory", true}});
    // The folder is created after the dialog is shown and before it is answered.
    std::filesystem::create_directories(folder_ / "chosen");
    dialogs_.shown(1)[0]->files_done(
        std::optional(std::vector<std::string>{(folder_ / "chosen/").string()}));
    // A directory dialog resolves with a single string, and the trailing separator from the
    // dialog's answer is dropped.
    EXPECT_EQ(opened.get(), resolved((folder_ / "chosen").string()));

    // A file that did not exist yet inside the chosen folder is writable, and then readable, from
    // the window that chose the folder.
    EXPECT_EQ(call("plugin:fs|write_text_file", in_folder), resolved(nullptr));
    EXPECT_EQ(call("plugin:fs|read_text_file", {{"path", file}}), resolved("hi"));
    // The same path is refused to window "other", which has chosen nothing.
    EXPECT_EQ(call("plugin:fs|read_text_file", {{"path", file}}, "other"),
              rejected("`" + file +
                       "` is outside the application's data folder and the files and folders "
                       "chosen for this window"));
    // A cancelled dialog grants nothing.
    auto cancelled = start("plugin:dialog|save", json::object(), "other");
    dialogs_.shown(2)[1]->files_done(std::optional<std::vector<std::string>>());
    EXPECT_EQ(cancelled.get(), resolved(nullptr));
    // The cancelled save gave "other" nothing, so it still cannot read the file.
    EXPECT_FALSE(call("plugin:fs|read_text_file", {{"path", file}}, "other").ok);
}

TEST_F(DialogFacility, RefusesArgumentsItCannotShow) {
    struct Case {
        std::string command;
        json args;
        const char* refusal;
    } cases[] = {
        {"open",
         {{"multiple", true}, {"directory", true}},
         "invalid args `multiple` for command `open`: one folder is chosen at a time"},
        {"open",
         {{"filters", json::array({{{"name", "x"}, {"extensions", {".txt"}}}})}},
         "invalid args `filters` for command `open`: an extension is letters, digits, `_`, `-`, "
         "`+` and `.`, without a leading dot, or `*`: not string \".txt\""},
        {"open",
         {{"filters", "txt"}},
         "invalid args `filters` for command `open`: expected a list of {name, extensions}"},
        {"open",
         {{"startFolder", "relative"}},
         "invalid args `startFolder` for command `open`: `relative` is not absolute"},
        {"save",
         {{"suggestedName", "../up.txt"}},
         "invalid args `suggestedName` for command `save`: `../up.txt` is not a file name"},
        {"message", json::object(), "invalid args `message` for command `message`"},
        {"ask",
         {{"message", "x"}, {"kind", "loud"}},
         "invalid args `kind` for command `ask`: `loud` is not info, warning or error"},
    };
    for (const auto& c : cases) {
        auto answer = call("plugin:dialog|" + c.command, c.args);
        ASSERT_FALSE(answer.ok) << c.command;
        // rfind with position 0 matches only at the start, so each refusal is a prefix of the full
        // text; the message case gives only the part it checks.
        EXPECT_EQ(answer.value.get<std::string>().rfind(c.refusal, 0), 0u) << answer.value;
    }
}

} // namespace
