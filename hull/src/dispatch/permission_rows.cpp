/*
 * Loads permission tables from static rows of C strings into a PermissionAuthority: each
 * facility's catalogue manifest with its permissions and sets, and the allow and deny grants for
 * each command. Multi-valued fields are newline-separated text split into lines, scopes are JSON
 * array text, and window, web view and URL patterns are compiled at load, with a pattern that
 * fails to compile ending the program through fatal.
 */
#include "hull/fatal.h"
#include "hull/permissions.h"

#include <string_view>

namespace hull {
namespace {

// Splits on '\n' only: "a\nb" gives two entries, a trailing newline adds no empty entry, but
// "a\n\nb" keeps an empty middle one.
std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> out;
    while (!text.empty()) {
        auto end = text.find('\n');
        out.emplace_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return out;
}

std::optional<std::vector<nlohmann::json>> scope(const char* text) {
    // A null field means no scope at all, which stays distinct from an empty JSON array.
    if (!text)
        return std::nullopt;
    return nlohmann::json::parse(text).get<std::vector<nlohmann::json>>();
}

std::vector<WildcardPattern> patterns(const char* text) {
    std::vector<WildcardPattern> out;
    for (const std::string& source : lines(text)) {
        auto compiled = WildcardPattern::compile(source);
        if (!compiled)
            fatal(compiled.error());
        out.push_back(std::move(*compiled));
    }
    return out;
}

} // namespace

void add_catalogue(PermissionAuthority& authority, std::span<const char* const> facilities,
                   std::span<const CatalogueRow> permissions, std::span<const CatalogueSetRow> sets) {
    // Indexing creates an empty manifest, so a listed facility appears in the catalogue even when
    // no row names it.
    for (const char* facility : facilities)
        authority.catalogue[facility];
    for (const CatalogueRow& row : permissions)
        authority.catalogue[row.facility].permissions.emplace(
            row.identifier,
            PermissionEntry{row.identifier, lines(row.allowed), lines(row.denied), std::nullopt,
                            scope(row.scope_allow), scope(row.scope_deny), std::nullopt,
                            std::nullopt});
    for (const CatalogueSetRow& row : sets) {
        PermissionManifest& manifest = authority.catalogue[row.facility];
        PermissionGroup group{row.name, "", lines(row.members)};
        // The set named "default" becomes the facility's default set rather than a named one; a
        // second "default" row for the same facility replaces the first.
        if (std::string_view(row.name) == "default")
            manifest.default_set = std::move(group);
        else
            manifest.sets.emplace(row.name, std::move(group));
    }
}

void add_grants(PermissionAuthority& authority, std::span<const GrantRow> grants) {
    for (const GrantRow& row : grants) {
        std::optional<WildcardPattern> remote;
        if (row.remote_url) {
            auto compiled = WildcardPattern::compile(row.remote_url);
            if (!compiled)
                fatal(compiled.error());
            remote = std::move(*compiled);
        }
        (row.denied ? authority.denied : authority.allowed)[row.command].push_back(
            CommandGrant{GrantContext{row.local, std::move(remote)}, patterns(row.windows),
                         patterns(row.webviews), std::nullopt});
    }
}

} // namespace hull
