#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string_view>

namespace hull {

// Reads JSON text in one pass into the value the JSON library's own parser would give, each
// string copied in one piece where it holds nothing escaped. Gives none for text that is not
// JSON, not UTF-8, or nested deeper than `max_depth` arrays and objects.
std::optional<nlohmann::json> read_json_text(std::string_view text, std::size_t max_depth);

} // namespace hull
