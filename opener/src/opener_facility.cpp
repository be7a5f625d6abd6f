/*
 * Builds the opener facility: three page commands, each pairing a reader that checks the payload's
 * fields with a handler that acts on them. open_url and open_path read a target and an optional
 * program. They test both against the scope granted to "opener", and only then call system::open.
 * reveal_item_in_dir asks the system to group its paths by folder and reveal them. The facility
 * also gives pages the link-click script.
 */
#include "opener/facility.h"

#include "opener/scope.h"
#include "opener/scripts.h"
#include "opener/system.h"

#include "hull/args.h"

namespace opener {
namespace {

using hull::args::Key;

// Success answers JSON null, and a failure carries its error text.
hull::Answer answer(const hull::Status& status) {
    if (!status)
        return hull::Error{status.error()};
    return nlohmann::json(nullptr);
}

// What to open, and with which program when the page names one.
struct OpenArgs {
    std::string target;
    std::optional<std::string> program;
};

// The target's field name is a template parameter, so one reader serves both open commands. A
// missing "with" field means no program, and a bad target or program returns the error that
// hull::args gives.
template <const char* target_key>
hull::Result<OpenArgs> read_open(const hull::Payload& payload, std::string_view command) {
    auto target = hull::args::string(payload, Key{command, target_key}, "a string");
    if (!target)
        return hull::Error{target.error()};
    auto program = hull::args::optional_string(payload, Key{command, "with"}, "a string");
    if (!program)
        return hull::Error{program.error()};
    return OpenArgs{std::string(*target), std::move(*program)};
}

using ScopeCheck = hull::Status (*)(const hull::Scope<ScopeEntry>&, const std::string&,
                                    const std::optional<std::string>&);

// Tests the target and the program against the opener's scope, then opens.
template <ScopeCheck check> hull::Answer open_in_scope(const OpenArgs& args, hull::Call& call) {
    // The scope is fetched on every call, and a failure to read it refuses the command.
    auto scope = call.platform.permissions().facility_scope<ScopeEntry>("opener");
    if (!scope)
        return hull::Error{scope.error()};
    if (auto allowed = check(**scope, args.target, args.program); !allowed)
        return hull::Error{allowed.error()};
    return answer(system::open(args.target, args.program));
}

struct RevealArgs {
    std::vector<std::string> paths;
};

hull::Result<RevealArgs> read_reveal(const hull::Payload& payload, std::string_view command) {
    auto paths =
        hull::args::string_list(payload, Key{command, "paths"}, "a sequence", "path string");
    if (!paths)
        return hull::Error{paths.error()};
    return RevealArgs{std::move(*paths)};
}

hull::Answer reveal_item_in_dir(const RevealArgs& args, hull::Call&) {
    // An empty list answers null without touching the file system.
    if (args.paths.empty())
        return nlohmann::json(nullptr);
    auto groups = system::plan_reveal(args.paths);
    if (!groups)
        return hull::Error{groups.error()};
    return answer(system::reveal(*groups));
}

// These are named arrays rather than string literals, because a const char* template argument must
// point to an object with linkage.
constexpr char url_key[] = "url";
constexpr char path_key[] = "path";

class OpenerFacility final : public hull::Facility {
  public:
    std::string_view name() const override { return "opener"; }

    std::vector<std::string> page_scripts() const override {
        return {std::string(scripts::link_click)};
    }

    // Opening hands work to the desktop, which may take a while; touching the file system and
    // the file manager may block, so revealing runs on the blocking pool.
    hull::CommandTable commands() const override {
        return {
            hull::command("open_url", hull::RunsOn::worker, read_open<url_key>,
                          open_in_scope<check_url>),
            hull::command("open_path", hull::RunsOn::worker, read_open<path_key>,
                          open_in_scope<check_path>),
            hull::command("reveal_item_in_dir", hull::RunsOn::blocking, read_reveal,
                          reveal_item_in_dir),
        };
    }
};

} // namespace

std::unique_ptr<hull::Facility> facility() {
    return std::make_unique<OpenerFacility>();
}

} // namespace opener
