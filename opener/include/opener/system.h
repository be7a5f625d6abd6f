#pragma once

#include "hull/result.h"

#include <optional>
#include <string>
#include <vector>

// What the opener asks of the operating system; one implementation per system.
namespace opener::system {

// Opens a URL or a path with the system's default handler, a directory in the file manager,
// or, when `program` is given, runs that program with the target as its one argument.
hull::Status open(const std::string& target, const std::optional<std::string>& program);

// One folder and the items in it to show selected.
struct RevealGroup {
    std::string folder;
    std::vector<std::string> items;
};

// Checks and makes absolute each path in order, then groups them by parent folder. The first
// bad path fails the whole request.
hull::Result<std::vector<RevealGroup>> plan_reveal(const std::vector<std::string>& paths);

// Asks the file manager to show each group's items selected, one request per folder.
hull::Status reveal(const std::vector<RevealGroup>& groups);

} // namespace opener::system
