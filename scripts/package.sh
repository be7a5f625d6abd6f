#!/usr/bin/env bash
# Builds the installable packages: <name>_<version>_amd64.deb and <name>-<version>-1.x86_64.rpm
# (named by the configuration, solvane and 0.1.0 as shipped; docs/packaging.md) in
# build-package/ (or $SOLVANE_PACKAGE_BUILD), and, where the Windows build exists
# (build-windows/, made by build-windows.sh), its NSIS installer and MSI there.
# Extra arguments go to the CMake configure step of the Linux build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SOLVANE_PACKAGE_BUILD:-$root/build-package}
"$root/scripts/install-deps.sh" package

cmake -S "$root" -B "$build" -G Ninja -DSOLVANE_BUILD_TESTS=OFF "$@" >/dev/null
cmake --build "$build"
(cd "$build" && cpack)

if [[ -f "$root/build-windows/CMakeCache.txt" ]]; then
  "$root/scripts/build-windows.sh"
  cmake --build "$root/build-windows" --target installers
fi
