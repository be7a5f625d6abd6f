/*
 * Settles site permission requests from configured grants, remembered answers, or a question put
 * on screen, with at most one question shown at a time. request() settles at once when the outcome
 * is known and otherwise queues the request in waiting_; schedule() posts ask_next() through the
 * screen, which moves the next request into asked_ and shows it; answered() settles everything in
 * asked_, stores the answer when it may be kept, and schedules the next question.
 * document_changed(), also run by the destructor, denies all pending requests and withdraws the
 * shown question. A weak pointer to alive_ keeps a posted callback from touching a destroyed
 * object.
 */
#include "hull/site_prompts.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace hull {
namespace {

bool is_media(SitePermission permission) {
    return permission == SitePermission::camera || permission == SitePermission::microphone;
}

// An empty list counts as not media-only, so an empty request is never merged.
bool only_media(const SiteRequest& request) {
    return !request.permissions.empty() &&
           std::all_of(request.permissions.begin(), request.permissions.end(), is_media);
}

// Screen sharing is asked each time, as browsers do.
bool kept(const SiteRequest& request) {
    return std::find(request.permissions.begin(), request.permissions.end(),
                     SitePermission::display_capture) == request.permissions.end();
}

// Storage access is remembered per embedded site as well: "storage-access" plus the other site's
// name, so allowing one embedded site says nothing about another.
std::string kept_name(SitePermission permission, const SiteRequest& request) {
    std::string name(site_permission_name(permission));
    if (permission == SitePermission::storage_access)
        name += " " + request.other_site;
    return name;
}

// Completes "<site> wants to ...".
std::string wants(const SiteRequest& request) {
    // Only the first permission is phrased, except for exactly camera and microphone together,
    // which sorted merging puts in enum order.
    const auto& asked = request.permissions;
    if (asked.size() == 2 && only_media(request))
        return "use your camera and microphone";
    switch (asked.front()) {
    case SitePermission::geolocation:
        return "know your location";
    case SitePermission::notifications:
        return "show notifications";
    case SitePermission::camera:
        return "use your camera";
    case SitePermission::microphone:
        return "use your microphone";
    case SitePermission::display_capture:
        return "see your screen";
    case SitePermission::device_info:
        return "know which cameras and microphones this computer has";
    case SitePermission::pointer_lock:
        return "hide and hold the mouse pointer";
    case SitePermission::media_key_system:
        return "play protected media";
    case SitePermission::clipboard_read:
        return "see what you copied";
    case SitePermission::storage_access:
        return "let " + request.other_site + " use its cookies here";
    }
    return "use this computer";
}

// Camera and microphone asked by the same site while neither is on screen go as one question.
void add_permissions(SiteRequest& into, const SiteRequest& from) {
    for (SitePermission permission : from.permissions)
        if (std::find(into.permissions.begin(), into.permissions.end(), permission) ==
            into.permissions.end())
            into.permissions.push_back(permission);
    // Sorted so the list, and with it the front one that wants() phrases, does not depend on
    // arrival order.
    std::sort(into.permissions.begin(), into.permissions.end());
}

} // namespace

// Gives nullopt when the origin is not one of the app's own or the permission is not configured,
// leaving the decision to remembered answers.
std::optional<bool> SiteGrants::grant(std::string_view origin, std::string_view permission) const {
    if (std::find(origins.begin(), origins.end(), origin) == origins.end())
        return std::nullopt;
    auto found = permissions.find(permission);
    if (found == permissions.end())
        return std::nullopt;
    return found->second;
}

// Configured grants apply only to the app's own origins: the frontend address when it is a URL,
// and the asset scheme and secure scheme on the asset host. With nothing configured, no origins
// are listed.
SiteGrants site_grants(const AppConfig& config, const AssetOrigin& assets) {
    SiteGrants grants;
    const auto& configured = config.app.security.site_permissions;
    grants.permissions.insert(configured.begin(), configured.end());
    if (grants.permissions.empty())
        return grants;
    if (config.build.frontend)
        if (const Url* address = std::get_if<Url>(&*config.build.frontend))
            grants.origins.push_back(origin_of(address->to_string()));
    grants.origins.push_back(assets.scheme + "://" + assets.host);
    if (!assets.secure_scheme.empty())
        grants.origins.push_back(assets.secure_scheme + "://" + assets.host);
    return grants;
}

// A configured grant wins over any remembered answer.
std::optional<bool> site_decision(const SiteAnswers& answers, const SiteGrants& grants,
                                  std::string_view origin, std::string_view permission) {
    if (auto granted = grants.grant(origin, permission))
        return granted;
    return answers.answer(origin, permission);
}

