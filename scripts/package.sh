#!/usr/bin/env bash
# Builds every installable package in one run, the Linux and the Windows builds side by side:
# <name>_<version>_amd64.deb and <name>-<version>-1.x86_64.rpm (named by the configuration,
# solvane and 0.1.0 as shipped; docs/packaging.md) in build-package/ (or $SOLVANE_PACKAGE_BUILD),
# and the NSIS installer and the MSI in build-windows/, which needs the .NET SDK; without it the
# Windows part is skipped, and said so. Extra arguments go to both builds' CMake configure steps.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SOLVANE_PACKAGE_BUILD:-$root/build-package}
"$root/scripts/install-deps.sh" package
windows=false
if command -v dotnet >/dev/null; then
  windows=true
  "$root/scripts/install-deps.sh" windows
fi

linux_packages() {
  cmake -S "$root" -B "$build" -G Ninja -DSOLVANE_BUILD_TESTS=OFF "$@" >/dev/null
  cmake --build "$build"
  (cd "$build" && cpack)
}
windows_installers() {
  "$root/scripts/build-windows.sh" "$@"
  cmake --build "$root/build-windows" --target installers
}

# Each build's output goes to its own log, shown whole when that build fails.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
linux_packages "$@" >"$logs/linux" 2>&1 &
linux=$!
if $windows; then
  windows_installers "$@" >"$logs/windows" 2>&1 &
  windows_build=$!
fi

failed=0
if wait "$linux"; then
  grep -h "CPack: - package: .* generated" "$logs/linux" || true
else
  echo "package.sh: the Linux packages failed:" >&2; cat "$logs/linux" >&2; failed=1
fi
if $windows; then
  if wait "$windows_build"; then
    grep -h -- "-- Installers: " "$logs/windows" || true
  else
    echo "package.sh: the Windows installers failed:" >&2; cat "$logs/windows" >&2; failed=1
  fi
else
  echo "package.sh: skipped the Windows installers: the Windows build needs the .NET SDK" \
       "(the \`dotnet\` command)." >&2
fi
exit $failed
