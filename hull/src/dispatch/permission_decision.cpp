#include "permission_decision.h"

#include "hull/bridge.h"

namespace hull {

std::string_view channel_fetch_key() {
    static const std::string key =
        facility_command_key(channel_facility_name, channel_fetch_command);
    return key;
}

Verdict decide_call(const PermissionGate& gate, const CommandKey& key, std::string_view window,
                    std::string_view webview, const Origin& origin) {
    auto decision = gate.check(key.text, window, webview, origin);
    // The check decides facility commands, remote calls, and every call once the application
    // declares permissions for its own commands; the fetch command is exempt by its exact key.
    bool decided =
        key.kind == CommandKey::Kind::facility || !origin.local || decision.app_manifest_present;
    bool refused = decided && !decision.allowed && key.text != channel_fetch_key();
    return Verdict{!refused, std::move(decision.grants)};
}

} // namespace hull
