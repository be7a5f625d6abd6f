#pragma once

#include <string>

// Path and argument rules of the Windows opener, apart so that they can be tested.
namespace opener::system {

// "\\?\C:\dir\file" becomes "C:\dir\file" where the ordinary form can say the same.
std::wstring reduce_extended_length(const std::wstring& path);

// Quotes `argument` so that a program splitting its command line the standard way receives
// exactly this one argument, whatever quotes and backslashes it holds.
std::wstring quote_argument(const std::wstring& argument);

} // namespace opener::system
