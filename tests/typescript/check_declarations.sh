#!/usr/bin/env bash
# Compiles the typed sample against the page API's declarations with a pinned TypeScript.
# Usage: check_declarations.sh TOOLS_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tools=$1
if [[ ! -x "$tools/node_modules/.bin/tsc" ]]; then
  npm install --silent --no-audit --no-fund --prefix "$tools" typescript@5.9.3 >/dev/null
fi
"$tools/node_modules/.bin/tsc" -p "$here/tsconfig.json"
