// The envelope parser on any text after the invoke key: the header, then the payload.
#include "fuzz_input.h"

#include "hull/bridge_message.h"

#include <algorithm>

namespace {

// Measures how deep arrays and objects nest: a scalar is 0 and each enclosing array or object adds
// one, so `[{"a":1}]` is 2 and `[]` is 1.
std::size_t depth(const nlohmann::json& value) {
    std::size_t deepest = 0;
    if (value.is_structured())
        for (const auto& item : value)
            deepest = std::max(deepest, depth(item));
    return value.is_structured() ? deepest + 1 : 0;
}

// Every error the header and payload readers return must begin with this text, so callers can tell
// a refused message from any other failure.
bool refusal(const std::string& error) {
    return error.starts_with("bridge message refused: ");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // Base64 packs three bytes into four characters, so a successful decode can never be longer
    // than its input.
    if (auto bytes = hull::base64_decode(text))
        fuzz::require(bytes->size() <= text.size(), "decoded bytes are fewer than their text");
    auto back = hull::base64_decode(hull::base64_encode({data, size}));
    fuzz::require(back && std::equal(back->begin(), back->end(), data, data + size),
                  "bytes come back from their base64 text unchanged");
    // A header the reader refuses ends the run, since there is no payload to read.
    auto header = hull::read_call_header(text);
    if (!header) {
        fuzz::require(refusal(header.error()), "every refusal of a header says so");
        return 0;
    }
    auto payload = hull::read_call_payload(*header);
    if (!payload) {
        fuzz::require(refusal(payload.error()), "every refusal of a payload says so");
    } else if (const auto* args = std::get_if<nlohmann::json>(&*payload)) {
        // The parsed arguments must respect the same nesting limit the bridge enforces, counted as
        // `depth` counts it.
        fuzz::require(depth(*args) <= hull::max_bridge_nesting,
                      "arguments nest no deeper than the limit");
        // Replies are serialised with the same library; it must not throw on what it parsed.
        (void)hull::to_json_text(*args);
    }
    return 0;
}
