#!/usr/bin/env bash
# Prints the files under the given path patterns changed in the commits of the three hours before
# the newest commit (against the last commit older than that), together with the working tree's
# changes and new files; every such file when the history does not reach that far back (none in a
# shallow clone, whose history is cut).
#   scripts/changed-files.sh 'src/*.cpp' ...
set -euo pipefail
cd "$(dirname "$0")/.."
newest=$(git log -1 --format=%ct HEAD)
base=$(git rev-list -1 --before="$((newest - 3 * 3600))" HEAD || true)
if [ -z "$base" ]; then
  # A shallow clone lacks the history to tell what those commits changed: nothing is taken as changed.
  [ "$(git rev-parse --is-shallow-repository)" = true ] && exit 0
  git ls-files -- "$@"
  exit 0
fi
{
  git diff --name-only --diff-filter=AMR "$base" -- "$@"
  git ls-files --others --exclude-standard -- "$@"
} | sort -u
