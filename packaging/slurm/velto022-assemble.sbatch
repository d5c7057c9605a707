#!/bin/bash
# Puts a job's output together from exactly its parts once every task of its
# slices has ended, whatever the end, unless a slice did: a slice that failed
# or was cancelled and runs again later puts it together itself.
#   sbatch --dependency=afterany:SLICESJOB velto022-assemble.sbatch PROGRAM JOB
#SBATCH --job-name=velto022-assemble
#SBATCH --cpus-per-task=2
set -euo pipefail
program="$1" job="$2"
exec "$program" assemble "$job" --when-complete
