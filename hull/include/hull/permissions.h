#pragma once

#include "hull/wildcard.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace hull {

// The origin of one page call, decided from the calling frame's address.
struct Origin {
    bool local = true;
    std::string url; // the page's full address when remote
};

// Which pages a grant serves: local pages, or remote pages whose address fits a pattern.
struct GrantContext {
    bool local = true;
    std::optional<WildcardPattern> remote_urls;

    bool matches(const Origin& origin) const;
};

struct CommandGrant {
    GrantContext context;
    std::vector<WildcardPattern> windows;
    std::vector<WildcardPattern> webviews;
    std::optional<std::uint64_t> scope_id;
};

using GrantTable = std::map<std::string, std::vector<CommandGrant>, std::less<>>;

struct ScopeEntries {
    std::vector<nlohmann::json> allow;
    std::vector<nlohmann::json> deny;
};

struct PermissionEntry {
    std::string identifier;
    std::vector<std::string> allowed_commands;
    std::vector<std::string> denied_commands;
    std::optional<std::string> description;
    std::optional<std::vector<nlohmann::json>> scope_allow;
    std::optional<std::vector<nlohmann::json>> scope_deny;
    std::optional<std::vector<std::string>> platforms;
    std::optional<std::uint64_t> version;
};

struct PermissionGroup {
    std::string identifier;
    std::string description;
    std::vector<std::string> members;
};

struct PermissionManifest {
    std::optional<PermissionGroup> default_set;
    std::map<std::string, PermissionEntry, std::less<>> permissions;
    std::map<std::string, PermissionGroup, std::less<>> sets;
    std::optional<nlohmann::json> scope_schema;
};

// The compiled permission data: built once at start, read-only afterwards.
struct PermissionAuthority {
    std::map<std::string, PermissionManifest, std::less<>> catalogue;
    GrantTable allowed;
    GrantTable denied;
    std::map<std::uint64_t, ScopeEntries> command_scopes;
    std::map<std::string, ScopeEntries, std::less<>> facility_scopes;
    bool app_manifest_present = false;
};

// The permission data as the build writes them: plain rows that the program turns into the
// authority's maps at start, so that the generated context is a table rather than code per
// entry. Lists are lines of text; a scope is the text of a JSON array, or null for none.
struct CatalogueRow {
    const char* facility;
    const char* identifier;
    const char* allowed;
    const char* denied;
    const char* scope_allow;
    const char* scope_deny;
};
struct CatalogueSetRow {
    const char* facility;
    const char* name; // "default" is the facility's default set
    const char* members;
};
struct GrantRow {
    bool denied; // the denied table, else the allowed one
    const char* command;
    bool local;
    const char* remote_url; // null: none
    const char* windows;
    const char* webviews;
};

// Adds every facility (each with an entry, even an empty one), its permissions and its sets to
// the catalogue.
void add_catalogue(PermissionAuthority& authority, std::span<const char* const> facilities,
                   std::span<const CatalogueRow> permissions, std::span<const CatalogueSetRow> sets);
// Adds the grants to their tables, in order, compiling their patterns.
void add_grants(PermissionAuthority& authority, std::span<const GrantRow> grants);

// The catalogue key reserved for the application's own commands.
inline constexpr std::string_view app_acl_key = "__app-acl__";

} // namespace hull
