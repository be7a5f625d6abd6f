# Sourced by the scripts that configure a build: with a compiler cache on the machine, a new
# build folder compiles only what its configuration changes. The paths are taken relative to the
# checkout, so every build folder shares the cache. An argument of the caller's still decides.
compiler_cache=()
if command -v ccache >/dev/null; then
  compiler_cache=(-DCMAKE_CXX_COMPILER_LAUNCHER="env;CCACHE_BASEDIR=$root;ccache")
fi
