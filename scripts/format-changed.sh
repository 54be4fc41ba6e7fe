#!/usr/bin/env bash
# Lays out C++ files by the project's .clang-format: the files named, or
# else those this branch has changed since it left main (committed or not,
# new ones included). A help for tidying a change, never run by the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format > /dev/null; then
  echo "format: clang-format is needed (apt-get install clang-format)" >&2
  exit 1
fi
files=()
if [ $# -gt 0 ]; then
  files=("$@")
elif base=$(git merge-base HEAD main 2> /dev/null); then
  mapfile -t files < <({ git diff --name-only "$base"; git ls-files --others --exclude-standard; } |
                        grep -E '\.(cpp|h)$' | sort -u)
else
  echo "format: no branch main to compare with: name the files (make format FILES=...)" >&2
  exit 1
fi
present=()
for f in "${files[@]}"; do [ -f "$f" ] && present+=("$f"); done
if [ ${#present[@]} -eq 0 ]; then
  echo "format: nothing to lay out"
  exit 0
fi
clang-format -i "${present[@]}"
echo "format: laid out ${#present[@]} file(s)"
