#pragma once

#include "hull/facility.h"
#include "hull/invoke.h"
#include "hull/origin.h"
#include "hull/permission_gate.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hull {

// What the engine, not the page, says about a call's sender.
struct CallSender {
    std::string window_label;
    std::string webview_label;
    std::string frame_url; // the calling frame's own address
};

// The facility whose fetch command is never refused by the permission check.
inline constexpr std::string_view channel_facility_name = "channel";
inline constexpr std::string_view channel_fetch_command = "fetch";

// The one checkpoint in front of every dispatch: key, origin, grants, routing.
class Bridge {
  public:
    struct Parts {
        std::string invoke_key;
        std::optional<Url> frontend;
        AssetOrigin assets;
        const PermissionGate* gate = nullptr;
        const std::vector<std::unique_ptr<Facility>>* facilities = nullptr;
        CommandHandler* command_handler = nullptr;
        FacilityContext* facility_context = nullptr;
    };

    explicit Bridge(Parts parts) : parts_(std::move(parts)) {}

    // Treats one raw message; a message without the key is dropped and `reply` is released
    // unanswered, every other one is answered exactly once through `reply`.
    void receive(std::string_view message, const CallSender& sender, ReplyChannel::Sink reply);

  private:
    Parts parts_;
};

} // namespace hull
