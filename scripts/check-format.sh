#!/usr/bin/env bash
# Checks that every C++ file changed since the house style came in
# (.clang-format) is formatted by it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/install-deps.sh clang-format
since="$(git log --diff-filter=A --format=%H -- .clang-format | tail -1)"
mapfile -t files < <(git diff --name-only --diff-filter=d "$since~1" HEAD -- '*.cpp' '*.h')
[ ${#files[@]} -eq 0 ] || clang-format --dry-run -Werror "${files[@]}"
echo "format check: ${#files[@]} changed files formatted"
