#pragma once

#include "hull/bridge.h"
#include "hull/invoke.h"
#include "hull/page_ref.h"

#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <string_view>

// The UI process's end of the per-frame transport with the web-process extension.
namespace hull::page_channel {

// A page call: the raw message, and who sent it as the extension established it. The message
// text is valid while `message` lives.
struct IncomingCall {
    std::string_view text;
    std::string document_origin;
    std::string document_url;
    std::uint64_t frame = 0;
    std::uint64_t document = 0;
};
std::optional<IncomingCall> read_call(WebKitUserMessage* message);

// The frame and document a "document ended" notice names.
std::optional<std::pair<std::uint64_t, std::uint64_t>> read_page_ended(WebKitUserMessage* message);

// Settles the call: JSON text travels as `(bs)`, bytes as `(ay)` without being copied here.
void answer_call(WebKitUserMessage* message, Reply reply);

// Native -> page: the extension hands `json` to that document's receiver, if it is current.
void send_to_page(WebKitWebView* view, const PageRef& page, const std::string& json);

} // namespace hull::page_channel
