#pragma once

#include "hull/app_config.h"
#include "hull/origin.h"
#include "hull/site_answers.h"
#include "hull/site_permission.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hull {

// A page's request, as the engine reports it.
struct SiteRequest {
    std::string origin; // the asking document's, as the engine serialises it
    // What it asks for at once: one kind, or the camera and the microphone of one capture.
    // Empty for a kind this program never asks about.
    std::vector<SitePermission> permissions;
    std::string other_site = {}; // for storage access: the site that wants its cookies here
};

// A question as the user reads it.
struct SiteQuestion {
    std::string title;  // of its dialog
    std::string text;   // "<site> wants to ..."
    std::string detail; // that the answer is kept; empty when it is not
};

// What the questions need from the engine's side of one window: a dialog, and the event loop.
class SiteQuestionScreen {
  public:
    virtual ~SiteQuestionScreen() = default;
    // Puts `question` up over the window; its answer comes back through
    // `SitePrompts::answered(id, ...)`, possibly before this returns.
    virtual void show(std::uint64_t id, const SiteQuestion& question) = 0;
    // Takes question `id` off the screen unanswered; what it answers after counts for nothing.
    virtual void withdraw(std::uint64_t id) = 0;
    // Runs `task` on a later turn of the event loop.
    virtual void later(std::function<void()> task) = 0;
};

// The answers the configuration gives the application's own pages (`app.security
// .sitePermissions`): its front end's origin and the asset origin. Other origins are asked.
struct SiteGrants {
    std::vector<std::string> origins;
    std::map<std::string, bool, std::less<>> permissions; // by name: allowed, or denied

    std::optional<bool> grant(std::string_view origin, std::string_view permission) const;
};

SiteGrants site_grants(const AppConfig& config, const AssetOrigin& assets);

// The answer for `permission` of `origin` without asking: the configuration's, else the one the
// user gave before.
std::optional<bool> site_decision(const SiteAnswers& answers, const SiteGrants& grants,
                                  std::string_view origin, std::string_view permission);

// The origins whose `permission` is decided as `allowed`, for engines that take them up front.
std::vector<std::string> decided_origins(const SiteAnswers& answers, const SiteGrants& grants,
                                         std::string_view permission, bool allowed);

// The permission requests of one window's pages. Decided at once when the configuration or a
// kept answer decides them; denied when they ask for nothing this program asks about, or come
// from a document with no origin to keep an answer for; otherwise put to the user, one
// question at a time, and the answer kept for the origin (screen sharing is asked each time).
// A question waits for a later turn of the event loop, so that what a page asks for at once is
// asked as one: the camera and the microphone of a capture, which some engines report apart.
// A dismissed question denies and keeps nothing; so do a new document and the window's end
// for every request still waiting.
class SitePrompts {
  public:
    using Settle = std::function<void(bool allowed)>; // called once for each request

    SitePrompts(SiteAnswers& answers, SiteGrants grants, std::string product,
                SiteQuestionScreen& screen);
    SitePrompts(const SitePrompts&) = delete;
    SitePrompts& operator=(const SitePrompts&) = delete;
    ~SitePrompts();

    void request(SiteRequest request, Settle settle);
    // The user's answer to question `id`: allowed, denied, or nothing for dismissed.
    void answered(std::uint64_t id, std::optional<bool> answer);
    // The window shows another document: what its page asked goes unanswered.
    void document_changed();

  private:
    struct Waiting {
        SiteRequest request;
        Settle settle;
    };

    std::optional<bool> decision(const SiteRequest& request) const;
    void schedule();
    void ask_next();
    void deny_all();

    SiteAnswers& answers_;
    SiteGrants grants_;
    std::string product_;
    SiteQuestionScreen& screen_;
    std::deque<Waiting> waiting_;
    std::vector<Waiting> asked_; // what the question on screen settles
    std::optional<std::uint64_t> shown_;
    std::uint64_t last_id_ = 0;
    bool scheduled_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true); // for the tasks put off
};

} // namespace hull
