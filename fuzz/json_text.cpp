// The one-pass JSON reader and the reply writer against the JSON library's own: the reader
// accepts what the library accepts within the nesting limit, with the same value, and the writer
// gives the library's text for any value. The library also takes a NUL byte after a value as the
// end of its text, and ignores what follows; the reader refuses that text.
#include "fuzz_input.h"

#include "hull/bridge_message.h"
#include "hull/json_reader.h"

#include <algorithm>

namespace {

std::size_t depth(const nlohmann::json& value) {
    std::size_t deepest = 0;
    if (value.is_structured())
        for (const auto& item : value)
            deepest = std::max(deepest, depth(item));
    return value.is_structured() ? deepest + 1 : 0;
}

std::string library_text(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto ours = hull::read_json_text(text, hull::max_bridge_nesting);
    auto library = nlohmann::json::parse(text, nullptr, false);
    bool library_accepts = !library.is_discarded() && depth(library) <= hull::max_bridge_nesting;
    bool ends_at_nul = text.find('\0') != std::string_view::npos;
    fuzz::require(ours.has_value() == library_accepts || (library_accepts && ends_at_nul),
                  "the reader accepts what the library does");
    if (ours) {
        fuzz::require(library_accepts && *ours == library, "the reader reads the library's value");
        fuzz::require(hull::to_json_text(*ours) == library_text(library),
                      "the writer writes the library's text");
    }
    // Text that is not UTF-8 reaches the writer as a string the native side made.
    nlohmann::json raw = std::string(text);
    fuzz::require(hull::to_json_text(raw) == library_text(raw),
                  "the writer replaces what is not UTF-8 as the library does");
    return 0;
}
