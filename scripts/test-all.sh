#!/usr/bin/env bash
# Sets the machine up, then configures, builds and tests every preset in turn with warnings as
# errors, stopping at the first failure:
#   native (g++), asan (ASan+UBSan+LSan), win32 (mingw-w64 i686, tests under wine),
#   and, when clang is present and fuzz targets exist, a bounded libFuzzer run.
# Environment: ZR_BUILD_ROOT (default <repo>/build), ZR_PRESETS (default "native asan win32"),
#   ZR_FUZZ_SECONDS (default 20 per fuzz target), JOBS (default nproc).
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo"
root="${ZR_BUILD_ROOT:-$repo/build}"
jobs="${JOBS:-$(nproc)}"
presets="${ZR_PRESETS:-native asan win32}"
fuzz_seconds="${ZR_FUZZ_SECONDS:-20}"

summary=()
now() { date +%s; }
note() { printf '\n=== %s\n' "$*"; }

t0=$(now)
note "machine set-up"
scripts/setup-machine.sh all
summary+=("setup: $(( $(now) - t0 ))s")

run_preset() {
  local preset="$1"; shift
  local dir="$root/$preset"
  local t_start t_built t_done
  t_start=$(now)
  note "$preset: configure ($dir)"
  cmake --preset "$preset" -B "$dir" -DZR_WERROR=ON "$@"
  note "$preset: build"
  cmake --build "$dir" -j "$jobs"
  t_built=$(now)
  if [ "$preset" = "win32" ]; then
    # One-time prefix creation, so no test pays for it inside its timeout.
    note "win32: wine prefix"
    "$dir/wine-run"
  fi
  note "$preset: test"
  local ctest_args=(--test-dir "$dir" --output-on-failure -j "$jobs" --no-tests=ignore)
  if [ "$preset" = "fuzz" ]; then
    ctest_args+=(-L fuzz)
  fi
  local rc=0
  ctest "${ctest_args[@]}" || rc=$?
  if [ "$preset" = "win32" ]; then
    WINEPREFIX="$dir/wineprefix" wineserver -k >/dev/null 2>&1 || true
  fi
  t_done=$(now)
  summary+=("$preset: build $(( t_built - t_start ))s, test $(( t_done - t_built ))s")
  echo "--- $preset: build took $(( t_built - t_start ))s, tests $(( t_done - t_built ))s"
  if [ "$rc" -ne 0 ]; then
    echo "test-all: $preset tests FAILED" >&2
    printf '  %s\n' "${summary[@]}"
    exit "$rc"
  fi
}

# Mirrors the asan test preset: leaks fail the run, UBSan stops at the first report.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

for preset in $presets; do
  run_preset "$preset"
done

if command -v clang++ >/dev/null 2>&1 && [ -f fuzz/CMakeLists.txt ]; then
  run_preset fuzz -DZR_FUZZ_SECONDS="$fuzz_seconds"
else
  echo "test-all: no clang++ or no fuzz/ targets; fuzzing skipped"
fi

note "all presets passed in $(( $(now) - t0 ))s"
printf '  %s\n' "${summary[@]}"
