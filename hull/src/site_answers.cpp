#include "hull/site_answers.h"

#include "hull/profile_files.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <system_error>

namespace hull {
namespace {

constexpr std::string_view allowed_text = "allow";
constexpr std::string_view blocked_text = "block";

// Whether a document is of the form the file is written in (single entries may still be odd).
bool holds_sites(const nlohmann::json& document) {
    return document.is_object() && document.contains("sites") && document["sites"].is_object();
}

} // namespace

SiteAnswers::SiteAnswers(std::filesystem::path file) : file_(std::move(file)) {
    std::error_code failed;
    if (!std::filesystem::exists(*file_, failed))
        return;
    std::ostringstream text;
    bool read = false;
    {
        std::ifstream in(*file_, std::ios::binary); // closed before a move, which Windows needs
        read = in && (text << in.rdbuf());
    }
    // A file damaged by a crash or a bad disk is kept aside rather than overwritten with the
    // next answer, so that what it held can still be recovered by hand.
    if (!read || !holds_sites(nlohmann::json::parse(text.str(), nullptr, false))) {
        profile::set_aside(*file_, "not a file of site permissions");
        return;
    }
    for (auto& [origin, answers] : parsed(text.str()))
        answers_.emplace(origin, std::move(answers));
}

std::optional<bool> SiteAnswers::answer(std::string_view origin,
                                        std::string_view permission) const {
    auto site = answers_.find(origin);
    if (site == answers_.end())
        return std::nullopt;
    auto found = site->second.find(std::string(permission));
    if (found == site->second.end())
        return std::nullopt;
    return found->second;
}

Status SiteAnswers::remember(const std::string& origin, const std::string& permission,
                             bool allowed) {
    answers_[origin][permission] = allowed;
    if (!file_)
        return success();
    // Written beside the file and moved over it, so that the file is always whole.
    std::filesystem::path written = *file_;
    written += ".new";
    {
        std::ofstream out(written, std::ios::binary | std::ios::trunc);
        out << serialized();
        if (!out.flush())
            return Error{"cannot write " + written.string()};
    }
    std::error_code error;
    std::filesystem::rename(written, *file_, error);
    if (error)
        return Error{"cannot replace " + file_->string() + ": " + error.message()};
    return success();
}

std::vector<std::string> SiteAnswers::origins(std::string_view permission, bool allowed) const {
    std::vector<std::string> found;
    for (const auto& [origin, answers] : answers_) {
        auto answer = answers.find(std::string(permission));
        if (answer != answers.end() && answer->second == allowed)
            found.push_back(origin);
    }
    return found;
}

std::string SiteAnswers::serialized() const {
    nlohmann::json sites = nlohmann::json::object();
    for (const auto& [origin, answers] : answers_)
        for (const auto& [permission, allowed] : answers)
            sites[origin][permission] = allowed ? allowed_text : blocked_text;
    return nlohmann::json{{"sites", sites}}.dump(2) + "\n";
}

std::map<std::string, std::map<std::string, bool>> SiteAnswers::parsed(std::string_view text) {
    std::map<std::string, std::map<std::string, bool>> answers;
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (!holds_sites(document))
        return answers;
    for (const auto& [origin, site] : document["sites"].items()) {
        if (!site.is_object())
            continue;
        for (const auto& [permission, answer] : site.items()) {
            if (answer == allowed_text)
                answers[origin][permission] = true;
            else if (answer == blocked_text)
                answers[origin][permission] = false;
        }
    }
    return answers;
}

} // namespace hull
