// How reveal_item_in_dir reads the page's paths: preparation, parents and grouping. Only the
// file system is read; nothing is shown.
#include "fuzz_input.h"

#include "opener/system.h"
#include "path_preparation.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Up to three paths separated by NULs; missing ones arrive as empty strings.
    auto parts = fuzz::split(data, size, 3);
    std::vector<std::string> paths(parts.begin(), parts.end());
    for (const std::string& path : paths) {
        // A path that preparation refuses is skipped. A prepared path must hold no NUL and be
        // absolute.
        auto prepared = opener::system::prepare_path(path);
        if (!prepared)
            continue;
        fuzz::require(prepared->find('\0') == std::string::npos, "a prepared path holds no NUL");
        fuzz::require(opener::system::is_absolute_path(*prepared), "a prepared path is absolute");
        // A parent, when one is found, must be a leading part of the prepared path.
        if (auto parent = opener::system::parent_folder(*prepared))
            fuzz::require(prepared->starts_with(*parent), "a parent is a prefix of its path");
    }
    // Reveal planning receives all three raw paths, including refused ones; if it succeeds, no
    // group may be empty.
    if (auto groups = opener::system::plan_reveal(paths))
        for (const auto& group : *groups)
            fuzz::require(!group.items.empty(), "every group shows an item");
    return 0;
}
