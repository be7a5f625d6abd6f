#!/usr/bin/env bash
# Packs the page API's package, installs the pack into a fresh front-end folder as a user would,
# and compiles the typed sample against it with a pinned TypeScript.
# Usage: check_declarations.sh TOOLS_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
package=$(cd "$here/../../packages/page-api" && pwd)
tools=$1
if [[ ! -x "$tools/node_modules/.bin/tsc" ]]; then
  npm install --silent --no-audit --no-fund --prefix "$tools" typescript@5.9.3 >/dev/null
fi

front_end="$tools/front-end"
rm -rf "$front_end"
mkdir -p "$front_end"
echo '{"name": "front-end", "private": true}' >"$front_end/package.json"
tarball=$(cd "$front_end" && npm pack --silent "$package" | tail -n 1)
npm install --silent --no-audit --no-fund --offline --prefix "$front_end" "$front_end/$tarball" >/dev/null

# The sample stays where it is; the package is found in the front end's node_modules.
cat >"$front_end/tsconfig.json" <<JSON
{
  "extends": "$here/tsconfig.base.json",
  "compilerOptions": { "paths": { "@solvane/page-api": ["./node_modules/@solvane/page-api"] } },
  "files": ["$here/sample.ts"]
}
JSON
"$tools/node_modules/.bin/tsc" -p "$front_end/tsconfig.json"
