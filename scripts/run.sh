#!/usr/bin/env bash
# Sets up, builds and runs the shell with the bundled sample front end served on loopback.
# Without a display it runs under a virtual one, saves a screenshot and closes the window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=47813
"$root/scripts/install-deps.sh" run

cmake -S "$root" -B "$root/build" -G Ninja -DSOLVANE_BUILD_TESTS=OFF \
      -DSOLVANE_FRONTEND_URL="http://127.0.0.1:$port/" >/dev/null
cmake --build "$root/build" --target solvane

python3 -m http.server "$port" --bind 127.0.0.1 --directory "$root/frontend" >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null' EXIT

if [[ -n "${DISPLAY:-}" ]]; then
  "$root/build/solvane"
else
  shot="$root/build/solvane-screenshot.png"
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$1/build/solvane" & shell=$!
    python3 "$1/tools/xwindow.py" size solvane >/dev/null
    # The page paints when the engine gets to it, which on a busy machine takes a while: wait
    # until the screen holds more than the bare window, then a moment for the bridge answers.
    for _ in $(seq 60); do
      import -window root "$2"
      (($(identify -format %k "$2") > 16)) && break
      sleep 0.5
    done
    sleep 1 && import -window root "$2"
    python3 "$1/tools/xwindow.py" close solvane
    wait $shell' _ "$root" "$shot"
  echo "The shell ran under a virtual display and exited with status $?; screenshot: $shot"
fi
