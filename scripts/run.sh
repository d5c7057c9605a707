#!/usr/bin/env bash
# Builds the program and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Only what building and running the window needs is installed.
VELTO_DEPS=run bash "$root/scripts/build.sh" velto022
exec "$root/build/app/velto022"
