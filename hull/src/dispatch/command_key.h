#pragma once

#include <string>
#include <string_view>

namespace hull {

// A command's key as a page sends it: "plugin:<facility>|<command>" names a facility's command,
// any other text one of the application's own. Read here only, and written here only. A call's
// key is read once, where the call is checked, and the reading travels with the call to the
// dispatcher; its parts view the text it was read from, which must outlive it.
struct CommandKey {
    enum class Kind { facility, application };
    Kind kind = Kind::application;
    std::string_view facility; // the text up to the first "|"; empty for the application's
    std::string_view command;  // what follows, up to a further "|"; the whole key for the
                               // application's
    std::string_view text;     // the whole key, exactly as sent

    static CommandKey parse(std::string_view key);
};

// The key of a facility's command.
std::string facility_command_key(std::string_view facility, std::string_view command);

} // namespace hull
