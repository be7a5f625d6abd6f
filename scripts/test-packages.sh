#!/usr/bin/env bash
# Builds the packages from the test builds (front end on loopback) and checks them: an
# installation into a temporary DESTDIR, the DEB installed into this system and removed again
# (so it runs as root, where that is fine, as in CI), the RPM, a DEB built in build-renamed/ from
# a renamed copy of the configuration (installed beside the first), and the Windows installers
# under Wine. test.sh runs it once build/ and build-windows/ are built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
windows=()
command -v dotnet >/dev/null && windows=(--windows)
SOLVANE_PACKAGE_BUILD="$root/build" "$root/scripts/package.sh" "${windows[@]}" \
  -DSOLVANE_BUILD_TESTS=ON -DSOLVANE_FRONTEND_URL="http://127.0.0.1:47813/"

export SOLVANE_BUILD="$root/build" SOLVANE_WINDOWS_BUILD="$root/build-windows"
export WINE_RUNNER="$root/scripts/wine-run.sh" PYTHONDONTWRITEBYTECODE=1
display=(xvfb-run -a -s "-screen 0 1280x1024x24")
# The loopback front end's port is fixed: a network namespace of its own keeps parallel runs
# apart where the system allows one.
isolated=()
if unshare -n true 2>/dev/null; then
  isolated=(unshare -n bash -c 'ip link set lo up && exec "$@"' _)
fi
cd "$root/tests/packaging"
"${isolated[@]}" "${display[@]}" dbus-run-session -- python3 -m unittest -v test_linux_packages test_renamed_package
if [[ -f "$root/build-windows/CMakeCache.txt" ]]; then
  "${display[@]}" python3 -m unittest -v test_windows_installers
fi
