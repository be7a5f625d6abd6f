#pragma once

#include "hull/app_context.h"

namespace solvane::generated {

// Assembles the compiled-in application context; generated at build time from config/.
hull::AppContext context();

} // namespace solvane::generated
