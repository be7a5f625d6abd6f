#include "opener/scope.h"

#include "hull/args.h"
#include "hull/wildcard.h"

#include <algorithm>

namespace opener {
namespace {

hull::Result<AppSelector> read_selector(const nlohmann::json& object) {
    auto app = object.find("app");
    if (app == object.end())
        return AppSelector{DefaultHandlerOnly{}};
    if (app->is_boolean())
        return AppSelector{app->get<bool>()};
    if (app->is_string())
        return AppSelector{app->get<std::string>()};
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

hull::Status check(const hull::Scope<ScopeEntry>& scope, ScopeEntry::Target target,
                   const std::string& text, const std::optional<std::string>& program,
                   std::string_view kind) {
    if (any_matches(scope.deny, target, text, program) ||
        !any_matches(scope.allow, target, text, program))
        return hull::Error{"Not allowed to open " + std::string(kind) + " " + text +
                           (program ? " with " + *program : std::string())};
    return hull::success();
}

} // namespace

bool accepts(const AppSelector& selector, const std::optional<std::string>& program) {
    if (std::holds_alternative<DefaultHandlerOnly>(selector))
        return !program;
    if (const bool* enabled = std::get_if<bool>(&selector))
        return *enabled;
    return program && *program == std::get<std::string>(selector);
}

hull::Result<ScopeEntry> ScopeEntry::from_json(const nlohmann::json& value) {
    if (!value.is_object())
        return hull::Error{"invalid type: " + hull::args::describe(value) +
                           ", expected a scope entry"};
    auto url = value.find("url");
    auto path = value.find("path");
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
    return check(scope, ScopeEntry::Target::url, url, program, "url");
}

hull::Status check_path(const hull::Scope<ScopeEntry>& scope, const std::string& path,
                        const std::optional<std::string>& program) {
    return check(scope, ScopeEntry::Target::path, path, program, "path");
}

} // namespace opener
