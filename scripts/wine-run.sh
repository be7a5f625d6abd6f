#!/usr/bin/env bash
# Runs a Windows executable under Wine, quietly, in a prefix of the project's own.
export WINEPREFIX="${WINEPREFIX:-$HOME/.solvane-wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec /usr/lib/wine/wine64 "$@"
