#pragma once

#include "hull/facility.h"

#include <memory>

namespace opener {

// The system opener with its default settings: the link-click script, and the commands
// open_url, open_path and reveal_item_in_dir.
std::unique_ptr<hull::Facility> facility();

} // namespace opener
