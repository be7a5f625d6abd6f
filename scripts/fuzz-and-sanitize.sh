#!/usr/bin/env bash
# Sanitizers and fuzzing, in one build apart from the ordinary one (build-sanitize/, clang 16,
# AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's coverage):
# 1. the unit tests, the context-generator checks, and the end-to-end bridge suite against the
#    instrumented shell;
# 2. every target in fuzz/ for FUZZ_SECONDS (20) from its seeds in fuzz/corpus/<target>, two at
#    a time. What a run finds is kept in build-sanitize/findings/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-20}
"$root/scripts/install-deps.sh" test

# Any finding ends the process with an error, and says where it happened.
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_stack_use_after_return=1

build="$root/build-sanitize"
# -O1 and line tables only: the usual trade for sanitizer builds between speed and reports.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-16 \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
      -DSOLVANE_SANITIZE=address,undefined -DSOLVANE_FUZZ=ON -DSOLVANE_BUILD_TESTS=ON \
      -DSOLVANE_FRONTEND_URL="http://127.0.0.1:47813/" >/dev/null
cmake --build "$build" --target unit_tests solvane fake_file_manager fuzz_all
(
  cd "$build"
  xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- ./unit_tests --gtest_brief=1
  ctest --output-on-failure -R '^contextgen_'
  # Only the shell's own process is instrumented: the engine's web and network processes are
  # its own programs, and the extension they load is built without sanitizers, so ASan's signal
  # handling never meets the engine's. Leaks are looked for in the units, not here: fontconfig,
  # under the toolkit, keeps caches to the end of the process, which the leak checker would
  # report on every exit.
  ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" \
    xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- \
    ctest --output-on-failure -R '^e2e_bridge$'
)

rm -rf "$build/findings" && mkdir -p "$build/findings"

# Runs one target from its seeds and what earlier runs found; prints its log only on failure,
# and leaves a mark then.
run_target() {
  local name=$1 log="$build/findings/$1.log"
  mkdir -p "$build/corpus/$name"
  if "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$build/findings/$name-" -print_final_stats=1 \
       "$build/corpus/$name" "$root/fuzz/corpus/$name" >"$log" 2>&1; then
    echo "fuzz_$name: $(grep -o 'number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs, no finding"
  else
    tail -n 60 "$log"
    echo "fuzz_$name: FAILED, the input is in $build/findings/"
    touch "$build/findings/$name.failed"
  fi
}

for seeds in "$root"/fuzz/corpus/*/; do
  run_target "$(basename "$seeds")" &
  while (($(jobs -rp | wc -l) >= 2)); do wait -n || true; done
done
wait
if compgen -G "$build/findings/*.failed" >/dev/null; then
  exit 1
fi
