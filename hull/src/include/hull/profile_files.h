#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

// The files a web-view profile keeps between starts, looked after so that one damaged file or
// a folder others can read does not stay that way.
namespace hull::profile {

// Moves a file that cannot be read out of the way, beside it under a name with the time
// (`cookies.sqlite.damaged-20261215T164500Z`), so that nothing is lost and a fresh one takes
// its place; says so on standard error with `reason`. Gives the new name, none when the file
// could not be moved.
std::optional<std::filesystem::path> set_aside(const std::filesystem::path& file,
                                               std::string_view reason);

// Makes the folder and everything inside it private to the user (folders 0700, files 0600),
// whatever they were made with before; symbolic links are left as they are.
void make_private(const std::filesystem::path& folder);

} // namespace hull::profile
