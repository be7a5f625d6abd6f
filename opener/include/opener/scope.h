#pragma once

#include "hull/permission_gate.h"
#include "hull/result.h"

#include <optional>
#include <string>

namespace opener {

// Which program may open an entry's targets: only the system's default handler, any or none,
// or one named program.
struct AppSelector {
    enum class Kind { default_handler, any, none, named } kind = Kind::default_handler;
    std::string program; // the name, for `named`
};

bool accepts(const AppSelector& selector, const std::optional<std::string>& program);

// One entry of the opener's scope: a pattern over a whole URL ({"url": ...}) or a whole path
// ({"path": ...}); "*" matches any run of characters, "/" included, case-sensitively.
struct ScopeEntry {
    enum class Target { url, path } target;
    std::string pattern;
    AppSelector app;
    static hull::Result<ScopeEntry> from_json(const nlohmann::json& value);
};

// Deny entries first, then allow entries, each kind of target against its own entries; the
// refusal names the target and the program. Only a well-formed target is matched at all: one
// absolute address without control characters, or an absolute path without NUL and without
// ".." components; a program name must be free of control characters. Whatever passes is
// exactly what is launched.
hull::Status check_url(const hull::Scope<ScopeEntry>& scope, const std::string& url,
                       const std::optional<std::string>& program);
hull::Status check_path(const hull::Scope<ScopeEntry>& scope, const std::string& path,
                        const std::optional<std::string>& program);

} // namespace opener
