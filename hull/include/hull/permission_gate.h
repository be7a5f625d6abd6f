#pragma once

#include "hull/permissions.h"
#include "hull/result.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace hull {

template <class Entry> struct Scope {
    std::vector<Entry> allow;
    std::vector<Entry> deny;
};

// The platform's hold on the permission data: one lock, taken only for the lookups of a call.
class PermissionGate {
  public:
    explicit PermissionGate(PermissionAuthority authority) : authority_(std::move(authority)) {}

    struct Decision {
        bool allowed = false;
        std::vector<CommandGrant> grants; // copied out, in stored order
        bool app_manifest_present = false;
    };

    Decision check(std::string_view command_key, std::string_view window, std::string_view webview,
                   const Origin& origin) const;

    // A facility's scope (or the application's, under `app_acl_key`) converted into the
    // facility's entry type, which provides `static Result<Entry> from_json(const json&)`.
    // Converted once per entry type and key, then served from the cache.
    template <class Entry>
    Result<std::shared_ptr<const Scope<Entry>>> facility_scope(std::string_view facility) const;

  private:
    PermissionAuthority authority_;
    mutable std::mutex lock_;
    mutable std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> cache_;
};

template <class Entry>
Result<std::shared_ptr<const Scope<Entry>>>
PermissionGate::facility_scope(std::string_view facility) const {
    std::lock_guard guard(lock_);
    auto cache_key = std::make_pair(std::type_index(typeid(Entry)), std::string(facility));
    if (auto cached = cache_.find(cache_key); cached != cache_.end())
        return std::static_pointer_cast<const Scope<Entry>>(cached->second);

    auto scope = std::make_shared<Scope<Entry>>();
    if (auto found = authority_.facility_scopes.find(facility);
        found != authority_.facility_scopes.end()) {
        for (auto [from, to] : {std::pair{&found->second.allow, &scope->allow},
                                std::pair{&found->second.deny, &scope->deny}}) {
            for (const auto& value : *from) {
                auto entry = Entry::from_json(value);
                if (!entry)
                    return Error{"error deserializing scope: " + entry.error()};
                to->push_back(std::move(*entry));
            }
        }
    }
    cache_.emplace(cache_key, scope);
    return std::shared_ptr<const Scope<Entry>>(scope);
}

} // namespace hull
