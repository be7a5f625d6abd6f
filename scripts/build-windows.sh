#!/usr/bin/env bash
# Cross-builds solvane.exe and its Windows tests with MinGW-w64 into build-windows/ (or
# $SOLVANE_WINDOWS_BUILD), against the WebView2 SDK package that the .NET SDK restores from the
# machine's NuGet source. Extra arguments go to the CMake configure step; $SOLVANE_WINDOWS_TARGETS
# names the targets to build (default: all).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v dotnet >/dev/null; then
  echo "build-windows.sh: the Windows build needs the .NET SDK (the \`dotnet\` command) to restore" \
       "the WebView2 SDK package; install the .NET SDK and run again." >&2
  exit 1
fi
"$root/scripts/install-deps.sh" windows

# The context generator and the package-marker tool run at build time, so they are built for
# this machine first.
cmake -S "$root" -B "$root/build-host" -G Ninja -DSOLVANE_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build-host" --target contextgen package_marker
windows_build=${SOLVANE_WINDOWS_BUILD:-$root/build-windows}
cmake -S "$root" -B "$windows_build" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
      -DSOLVANE_CONTEXTGEN="$root/build-host/contextgen" \
      -DSOLVANE_PACKAGE_MARKER="$root/build-host/package_marker" "$@" >/dev/null
read -r -a targets <<<"${SOLVANE_WINDOWS_TARGETS:-all}"
cmake --build "$windows_build" --target "${targets[@]}"
