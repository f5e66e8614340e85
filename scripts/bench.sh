#!/usr/bin/env bash
# Builds and runs every benchmark (not part of the test command).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
build="${TARSEL_BUILD_DIR:-$root/build}"
export QT_QPA_PLATFORM=offscreen
for b in "$build"/bench/*_bench; do
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2 "$@"
done
