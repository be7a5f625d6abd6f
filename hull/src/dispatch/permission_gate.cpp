/*
 * Decides whether a command may run for a given window, web view and origin, holding lock_ for the
 * whole check so it reads authority_ in one consistent state. Deny entries are checked first; then
 * every allowed grant whose origin context and window or web view pattern match is collected, and
 * the call is allowed only when at least one grant matched.
 */
#include "hull/permission_gate.h"

#include <algorithm>

namespace hull {

bool GrantContext::matches(const Origin& origin) const {
    // A local grant matches only a local origin and a remote grant only a remote one; a remote
    // grant with no URL pattern matches nothing.
    if (local || origin.local)
        return local && origin.local;
    return remote_urls && remote_urls->matches(origin.url);
}

PermissionGate::Decision PermissionGate::check(std::string_view command_key,
                                               std::string_view window, std::string_view webview,
                                               const Origin& origin) const {
    std::lock_guard guard(lock_);
    Decision decision;
    decision.app_manifest_present = authority_.app_manifest_present;

    // One matching deny entry refuses the call outright, whatever allow entries exist; the
    // decision returned keeps no grants.
    if (auto denied = authority_.denied.find(command_key); denied != authority_.denied.end()) {
        if (std::any_of(denied->second.begin(), denied->second.end(),
                        [&](const CommandGrant& grant) { return grant.context.matches(origin); }))
            return decision;
    }
    auto allowed = authority_.allowed.find(command_key);
    if (allowed == authority_.allowed.end())
        return decision;

    auto any_matches = [](const std::vector<WildcardPattern>& patterns, std::string_view label) {
        return std::any_of(patterns.begin(), patterns.end(),
                           [&](const WildcardPattern& pattern) { return pattern.matches(label); });
    };
    for (const CommandGrant& grant : allowed->second) {
        // Either label suffices: a grant whose windows match "main" admits any web view of that
        // window, even with no web view patterns.
        if (grant.context.matches(origin) &&
            (any_matches(grant.webviews, webview) || any_matches(grant.windows, window)))
            decision.grants.push_back(grant);
    }
    decision.allowed = !decision.grants.empty();
    return decision;
}

} // namespace hull
