#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Lexical path operations under the rules of one system: nothing here reads the file system, so
// `..` is taken away with the component before it, and symbolic links are not followed. Both
// rule sets are available on every system, so that each can be tested anywhere.
//
// POSIX: `/` separates and roots a path. Windows: `\` and `/` both separate (results use `\`);
// a root is a drive (`C:\`, or `C:` alone for the drive's current folder), a shared folder
// (`\\server\share\`, which also covers `\\?\C:\` and `\\.\device\`), or a lone `\` (the root
// of the current drive).
namespace hull::paths {

enum class Style { posix, windows };

// The rules of the system this program was built for.
Style native_style();

char separator(Style style);
// What separates paths in a list such as PATH.
char delimiter(Style style);

// The path with separators collapsed, `.` removed, `..` applied to the component before it
// (never above a root), and no trailing separator; "." for an empty relative path.
std::string normalize(Style style, std::string_view path);

// The parts joined by one separator, then normalized; "." for no parts.
std::string join(Style style, const std::vector<std::string>& parts);

// The absolute path that the parts name when applied in order to `current` (an absolute
// folder): an absolute part starts again, a relative one continues. On Windows a part rooted
// at `\` keeps the current drive, and `D:x` continues from the current folder only when it is
// on drive D (otherwise from `D:\`).
std::string resolve(Style style, const std::vector<std::string>& parts, std::string_view current);

// The path without its last component: "." when nothing is left of a relative path, the root
// when nothing is left of a rooted one.
std::string dirname(Style style, std::string_view path);

// The last component; "" for a root. When the name ends with `ext` and is longer than it,
// without that ending.
std::string basename(Style style, std::string_view path,
                     std::optional<std::string_view> ext = std::nullopt);

// The last component's extension from its last dot, dot included; "" when it has none (a name
// that starts with its only dot, such as ".profile", has none).
std::string extname(Style style, std::string_view path);

// Whether the path names the same place whatever the current folder (and, on Windows, the
// current drive) is.
bool is_absolute(Style style, std::string_view path);

// Whether the path has a root of any kind: besides an absolute path, on Windows one rooted at the
// current drive (`\x`) or naming a drive (`C:x`).
bool has_root(Style style, std::string_view path);

// Whether the normalized path begins by leaving the folder it is relative to.
bool climbs_out(Style style, std::string_view path);

} // namespace hull::paths
