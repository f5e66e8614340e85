#!/usr/bin/env bash
# Builds and runs every benchmark (not part of the test command). Each runs under a
# time-out; the script fails when one hangs, ends in error, reports an error on any of
# its benchmarks, or misses a request count it must keep. At the end it prints every
# comparison's ratio (the medians' ratio) with the range of its rounds, and the
# machine's load before and after. Arguments go to every benchmark (e.g.
# --benchmark_filter=Ratio). TARSEL_BENCH_TIMEOUT sets the time-out in seconds (600);
# TARSEL_BENCH_NO_BUILD=1 runs what is built.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARSEL_BUILD_DIR:-$root/build}"
if [ "${TARSEL_BENCH_NO_BUILD:-0}" != 1 ]; then
  "$root/scripts/deps.sh"
  "$root/scripts/build.sh"
fi
limit="${TARSEL_BENCH_TIMEOUT:-600}"
export QT_QPA_PLATFORM=offscreen

# The request counts a benchmark must report: program, benchmark name prefix, counter, value.
expected=(
  "venda_bench BM_MoverPoltronaArrastando requests_per_move 1"
  "gerenciador_bench BM_ requests_per_reload 1"
  "gerenciador_bench BM_ requests_contract 2"
  "search_bench BM_SearchEnterToGrid requests_per_search 1"
  "startup_bench BM_StartupToLoginVsMinimalWindow requests_per_start 2"
)

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
failures=()
ratios=()
ran=0
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
for b in "$build"/bench/*_bench; do
  [ -x "$b" ] || continue
  name="$(basename "$b")"
  json="$out/$name.json"
  echo "== $name"
  ran=$((ran + 1))
  rc=0
  timeout --kill-after=10 "$limit" "$b" --benchmark_min_time=0.2 "$@" \
    --benchmark_out="$json" --benchmark_out_format=json || rc=$?
  if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
    failures+=("$name: still running after $limit s, stopped")
    continue
  fi
  [ "$rc" -eq 0 ] || failures+=("$name: ended with status $rc")
  if [ ! -s "$json" ]; then
    # Nothing written and a clean end: no benchmark of it matched the filter.
    [ "$rc" -eq 0 ] || failures+=("$name: wrote no results")
    continue
  fi
  while IFS= read -r line; do
    failures+=("$name: $line")
  done < <(jq -r '.benchmarks[] | select(.error_occurred == true) | "\(.name): \(.error_message)"' "$json")
  # Each comparison's ratio, with the lowest and highest of its rounds where it keeps them.
  while IFS= read -r line; do
    ratios+=("$line")
  done < <(jq -r '
    def r2: . * 100 | round / 100;
    .benchmarks[]
    | select(.run_type == "iteration" and (.error_occurred != true))
    | . as $b
    | ("ratio", "ratio_to_decode", "ratio_to_bsdtar") as $k
    | select($b | has($k))
    | "\($b.name): \($k) \($b[$k] | r2)"
      + (if ($b | has("ratio_min")) and ($k != "ratio_to_bsdtar")
         then " (rounds \($b.ratio_min | r2) to \($b.ratio_max | r2))" else "" end)' "$json")
  for e in "${expected[@]}"; do
    read -r prog prefix counter value <<<"$e"
    [ "$prog" = "$name" ] || continue
    while IFS= read -r line; do
      failures+=("$name: $line")
    done < <(jq -r --arg p "$prefix" --arg c "$counter" --argjson v "$value" '
      .benchmarks[]
      | select(.run_type == "iteration" and (.name | startswith($p)) and (.error_occurred != true) and has($c))
      | select(.[$c] != $v)
      | "\(.name): \($c) = \(.[$c]), must be \($v)"' "$json")
  done
done

[ "$ran" -gt 0 ] || failures+=("no benchmark found in $build/bench")
echo
echo "Ratios (medians; the range is that of the rounds):"
printf '  %s\n' "${ratios[@]}"
echo "Machine load (1, 5, 15 min): $load_before before, $(cut -d' ' -f1-3 /proc/loadavg) after, on $(nproc) processors"
if [ "${#failures[@]}" -gt 0 ]; then
  echo
  echo "Benchmarks failed:"
  printf '  %s\n' "${failures[@]}"
  exit 1
fi
echo
echo "All $ran benchmark programs ran."
