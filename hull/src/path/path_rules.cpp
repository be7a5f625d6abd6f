/*
 * Implements POSIX-style and Windows-style path operations on strings, without touching the file
 * system. Each public operation parses a path into a root (written back as is), a drive on
 * Windows, and its nonempty components. It then works on the components and writes them back with
 * format. Windows style accepts both slash kinds as separators and recognises `C:`, `C:\` and
 * `\\server\share` roots.
 */
#include "hull/path_rules.h"

namespace hull::paths {
namespace {

bool is_separator(Style style, char c) {
    return c == '/' || (style == Style::windows && c == '\\');
}

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A path taken apart: its root as it is written back, and its components as written (without
// empty ones).
struct Parsed {
    std::string root;
    bool rooted = false; // the root ends in a separator: `..` stops there
    std::string drive;   // on Windows: `C:` or `\\server\share`
    std::vector<std::string_view> components;
};

// The first run of non-separators from `at`, and where it ends.
std::string_view component_at(Style style, std::string_view path, std::size_t at) {
    std::size_t end = at;
    while (end < path.size() && !is_separator(style, path[end]))
        ++end;
    return path.substr(at, end - at);
}

std::size_t skip_separators(Style style, std::string_view path, std::size_t at) {
    while (at < path.size() && is_separator(style, path[at]))
        ++at;
    return at;
}

// Splits the root off a Windows path; returns where the components begin.
std::size_t windows_root(std::string_view path, Parsed& parsed) {
    const Style style = Style::windows;
    // A UNC root needs both a server and a share. `\\server` alone or a bare `\\` falls through
    // and is taken as a plain rooted path with `\` as its root.
    if (path.size() >= 2 && is_separator(style, path[0]) && is_separator(style, path[1])) {
        std::string_view server = component_at(style, path, 2);
        std::size_t share_at = skip_separators(style, path, 2 + server.size());
        std::string_view share = component_at(style, path, share_at);
        if (!server.empty() && !share.empty()) {
            // Separators are rewritten as backslashes, so `//srv/share/x` gives drive
            // `\\srv\share` and root `\\srv\share\`.
            parsed.drive = "\\\\" + std::string(server) + "\\" + std::string(share);
            parsed.root = parsed.drive + "\\";
            parsed.rooted = true;
            return share_at + share.size();
        }
    } else if (path.size() >= 2 && is_letter(path[0]) && path[1] == ':') {
        parsed.drive = std::string(path.substr(0, 2));
        // `C:foo` is relative to the current folder on drive C. Its root is `C:` without a
        // separator and it is not rooted, so a `..` may still be kept.
        parsed.rooted = path.size() > 2 && is_separator(style, path[2]);
        parsed.root = parsed.rooted ? parsed.drive + "\\" : parsed.drive;
        return 2;
    }
    if (!path.empty() && is_separator(style, path[0])) {
        parsed.root = "\\";
        parsed.rooted = true;
    }
    return 0;
}

Parsed parse(Style style, std::string_view path) {
    Parsed parsed;
    std::size_t at = 0;
    if (style == Style::windows) {
        at = windows_root(path, parsed);
    } else if (!path.empty() && path[0] == '/') {
        parsed.root = "/";
        parsed.rooted = true;
    }
    // Runs of separators count as one and empty components are never stored, so `a//b/` yields `a`
    // and `b`.
    for (at = skip_separators(style, path, at); at < path.size();
         at = skip_separators(style, path, at)) {
        std::string_view component = component_at(style, path, at);
        parsed.components.push_back(component);
        at += component.size();
    }
    return parsed;
}

std::string format(Style style, const std::string& root,
                   const std::vector<std::string_view>& components) {
    std::string text = root;
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i > 0)
            text += separator(style);
        text += components[i];
    }
    // An empty result, such as from normalizing `a/..`, is written as `.`.
    return text.empty() ? "." : text;
}

// Drive letters and UNC names compare without regard to ASCII case.
bool same_drive(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

} // namespace

Style native_style() {
#ifdef _WIN32
    return Style::windows;
#else
    return Style::posix;
#endif
}

char separator(Style style) {
    return style == Style::windows ? '\\' : '/';
}

char delimiter(Style style) {
    return style == Style::windows ? ';' : ':';
}

std::string normalize(Style style, std::string_view path) {
    Parsed parsed = parse(style, path);
    std::vector<std::string_view> kept;
    for (std::string_view component : parsed.components) {
        // A `..` removes the previous kept component unless that is itself `..`. With nothing to
        // remove, it is kept in a relative path and dropped at a root, so `a/../../b` gives `../b`
        // while `/../b` gives `/b`.
        if (component == ".")
            continue;
        if (component != "..")
            kept.push_back(component);
        else if (!kept.empty() && kept.back() != "..")
            kept.pop_back();
        else if (!parsed.rooted)
            kept.push_back(component);
    }
    return format(style, parsed.root, kept);
}

std::string join(Style style, const std::vector<std::string>& parts) {
    std::string joined;
    for (const std::string& part : parts) {
        if (part.empty())
            continue;
        if (!joined.empty())
            joined += separator(style);
        joined += part;
    }
    // Empty parts are skipped and the joined text is normalized, so joining "a", "" and "../b"
    // gives `b`.
    return normalize(style, joined);
}

std::string resolve(Style style, const std::vector<std::string>& parts, std::string_view current) {
    std::string result(current);
    for (const std::string& part : parts) {
        if (part.empty())
            continue;
        Parsed parsed = parse(style, part);
        // Later parts override earlier ones: an absolute part replaces the result. On Windows, a
        // part like `\x` keeps the current drive, so `C:\a` becomes `C:\x`. A part like `D:x`
        // continues the result only when the result is already on D:, and otherwise starts at
        // `D:\`.
        if (is_absolute(style, part)) {
            result = part;
        } else if (style == Style::windows && parsed.rooted) {
            result = parse(style, result).drive + part;
        } else if (style == Style::windows && !parsed.drive.empty()) {
            std::string rest = part.substr(parsed.drive.size());
            result = same_drive(parsed.drive, parse(style, result).drive)
                         ? result + separator(style) + rest
                         : parsed.drive + separator(style) + rest;
        } else {
            result += separator(style);
            result += part;
        }
    }
    return normalize(style, result);
}

std::string dirname(Style style, std::string_view path) {
    Parsed parsed = parse(style, path);
    if (parsed.components.empty())
        return parsed.root.empty() ? "." : parsed.root;
    parsed.components.pop_back();
    return format(style, parsed.root, parsed.components);
}

std::string basename(Style style, std::string_view path, std::optional<std::string_view> ext) {
    Parsed parsed = parse(style, path);
    if (parsed.components.empty())
        return "";
    std::string_view name = parsed.components.back();
    // The suffix is removed only when something is left, so the basename of `x.js` with ext `x.js`
    // stays `x.js`.
    if (ext && name.size() > ext->size() && name.ends_with(*ext))
        name.remove_suffix(ext->size());
    return std::string(name);
}

std::string extname(Style style, std::string_view path) {
    std::string name = basename(style, path);
    auto dot = name.rfind('.');
    // A dot at the very start does not begin an extension: `.bashrc` gives empty, `a.tar.gz` gives
    // `.gz`, and `a.` gives `.`.
    if (dot == std::string::npos || dot == 0 || name == "..")
        return "";
    return name.substr(dot);
}

bool is_absolute(Style style, std::string_view path) {
    if (style == Style::posix)
        return !path.empty() && path[0] == '/';
    Parsed parsed = parse(style, path);
    // On Windows, only a root with both a drive and a separator is absolute. `\x` and `C:x` are
    // not, and resolve handles them separately.
    return parsed.rooted && !parsed.drive.empty();
}

bool has_root(Style style, std::string_view path) {
    return !parse(style, path).root.empty();
}

bool climbs_out(Style style, std::string_view path) {
    std::string normalized = normalize(style, path);
    // Only a leading `..` component counts, so `..foo` does not climb out but `a/../../b` does.
    return normalized == ".." || normalized.starts_with(std::string("..") + separator(style));
}

} // namespace hull::paths
