/*
 * Reads the opener's scope entries from JSON and decides whether a URL or a path may be opened
 * with a given program. A target passes only when it is well formed and its program holds no
 * control characters. In addition, no deny entry may match it, and some allow entry of the same
 * target kind must match both pattern and program. Every refusal gives the same message.
 */
#include "opener/scope.h"

#include "path_preparation.h"

#include "hull/args.h"
#include "hull/url.h"
#include "hull/wildcard.h"

#include <algorithm>

namespace opener {
namespace {

// With no "app" field, only the default handler is allowed. true allows any program, false none,
// and a string only that program.
hull::Result<AppSelector> read_selector(const nlohmann::json& object) {
    auto app = object.find("app");
    if (app == object.end())
        return AppSelector{AppSelector::Kind::default_handler, {}};
    if (app->is_boolean())
        return AppSelector{app->get<bool>() ? AppSelector::Kind::any : AppSelector::Kind::none, {}};
    if (app->is_string())
        return AppSelector{AppSelector::Kind::named, app->get<std::string>()};
    return hull::Error{"invalid type: " + hull::args::describe(*app) +
                       ", expected a boolean or a program name"};
}

bool any_matches(const std::vector<ScopeEntry>& entries, ScopeEntry::Target target,
                 const std::string& text, const std::optional<std::string>& program) {
    return std::any_of(entries.begin(), entries.end(), [&](const ScopeEntry& entry) {
        return entry.target == target && hull::star_match(entry.pattern, text) &&
               accepts(entry.app, program);
    });
}

// C0 controls, DEL, and the C1 controls as UTF-8 writes them (0xC2 0x80 to 0xC2 0x9F).
bool holds_control_character(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f)
            return true;
        // A 0xC2 lead byte followed by 0x80 to 0x9F is a C1 control: 0xC2 0x85 is caught, but 0xC2
        // 0xA0 is not.
        if (c == 0xc2 && i + 1 < text.size() &&
            (static_cast<unsigned char>(text[i + 1]) & 0xe0) == 0x80)
            return true;
    }
    return false;
}

// A wildcard would match a second text after a line break, and the system would cut the text
// it launches at a NUL: only one well-formed absolute address is matched at all.
bool well_formed_url(const std::string& url) {
    return !holds_control_character(url) && hull::Url::parse(url);
}

// A pattern over paths says nothing once ".." may climb out of it, and the system would cut
// the path at a NUL; relative paths would mean whatever the working folder is.
bool well_formed_path(const std::string& path) {
    if (path.find('\0') != std::string::npos || !system::is_absolute_path(path))
        return false;
    std::size_t start = 0;
    // The loop runs while start is at most the size, so it visits every component, including the
    // empty one after a trailing separator. Only a component that is exactly ".." fails: "/a/../b"
    // is refused, but "/a/..b" passes.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of(system::path_separators, start);
        if (end == std::string::npos)
            end = path.size();
        if (std::string_view(path).substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

hull::Status check(const hull::Scope<ScopeEntry>& scope, ScopeEntry::Target target,
                   const std::string& text, const std::optional<std::string>& program,
                   std::string_view kind, bool well_formed) {
    bool program_well_formed = !program || !holds_control_character(*program);
    // Deny entries are checked before allow entries, so a deny wins even where an allow also
    // matches. A malformed target or program is refused without any matching.
    if (!well_formed || !program_well_formed || any_matches(scope.deny, target, text, program) ||
        !any_matches(scope.allow, target, text, program))
        return hull::Error{"Not allowed to open " + std::string(kind) + " " + text +
                           (program ? " with " + *program : std::string())};
    return hull::success();
}

} // namespace

// A default-handler entry accepts only a request that names no program. A named entry needs
// exactly the same name, compared case-sensitively.
bool accepts(const AppSelector& selector, const std::optional<std::string>& program) {
    switch (selector.kind) {
    case AppSelector::Kind::default_handler:
        return !program;
    case AppSelector::Kind::any:
        return true;
    case AppSelector::Kind::none:
        return false;
    case AppSelector::Kind::named:
        return program && *program == selector.program;
    }
    // Reached only for a kind outside the enum's values, which is refused.
    return false;
}

hull::Result<ScopeEntry> ScopeEntry::from_json(const nlohmann::json& value) {
    if (!value.is_object())
        return hull::Error{"invalid type: " + hull::args::describe(value) +
                           ", expected a scope entry"};
    auto url = value.find("url");
    auto path = value.find("path");
    // An entry with both fields or with neither is refused, so each entry has exactly one kind of
    // target.
    if ((url == value.end()) == (path == value.end()))
        return hull::Error{"a scope entry needs exactly one of the fields `url` and `path`"};
    auto target = url != value.end() ? url : path;
    if (!target->is_string())
        return hull::Error{"invalid type: " + hull::args::describe(*target) +
                           ", expected a string"};
    auto selector = read_selector(value);
    if (!selector)
        return hull::Error{selector.error()};
    return ScopeEntry{url != value.end() ? Target::url : Target::path, target->get<std::string>(),
                      std::move(*selector)};
}

hull::Status check_url(const hull::Scope<ScopeEntry>& scope, const std::string& url,
                       const std::optional<std::string>& program) {
    return check(scope, ScopeEntry::Target::url, url, program, "url", well_formed_url(url));
}

hull::Status check_path(const hull::Scope<ScopeEntry>& scope, const std::string& path,
                        const std::optional<std::string>& program) {
    return check(scope, ScopeEntry::Target::path, path, program, "path", well_formed_path(path));
}

} // namespace opener