std::vector<std::string> decided_origins(const SiteAnswers& answers, const SiteGrants& grants,
                                         std::string_view permission, bool allowed) {
    std::vector<std::string> found;
    // Remembered answers overridden by a grant are skipped, so an origin is listed only under the
    // answer that actually applies.
    for (std::string& origin : answers.origins(permission, allowed))
        if (!grants.grant(origin, permission))
            found.push_back(std::move(origin));
    for (const std::string& origin : grants.origins)
        if (grants.grant(origin, permission) == allowed)
            found.push_back(origin);
    return found;
}

SitePrompts::SitePrompts(SiteAnswers& answers, SiteGrants grants, std::string product,
                         SiteQuestionScreen& screen)
    : answers_(answers), grants_(std::move(grants)), product_(std::move(product)), screen_(screen) {
}

SitePrompts::~SitePrompts() {
    document_changed();
}

// Every permission in the request must be decided, and decided the same way; a mix or any unknown
// means asking. Screen sharing is never decided from stored answers.
std::optional<bool> SitePrompts::decision(const SiteRequest& request) const {
    if (!kept(request))
        return std::nullopt;
    std::optional<bool> decided;
    for (SitePermission permission : request.permissions) {
        auto each =
            site_decision(answers_, grants_, request.origin, kept_name(permission, request));
        if (!each || (decided && *decided != *each))
            return std::nullopt;
        decided = each;
    }
    return decided;
}

void SitePrompts::request(SiteRequest request, Settle settle) {
    // "null" is the serialization of an opaque origin, which has nothing to remember an answer
    // against, so such requests are denied without a question.
    if (request.permissions.empty() || request.origin.empty() || request.origin == "null")
        return settle(false);
    if (auto decided = decision(request))
        return settle(*decided);
    waiting_.push_back(Waiting{std::move(request), std::move(settle)});
    schedule();
}

void SitePrompts::answered(std::uint64_t id, std::optional<bool> answer) {
    // Ids of withdrawn or earlier questions are ignored.
    if (shown_ != id)
        return;
    shown_.reset();
    // Taken out of asked_ before any settle callback runs, so a callback that calls back into this
    // object finds the list empty.
    std::vector<Waiting> asked = std::exchange(asked_, {});
    const SiteRequest& question = asked.front().request;
    // A dismissed question (no answer) is denied but not remembered; every request in asked_
    // shares the question's origin, so each is stored under it.
    if (answer && kept(question))
        for (const Waiting& each : asked)
            for (SitePermission permission : each.request.permissions)
                if (auto written = answers_.remember(question.origin,
                                                     kept_name(permission, each.request), *answer);
                    !written)
                    std::fprintf(stderr, "%s\n", written.error().c_str());
    for (Waiting& each : asked)
        each.settle(answer.value_or(false));
    schedule();
}

// Denies before withdrawing, so callbacks see their requests end even while the question is still
// on screen.
void SitePrompts::document_changed() {
    deny_all();
    if (auto shown = std::exchange(shown_, std::nullopt))
        screen_.withdraw(*shown);
}

void SitePrompts::deny_all() {
    // Both lists are moved out first, so settle callbacks that queue new requests do not disturb
    // the loops below.
    std::deque<Waiting> waiting = std::exchange(waiting_, {});
    std::vector<Waiting> asked = std::exchange(asked_, {});
    for (Waiting& each : asked)
        each.settle(false);
    for (Waiting& each : waiting)
        each.settle(false);
}

void SitePrompts::schedule() {
    // At most one callback is posted, and none while a question is on screen.
    if (scheduled_ || shown_ || waiting_.empty())
        return;
    scheduled_ = true;
    screen_.later([this, alive = std::weak_ptr<bool>(alive_)] {
        // When this object is gone, alive_ has expired and the callback returns without touching
        // it.
        if (!alive.lock())
            return;
        scheduled_ = false;
        ask_next();
    });
}

void SitePrompts::ask_next() {
    // Pops requests until one needs a question; those decided in the meantime are settled on the
    // way.
    while (!waiting_.empty() && !shown_) {
        Waiting first = std::move(waiting_.front());
        waiting_.pop_front();
        // Answered meanwhile: the same site asked twice.
        if (auto decided = decision(first.request)) {
            first.settle(*decided);
            continue;
        }
        // Copied because first is moved into asked_ while the question may still grow by merging.
        SiteRequest question = first.request;
        asked_.push_back(std::move(first));
        if (only_media(question))
            for (auto each = waiting_.begin(); each != waiting_.end();) {
                if (each->request.origin == question.origin && only_media(each->request)) {
                    add_permissions(question, each->request);
                    asked_.push_back(std::move(*each));
                    each = waiting_.erase(each);
                } else {
                    ++each;
                }
            }
        SiteQuestion shown{
            "Permission request", question.origin + " wants to " + wants(question) + ".",
            kept(question) ? product_ + " remembers your answer for this site." : ""};
        // A fresh id per question lets answered() tell this question from withdrawn ones.
        shown_ = ++last_id_;
        // The screen may answer, or end this window, before it returns.
        return screen_.show(*shown_, shown);
    }
}

} // namespace hull
