// A command key is read once, into its kind, facility and command.
#include "dispatch/command_key.h"

#include <gtest/gtest.h>

namespace {

using hull::CommandKey;
using Kind = CommandKey::Kind;

// Only the exact lowercase "plugin:" prefix makes a facility key. The facility runs to the first
// '|', and the command runs to the next '|', with anything after it dropped. Without a '|' the
// command is empty. Any other key, including the empty one, is an application command whose whole
// text is the command.
TEST(CommandKey, ReadsTheKindTheFacilityAndTheCommand) {
    struct Case {
        std::string_view key;
        Kind kind;
        std::string_view facility, command;
    };
    for (const Case& each : std::vector<Case>{
             {"plugin:window|inner_size", Kind::facility, "window", "inner_size"},
             {"plugin:window|inner_size|more", Kind::facility, "window", "inner_size"},
             {"plugin:window|", Kind::facility, "window", ""},
             {"plugin:window", Kind::facility, "window", ""},
             {"plugin:", Kind::facility, "", ""},
             {"plugin:|x", Kind::facility, "", "x"},
             {"greet", Kind::application, "", "greet"},
             {"Plugin:window|title", Kind::application, "", "Plugin:window|title"},
             {"", Kind::application, "", ""},
         }) {
        CommandKey key = CommandKey::parse(each.key);
        EXPECT_EQ(key.kind, each.kind) << each.key;
        EXPECT_EQ(key.facility, each.facility) << each.key;
        EXPECT_EQ(key.command, each.command) << each.key;
    }
}

// facility_command_key writes the form that parse reads, so the facility and command come back
// unchanged.
TEST(CommandKey, WritesAFacilitysKeyThatReadsBack) {
    std::string key = hull::facility_command_key("channel", "fetch");
    EXPECT_EQ(key, "plugin:channel|fetch");
    CommandKey read = CommandKey::parse(key);
    EXPECT_EQ(read.facility, "channel");
    EXPECT_EQ(read.command, "fetch");
}

} // namespace
