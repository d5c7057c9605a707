#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour
# sanitizers on) and runs each on its seed corpus for a fixed time; a finding
# fails the run and leaves its input in build-fuzz/findings/.
# Usage: fuzz.sh [seconds per target, default 10]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-10}"
bash "$root/scripts/install-deps.sh" clang-16 libclang-rt-16-dev
source "$root/scripts/compiler-cache.sh"
build="$root/build-fuzz"
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELTO_FUZZ=ON -DVELTO_SANITIZE=address,undefined "${cache_launcher[@]}" > /dev/null
cmake --build "$build" -j "$(nproc)" --target velto_fuzzers
mkdir -p "$build/findings"
for corpus in "$root"/fuzz/corpus/*/; do
  name="$(basename "$corpus")"
  work="$build/corpus/$name"     # new inputs go here; the seeds stay as they are
  mkdir -p "$work"
  echo "fuzzing $name for ${seconds}s"
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$build/findings/$name-" -print_final_stats=0 \
    "$work" "$corpus" 2> "$build/fuzz_$name.log" \
    || { tail -n 40 "$build/fuzz_$name.log"; echo "FUZZ FINDING in $name" >&2; exit 1; }
done
echo "fuzzing found nothing"
