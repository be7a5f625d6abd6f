// Prints the package type read from this executable's own marker, for tests that patch it.
#include "hull/package_type.h"

#include <cstdio>

int main() {
    std::printf("%.*s\n", static_cast<int>(hull::package_type().size()),
                hull::package_type().data());
}
