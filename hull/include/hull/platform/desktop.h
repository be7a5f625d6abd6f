#pragma once

#include "hull/platform/types.h"

#include <optional>
#include <vector>

namespace hull::platform {

// The screens and the pointer. UI thread only.
class Desktop {
  public:
    virtual ~Desktop() = default;
    virtual std::vector<Monitor> monitors() const = 0;
    // Index into `monitors()`; none when the system names no primary monitor.
    virtual std::optional<std::size_t> primary_monitor() const = 0;
    virtual Position cursor_position() const = 0;
    // The desktop's colour preference.
    virtual Theme theme() const = 0;
};

} // namespace hull::platform
