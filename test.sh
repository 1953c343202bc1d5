#!/usr/bin/env bash
# Builds a Debug build with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test,
# then the threaded tests again under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh

jobs=$(nproc)
cmake -S . -B build/debug -DCMAKE_BUILD_TYPE=Debug -DQUILL_SANITIZE=ON >/dev/null
cmake --build build/debug -j "$jobs"
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DQUILL_TSAN=ON >/dev/null
cmake --build build/tsan -j "$jobs" --target quill_thread_tests

run_tests() {
  if [[ -z "${DISPLAY:-}" ]]; then
    xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$@"
  else
    "$@"
  fi
}
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
run_tests ctest --test-dir build/debug --output-on-failure -j "$jobs" || status=1
TSAN_OPTIONS="halt_on_error=1" ctest --test-dir build/tsan --output-on-failure -L thread -j "$jobs" || status=1
exit $status
