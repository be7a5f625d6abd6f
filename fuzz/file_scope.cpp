// The files facility's path scope, under both systems' rules: whatever the grants and the path,
// a path placed in the scope lies, name by name, below a grant.
#include "fuzz_input.h"

#include "facilities/file_scope.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

using hull::paths::Style;

// Windows paths compare without regard to case, so both sides are lowercased before comparing; for
// example `C:\Data` and `c:\data` fold to the same text, while POSIX keeps case.
std::string folded(Style style, std::string text) {
    if (style == Style::windows)
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Grants, one a line: `d` and a folder, or `f` and a file; each normalized as the platform
// makes them.
std::vector<hull::FileGrant> grants_from(Style style, std::string_view text) {
    // Lines shorter than two characters, or whose text after the first character is not absolute
    // under this style, are skipped rather than refused. A first character of `d` makes a folder
    // grant; any other character makes a file grant.
    std::vector<hull::FileGrant> grants;
    while (!text.empty()) {
        auto cut = text.find('\n');
        std::string_view line = text.substr(0, cut);
        // The last line may have no newline; `npos` then empties the text and ends the loop.
        text = cut == std::string_view::npos ? std::string_view{} : text.substr(cut + 1);
        if (line.size() < 2 || !hull::paths::is_absolute(style, line.substr(1)))
            continue;
        grants.push_back({hull::paths::normalize(style, line.substr(1)), line[0] == 'd'});
    }
    return grants;
}

void check(Style style, std::string_view path, const std::vector<hull::FileGrant>& grants) {
    auto placed = hull::place_in_scope(style, path, grants);
    // A refusal must quote the path it refused, whatever the reason.
    if (!placed) {
        fuzz::require(placed.error().find(std::string(path)) != std::string::npos,
                      "a refusal names the path");
        return;
    }
    fuzz::require(hull::paths::is_absolute(style, path), "a placed path is absolute");
    // Each name must be a single plain component: not empty, not `.` or `..`, and holding no
    // separator (`/`, and also `\` under Windows rules).
    for (const std::string& name : placed->names) {
        fuzz::require(!name.empty() && name != "." && name != "..", "no name is empty or a dot");
        fuzz::require(name.find('/') == std::string::npos &&
                          (style == Style::posix || name.find('\\') == std::string::npos),
                      "no name holds a separator");
    }
    // A folder grant must equal the placed folder exactly; a file grant must equal the folder
    // joined with the first name. These comparisons are exact, without case folding.
    bool from_grant = std::any_of(grants.begin(), grants.end(), [&](const hull::FileGrant& g) {
        return g.folder
                   ? g.path == placed->folder
                   : g.path ==
                         hull::paths::join(style, {placed->folder, placed->names.empty()
                                                                       ? std::string()
                                                                       : placed->names.front()});
    });
    fuzz::require(from_grant, "the folder is a granted folder, or a granted file's");
    std::vector<std::string> parts{placed->folder};
    parts.insert(parts.end(), placed->names.begin(), placed->names.end());
    // Joining the folder and the names back together must give the normalized path, compared after
    // folding so that Windows case differences do not count.
    fuzz::require(folded(style, hull::paths::join(style, parts)) ==
                      folded(style, hull::paths::normalize(style, path)),
                  "the folder and the names are the path");
}

} // namespace

// The input: grants, a NUL, the path.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parts = fuzz::split(data, size, 2);
    // The same grants and path are checked under both systems' rules.
    for (Style style : {Style::posix, Style::windows})
        check(style, parts[1], grants_from(style, parts[0]));
    return 0;
}
