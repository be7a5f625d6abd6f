#pragma once

#include "hull/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hull {

// An absolute address in normalised form: scheme and host lower-cased, default port dropped,
// an empty path of a hierarchical address written "/".
struct Url {
    std::string scheme;
    bool has_authority = false;
    std::string userinfo;
    std::string host;
    std::optional<std::uint16_t> port; // only when it differs from the scheme's default
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    static Result<Url> parse(std::string_view text);

    std::optional<std::uint16_t> effective_port() const;
    bool same_origin(const Url& other) const;
    std::string to_string() const;

    // Resolves a relative reference against this address (RFC 3986, section 5.2).
    Url resolve(std::string_view reference) const;

    bool operator==(const Url&) const = default;
};

std::optional<std::uint16_t> default_port(std::string_view scheme);

} // namespace hull
