#pragma once

#include "hull/facility.h"
#include "hull/invoke.h"

#include "command_key.h"

#include <set>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace hull {

// Routes a checked call: a facility command to its facility's table (one lookup), decoded where
// it arrived, run where the table says and answered once; an application command to the
// application's handler only.
class Dispatcher {
  public:
    Dispatcher(const std::vector<std::unique_ptr<Facility>>& facilities, CommandHandler& handler,
               FacilityContext& context);

    // `key` is `request.command` as the permission decision read it, viewing that text.
    void dispatch(const CommandKey& key, InvokeRequest&& request);
    // For a request that no decision read: reads its key, then as above.
    void dispatch(InvokeRequest&& request);

  private:
    void reject_unrouted(const CommandKey& key, InvokeRequest& request) const;

    std::vector<CommandTable> tables_; // own the entries that `commands_` points at
    std::unordered_map<std::string, const CommandEntry*> commands_; // by full command key
    std::set<std::string, std::less<>> facilities_;                 // every registered name
    CommandHandler& handler_;
    FacilityContext& context_;
};

} // namespace hull
