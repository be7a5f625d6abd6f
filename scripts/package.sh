#!/usr/bin/env bash
# Builds the installable packages, with a line per step and its time: first the Linux ones,
# <name>_<version>_amd64.deb and <name>-<version>-1.x86_64.rpm (named by the configuration;
# docs/packaging.md), in the build folder; then, when asked with --windows, the NSIS installer
# and the MSI in the build folder's Windows twin (<build folder>-windows), which needs the .NET
# SDK. Only what ships is built: no tests, unless the extra CMake arguments ask for them.
# Usage: scripts/package.sh [--config FILE] [--jobs N] [--windows] [CMAKE ARGUMENT...]
#   --config FILE  the application's configuration (default: config/solvane.conf.json); the
#                  build folder is build-package/ beside it (this checkout's for solvane's own),
#                  or $SOLVANE_PACKAGE_BUILD
#   --jobs N       compile jobs (default: every core)
#   --windows      also the Windows installers
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
config="$root/config/solvane.conf.json"
jobs=$(nproc)
windows=false
cmake_arguments=()
while (($#)); do
  case "$1" in
    --config) config=$(realpath "${2:?--config needs a file}"); shift 2 ;;
    --jobs) jobs=${2:?--jobs needs a number}; shift 2 ;;
    --windows) windows=true; shift ;;
    *) cmake_arguments+=("$1"); shift ;;
  esac
done
if [[ ! "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "package.sh: --jobs takes a positive number, not \`$jobs\`" >&2
  exit 2
fi
default_build="$(dirname "$config")/build-package"
[[ "$config" == "$root/config/solvane.conf.json" ]] && default_build="$root/build-package"
build=${SOLVANE_PACKAGE_BUILD:-$default_build}
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs
"$root/scripts/install-deps.sh" package

# Runs one step with its output in a log, shown whole when the step fails.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
step() {
  local title=$1 started=$SECONDS log="$logs/$((++steps))"
  shift
  if ! "$@" >"$log" 2>&1; then
    echo "package.sh: $title failed after $((SECONDS - started)) s:" >&2
    cat "$log" >&2
    exit 1
  fi
  echo "package.sh: $title: $((SECONDS - started)) s"
  grep -h -e "CPack: - package: .* generated" -e "-- Installers: " "$log" || true
}
steps=0
cmake_with_config=(-DSOLVANE_CONFIG="$config" "${cmake_arguments[@]}")
source "$root/scripts/compiler-cache.sh"
cmake_with_config=("${compiler_cache[@]}" "${cmake_with_config[@]}")

step "configure (Linux)" cmake -S "$root" -B "$build" -G Ninja -DSOLVANE_BUILD_TESTS=OFF \
  "${cmake_with_config[@]}"
step "build (Linux)" cmake --build "$build"
step "DEB" bash -c 'cd "$1" && cpack -G DEB' _ "$build"
step "RPM" bash -c 'cd "$1" && cpack -G RPM' _ "$build"
if $windows; then
  "$root/scripts/install-deps.sh" windows
  step "Windows installers (build and pack)" env SOLVANE_WINDOWS_BUILD="$build-windows" \
    SOLVANE_WINDOWS_TARGETS=installers \
    "$root/scripts/build-windows.sh" -DSOLVANE_BUILD_TESTS=OFF "${cmake_with_config[@]}"
else
  echo "package.sh: the Windows installers are made when asked: --windows (with the .NET SDK)"
fi
echo "package.sh: done in $SECONDS s"
