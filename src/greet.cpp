/*
 * Joins a fixed opening, the given name and a fixed closing into one string.
 */
#include "greet.h"

namespace solvane {

std::string greet(std::string_view name) {
    constexpr std::string_view opening = "Hello, ";
    constexpr std::string_view closing = "! This greeting comes from solvane's native side!";
    std::string greeting;
    // The exact total length is reserved, so the three appends never reallocate.
    greeting.reserve(opening.size() + name.size() + closing.size());
    greeting.append(opening).append(name).append(closing);
    return greeting;
}

} // namespace solvane
