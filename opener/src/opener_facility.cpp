#include "opener/facility.h"

#include "opener/scope.h"
#include "opener/scripts.h"
#include "opener/system.h"

#include "hull/args.h"

namespace opener {
namespace {

using hull::args::Key;

void reply(hull::ReplyChannel& channel, const hull::Status& status) {
    if (status)
        channel.resolve(nullptr);
    else
        channel.reject(status.error());
}

using ScopeCheck = hull::Status (*)(const hull::Scope<ScopeEntry>&, const std::string&,
                                    const std::optional<std::string>&);

// Decodes the target and the program, tests both against the opener's scope, then opens.
void open_in_scope(hull::InvokeRequest& request, hull::FacilityContext& context,
                   std::string_view command, std::string_view target_key, ScopeCheck check) {
    auto target = hull::args::string(request.payload, Key{command, target_key}, "a string");
    if (!target)
        return request.reply.reject(target.error());
    auto program = hull::args::optional_string(request.payload, Key{command, "with"}, "a string");
    if (!program)
        return request.reply.reject(program.error());
    auto scope = context.permissions().facility_scope<ScopeEntry>("opener");
    if (!scope)
        return request.reply.reject(scope.error());
    std::string text(*target);
    if (auto allowed = check(**scope, text, *program); !allowed)
        return request.reply.reject(allowed.error());
    reply(request.reply, system::open(text, *program));
}

void open_url(hull::InvokeRequest& request, hull::FacilityContext& context) {
    open_in_scope(request, context, "open_url", "url", check_url);
}

void open_path(hull::InvokeRequest& request, hull::FacilityContext& context) {
    open_in_scope(request, context, "open_path", "path", check_path);
}

void reveal_item_in_dir(hull::InvokeRequest& request, hull::FacilityContext& context) {
    auto paths = hull::args::string_list(request.payload, Key{"reveal_item_in_dir", "paths"},
                                         "a sequence", "path string");
    if (!paths)
        return request.reply.reject(paths.error());
    if (paths->empty())
        return request.reply.resolve(nullptr);
    // Touching the file system and the file manager may block: that runs on the blocking pool.
    context.blocking_pool().spawn(
        [paths = std::move(*paths), reply_channel = std::move(request.reply)]() mutable {
            auto groups = system::plan_reveal(paths);
            if (!groups)
                return reply_channel.reject(groups.error());
            reply(reply_channel, system::reveal(*groups));
        });
}

class OpenerFacility final : public hull::Facility {
  public:
    std::string_view name() const override { return "opener"; }

    std::vector<std::string> page_scripts() const override {
        return {std::string(scripts::link_click)};
    }

    bool handle(std::string_view command, hull::InvokeRequest&& request,
                hull::FacilityContext& context) override {
        void (*run)(hull::InvokeRequest&, hull::FacilityContext&) =
            command == "open_url"             ? open_url
            : command == "open_path"          ? open_path
            : command == "reveal_item_in_dir" ? reveal_item_in_dir
                                              : nullptr;
        if (!run)
            return false;
        context.async_pool().spawn(
            [run, &context, request = std::move(request)]() mutable { run(request, context); });
        return true;
    }
};

} // namespace

std::unique_ptr<hull::Facility> facility() {
    return std::make_unique<OpenerFacility>();
}

} // namespace opener
