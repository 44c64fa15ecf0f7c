#!/usr/bin/env bash
# Configures and builds into build/ with all cores. Warnings are errors.
#   scripts/build.sh            everything: the program, the tests, the benchmarks and each header of
#                               src/ changed lately compiled on its own (those of the commits of the
#                               three hours before the newest commit and of the working tree)
#   scripts/build.sh TARGET...  only those targets, named imputaciones_... (the demo builds imputaciones
#                               imputaciones_demo_db imputaciones_sqlite); a name without that prefix is
#                               taken with it (test_workbench builds imputaciones_test_workbench), but for
#                               the build tool's own targets, passed as they are (test, help, clean,
#                               all, edit_cache, rebuild_cache; the project has no install rules)
#   scripts/build.sh asan       the libraries and the tests under AddressSanitizer and
#                               UndefinedBehaviorSanitizer, into build-asan/ (no program, no
#                               benchmarks, no static checks; line tables only for the sanitizers' stack traces;
#                               unoptimised: a test source compiles in two thirds of its -O1 time)
# The options are this project's own (IMPUTACIONES_...). Those a tree must have are passed at every
# configuration, so that they hold whatever its cache kept from before.
set -euo pipefail
cd "$(dirname "$0")/.."
# Parallel compiles: all cores unless IMPUTACIONES_JOBS says fewer (several trees built at once).
jobs="${IMPUTACIONES_JOBS:-$(nproc)}"
# A fresh clone in another folder reuses the machine's compiler cache: paths are hashed relative to
# the clone, and the working folder is left out of the hash.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# Precompiled headers are cacheable once ccache may ignore their time stamps and defines.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# A miss takes its key from the compiler's own list of included files instead of a second run of the
# preprocessor, which on an empty cache (a new machine) cost a quarter of every compile.
export CCACHE_DEPEND=1
# A hit, and a miss once compiled, hashes every header the source included, the precompiled header of
# 170 MB among them: the hashes are kept by file (device, inode and times) and reused, which makes a
# hit twenty times cheaper.
export CCACHE_INODECACHE=1
if [ "${1:-}" = asan ]; then
  SANITIZE="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE= -DBUILD_TESTING=ON -DIMPUTACIONES_BUILD_TESTING=ON \
    -DIMPUTACIONES_BUILD_BENCHMARKS=OFF -DIMPUTACIONES_BUILD_PROGRAMS=OFF -DIMPUTACIONES_STATIC_CHECKS=OFF \
    -DIMPUTACIONES_WARNINGS_AS_ERRORS=OFF \
    -DCMAKE_CXX_FLAGS="-O0 -g1 $SANITIZE" -DCMAKE_C_FLAGS="-O0 -g1 $SANITIZE" \
    -DCMAKE_EXE_LINKER_FLAGS="$SANITIZE" -DCMAKE_SHARED_LINKER_FLAGS="$SANITIZE" \
    -DCMAKE_MODULE_LINKER_FLAGS="$SANITIZE" >/dev/null
  exec cmake --build build-asan -j"$jobs"
fi
# Optimised, without debug information unless IMPUTACIONES_DEBUG_INFO=1: the information doubles the
# compile time of a Qt-heavy source and makes every link several times larger, while profiles still
# name functions from the symbol table. The flags are passed every time so that the cached ones follow
# the variable.
OPTIMISED="-O2 -DNDEBUG"
[ "${IMPUTACIONES_DEBUG_INFO:-0}" = 1 ] && OPTIMISED="-O2 -g -DNDEBUG"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="$OPTIMISED" \
  -DCMAKE_C_FLAGS_RELEASE="$OPTIMISED" -DIMPUTACIONES_WARNINGS_AS_ERRORS=ON >/dev/null
if [ "$#" -gt 0 ]; then
  targets=()
  for target in "$@"; do
    case "$target" in
      imputaciones | imputaciones_* | */* | test | help | clean | all | edit_cache | rebuild_cache)
        targets+=("$target") ;;
      *) targets+=("imputaciones_$target") ;;
    esac
  done
  exec cmake --build build -j"$jobs" --target "${targets[@]}"
fi
cmake --build build -j"$jobs"
