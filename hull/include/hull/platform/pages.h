#pragma once

#include "hull/page_ref.h"

#include <string>

namespace hull::platform {

// Native -> page: one JSON text for one document, through the same per-frame transport as the
// page's calls. UI thread only; dropped when that document or its web view has gone.
class Pages {
  public:
    virtual ~Pages() = default;
    virtual void deliver(const PageRef& page, std::string json) = 0;
};

} // namespace hull::platform
