#!/usr/bin/env bash
# The whole test suite built with the address and undefined-behaviour
# sanitizers (with GCC, conversions of out-of-range doubles are checked only
# when asked for by name), then the core's tests with the thread sanitizer (the pass runs
# on several threads).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"

asan="$root/build-asan"
cmake -S "$root" -B "$asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTO_SANITIZE=address,undefined,float-cast-overflow > /dev/null
cmake --build "$asan" -j "$(nproc)" --target velto022 velto_tests velto_ui_tests
# Qt and the font libraries keep caches until exit, which the leak checker
# would report; leaks are checked in the core's tests only.
(cd "$asan" && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure --timeout 900 -E '^(WindowFixture|WindowStartUp|MessageForBox|EndToEnd)\.')
(cd "$asan" && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure --timeout 900 -R '^(WindowFixture|WindowStartUp|MessageForBox|EndToEnd)\.')

tsan="$root/build-tsan"
cmake -S "$root" -B "$tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTO_SANITIZE=thread > /dev/null
cmake --build "$tsan" -j "$(nproc)" --target velto_tests
TSAN_OPTIONS="halt_on_error=1" "$tsan/tests/velto_tests" --gtest_brief=1
