#!/usr/bin/env bash
# Sets up, builds and runs every test, then runs them again under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh

# Every test makes its databases and folders under the temporary folder; on a memory file system
# their writes and syncs cost nothing, which is most of a short test's time.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  TMPDIR="$(mktemp -d /dev/shm/imputaciones-tests.XXXXXX)"
  export TMPDIR
  trap 'rm -rf "$TMPDIR"' EXIT
fi

ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600

# The same suite again under AddressSanitizer and UndefinedBehaviorSanitizer, in a build of its own
# (build-asan/: the libraries and the tests, no benchmarks, no program). Leak checking is off: Qt
# keeps its plugin, font and locale caches until exit on purpose, which the leak checker would
# report from every test program.
scripts/build.sh asan
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$(nproc)" --timeout 900
