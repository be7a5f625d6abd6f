#!/usr/bin/env bash
# Installs the Debian packages a task needs, and only when some are missing. The Windows build
# also needs the .NET SDK (for restoring the WebView2 SDK package), which is not a Debian package.
# Usage: install-deps.sh run|test|windows|package
set -euo pipefail

build=(cmake ninja-build g++ pkg-config libgtk-3-dev libwebkit2gtk-4.1-dev libsqlite3-dev nlohmann-json3-dev
       zlib1g-dev librsvg2-bin icoutils)
# The pages' processes run in the engine's sandbox, which needs these at run time.
sandbox=(bubblewrap xdg-dbus-proxy)
display=(xvfb xauth xdotool x11-utils xclip imagemagick python3)
testing=(libgtest-dev libgmock-dev libbenchmark-dev dbus-daemon openbox python3-gi gir1.2-atspi-2.0 at-spi2-core
         fonts-dejavu-core ccache xdg-utils)
# libFuzzer and the sanitizer runtimes; clang 14 cannot read GCC 12's <source_location>.
fuzzing=(clang-16 libclang-rt-16-dev)
windows=(cmake ninja-build g++ nlohmann-json3-dev zlib1g-dev librsvg2-bin icoutils libz-mingw-w64-dev googletest g++-mingw-w64-x86-64-posix wine64 xvfb xauth
         xdotool x11-utils imagemagick python3 nodejs)
packaging=(dpkg-dev file rpm nsis wixl)
packaging_checks=(lintian desktop-file-utils appstream msitools iproute2)

# The TypeScript check needs npm; Debian ships it apart from Node.js.
command -v npm >/dev/null || testing+=(nodejs npm)

case "${1:-}" in
  run) wanted=("${build[@]}" "${sandbox[@]}" "${display[@]}") ;;
  test) wanted=("${build[@]}" "${sandbox[@]}" "${display[@]}" "${testing[@]}" "${windows[@]}" "${packaging[@]}"
              "${packaging_checks[@]}" "${fuzzing[@]}") ;;
  windows) wanted=("${windows[@]}") ;;
  package) wanted=("${build[@]}" "${packaging[@]}") ;;
  *) echo "usage: $0 run|test|windows|package" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"
fi
