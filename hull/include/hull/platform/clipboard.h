#pragma once

#include "hull/result.h"

#include <optional>
#include <string>
#include <string_view>

namespace hull::platform {

// The desktop's clipboard, as text. UI thread.
class Clipboard {
  public:
    virtual ~Clipboard() = default;
    // None when the clipboard holds no text.
    virtual Result<std::optional<std::string>> read_text() = 0;
    // Replaces what the clipboard holds, owned by the application from then on.
    virtual Status write_text(std::string_view text) = 0;
};

} // namespace hull::platform
