#pragma once

#include "hull/invoke.h"
#include "hull/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The argument decoder shared by every command: each function reads one named argument from
// a call's payload and, on failure, gives the complete text that the page receives.
namespace hull::args {

// How an error names a value of the wrong type ("integer `42`", "sequence", ...).
std::string describe(const nlohmann::json& value);

struct Key {
    std::string_view command;
    std::string_view key;
};

// The decoder's text for an argument that is present but not acceptable.
Error invalid(Key key, std::string_view detail);

// The member named by `key`, or null when it is absent.
Result<const nlohmann::json*> optional_value(const Payload& payload, Key key);
// The member named by `key`, which must be present.
Result<const nlohmann::json*> required_value(const Payload& payload, Key key);

// A required string, read in place. `expected` names the wanted type ("a string").
Result<std::string_view> string(const Payload& payload, Key key, std::string_view expected);

// An optional string: a missing member and null both give none.
Result<std::optional<std::string>> optional_string(const Payload& payload, Key key,
                                                   std::string_view expected);

// A required array of strings.
Result<std::vector<std::string>> string_list(const Payload& payload, Key key,
                                             std::string_view expected,
                                             std::string_view expected_element);

// Paths: strings that may hold no control character (U+0000 to U+001F, U+007F to U+009F). The
// system reads a NUL as the end of the name and the rest as something the page did not say, so
// every path argument of every facility is read here rather than with `string`.
Result<std::string_view> path(const Payload& payload, Key key, std::string_view expected);
Result<std::optional<std::string>> optional_path(const Payload& payload, Key key,
                                                 std::string_view expected);
Result<std::vector<std::string>> path_list(const Payload& payload, Key key,
                                           std::string_view expected,
                                           std::string_view expected_element);

// A required unsigned integer.
Result<std::uint64_t> unsigned_integer(const Payload& payload, Key key, std::string_view expected);

// A required number, integer or not.
Result<double> number(const Payload& payload, Key key, std::string_view expected);

// Required bytes: a byte member of the arguments (an ArrayBuffer or typed array from the page),
// or an array of integers from 0 to 255.
Result<Bytes> bytes(const Payload& payload, Key key);

// A required resource id.
Result<std::uint32_t> resource_id(const Payload& payload, Key key);
// An optional resource id: a missing member and null both give none.
Result<std::optional<std::uint32_t>> optional_resource_id(const Payload& payload, Key key);
// A required array of resource ids.
Result<std::vector<std::uint32_t>> resource_id_list(const Payload& payload, Key key);

// A required true or false.
Result<bool> boolean(const Payload& payload, Key key);
// An optional true or false: a missing member and null both give `otherwise`.
Result<bool> optional_boolean(const Payload& payload, Key key, bool otherwise);

} // namespace hull::args
