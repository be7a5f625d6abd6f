/*
 * Tracks resources by numeric id, each tagged with the web view that made it, and keeps a count
 * and byte total per web view to cap what one view may hold. A per-view generation ties callers to
 * one life of a page: owner() captures the current generation, forget_webview() bumps it, and
 * add() refuses an owner whose generation no longer matches. Every public method takes lock_.
 * close() and forget_webview() move the shared pointers they drop into locals declared before the
 * guard, so those resources are let go only after the lock is released.
 */
#include "hull/resource_table.h"

#include <vector>

namespace hull {

// A web view that was never forgotten has generation 0, so owners taken before its first
// forget_webview() still match.
ResourceTable::Owner ResourceTable::owner(std::string_view webview) const {
    std::lock_guard guard(lock_);
    auto found = generations_.find(webview);
    return Owner{std::string(webview), found == generations_.end() ? 0 : found->second};
}

Result<ResourceId> ResourceTable::add(const Owner& owner, std::shared_ptr<Resource> resource) {
    std::lock_guard guard(lock_);
    auto found = generations_.find(owner.webview);
    // Example: owner() returns generation 0, then forget_webview() raises the stored value to 1,
    // so an add() with that owner fails here.
    if ((found == generations_.end() ? 0 : found->second) != owner.generation)
        return Error{"the page that asked for " + std::string(resource->kind_name()) + " has gone"};
    // operator[] creates a zero holding on a view's first add, so the checks below start from
    // nothing.
    Holding& held = holdings_[owner.webview];
    if (held.count >= max_resources_per_webview)
        return Error{"a web view holds at most " + std::to_string(max_resources_per_webview) +
                     " resources: close some before making more"};
    // Written as a subtraction so that a huge held_bytes cannot wrap a sum; with a limit of 100
    // and 60 held, a 40-byte resource passes and a 41-byte one fails.
    if (resource->held_bytes() > max_resource_bytes_per_webview - held.bytes)
        return Error{"a web view's resources hold at most " +
                     std::to_string(max_resource_bytes_per_webview) +
                     " bytes: close some before making more"};
    ++held.count;
    held.bytes += resource->held_bytes();
    // Ids start at 1 and only grow, so a closed id is not handed out again by this table.
    ResourceId id = ++last_id_;
    entries_.emplace(id, Entry{owner.webview, std::move(resource)});
    return id;
}

// Called from close() with lock_ held; undoes the count and bytes that add() charged for this
// entry.
void ResourceTable::release(const Entry& entry) {
    auto held = holdings_.find(entry.webview);
    if (held == holdings_.end())
        return;
    --held->second.count;
    held->second.bytes -= entry.resource->held_bytes();
}

Result<std::shared_ptr<Resource>> ResourceTable::find(std::string_view webview,
                                                      ResourceId id) const {
    std::lock_guard guard(lock_);
    auto found = entries_.find(id);
    // Another web view's resource is named as if it did not exist: its ids tell nothing.
    if (found == entries_.end() || found->second.webview != webview)
        return Error{"resource " + std::to_string(id) + " not found"};
    // The caller gets shared ownership, so the resource stays alive while in use even if another
    // thread closes it.
    return found->second.resource;
}

Status ResourceTable::close(std::string_view webview, ResourceId id) {
    // Declared before the guard, so it is destroyed after the guard unlocks.
    std::shared_ptr<Resource> closed; // released after the lock
    std::lock_guard guard(lock_);
    auto found = entries_.find(id);
    if (found == entries_.end() || found->second.webview != webview)
        return Error{"resource " + std::to_string(id) + " not found"};
    release(found->second);
    closed = std::move(found->second.resource);
    entries_.erase(found);
    return success();
}

void ResourceTable::forget_webview(std::string_view webview) {
    std::vector<std::shared_ptr<Resource>> freed; // released after the lock
    std::lock_guard guard(lock_);
    // A view never seen still gets a generation entry, so owners captured earlier at generation 0
    // are refused from now on.
    auto generation = generations_.find(webview);
    if (generation == generations_.end())
        generation = generations_.emplace(std::string(webview), 0).first;
    ++generation->second;
    if (auto held = holdings_.find(webview); held != holdings_.end())
        holdings_.erase(held);
    // erase returns the next iterator, which is why the loop only advances in the else branch.
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        if (entry->second.webview == webview) {
            freed.push_back(std::move(entry->second.resource));
            entry = entries_.erase(entry);
        } else {
            ++entry;
        }
    }
}

std::size_t ResourceTable::size() const {
    std::lock_guard guard(lock_);
    return entries_.size();
}

} // namespace hull
