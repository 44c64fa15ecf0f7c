#!/usr/bin/env bash
# Sets up, builds and runs every test, then runs them again under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh

own_tmp=""
asan_build=""
asan_log=""
cleanup() {
  [ -z "$asan_build" ] || kill -- -"$asan_build" 2>/dev/null || true
  [ -z "$asan_log" ] || rm -f "$asan_log"
  [ -z "$own_tmp" ] || rm -rf "$own_tmp"
}
trap cleanup EXIT

# Every test makes its databases and folders under the temporary folder; on a memory file system
# their writes and syncs cost nothing, which is most of a short test's time.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  own_tmp="$(mktemp -d /dev/shm/imputaciones-tests.XXXXXX)"
  export TMPDIR="$own_tmp"
fi

# The same suite runs again under AddressSanitizer and UndefinedBehaviorSanitizer, in a build of its
# own (build-asan/: the libraries and the tests, no benchmarks, no program). That build starts beside
# the normal suite at the lowest priority, in a process group of its own: it takes the processor
# time the suite leaves while its tests wait on X servers, timers and files, and gives it back as
# soon as they run. Once the suite is done it is stopped and goes on at the normal priority (a
# priority once lowered cannot be raised again without privileges), from the objects it finished.
asan_log="$(mktemp)"
setsid nice -n 19 scripts/build.sh asan >"$asan_log" 2>&1 &
asan_build=$!

# A tree without tests would pass with nothing run: both runs refuse an empty suite.
ctest --test-dir build --output-on-failure --no-tests=error -j"$(nproc)" --timeout 600

kill -- -"$asan_build" 2>/dev/null || true
wait "$asan_build" 2>/dev/null || true
asan_build=""
echo "The sanitizer build beside the suite ($(grep -c '^\[' "$asan_log") steps); the rest of it:"
scripts/build.sh asan

# Leak checking is off: Qt keeps its plugin, font and locale caches until exit on purpose, which the
# leak checker would report from every test program. The checks of the repository's sources and scripts
# (label "sources") find there what they found in the first run, and are left out.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$(nproc)" --timeout 900 -LE '^sources$'
