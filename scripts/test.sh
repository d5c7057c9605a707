#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/build.sh"
cd "$root/build"
# Tests that share the X server, the Slurm cluster or the build tree hold a
# resource lock; the rest run side by side.
ctest --output-on-failure --timeout 900 -j "$(nproc)"
