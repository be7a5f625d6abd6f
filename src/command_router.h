#pragma once

#include "hull/invoke.h"

namespace solvane {

// The application's own commands: claims "greet" and declines every other name.
class CommandRouter final : public hull::CommandHandler {
  public:
    bool handle(hull::InvokeRequest&& request) override;
};

} // namespace solvane
