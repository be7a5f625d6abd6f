// The opener's URL and path scope: the granted one, and scopes made of fuzzed entries.
#include "fuzz_input.h"
#include "generated_facility_context.h"

#include "opener/scope.h"
#include "path_preparation.h"

#include "hull/url.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

bool holds_c0_or_delete(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

bool climbs(std::string_view path) {
    std::string marked = "/" + std::string(path) + "/";
    std::replace(marked.begin(), marked.end(), '\\', '/');
    return marked.find("/../") != std::string::npos;
}

// What passes a scope is one well-formed target, whatever the entries say.
void check(const hull::Scope<opener::ScopeEntry>& scope, const std::string& target,
           const std::optional<std::string>& program) {
    if (opener::check_url(scope, target, program)) {
        fuzz::require(!holds_c0_or_delete(target), "an allowed address holds no control character");
        fuzz::require(hull::Url::parse(target).ok(), "an allowed address parses");
    }
    if (opener::check_path(scope, target, program)) {
        fuzz::require(target.find('\0') == std::string::npos, "an allowed path holds no NUL");
        fuzz::require(opener::system::is_absolute_path(target), "an allowed path is absolute");
        fuzz::require(!climbs(target), "an allowed path has no `..` component");
    }
    if (program)
        fuzz::require(!opener::check_url(scope, target, *program + '\n'),
                      "a program name with a line break is refused");
}

} // namespace

// The input: scope entries as JSON, a NUL, a program name (empty: none), a NUL, the target.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static GeneratedFacilityContext context;
    static auto granted =
        context.permissions().facility_scope<opener::ScopeEntry>("opener").value();
    auto parts = fuzz::split(data, size, 3);
    std::string target(parts[2]);
    std::optional<std::string> program;
    if (!parts[1].empty())
        program = std::string(parts[1]);
    check(*granted, target, program);

    // Entries as a catalogue would give them, every one allowing.
    auto entries = nlohmann::json::parse(parts[0], nullptr, false);
    if (!entries.is_array())
        return 0;
    hull::Scope<opener::ScopeEntry> fuzzed;
    for (const auto& value : entries)
        if (auto entry = opener::ScopeEntry::from_json(value))
            fuzzed.allow.push_back(std::move(*entry));
    check(fuzzed, target, program);
    return 0;
}
