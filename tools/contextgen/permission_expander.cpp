#include "permission_expander.h"

#include "cpp_text.h"

#include "hull/wildcard.h"

#include <algorithm>
#include <map>
#include <set>

namespace contextgen {
namespace {

struct Permission {
    std::vector<std::string> allow;
    std::vector<std::string> deny;
    std::optional<std::vector<nlohmann::json>> scope_allow;
    std::optional<std::vector<nlohmann::json>> scope_deny;
};

struct Manifest {
    std::map<std::string, Permission> permissions;
    std::map<std::string, std::vector<std::string>> sets; // "default" included
};

struct Grant {
    bool local = true;
    std::vector<std::string> remote_urls;
    std::vector<std::string> windows;
    std::vector<std::string> webviews;
    bool operator==(const Grant&) const = default;
};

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
        Node root(file.content, file.path, "");
        const std::string key = root.at("key").string();
        for (const auto& [set, members] : catalogue[key].sets) {
            for (const std::string& member : members) {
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
    if (!visited.insert(key + ":" + identifier).second)
        return;
    const Manifest& manifest = catalogue.at(key);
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
    const Permission& permission = manifest.permissions.at(identifier);
    std::string facility = facility_name(key);
    for (const std::string& command : permission.allow)
        add_grant(out.allowed["plugin:" + facility + "|" + command], grant);
    for (const std::string& command : permission.deny)
        add_grant(out.denied["plugin:" + facility + "|" + command], grant);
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

std::string pattern_list(const std::vector<std::string>& sources) {
    std::string code = "{";
    for (const std::string& source : sources)
        code += "compile_pattern(" + literal(source) + "), ";
    return code + "}";
}

std::string json_list(const std::vector<nlohmann::json>& values) {
    std::string code = "{";
    for (const auto& value : values)
        code += "nlohmann::json::parse(" + literal(value.dump()) + "), ";
    return code + "}";
}

std::string emit_grants(const std::string& table,
                        const std::map<std::string, std::vector<Grant>>& grants) {
    std::string code;
    for (const auto& [key, list] : grants) {
        for (const Grant& grant : list) {
            std::string context =
                grant.local
                    ? "hull::GrantContext{true, std::nullopt}"
                    : "hull::GrantContext{false, " +
                          (grant.remote_urls.empty()
                               ? std::string("std::nullopt")
                               : "compile_pattern(" + literal(grant.remote_urls.front()) + ")") +
                          "}";
            code += "    authority." + table + "[" + literal(key) +
                    "].push_back(hull::CommandGrant{" + context + ", " +
                    pattern_list(grant.windows) + ", " + pattern_list(grant.webviews) +
                    ", std::nullopt});\n";
        }
    }
    return code;
}

std::string emit_catalogue(const std::map<std::string, Manifest>& catalogue) {
    std::string code;
    for (const auto& [key, manifest] : catalogue) {
        code += "    {\n        hull::PermissionManifest& manifest = authority.catalogue[" +
                literal(key) + "];\n";
        for (const auto& [identifier, permission] : manifest.permissions) {
            code += "        manifest.permissions.emplace(" + literal(identifier) +
                    ", hull::PermissionEntry{" + literal(identifier) + ", {";
            for (const auto& command : permission.allow)
                code += literal(command) + ", ";
            code += "}, {";
            for (const auto& command : permission.deny)
                code += literal(command) + ", ";
            code += "}, std::nullopt, ";
            code += permission.scope_allow
                        ? "std::vector<nlohmann::json>" + json_list(*permission.scope_allow)
                        : "std::nullopt";
            code += ", ";
            code += permission.scope_deny
                        ? "std::vector<nlohmann::json>" + json_list(*permission.scope_deny)
                        : "std::nullopt";
            code += ", std::nullopt, std::nullopt});\n";
        }
        for (const auto& [name, members] : manifest.sets) {
            std::string group = "hull::PermissionGroup{" + literal(name) + ", \"\", {";
            for (const auto& member : members)
                group += literal(member) + ", ";
            group += "}}";
            if (name == "default")
                code += "        manifest.default_set = " + group + ";\n";
            else
                code += "        manifest.sets.emplace(" + literal(name) + ", " + group + ");\n";
        }
        code += "    }\n";
    }
    return code;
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
        validate_patterns(root.find("windows").value_or(root), grant.windows);
        validate_patterns(root.find("webviews").value_or(root), grant.webviews);
        if (auto local = root.find("local"))
            grant.local = local->boolean();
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
            auto colon = text.rfind(':');
            std::string key = colon == std::string::npos ? text : text.substr(0, colon);
            std::string identifier = colon == std::string::npos ? "" : text.substr(colon + 1);
            auto found = catalogue.find(key);
            if (found == catalogue.end() || (!found->second.permissions.contains(identifier) &&
                                             !found->second.sets.contains(identifier)))
                reference.fail("`" + text + "` names no permission or set");
            for (const Grant& context : contexts) {
                std::set<std::string> visited;
                reach(catalogue, key, identifier, context, expansion, visited);
            }
        }
    }

    std::string code = emit_catalogue(catalogue);
    code += emit_grants("allowed", expansion.allowed);
    code += emit_grants("denied", expansion.denied);
    for (const auto& [facility, scope] : expansion.scopes)
        code += "    authority.facility_scopes.emplace(" + literal(facility) +
                ", hull::ScopeEntries{" + json_list(scope.first) + ", " + json_list(scope.second) +
                "});\n";
    code += std::string("    authority.app_manifest_present = ") +
            (catalogue.contains("__app-acl__") ? "true" : "false") + ";\n";
    return code;
}

} // namespace contextgen
