#pragma once

#include "hull/bridge.h"
#include "hull/invoke.h"
#include "hull/page_ref.h"
#include "page_wire.h"

#include <webkit2/webkit2.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The UI process's end of the per-frame transport with the web-process extension. Calls arrive
// in batches (those a page made in one go), and replies and events leave in batches: each
// message between the processes costs more than the call it carries.
namespace hull::page_channel {

// A page call: its id within its page, the raw message, and who sent it as the extension
// established it. The message text is valid while the batch's message lives.
struct IncomingCall {
    std::uint64_t id = 0;
    std::string_view text;
    std::string_view document_origin;
    std::string_view document_url;
    std::uint64_t frame = 0;
    std::uint64_t document = 0;
};

// Hands each call of a batch to `each`, in the order the page made them; false when the
// message is no batch of calls.
bool read_calls(WebKitUserMessage* message, const std::function<void(const IncomingCall&)>& each);

// The frame and document a "document ended" notice names.
std::optional<std::pair<std::uint64_t, std::uint64_t>> read_page_ended(WebKitUserMessage* message);

// What leaves for one web view's pages, in the order it was given: replies to calls, and
// events for listening documents. One message carries the lot, so that a burst costs one
// message between the processes rather than one each.
class Outbox {
  public:
    void add_reply(std::uint64_t call, Reply reply);
    // The extension hands `json` to that document's receiver, if it is still current.
    void add_event(const PageRef& page, const std::string& json);
    bool empty() const { return writer_.empty(); }
    // An outbox this large leaves at once rather than waiting for the event loop.
    bool full() const;
    void send(WebKitWebView* view);

  private:
    page_wire::Writer writer_;
};

} // namespace hull::page_channel
