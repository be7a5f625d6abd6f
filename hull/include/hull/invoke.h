#pragma once

#include "hull/page_ref.h"
#include "hull/permissions.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace hull {

using Bytes = std::vector<std::uint8_t>;

// Named arguments as a JSON value, or raw bytes when the page passed binary data.
using Payload = std::variant<nlohmann::json, Bytes>;

// Serialises a reply value; text that is not UTF-8 is replaced rather than thrown on.
std::string to_json_text(const nlohmann::json& value);

// One answer on its way to the page: JSON text that resolves the page's promise (when `ok`) or
// rejects it, or bytes that resolve it with an ArrayBuffer.
struct Reply {
    bool ok = false;
    bool is_bytes = false;
    std::string json_text; // unless `is_bytes`
    Bytes bytes;           // when `is_bytes`

    const std::string* json() const { return is_bytes ? nullptr : &json_text; }
};

// One-shot: the first answer goes to the page, and a channel dropped unanswered rejects the
// call so that no promise is left hanging.
class ReplyChannel {
  public:
    using Sink = std::function<void(Reply)>;

    ReplyChannel() = default;
    explicit ReplyChannel(Sink sink) : sink_(std::move(sink)) {}
    ReplyChannel(ReplyChannel&& other) noexcept : sink_(std::exchange(other.sink_, nullptr)) {}
    ReplyChannel& operator=(ReplyChannel&& other) noexcept;
    ReplyChannel(const ReplyChannel&) = delete;
    ReplyChannel& operator=(const ReplyChannel&) = delete;
    ~ReplyChannel();

    // A binary value (`nlohmann::json::binary`) resolves with its bytes, anything else with
    // its JSON text.
    void resolve(nlohmann::json value);
    void reject_value(const nlohmann::json& error) {
        send({false, false, to_json_text(error), {}});
    }
    void reject(std::string_view text) { reject_value(nlohmann::json(text)); }
    bool answered() const { return !sink_; }

  private:
    void send(Reply reply);
    void drop();
    Sink sink_;
};

struct InvokeRequest {
    std::string command;
    Payload payload;
    ReplyChannel reply;
    std::string window_label;
    std::string webview_label;
    Origin origin;
    std::vector<CommandGrant> grants;
    PageRef page; // the calling document, where a later event for it goes
};

// The application's own command handler: returns true when it claimed the call (and has
// replied or will reply), false to decline, leaving `request` untouched.
class CommandHandler {
  public:
    virtual ~CommandHandler() = default;
    virtual bool handle(InvokeRequest&& request) = 0;
};

} // namespace hull
