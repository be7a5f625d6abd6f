#pragma once

#include <string>
#include <string_view>

namespace solvane {

// "Hello, <name>!" and a sentence saying where the greeting came from.
std::string greet(std::string_view name);

} // namespace solvane
