// Address parsing, its normal form, reference resolution, and the origin decision from a
// document's serialised origin.
#include "fuzz_input.h"

#include "hull/origin.h"
#include "hull/url.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const hull::Url base = hull::Url::parse("http://127.0.0.1:47813/a/b?c#d").value();
    static const hull::AssetOrigin assets{"hull", "localhost", {"asset"}};
    auto parts = fuzz::split(data, size, 2);
    std::string_view first = parts[0], second = parts[1];

    if (auto url = hull::Url::parse(first)) {
        // The normal form reads back as itself.
        auto again = hull::Url::parse(url->to_string());
        fuzz::require(again.ok(), "a normalised address parses");
        fuzz::require(*again == *url, "a normalised address parses to the same address");
        (void)url->resolve(second);
        // The origin serialised from an address decides as the address compares.
        bool local = hull::decide_origin(hull::origin_of(first), first, base, assets).local;
        if (url->same_origin(base))
            fuzz::require(local, "a document of the front end's origin is local");
    }
    fuzz::require(!hull::decide_origin("null", first, base, assets).local,
                  "an opaque origin is never local");
    if (hull::decide_origin(first, second, base, assets).local)
        fuzz::require(hull::Url::parse(first).ok(), "only a well-formed origin is local");
    (void)base.resolve(first);
    return 0;
}
