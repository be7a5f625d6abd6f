#!/usr/bin/env bash
# Sets up, builds and runs every test: on Linux the unit tests, generator checks and end-to-end
# tests in the real engine under a virtual display and a private session bus; then the
# Windows build's tests under Wine; then the packages; then the sanitizer build's tests and
# the fuzz targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" test

# The end-to-end tests read windows through the accessibility bus with the system Python's
# GObject bindings. Through the compiler cache, the package tests' build of a renamed product
# compiles only what the names change (paths inside the checkout are hashed relative to it).
cmake -S "$root" -B "$root/build" -G Ninja -DSOLVANE_BUILD_TESTS=ON \
      -DSOLVANE_FRONTEND_URL="http://127.0.0.1:47813/" -DPython3_EXECUTABLE=/usr/bin/python3 \
      -DCMAKE_CXX_COMPILER_LAUNCHER="env;CCACHE_BASEDIR=$root;ccache" >/dev/null
cmake --build "$root/build"
# Tests that need the machine to themselves (the end-to-end suites, on one loopback port) are
# marked to run alone; the rest run side by side. Under Wine the tests stay one at a time: two
# Wine programs on one prefix and display have been seen to fail each other.
(cd "$root/build" && xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- \
   ctest --output-on-failure -j "$(nproc)" "$@")

# Without the .NET SDK the Windows build cannot be made; outside CI that skips it, in CI it fails.
if command -v dotnet >/dev/null || [[ "${CI:-}" == true ]]; then
  # The same configure arguments as the package tests give, so that they build nothing again.
  "$root/scripts/build-windows.sh" -DSOLVANE_BUILD_TESTS=ON -DSOLVANE_FRONTEND_URL="http://127.0.0.1:47813/"
  (cd "$root/build-windows" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure "$@")
else
  echo "Skipping the Windows build and its tests: install the .NET SDK (\`dotnet\`) to run them." >&2
fi

"$root/scripts/test-packages.sh"
"$root/scripts/fuzz-and-sanitize.sh"
