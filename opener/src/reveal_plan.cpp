/*
 * Turns the paths given for revealing into folder groups. Every path is prepared first, so one bad
 * path fails the request before any grouping. Each then joins its parent folder's group, kept in
 * order of first appearance: /a/x, /b/y, /a/z give /a with x and z, then /b with y. A root fails.
 */
#include "opener/system.h"

#include "path_preparation.h"

#include <algorithm>

namespace opener::system {

hull::Result<std::vector<RevealGroup>> plan_reveal(const std::vector<std::string>& paths) {
    std::vector<std::string> absolute;
    for (const std::string& path : paths) {
        auto prepared = prepare_path(path);
        if (!prepared)
            return hull::Error{prepared.error()};
        absolute.push_back(std::move(*prepared));
    }
    std::vector<RevealGroup> groups;
    for (std::string& path : absolute) {
        auto folder = parent_folder(path);
        if (!folder)
            return hull::Error{"Path doesn't have a parent: " + path};
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const RevealGroup& g) { return g.folder == *folder; });
        if (group == groups.end())
            group = groups.insert(groups.end(), RevealGroup{*folder, {}});
        group->items.push_back(std::move(path));
    }
    return groups;
}

} // namespace opener::system
