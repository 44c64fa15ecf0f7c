#!/usr/bin/env bash
# Sets up, builds and runs every test, then runs them again under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600

# The same suite again under AddressSanitizer and UndefinedBehaviorSanitizer, in a build of its own
# (build-asan/, benchmarks left out). Leak checking is off: Qt keeps its plugin, font and locale
# caches until exit on purpose, which the leak checker would report from every test program.
scripts/build.sh asan
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$(nproc)" --timeout 900
