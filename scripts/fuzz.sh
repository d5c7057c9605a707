#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour
# sanitizers on) and runs each on its seed corpus for a fixed time, the
# targets side by side on the machine's cores; a finding fails the run and
# leaves its input in build-fuzz/findings/.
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
# The targets run side by side, as many at once as there are cores.
fuzz_one() {
  local corpus=$1 name work
  name="$(basename "$corpus")"
  work="$build/corpus/$name"     # new inputs go here; the seeds stay as they are
  mkdir -p "$work"
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$build/findings/$name-" -print_final_stats=0 \
    "$work" "$corpus" 2> "$build/fuzz_$name.log" \
    || { tail -n 40 "$build/fuzz_$name.log"; echo "FUZZ FINDING in $name" >&2; return 1; }
  echo "fuzzed $name for ${seconds}s"
}
failed=0
running=0
for corpus in "$root"/fuzz/corpus/*/; do
  if [ "$running" -ge "$(nproc)" ]; then wait -n || failed=1; running=$((running - 1)); fi
  fuzz_one "$corpus" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do wait -n || failed=1; running=$((running - 1)); done
[ "$failed" = 0 ] || exit 1
echo "fuzzing found nothing"
