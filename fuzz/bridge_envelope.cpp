// The envelope parser on any text after the invoke key.
#include "fuzz_input.h"

#include "hull/bridge_message.h"

#include <algorithm>

namespace {

std::size_t depth(const nlohmann::json& value) {
    std::size_t deepest = 0;
    if (value.is_structured())
        for (const auto& item : value)
            deepest = std::max(deepest, depth(item));
    return value.is_structured() ? deepest + 1 : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto call = hull::parse_bridge_envelope(text);
    if (!call) {
        fuzz::require(call.error().starts_with("bridge message refused: "),
                      "every refusal of an envelope says so");
    } else if (const auto* args = std::get_if<nlohmann::json>(&call->payload)) {
        fuzz::require(depth(*args) <= hull::max_bridge_nesting,
                      "arguments nest no deeper than the limit");
        // Replies are serialised with the same library; it must not throw on what it parsed.
        (void)hull::to_json_text(*args);
    }
    if (auto bytes = hull::base64_decode(text))
        fuzz::require(bytes->size() <= text.size(), "decoded bytes are fewer than their text");
    return 0;
}
