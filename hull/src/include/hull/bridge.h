#pragma once

#include "hull/invoke.h"
#include "hull/origin.h"
#include "hull/page_ref.h"
#include "hull/permission_gate.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace hull {

class Dispatcher;

// What the engine, not the page, says about a call's sender.
struct CallSender {
    std::string window_label;
    PageRef page;                // the calling document, in its frame and web view
    std::string document_origin; // that document's security origin as the engine serialises it
    std::string document_url;    // that document's address
};

// The facility whose fetch command is never refused by the permission check.
inline constexpr std::string_view channel_facility_name = "channel";
inline constexpr std::string_view channel_fetch_command = "fetch";

// The one checkpoint in front of every dispatch: key, origin, grants, then routing.
class Bridge {
  public:
    struct Parts {
        std::string invoke_key;
        std::optional<Url> frontend;
        AssetOrigin assets;
        const PermissionGate* gate = nullptr;
        Dispatcher* dispatcher = nullptr;
        // The web views, by label, whose pages are served on another asset origin than
        // `assets`.
        std::map<std::string, AssetOrigin, std::less<>> webview_assets{};
    };

    explicit Bridge(Parts parts) : parts_(std::move(parts)) {}

    // Treats one raw message; a message without the key is dropped and `reply` is released
    // unanswered, every other one is answered exactly once through `reply`. A refused call's
    // payload is never read.
    void receive(std::string_view message, const CallSender& sender, ReplyChannel::Sink reply);

  private:
    const AssetOrigin& assets_of(std::string_view webview) const;

    Parts parts_;
};

} // namespace hull
