// The clipboard facility over a clipboard in memory: what it writes and reads, and that it
// reads only while one of the application's windows has the focus.
#include "generated_facility_context.h"
#include "memory_clipboard.h"
#include "recording_dialogs.h"

#include "dispatch/dispatcher.h"
#include "facilities/opt_in_facilities.h"

#include <gtest/gtest.h>

#include <future>

// Named, as the unit tests are built together and others have their own `Answer`.
namespace clipboard_facility_test {

using nlohmann::json;

struct Answer {
    bool ok = false;
    json value;
    bool operator==(const Answer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Answer& answer) {
    return out << (answer.ok ? "resolved " : "rejected ") << answer.value.dump();
}

class ClipboardFacility : public ::testing::Test, public GeneratedFacilityContext {
  protected:
    ClipboardFacility() {
        hull::platform::WindowState state;
        platform_.windows = {{"main", state}, {"other", state}};
    }

    // Only the window with exactly this label gets the focus, so an empty label leaves none
    // focused.
    void focus(const std::string& window) {
        for (auto& [label, state] : platform_.windows)
            state.focused = label == window;
    }

    Answer call(const std::string& command, json args) {
        // The reply channel holds its own share of the promise, which keeps the promise alive as
        // long as the channel. Every reply is parsed as JSON.
        auto answer = std::make_shared<std::promise<Answer>>();
        auto future = answer->get_future();
        // Every call comes from the main window, whichever window has the focus.
        dispatcher_.dispatch(
            hull::InvokeRequest{"plugin:clipboard|" + command,
                                std::move(args),
                                hull::ReplyChannel([answer](hull::Reply reply) {
                                    answer->set_value({reply.ok, json::parse(*reply.json())});
                                }),
                                "main",
                                "main",
                                hull::Origin{true, {}},
                                {},
                                hull::PageRef{"main", 1, 1}});
        return future.get();
    }

    RecordingDialogs dialogs_;
    MemoryClipboard clipboard_;
    // Only the clipboard facility is on, with an empty configuration. The runner runs each task at
    // once on the calling thread. dialogs_ and clipboard_ are declared first, so they exist when
    // this list is built.
    std::vector<std::unique_ptr<hull::Facility>> facilities_ = hull::opt_in_facilities(
        {{"clipboard", json::object()}},
        hull::OptInServices{dialogs_, clipboard_, [](std::function<void()> task) { task(); }});
    class NoCommands final : public hull::CommandHandler {
      public:
        bool handle(hull::InvokeRequest&&) override { return false; }
    } no_commands_;
    hull::Dispatcher dispatcher_{facilities_, no_commands_, *this};
};

TEST_F(ClipboardFacility, WritesAndReadsTextWhileTheApplicationHasTheFocus) {
    focus("other"); // any of the application's windows will do, not only the caller's
    // With nothing written yet, read_text resolves to null, unlike the empty string it returns
    // after writing "".
    EXPECT_EQ(call("read_text", json::object()), (Answer{true, nullptr}));
    EXPECT_EQ(call("write_text", {{"text", "héllo\nwörld"}}), (Answer{true, nullptr}));
    EXPECT_EQ(clipboard_.text, "héllo\nwörld");
    EXPECT_EQ(call("read_text", json::object()), (Answer{true, "héllo\nwörld"}));
    EXPECT_EQ(call("write_text", {{"text", ""}}), (Answer{true, nullptr}));
    EXPECT_EQ(call("read_text", json::object()), (Answer{true, ""}));
}

TEST_F(ClipboardFacility, RefusesToReadWithoutTheFocusButStillWrites) {
    clipboard_.text = "another program's secret";
    // With no window focused, a read is refused while a write still replaces the clipboard.
    focus("");
    EXPECT_EQ(call("read_text", json::object()),
              (Answer{false, "clipboard.read_text: the clipboard is read only while one of the "
                             "application's windows has the focus"}));
    EXPECT_EQ(call("write_text", {{"text", "mine"}}), (Answer{true, nullptr}));
    EXPECT_EQ(clipboard_.text, "mine");
}

TEST_F(ClipboardFacility, AnswersBadArgumentsAndFailuresWithTheirReason) {
    focus("main");
    // A missing, numeric or null text is refused with a message that names the text argument.
    for (const json& args : {json::object(), json{{"text", 5}}, json{{"text", nullptr}}}) {
        Answer answer = call("write_text", args);
        EXPECT_FALSE(answer.ok) << args.dump();
        EXPECT_NE(answer.value.get<std::string>().find("text"), std::string::npos)
            << answer.value.dump();
    }
    // While the clipboard reports a failure, both reading and writing reject with exactly its
    // text.
    clipboard_.failure = "the clipboard is held open by another program";
    EXPECT_EQ(call("read_text", json::object()), (Answer{false, *clipboard_.failure}));
    EXPECT_EQ(call("write_text", {{"text", "x"}}), (Answer{false, *clipboard_.failure}));
}

} // namespace clipboard_facility_test
