/*
 * Resolves the user's standard folders by the XDG rules, reading variables through the given
 * Environment. Base folders take an absolute variable or a fallback under home. Named user folders
 * try their variable, then the last matching line of user-dirs.dirs in the config folder, then a
 * fallback under home. An empty or relative value counts as unset at every step.
 */
#include "xdg_folders.h"

#include <fstream>
#include <string_view>

namespace hull::xdg {
namespace {

using platform::Folder;

// A variable that holds an absolute path; the rules ignore any other value.
std::optional<std::string> absolute(const Environment& environment, const char* name) {
    auto value = environment(name);
    // An empty or relative value, such as "dl", is treated as if the variable were unset.
    if (value && !value->empty() && value->front() == '/')
        return value;
    return std::nullopt;
}

std::string base(const Environment& environment, const char* variable, const std::string& home,
                 const char* fallback) {
    // For example, with XDG_CACHE_HOME unset and home /home/u, the cache base is /home/u/.cache.
    return absolute(environment, variable).value_or(home + "/" + fallback);
}

// One `XDG_<NAME>_DIR="value"` line of user-dirs.dirs, where the value is `$HOME/...` or an
// absolute path in double quotes; none for any other line.
std::optional<std::string> user_dir_entry(std::string_view line, std::string_view name,
                                          const std::string& home) {
    // Leading blanks are skipped; the key must then match exactly, including the opening quote.
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    std::string key = "XDG_" + std::string(name) + "_DIR=\"";
    if (!line.starts_with(key))
        return std::nullopt;
    line.remove_prefix(key.size());
    std::string value;
    bool closed = false;
    // A backslash keeps the next character literally, so an escaped quote does not close the
    // value; anything after the closing quote is ignored.
    for (std::size_t i = 0; i < line.size() && !closed; ++i) {
        if (line[i] == '\\' && i + 1 < line.size())
            value += line[++i];
        else if (line[i] == '"')
            closed = true;
        else
            value += line[i];
    }
    // A value without its closing quote is rejected.
    if (!closed)
        return std::nullopt;
    // Only $HOME as a whole first component is expanded: "$HOME/Downloads" becomes home plus
    // "/Downloads", while "$HOMEX" is rejected.
    if (value == "$HOME" || value.starts_with("$HOME/"))
        return home + value.substr(5);
    if (value.starts_with('/'))
        return value;
    return std::nullopt;
}

// The folder of `name` (DESKTOP, DOWNLOAD, ...): the environment, then user-dirs.dirs (its last
// entry for the name wins, as when the shell reads it), then `fallback` under home.
std::string user_dir(const Environment& environment, const std::string& home, const char* name,
                     const char* fallback) {
    std::string variable = "XDG_" + std::string(name) + "_DIR";
    // An absolute variable wins even when the file names another folder.
    if (auto set = absolute(environment, variable.c_str()))
        return *set;
    std::optional<std::string> found;
    // A missing or unreadable file yields no lines, so the fallback under home is used.
    std::ifstream file(base(environment, "XDG_CONFIG_HOME", home, ".config") + "/user-dirs.dirs");
    for (std::string line; std::getline(file, line);)
        if (auto entry = user_dir_entry(line, name, home))
            found = std::move(entry);
    return found.value_or(home + "/" + fallback);
}

} // namespace

std::optional<std::string> folder(Folder which, const Environment& environment,
                                  const std::string& home) {
    switch (which) {
    case Folder::home:
        return home;
    case Folder::desktop:
        return user_dir(environment, home, "DESKTOP", "Desktop");
    case Folder::document:
        return user_dir(environment, home, "DOCUMENTS", "Documents");
    case Folder::download:
        return user_dir(environment, home, "DOWNLOAD", "Downloads");
    case Folder::picture:
        return user_dir(environment, home, "PICTURES", "Pictures");
    case Folder::audio:
        return user_dir(environment, home, "MUSIC", "Music");
    case Folder::video:
        return user_dir(environment, home, "VIDEOS", "Videos");
    case Folder::public_share:
        return user_dir(environment, home, "PUBLICSHARE", "Public");
    case Folder::templates:
        return user_dir(environment, home, "TEMPLATES", "Templates");
    case Folder::font:
        return base(environment, "XDG_DATA_HOME", home, ".local/share") + "/fonts";
    case Folder::config:
        return base(environment, "XDG_CONFIG_HOME", home, ".config");
    case Folder::data:
    case Folder::local_data:
        return base(environment, "XDG_DATA_HOME", home, ".local/share");
    case Folder::cache:
        return base(environment, "XDG_CACHE_HOME", home, ".cache");
    case Folder::runtime:
        // No fallback here: none when the variable is unset or relative.
        return absolute(environment, "XDG_RUNTIME_DIR");
    case Folder::temp:
        return absolute(environment, "TMPDIR").value_or("/tmp");
    case Folder::executable:
        return base(environment, "XDG_BIN_HOME", home, ".local/bin");
    case Folder::resource:
        // No rule covers this folder, so the answer is none.
        break;
    }
    return std::nullopt;
}

} // namespace hull::xdg
