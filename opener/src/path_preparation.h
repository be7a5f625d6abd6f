#pragma once

#include "hull/result.h"

#include <optional>
#include <string>
#include <string_view>

// Per operating system: how a path given by the page becomes an absolute, existing path, and
// what its parent folder is.
namespace opener::system {

#ifdef _WIN32
inline constexpr std::string_view path_separators = "\\/";
#else
inline constexpr std::string_view path_separators = "/";
#endif

// Whether a path names its place without help from a working folder: "/..." here; a drive
// with its root ("C:\...") or a path beginning with two separators ("\\server\...",
// "\\?\...") on Windows.
bool is_absolute_path(std::string_view path);

// Refuses an empty path, a NUL anywhere in it and a relative path; the rest is made absolute
// and must exist.
hull::Result<std::string> prepare_path(const std::string& path);

// None for a root, which has no parent.
std::optional<std::string> parent_folder(const std::string& absolute);

} // namespace opener::system
