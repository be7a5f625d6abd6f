#pragma once

#include "hull/result.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hull {

// What a later start of a single-instance application hands to the first one: its arguments
// (without the program's name) and its working directory. The first reads it as untrusted
// input: anything of the same user may send one.
struct Launch {
    std::vector<std::string> args;
    std::string cwd;
    bool operator==(const Launch&) const = default;
};

inline constexpr std::size_t max_launch_arguments = 256;
// The message as it travels, arguments and directory together.
inline constexpr std::size_t max_launch_message = 64 * 1024;

// The message for `launch`; an error for too many arguments, text that is not UTF-8, or a
// message past its bound.
Result<std::string> encode_launch(const Launch& launch);
// The launch a message holds, held to the same rules as `encode_launch`.
Result<Launch> decode_launch(std::string_view message);

} // namespace hull
