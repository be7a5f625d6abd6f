#pragma once

#include "hull/permission_gate.h"

#include "command_key.h"

#include <string_view>
#include <vector>

namespace hull {

// The one permission decision in front of every dispatch: the gate's check, which calls that
// check decides, and the channel-data fetch command that it never refuses.
struct Verdict {
    bool dispatch = false;
    std::vector<CommandGrant> grants; // travel with the call
};

Verdict decide_call(const PermissionGate& gate, const CommandKey& key, std::string_view window,
                    std::string_view webview, const Origin& origin);

// The exact key of the channel-data fetch command.
std::string_view channel_fetch_key();

} // namespace hull
