#pragma once

#include "hull/result.h"

#include <filesystem>

// File operations that must never replace what is already there; each backend folder
// implements them with the system's own no-replace calls.
namespace hull {

// Creates an empty file at `path`. False when something is already there, a dangling link
// included; an error for any other failure.
Result<bool> create_new_file(const std::filesystem::path& path);

// Moves `from` to `to` on the same volume. False when `to` already exists, which is left as it
// was; an error for any other failure.
Result<bool> rename_without_replacing(const std::filesystem::path& from,
                                      const std::filesystem::path& to);

} // namespace hull
