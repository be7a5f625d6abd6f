/*
 * Answers a command once: the first reply takes the sink, and a channel that is destroyed or
 * overwritten while it still holds one rejects the command.
 */
#include "hull/invoke.h"

namespace hull {

ReplyChannel& ReplyChannel::operator=(ReplyChannel&& other) noexcept {
    if (this != &other) {
        drop();
        sink_ = std::exchange(other.sink_, nullptr);
    }
    return *this;
}

ReplyChannel::~ReplyChannel() {
    drop();
}

void ReplyChannel::drop() {
    if (sink_)
        reject("the command ended without a reply");
}

void ReplyChannel::resolve(nlohmann::json value) {
    if (value.is_binary())
        send({true, true, {}, Bytes(std::move(static_cast<Bytes&>(value.get_binary())))});
    else
        send({true, false, to_json_text(value), {}});
}

// Taking the sink out before calling it makes every later send do nothing.
void ReplyChannel::send(Reply reply) {
    if (auto sink = std::exchange(sink_, nullptr))
        sink(std::move(reply));
}

} // namespace hull
