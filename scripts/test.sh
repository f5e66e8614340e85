#!/usr/bin/env bash
# The whole test suite on a fresh Debian 12 machine: packages, build, a short fuzzing
# pass over the entity reader, then every test through ctest, with a private print
# service whose queues the print tests print on and a private desktop (an X server at
# 1366x768 with a window manager) the desktop tests drive the program on, both stopped
# at the end.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
build="${TARSEL_BUILD_DIR:-$root/build}"
export QT_QPA_PLATFORM=offscreen

# The entity reader under libFuzzer (clang, address sanitizer), briefly, from its seeds.
fuzz_build="$build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz_build" -G Ninja -DTARSEL_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$fuzz_build" --target entity_reader_fuzz -j"$(nproc)" >/dev/null
fuzz_work="$(mktemp -d)"
print_dir="$(mktemp -d "${TMPDIR:-/tmp}/tarsel-print.XXXXXX")"
desktop_dir="$(mktemp -d "${TMPDIR:-/tmp}/tarsel-desktop.XXXXXX")"
cleanup() {
  "$root/scripts/desktop.sh" stop "$desktop_dir" || true
  "$root/scripts/printers.sh" stop "$print_dir" || true
  rm -rf "$fuzz_work" "$print_dir" "$desktop_dir" 2>/dev/null || true
}
trap cleanup EXIT
echo "Fuzzing the entity reader for ${TARSEL_FUZZ_SECONDS:-30} s"
"$fuzz_build/fuzz/entity_reader_fuzz" -max_total_time="${TARSEL_FUZZ_SECONDS:-30}" -max_len=16384 \
  -rss_limit_mb=2048 -print_final_stats=1 "$fuzz_work" "$root/platform/entity/fuzz/corpus" 2>&1 | tail -n 12

eval "$("$root/scripts/printers.sh" start "$print_dir")"
if desktop_env="$("$root/scripts/desktop.sh" start "$desktop_dir")"; then
  eval "$desktop_env"
else
  echo "Sem área de trabalho: os testes de área de trabalho serão pulados."
fi
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 600
