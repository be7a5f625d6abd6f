#pragma once

#include "hull/command.h"

#include <string>
#include <string_view>
#include <vector>

namespace hull {

// The catalogued commands that have no meaning on the operating system `os`: concepts of
// another system (a dock, a badge on a launcher icon), or what the system leaves to others.
std::vector<std::string_view> unsupported_commands(std::string_view facility, std::string_view os);

// The fixed answer of such a command, naming it and the system.
Error unsupported_error(std::string_view command, std::string_view os);

// `table` with every command unsupported on this system answering its fixed error: the entry
// for it replaced, or added where the facility has none.
CommandTable with_unsupported(std::string_view facility, CommandTable table);

} // namespace hull
