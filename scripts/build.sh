#!/usr/bin/env bash
# Configures and builds into build/ at the project root: the targets named
# as arguments, or everything.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
source "$root/scripts/compiler-cache.sh"
# CI builds (CI set) treat warnings as errors.
werror=OFF
[ -z "${CI:-}" ] || werror=ON
# Building only to run the window needs no test libraries (VELTO_DEPS=run).
testing=ON
[ "${VELTO_DEPS:-all}" != run ] || testing=OFF
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DVELTO_WERROR="$werror" -DBUILD_TESTING="$testing" \
  "${cache_launcher[@]}" > /dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$root/build" -j "$(nproc)" "${targets[@]}"
