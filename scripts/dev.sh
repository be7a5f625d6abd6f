#!/usr/bin/env bash
# The development loop: builds the shell incrementally as a development build (developer tools
# on, the page's console here) and runs it against the development server, the configuration's
# `build.devUrl` or the address given. An edit of the configuration rebuilds and restarts it;
# closing the window ends the loop.
# Usage: scripts/dev.sh [URL]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
config="$root/config/solvane.conf.json"
build="$root/build-dev"
"$root/scripts/install-deps.sh" run

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "dev.sh: no display; running under a virtual one" >&2
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
cmake -S "$root" -B "$build" -G Ninja -DSOLVANE_BUILD_TESTS=OFF -DSOLVANE_DEV=ON \
      -DSOLVANE_FRONTEND_URL="${1:-}" >/dev/null

stamp() { stat -c %Y "$config" "$root"/config/capabilities/*.json; }

shell=
trap '[[ -n $shell ]] && kill $shell 2>/dev/null' EXIT
while true; do
  started=$(date +%s%N)
  cmake --build "$build" --target solvane
  echo "dev.sh: built in $((($(date +%s%N) - started) / 1000000)) ms" >&2
  seen=$(stamp)
  "$build/solvane" &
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
done
