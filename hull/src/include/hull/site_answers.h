#pragma once

#include "hull/result.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hull {

// The answers the user gave when sites asked for a permission ("geolocation", "notifications",
// ...), by the site's origin. Kept in a small JSON file in the profile, rewritten whole on each
// new answer; a file that cannot be read is moved aside (see `profile::set_aside`) and the
// answers start afresh.
class SiteAnswers {
  public:
    // Answers kept only in memory, as for a private window.
    SiteAnswers() = default;
    // Answers read from `file`, and written back to it.
    explicit SiteAnswers(std::filesystem::path file);

    // True for allowed, false for blocked, nothing when the user was never asked or dismissed
    // the question.
    std::optional<bool> answer(std::string_view origin, std::string_view permission) const;

    // Keeps an answer; the error says why the file could not be written, the answer is kept in
    // memory all the same.
    Status remember(const std::string& origin, const std::string& permission, bool allowed);

    // The origins that have `permission` allowed (or blocked).
    std::vector<std::string> origins(std::string_view permission, bool allowed) const;

    // The answers as the file holds them, and read back from such text; entries that are not
    // of that form are left out.
    std::string serialized() const;
    static std::map<std::string, std::map<std::string, bool>> parsed(std::string_view text);

  private:
    std::optional<std::filesystem::path> file_;
    std::map<std::string, std::map<std::string, bool>, std::less<>> answers_;
};

} // namespace hull
