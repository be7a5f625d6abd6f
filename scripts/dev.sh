#!/usr/bin/env bash
# The development loop: builds the shell incrementally as a development build (developer tools
# on, the page's console here) and runs it against the development server, the configuration's
# `build.devUrl` or the address given. An edit of the configuration or a capability rebuilds and
# restarts it; a build that fails (a mistake in the configuration, say) shows its message and
# waits for the next edit. Closing the window ends the loop.
# Usage: scripts/dev.sh [--config FILE] [--jobs N] [URL]
#   --config FILE  the application's configuration (default: config/solvane.conf.json); its
#                  capabilities are in capabilities/ beside it, and its build in build-dev/
#                  beside it (this checkout's build-dev/ for solvane's own)
#   --jobs N       compile jobs (default: every core)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
config="$root/config/solvane.conf.json"
jobs=$(nproc)
url=
while (($#)); do
  case "$1" in
    --config) config=$(realpath "${2:?--config needs a file}"); shift 2 ;;
    --jobs) jobs=${2:?--jobs needs a number}; shift 2 ;;
    -*) echo "usage: $0 [--config FILE] [--jobs N] [URL]" >&2; exit 2 ;;
    *) url=$1; shift ;;
  esac
done
if [[ ! "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "dev.sh: --jobs takes a positive number, not \`$jobs\`" >&2
  exit 2
fi
if [[ ! -f "$config" ]]; then
  echo "dev.sh: no configuration file $config" >&2
  exit 2
fi
folder=$(dirname "$config")
build="$folder/build-dev"
[[ "$config" == "$root/config/solvane.conf.json" ]] && build="$root/build-dev"
"$root/scripts/install-deps.sh" run

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "dev.sh: no display; running under a virtual one" >&2
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --config "$config" --jobs "$jobs" ${url:+"$url"}
fi
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs

# What a restart depends on. Read by content, since an editor may write twice in one second; a
# file caught half-saved reads as changed and is read again.
stamp() { cat "$config" "$folder"/capabilities/*.json 2>/dev/null | md5sum; }
source "$root/scripts/compiler-cache.sh"
configure() {
  cmake -S "$root" -B "$build" -G Ninja "${compiler_cache[@]}" -DSOLVANE_BUILD_TESTS=OFF -DSOLVANE_DEV=ON \
        -DSOLVANE_CONFIG="$config" -DSOLVANE_FRONTEND_URL="$url" >/dev/null
}
# The executable is named by the configuration; the build says where it put it.
executable() { cat "$build/executable-path"; }

shell=
trap 'if [[ -n $shell ]]; then kill "$shell" 2>/dev/null || true; fi' EXIT
configured=false
while true; do
  seen=$(stamp)
  started=$(date +%s%N)
  if { $configured || configure; } && configured=true && cmake --build "$build" --target solvane; then
    echo "dev.sh: built in $((($(date +%s%N) - started) / 1000000)) ms" >&2
    "$(executable)" &
    shell=$!
    while kill -0 "$shell" 2>/dev/null && [[ $(stamp) == "$seen" ]]; do
      sleep 0.5
    done
    if ! kill -0 "$shell" 2>/dev/null; then
      wait "$shell" || true
      exit 0
    fi
    echo "dev.sh: the configuration changed; rebuilding" >&2
    kill "$shell" 2>/dev/null || true
    wait "$shell" 2>/dev/null || true
    shell=
  else
    echo "dev.sh: the build failed (above); fix it and save: the loop rebuilds then" >&2
    while [[ $(stamp) == "$seen" ]]; do
      sleep 0.5
    done
  fi
done
