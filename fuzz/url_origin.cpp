// Address parsing, its normal form, reference resolution and the origin decision.
#include "fuzz_input.h"

#include "hull/origin.h"
#include "hull/url.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parts = fuzz::split(data, size, 2);
    static const hull::Url base = hull::Url::parse("http://127.0.0.1:47813/a/b?c#d").value();
    static const hull::AssetOrigin assets{"hull", "localhost", {"asset"}};

    if (auto url = hull::Url::parse(parts[0])) {
        // The normal form reads back as itself.
        auto again = hull::Url::parse(url->to_string());
        fuzz::require(again.ok(), "a normalised address parses");
        fuzz::require(*again == *url, "a normalised address parses to the same address");
        (void)url->resolve(parts[1]);
        if (url->same_origin(base))
            fuzz::require(hull::decide_origin(parts[0], base, assets).local,
                          "an address of the front end's origin is local");
    }
    hull::Origin origin = hull::decide_origin(parts[0], base, assets);
    if (origin.local)
        fuzz::require(hull::Url::parse(parts[0]).ok(), "only a well-formed address is local");
    (void)base.resolve(parts[0]);
    return 0;
}
