#pragma once

#include "generated_context.h"

#include "hull/facility.h"

// What the platform lends facilities, built from the generated context: its permission data,
// and task pools of the platform's kind.
class GeneratedFacilityContext : public hull::FacilityContext {
  public:
    hull::TaskPool& async_pool() override { return async_; }
    hull::TaskPool& blocking_pool() override { return blocking_; }
    const hull::AppContext& app() const override { return context_; }
    const hull::PermissionGate& permissions() const override { return gate_; }

  protected:
    hull::AppContext context_ = solvane::generated::context();
    hull::PermissionGate gate_{context_.authority};
    hull::TaskPool async_{"test-async", 2};
    hull::TaskPool blocking_{"test-blocking", 2};
};
