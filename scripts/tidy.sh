#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) on the sources of src/ changed in the commits of the
# three hours before the newest commit or in the working tree (scripts/changed-files.sh), or on the
# files named.
#   scripts/tidy.sh [BUILD_DIR] [FILE...]      BUILD_DIR holds compile_commands.json (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
shift || true
files=("$@")
if [ "${#files[@]}" -eq 0 ]; then
  mapfile -t files < <(scripts/changed-files.sh 'src/*.cpp')
fi
[ "${#files[@]}" -gt 0 ] || exit 0
echo "clang-tidy on ${#files[@]} sources"
# clang cannot read gcc's precompiled headers: the same compile commands without them.
commands=$(mktemp -d)
trap 'rm -rf "$commands"' EXIT
sed -E 's/-include [^ "]*cmake_pch\.hxx//g; s/-Winvalid-pch//g' "$build/compile_commands.json" \
  > "$commands/compile_commands.json"
printf '%s\n' "${files[@]}" | xargs -P"$(nproc)" -n1 clang-tidy -p "$commands" --quiet
