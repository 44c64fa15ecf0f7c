#!/usr/bin/env bash
# Configures and builds into build/ with all cores. Warnings are errors.
#   scripts/build.sh            everything: the program, the tests and the benchmarks
#   scripts/build.sh TARGET...  only those targets (the demo builds imputaciones demo_db imputaciones_sqlite)
#   scripts/build.sh asan       the program and the tests under AddressSanitizer and
#                               UndefinedBehaviorSanitizer, into build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."
# A fresh clone in another folder reuses the machine's compiler cache: paths are hashed relative to
# the clone, and the working folder is left out of the hash.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
if [ "${1:-}" = asan ]; then
  SANITIZE="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE= -DBUILD_BENCHMARKS=OFF -DWARNINGS_AS_ERRORS=OFF \
    -DCMAKE_CXX_FLAGS="-O1 -g $SANITIZE" -DCMAKE_C_FLAGS="-O1 -g $SANITIZE" \
    -DCMAKE_EXE_LINKER_FLAGS="$SANITIZE" -DCMAKE_SHARED_LINKER_FLAGS="$SANITIZE" \
    -DCMAKE_MODULE_LINKER_FLAGS="$SANITIZE" >/dev/null
  exec cmake --build build-asan -j"$(nproc)"
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWARNINGS_AS_ERRORS=ON >/dev/null
if [ "$#" -gt 0 ]; then
  exec cmake --build build -j"$(nproc)" --target "$@"
fi
cmake --build build -j"$(nproc)"
