#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Addresses of the application's own schemes (`app.deepLinks`) that start it, or reach its
// running single instance, as the desktop hands them over on the command line.
namespace hull {

inline constexpr std::size_t max_deep_link_length = 2048;

// The first argument that is an address of one of `schemes` (lower case), normalised. An
// address of another scheme, one past the length bound or one that does not parse is ignored,
// with its scheme (never the rest, which may carry a secret) named on stderr. An argument reads
// as an address when it begins with a scheme of two or more characters and a colon, so a
// Windows path's drive letter does not.
std::optional<std::string> find_deep_link(const std::vector<std::string>& args,
                                          const std::vector<std::string>& schemes);

} // namespace hull
