#!/usr/bin/env bash
# The test suite under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer,
# in a build folder of its own (build-asan, or $TARSEL_SANITIZE_BUILD_DIR). Not part of
# scripts/test.sh: a sanitized build of everything takes a long while.
#
#   scripts/sanitize.sh                      everything, then every test
#   TARSEL_SANITIZE_TARGETS="core_application_test platform_net_sync_http_test" \
#     scripts/sanitize.sh -R '^(core|platform_net)\.'
#                                            only those programs, then the tests ctest's
#                                            arguments select
#
# TARSEL_JOBS sets the build's and ctest's parallel jobs (default: all processors).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARSEL_SANITIZE_BUILD_DIR:-$root/build-asan}"
jobs="${TARSEL_JOBS:-$(nproc)}"

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$sanitizers -fno-omit-frame-pointer" \
  -DCMAKE_CXX_FLAGS="$sanitizers -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" \
  -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers" >/dev/null

if [[ -n "${TARSEL_SANITIZE_TARGETS:-}" ]]; then
  # shellcheck disable=SC2086 # a list of target names
  cmake --build "$build" -j"$jobs" --target ${TARSEL_SANITIZE_TARGETS}
else
  cmake --build "$build" -j"$jobs"
fi

export QT_QPA_PLATFORM=offscreen
# Leaks are reported when each program ends (LeakSanitizer is part of AddressSanitizer
# here); any finding fails the test that caused it.
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:abort_on_error=0:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitize.supp:print_suppressions=0"

cd "$build"
ctest --output-on-failure -j"$jobs" --timeout 1800 "$@"
