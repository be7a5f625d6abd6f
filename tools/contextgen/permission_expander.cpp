/*
 * Turns the facilities' permission catalogues and the app's capability files into C++ statements
 * that fill a hull::PermissionAuthority. read_catalogues gives each command an allow- and a deny-
 * permission, adds the listed permissions and named sets, and checks that every set member
 * resolves. expand_permissions then makes one grant per context of each capability (local, plus
 * one per remote URL) and follows each referenced permission or set through reach, collecting
 * allowed and denied command keys and facility scopes. emit_catalogue and emit_grants render these
 * as static row arrays handed to hull::add_catalogue and hull::add_grants.
 */
#include "permission_expander.h"

#include "cpp_text.h"

#include "hull/wildcard.h"

#include <algorithm>
#include <map>
#include <set>

namespace contextgen {
namespace {

// A scope list stays an empty optional when the entry has none, which json_array renders as
// nullptr rather than an empty array.
struct Permission {
    std::vector<std::string> allow;
    std::vector<std::string> deny;
    std::optional<std::vector<nlohmann::json>> scope_allow;
    std::optional<std::vector<nlohmann::json>> scope_deny;
};

struct Manifest {
    std::map<std::string, Permission> permissions;
    // Members are either a bare name in the same catalogue or "key:name" pointing into another
    // one.
    std::map<std::string, std::vector<std::string>> sets; // "default" included
};

// One context a capability grants in: local pages, or exactly one remote URL pattern, plus window
// and webview label patterns; operator== lets add_grant drop duplicates.
struct Grant {
    bool local = true;
    std::vector<std::string> remote_urls;
    std::vector<std::string> windows;
    std::vector<std::string> webviews;
    bool operator==(const Grant&) const = default;
};

// Example: "read_file" becomes "read-file", so permission "allow-read-file" allows command
// "read_file".
std::string hyphenated(std::string command) {
    std::replace(command.begin(), command.end(), '_', '-');
    return command;
}

// The facility name serving a catalogue key: the key without a leading "core:".
std::string facility_name(const std::string& key) {
    return key.starts_with("core:") ? key.substr(5) : key;
}

std::map<std::string, Manifest> read_catalogues(const std::vector<CatalogueFile>& files) {
    std::map<std::string, Manifest> catalogue;
    for (const CatalogueFile& file : files) {
        Node root(file.content, file.path, "");
        root.allow_only({"key", "commands", "default", "sets", "permissions"});
        std::string key = root.at("key").string();
        if (catalogue.contains(key))
            root.at("key").fail("facility key `" + key + "` is catalogued twice");
        Manifest& manifest = catalogue[key];
        // Every command has exactly one allow- and one deny- permission.
        for (const std::string& command : root.at("commands").strings()) {
            // Only non-empty names of lower-case letters, digits and underscores pass.
            if (command.empty() ||
                command.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") !=
                    std::string::npos)
                root.at("commands").fail("command `" + command + "` is not a lower-case name");
            manifest.permissions["allow-" + hyphenated(command)] =
                Permission{{command}, {}, {}, {}};
            manifest.permissions["deny-" + hyphenated(command)] = Permission{{}, {command}, {}, {}};
        }
        if (auto extra = root.find("permissions")) {
            for (const Node& entry : extra->array()) {
                entry.allow_only({"identifier", "allow", "deny", "scope"});
                std::string identifier = entry.at("identifier").string();
                // Generated allow- and deny- permissions are already in the map, so a listed entry
                // reusing such a name fails here too.
                if (manifest.permissions.contains(identifier))
                    entry.at("identifier").fail("permission `" + identifier + "` is defined twice");
                Permission permission;
                if (auto allow = entry.find("allow"))
                    permission.allow = allow->strings();
                if (auto deny = entry.find("deny"))
                    permission.deny = deny->strings();
                if (auto scope = entry.find("scope")) {
                    scope->allow_only({"allow", "deny"});
                    if (auto allow = scope->find("allow")) {
                        // emplace marks the list as present even when the JSON array is empty.
                        permission.scope_allow.emplace();
                        for (const Node& value : allow->array())
                            permission.scope_allow->push_back(value.json());
                    }
                    if (auto deny = scope->find("deny")) {
                        permission.scope_deny.emplace();
                        for (const Node& value : deny->array())
                            permission.scope_deny->push_back(value.json());
                    }
                }
                manifest.permissions[identifier] = std::move(permission);
            }
        }
        manifest.sets["default"] = root.at("default").strings();
        if (auto sets = root.find("sets"))
            for (const auto& [name, members] : sets->members())
                manifest.sets[name] = members.strings();
    }
    // Every set member must name something that exists.
    for (const CatalogueFile& file : files) {
        // This second pass runs only after every file is read, so a member may point into a
        // catalogue that appears later in the list.
        Node root(file.content, file.path, "");
        const std::string key = root.at("key").string();
        for (const auto& [set, members] : catalogue[key].sets) {
            for (const std::string& member : members) {
                // The last colon splits owner and name: "core:window:default" gives owner
                // "core:window" and name "default"; without a colon the member belongs to this
                // catalogue.
                auto colon = member.rfind(':');
                std::string owner = colon == std::string::npos ? key : member.substr(0, colon);
                std::string identifier =
                    colon == std::string::npos ? member : member.substr(colon + 1);
                auto found = catalogue.find(owner);
                if (found == catalogue.end() || (!found->second.permissions.contains(identifier) &&
                                                 !found->second.sets.contains(identifier)))
                    Node(file.content, file.path, set == "default" ? "default" : "sets." + set)
                        .fail("member `" + member + "` names no permission or set");
            }
        }
    }
    return catalogue;
}

// allowed and denied are keyed by "plugin:<facility>|<command>", each holding its distinct grants;
// scopes hold, per facility, the allow and deny scope values gathered.
struct Expansion {
    std::map<std::string, std::vector<Grant>> allowed;
    std::map<std::string, std::vector<Grant>> denied;
    std::map<std::string, std::pair<std::vector<nlohmann::json>, std::vector<nlohmann::json>>>
        scopes;
};

void add_grant(std::vector<Grant>& grants, const Grant& grant) {
    if (std::find(grants.begin(), grants.end(), grant) == grants.end())
        grants.push_back(grant);
}

void reach(const std::map<std::string, Manifest>& catalogue, const std::string& key,
           const std::string& identifier, const Grant& grant, Expansion& out,
           std::set<std::string>& visited) {
    // visited holds "key:identifier" pairs, so a set reached twice, or sets that contain each
    // other, are expanded only once per starting reference.
    if (!visited.insert(key + ":" + identifier).second)
        return;
    const Manifest& manifest = catalogue.at(key);
    // Sets are looked up before permissions, so a name defined as both resolves as the set.
    if (auto set = manifest.sets.find(identifier); set != manifest.sets.end()) {
        for (const std::string& member : set->second) {
            auto colon = member.rfind(':');
            if (colon == std::string::npos)
                reach(catalogue, key, member, grant, out, visited);
            else
                reach(catalogue, member.substr(0, colon), member.substr(colon + 1), grant, out,
                      visited);
        }
        return;
    }
    // Every name arriving here was checked earlier, top-level references in expand_permissions and
    // set members in read_catalogues.
    const Permission& permission = manifest.permissions.at(identifier);
    std::string facility = facility_name(key);
    // Example: key "core:window" with command "set_title" gives "plugin:window|set_title".
    for (const std::string& command : permission.allow)
        add_grant(out.allowed["plugin:" + facility + "|" + command], grant);
    for (const std::string& command : permission.deny)
        add_grant(out.denied["plugin:" + facility + "|" + command], grant);
    // Scope values are merged only from permissions that list no commands; a permission with both
    // commands and a scope adds no scope.
    if (permission.allow.empty() && permission.deny.empty()) {
        auto& scope = out.scopes[facility];
        if (permission.scope_allow)
            scope.first.insert(scope.first.end(), permission.scope_allow->begin(),
                               permission.scope_allow->end());
        if (permission.scope_deny)
            scope.second.insert(scope.second.end(), permission.scope_deny->begin(),
                                permission.scope_deny->end());
    }
}

void validate_patterns(const Node& where, const std::vector<std::string>& sources) {
    for (const std::string& source : sources)
        if (auto compiled = hull::WildcardPattern::compile(source); !compiled)
            where.fail(compiled.error());
}

// A list as the program's rows take it: each item ended by a line break.
std::string lines(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) {
        // Each row field holds one item per line, so a line break inside an item would split it
        // into two.
        if (item.find('\n') != std::string::npos)
            throw InputError("`" + item + "` holds a line break");
        text += item + '\n';
    }
    return literal(text);
}

std::string json_list(const std::vector<nlohmann::json>& values) {
    std::string code = "{";
    for (const auto& value : values)
        code += "nlohmann::json::parse(" + literal(value.dump()) + "), ";
    return code + "}";
}

std::string json_array(const std::optional<std::vector<nlohmann::json>>& values) {
    return values ? literal(nlohmann::json(*values).dump()) : "nullptr";
}

// An array of rows, or an empty span where there are none (C++ has no empty arrays).
std::string rows(const std::string& type, const std::string& name,
                 const std::vector<std::string>& items) {
    // The empty span keeps the name valid for the add_grants or add_catalogue call that follows.
    if (items.empty())
        return "    constexpr std::span<" + type + " const> " + name + ";\n";
    std::string code = "    static constexpr " + type + " " + name + "[] = {\n";
    for (const std::string& item : items)
        code += "        " + item + ",\n";
    return code + "    };\n";
}

std::string emit_grants(const Expansion& expansion) {
    std::vector<std::string> items;
    // Every key and grant pair becomes one row, whose first field is true for denied commands and
    // false for allowed ones.
    for (const auto* table : {&expansion.allowed, &expansion.denied})
        for (const auto& [key, list] : *table)
            for (const Grant& grant : list)
                items.push_back(
                    std::string("{") + (table == &expansion.denied ? "true" : "false") + ", " +
                    literal(key) + ", " + (grant.local ? "true" : "false") + ", " +
                    (grant.local || grant.remote_urls.empty() ? std::string("nullptr")
                                                             : literal(grant.remote_urls.front())) +
                    ", " + lines(grant.windows) + ", " + lines(grant.webviews) + "}");
    return rows("hull::GrantRow", "grants", items) + "    hull::add_grants(authority, grants);\n";
}

std::string emit_catalogue(const std::map<std::string, Manifest>& catalogue) {
    std::vector<std::string> facilities, permissions, sets;
    for (const auto& [key, manifest] : catalogue) {
        facilities.push_back(literal(key));
        for (const auto& [identifier, permission] : manifest.permissions)
            permissions.push_back("{" + literal(key) + ", " + literal(identifier) + ", " +
                                  lines(permission.allow) + ", " + lines(permission.deny) + ", " +
                                  json_array(permission.scope_allow) + ", " +
                                  json_array(permission.scope_deny) + "}");
        for (const auto& [name, members] : manifest.sets)
            sets.push_back("{" + literal(key) + ", " + literal(name) + ", " + lines(members) + "}");
    }
    return rows("const char*", "facilities", facilities) +
           rows("hull::CatalogueRow", "permissions", permissions) +
           rows("hull::CatalogueSetRow", "sets", sets) +
           "    hull::add_catalogue(authority, facilities, permissions, sets);\n";
}

} // namespace

