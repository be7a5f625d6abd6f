#pragma once

#include "hull/path_rules.h"
#include "hull/platform/scoped_files.h"
#include "hull/result.h"

#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hull {

// A place the page may use files in: a folder and everything below it, or one file.
struct FileGrant {
    std::string path; // absolute and normalized
    bool folder = false;
};

// Where `path` lies among the grants: the granted folder and the names below it. A path that is
// not absolute, climbs with `..`, or lies outside every grant is refused with a text naming it.
// The decision is lexical; links are met, and refused, when the place is opened.
Result<platform::Beneath> place_in_scope(paths::Style style, std::string_view path,
                                         std::span<const FileGrant> grants);

// The paths the user chose in this run's dialogs, kept for the window whose page asked. Any
// thread.
class ChosenPaths {
  public:
    void grant(std::string_view window, FileGrant grant);
    std::vector<FileGrant> granted_to(std::string_view window) const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, FileGrant>> chosen_;
};

} // namespace hull
