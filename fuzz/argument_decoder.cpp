// The argument decoder on whatever arguments the envelope parser lets through, named or raw.
#include "fuzz_input.h"

#include "hull/args.h"
#include "hull/bridge_message.h"

#include <string>

namespace {

constexpr std::string_view prefix = "invalid args `";

void decode(const hull::Payload& payload) {
    for (std::string_view key : {"url", "with", "path", "paths", "name"}) {
        hull::args::Key where{"fuzzed_command", key};
        auto text = hull::args::string(payload, where, "a string");
        auto optional = hull::args::optional_string(payload, where, "a string");
        auto list = hull::args::string_list(payload, where, "a sequence", "path string");
        for (const std::string* error :
             {text ? nullptr : &text.error(), optional ? nullptr : &optional.error(),
              list ? nullptr : &list.error()})
            if (error)
                fuzz::require(error->starts_with(prefix), "decoder errors name the argument");
        if (const auto* json = std::get_if<nlohmann::json>(&payload);
            json && json->is_object() && json->contains(key))
            fuzz::require(!hull::args::describe(json->at(key)).empty(),
                          "every value has a description");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // As the bridge hands them on: arguments as the page sent them, or bytes, raw or in base64.
    // The header reads the payload in place, so the envelope outlives it.
    for (char kind : {'j', 'r', 'b'}) {
        std::string envelope = kind + std::string("\"c\"\n") + std::string(text);
        if (auto header = hull::read_call_header(envelope))
            if (auto payload = hull::read_call_payload(*header))
                decode(*payload);
    }
    return 0;
}
