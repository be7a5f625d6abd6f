/*
 * Decides whether a path a page gives lies within the files and folders granted to a window, and
 * stores those grants. `place_in_scope` refuses relative paths and any `..` segment, normalizes
 * the rest, and maps it onto the first grant it falls under as a base folder plus the names below
 * it. `ChosenPaths` keeps its grants per window under a mutex: the dialog facility appends to it
 * and callers copy a window's grants out.
 */
#include "file_scope.h"

#include <algorithm>
#include <cctype>

namespace hull {
namespace {

bool is_separator(paths::Style style, char c) {
    return c == '/' || (style == paths::Style::windows && c == '\\');
}

// Names on Windows compare without regard to ASCII case, as its file systems do by default.
bool same_text(paths::Style style, std::string_view a, std::string_view b) {
    if (style == paths::Style::posix)
        return a == b;
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Tests every segment between separators, including the last one: "/a/../b" and "/a/.." climb,
// while "/a/..b" does not.
bool climbs(paths::Style style, std::string_view path) {
    std::size_t start = 0;
    for (std::size_t at = 0; at <= path.size(); ++at) {
        if (at < path.size() && !is_separator(style, path[at]))
            continue;
        if (path.substr(start, at - start) == "..")
            return true;
        start = at + 1;
    }
    return false;
}

// Splitting drops empty segments, so on Windows "\x//y\" gives {"x", "y"} and an empty text gives
// no names.
std::vector<std::string> names_in(paths::Style style, std::string_view relative) {
    std::vector<std::string> names;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= relative.size(); ++at) {
        if (at < relative.size() && !is_separator(style, relative[at]))
            continue;
        if (at > start)
            names.emplace_back(relative.substr(start, at - start));
        start = at + 1;
    }
    return names;
}

// What follows `folder` in `path` when `path` is the folder or lies below it.
std::optional<std::string_view> below(paths::Style style, std::string_view path,
                                      std::string_view folder) {
    // On Windows the prefix compares without regard to case, so "C:\Data\a.txt" lies below
    // "c:\data" with the rest "\a.txt".
    if (path.size() < folder.size() || !same_text(style, path.substr(0, folder.size()), folder))
        return std::nullopt;
    std::string_view rest = path.substr(folder.size());
    // A root ("/", "C:\") ends with its separator; any other folder is followed by one.
    bool folder_ends_in_separator = !folder.empty() && is_separator(style, folder.back());
    // The rest must begin at a separator: "/database" is not below "/data", because its rest
    // "base" does not start with one.
    if (!rest.empty() && !folder_ends_in_separator && !is_separator(style, rest.front()))
        return std::nullopt;
    return rest;
}

} // namespace

Result<platform::Beneath> place_in_scope(paths::Style style, std::string_view path,
                                         std::span<const FileGrant> grants) {
    std::string shown = "`" + std::string(path) + "`";
    if (!paths::is_absolute(style, path))
        return Error{shown + " is not an absolute path"};
    if (climbs(style, path))
        return Error{shown + " climbs with `..`, which file access does not follow"};
    std::string normal = paths::normalize(style, path);
    // Grants are tried in the order they were made, and the first one that matches decides.
    for (const FileGrant& grant : grants) {
        auto rest = below(style, normal, grant.path);
        if (!rest)
            continue;
        // A folder grant covers the folder itself, with no names, and anything below it.
        if (grant.folder)
            return platform::Beneath{grant.path, names_in(style, *rest)};
        // A root is no file, whatever a grant says.
        std::string name = paths::basename(style, grant.path);
        // A file grant matches only its exact path. The grant "/home/u/a.txt" gives {"/home/u",
        // {"a.txt"}}, and a path below a file falls through to the next grant.
        if (rest->empty() && !name.empty())
            return platform::Beneath{paths::dirname(style, grant.path), {std::move(name)}};
    }
    return Error{shown +
                 " is outside the application's data folder and the files and folders chosen "
                 "for this window"};
}

// Grants are appended without a check for duplicates.
void ChosenPaths::grant(std::string_view window, FileGrant grant) {
    std::lock_guard lock(mutex_);
    chosen_.emplace_back(std::string(window), std::move(grant));
}

// Returns copies, so the caller can use them after the lock is released.
std::vector<FileGrant> ChosenPaths::granted_to(std::string_view window) const {
    std::lock_guard lock(mutex_);
    std::vector<FileGrant> granted;
    for (const auto& [owner, grant] : chosen_)
        if (owner == window)
            granted.push_back(grant);
    return granted;
}

} // namespace hull
