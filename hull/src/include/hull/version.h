#pragma once

#include <string_view>

namespace hull {

// The platform's own version, reported to the page by "plugin:app|hull_version".
inline constexpr std::string_view hull_version = "0.1.0";

} // namespace hull
