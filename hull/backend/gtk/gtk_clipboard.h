#pragma once

#include "hull/platform/clipboard.h"

// The desktop's clipboard through the toolkit's; a read waits for the owning program's answer.
namespace hull::gtk_clipboard {

Result<std::optional<std::string>> read_text();
Status write_text(std::string_view text);

} // namespace hull::gtk_clipboard
