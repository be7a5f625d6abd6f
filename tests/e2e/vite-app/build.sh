#!/bin/sh
# Builds the Vite front end in APP into APP/dist with a pinned Vite kept in TOOLS.
# Usage: build.sh TOOLS APP
set -eu
tools=$1
app=$2
if [ ! -x "$tools/node_modules/.bin/vite" ]; then
  npm install --silent --no-audit --no-fund --prefix "$tools" vite@6.4.6 >/dev/null
fi
cd "$app"
NODE_PATH="$tools/node_modules" "$tools/node_modules/.bin/vite" build --logLevel warn
