#!/usr/bin/env bash
# The compiler launcher of the checkout's sources in the host's build:
#   lanzador.sh FOLDER COMPILER_CACHE COMPILER ARGUMENTS...
# The compiler cache runs from FOLDER, the checkout's build folder beside the test's own tree: with the
# cache's base folder at the checkout, every path of the command line then reads as in that tree, and
# the compile hits what the tree's build stored. The compiler writes the dependency list with paths
# relative to FOLDER, while the host's build reads them relative to its own folder: they are made
# absolute, so that the host's build finds every dependency and compiles nothing while nothing changed.
set -uo pipefail
folder=$1
shift
output=""
dependencies=""
arguments=("$@")
for ((i = 0; i + 1 < ${#arguments[@]}; i++)); do
  case "${arguments[i]}" in
    -o) output=${arguments[i + 1]} ;;
    -MF) dependencies=${arguments[i + 1]} ;;
  esac
done
cd "$folder" || exit 1
# A precompiled header is made afresh, not beside its previous copy: the compiler cache takes an
# existing .gch of the header the command includes for one in use and hashes it in, so the new one
# would miss what the tree stored and, differing from the tree's, make every source that uses it miss.
[[ "$output" == *.gch ]] && rm -f -- "$output"
"$@" || exit
[ -n "$dependencies" ] && [ -f "$dependencies" ] || exit 0
# In the list a space inside a path is written "\ "; sed's replacement needs \, & and # escaped.
prefix=${folder%/}/
prefix=${prefix//\\/\\\\}
prefix=${prefix//&/\\&}
prefix=${prefix//#/\\#}
prefix=${prefix// /\\\\ }
# Every path that starts neither with / nor is the line continuation "\".
sed -i -E "s#(^|[[:space:]])([^/[:space:]\\\\])#\\1${prefix}\\2#g" "$dependencies"
