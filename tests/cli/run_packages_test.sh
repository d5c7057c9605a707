#!/usr/bin/env bash
# The window's run command installs what building and running it need, and
# none of the test, packaging and farm packages; the test command all of them.
# Usage: run_packages_test.sh <path to install-deps.sh>
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
run=$(VELTO_DEPS=run bash "$1" --list)
all=$(bash "$1" --list)
for needed in cmake g++ qt6-base-dev qt6-qpa-plugins libpng-dev libavcodec-dev libqrencode-dev; do
  grep -qx "$needed" <<< "$run" || fail "the run command does not install $needed"
done
for extra in slurmctld slurmd munge lintian stress-ng libgtest-dev libbenchmark-dev xvfb python3-distributed; do
  grep -qx "$extra" <<< "$run" && fail "the run command installs $extra, which only the tests need"
  grep -qx "$extra" <<< "$all" || fail "the test command does not install $extra"
done
echo "run packages test passed"
