#!/usr/bin/env bash
# Sets the machine up, builds the native preset and runs the main job.
#   scripts/run-main.sh [extra zrhost arguments...]
# ZR_BUILD_ROOT overrides where build trees go (default: <repo>/build).
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo"
root="${ZR_BUILD_ROOT:-$repo/build}"
jobs="$(nproc)"

scripts/setup-machine.sh native

cmake --preset native -B "$root/native"
cmake --build "$root/native" -j "$jobs"

job="samples/main_job.json"
host="$root/native/bin/zrhost"
if [ ! -f "$job" ]; then
  echo "run-main: $job does not exist yet; nothing to run"
  exit 0
fi
if [ ! -x "$host" ]; then
  echo "run-main: $host was not built (host_sim/ not there yet?); nothing to run"
  exit 0
fi
exec "$host" "$job" "$@"
