#!/usr/bin/env bash
# Writes a new application's folder from templates/app: its configuration (app.conf.json), its
# capability, its icon's source image and a Vite + TypeScript front end that uses the page API's
# types from this checkout. The folder is the application's own; this checkout builds it.
# Usage: scripts/new-app.sh DIR NAME
#   DIR   a folder that does not exist yet, or an empty one
#   NAME  the product's name: a letter, then letters, digits, spaces, `.`, `_` or `-`
# The executable and package are NAME in lower case with `-` for spaces and `_`; the identifier
# is com.example.<that name, with `_` for `-`>, to be replaced by the team's own domain.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if (($# != 2)); then
  echo "usage: $0 DIR NAME" >&2
  exit 2
fi
folder=$1
name=$2
if [[ ! "$name" =~ ^[A-Za-z][A-Za-z0-9\ ._-]*$ ]]; then
  echo "new-app.sh: the name \`$name\` must start with a letter and hold only letters, digits," \
       "spaces, \`.\`, \`_\` and \`-\`" >&2
  exit 2
fi
if [[ -e "$folder" && -n "$(ls -A "$folder")" ]]; then
  echo "new-app.sh: $folder exists and is not empty" >&2
  exit 2
fi
executable=$(tr 'A-Z _' 'a-z--' <<<"$name")
identifier="com.example.$(tr -- '-.' '__' <<<"$executable")"

mkdir -p "$folder"
cp -R "$root/templates/app/." "$folder/"
# The name holds no character sed or JSON would read, so it is put in as it is.
find "$folder" -type f -exec sed -i \
  -e "s|@PRODUCT_NAME@|$name|g" -e "s|@EXECUTABLE@|$executable|g" \
  -e "s|@IDENTIFIER@|$identifier|g" -e "s|@PAGE_API@|$root/packages/page-api|g" {} +
echo "new-app.sh: wrote $name ($executable, $identifier) in $folder; next: docs/ship-your-own-app.md"
