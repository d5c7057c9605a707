#!/usr/bin/env bash
# The whole test suite built with the address and undefined-behaviour
# sanitizers (with GCC, conversions of out-of-range doubles are checked only
# when asked for by name), then the core's tests with the thread sanitizer (the pass runs
# on several threads).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
source "$root/scripts/compiler-cache.sh"

asan="$root/build-asan"
cmake -S "$root" -B "$asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTO_SANITIZE=address,undefined,float-cast-overflow \
  "${cache_launcher[@]}" > /dev/null
cmake --build "$asan" -j "$(nproc)" --target velto022 velto_tests velto_ui_tests velto_reader_tests
# The exact pass's forty sets run whole in the plain build; here a sample:
# sets 0 to 4 (every style, ordinary) and 20 to 24 (every style, stressed).
sampled_out='ExactPassSet\.GivesTheBitsOfThePlainPassWithTheLibrarySine/([5-9]|1[0-9]|2[5-9]|3[0-9])$'
# Neither the package nor the layers' checks run code that was sanitized, and
# the readers' test checks other programs' readers, not this program's code.
unsanitized='^(Package|Layers|PictureReaders)\.'
window='^(WindowFixture|WindowStartUp|MessageForBox|EndToEnd)\.'
# Qt and the font libraries keep caches until exit, which the leak checker
# would report; leaks are checked in the core's tests only.
(cd "$asan" && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure --timeout 900 -j "$(nproc)" \
  -E "$window|$unsanitized|$sampled_out")
(cd "$asan" && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure --timeout 900 -j "$(nproc)" -R "$window")

tsan="$root/build-tsan"
cmake -S "$root" -B "$tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTO_SANITIZE=thread "${cache_launcher[@]}" > /dev/null
cmake --build "$tsan" -j "$(nproc)" --target velto_tests
(cd "$tsan" && TSAN_OPTIONS="halt_on_error=1" ctest --output-on-failure --timeout 900 -j "$(nproc)" -L core \
  -E "$sampled_out")