std::string expand_permissions(const std::vector<CatalogueFile>& catalogues,
                               const std::vector<CatalogueFile>& capabilities) {
    auto catalogue = read_catalogues(catalogues);
    Expansion expansion;
    for (const CatalogueFile& file : capabilities) {
        Node root(file.content, file.path, "");
        root.allow_only({"identifier", "description", "windows", "webviews", "local", "remote",
                         "platforms", "permissions"});
        Grant grant;
        if (auto windows = root.find("windows"))
            grant.windows = windows->strings();
        if (auto webviews = root.find("webviews"))
            grant.webviews = webviews->strings();
        // Errors point at the "windows" or "webviews" key; when the key is absent the list is
        // empty and nothing fails.
        validate_patterns(root.find("windows").value_or(root), grant.windows);
        validate_patterns(root.find("webviews").value_or(root), grant.webviews);
        if (auto local = root.find("local"))
            grant.local = local->boolean();
        // A capability with "local": false and no "remote" has no contexts, so its permission
        // references are still checked but grant nothing.
        std::vector<Grant> contexts;
        if (grant.local)
            contexts.push_back(grant);
        if (auto remote = root.find("remote")) {
            remote->allow_only({"urls"});
            for (const std::string& url : remote->at("urls").strings()) {
                Grant remote_grant = grant;
                remote_grant.local = false;
                remote_grant.remote_urls = {url};
                validate_patterns(remote->at("urls"), remote_grant.remote_urls);
                contexts.push_back(remote_grant);
            }
        }
        for (const Node& reference : root.at("permissions").array()) {
            std::string text = reference.string();
            // Example: "fs:default" gives key "fs" and name "default"; a reference without a colon
            // takes its whole text as the key.
            auto colon = text.rfind(':');
            std::string key = colon == std::string::npos ? text : text.substr(0, colon);
            std::string identifier = colon == std::string::npos ? "" : text.substr(colon + 1);
            auto found = catalogue.find(key);
            if (found == catalogue.end() || (!found->second.permissions.contains(identifier) &&
                                             !found->second.sets.contains(identifier)))
                reference.fail("`" + text + "` names no permission or set");
            for (const Grant& context : contexts) {
                // visited starts fresh for each context and reference, so every context receives
                // the full expansion while add_grant keeps the lists free of duplicates.
                std::set<std::string> visited;
                reach(catalogue, key, identifier, context, expansion, visited);
            }
        }
    }

    std::string code = emit_catalogue(catalogue);
    code += emit_grants(expansion);
    for (const auto& [facility, scope] : expansion.scopes)
        code += "    authority.facility_scopes.emplace(" + literal(facility) +
                ", hull::ScopeEntries{" + json_list(scope.first) + ", " + json_list(scope.second) +
                "});\n";
    // Set to true only when some catalogue has the key "__app-acl__".
    code += std::string("    authority.app_manifest_present = ") +
            (catalogue.contains("__app-acl__") ? "true" : "false") + ";\n";
    return code;
}

} // namespace contextgen
