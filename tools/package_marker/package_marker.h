#pragma once

#include "hull/result.h"

#include <string>
#include <string_view>

namespace package_marker {

// Writes a package code ("DEB", "RPM", "APP", "MSI" or "NSS") into the package-type marker of an
// executable's bytes. Succeeds only when the bytes hold exactly one marker, 27 bytes long and
// reading as built; otherwise the bytes are left alone and the error says what was found.
hull::Status rewrite(std::string& executable, std::string_view code);

} // namespace package_marker
