#!/bin/bash
# Puts a job's output together from exactly its parts once every slice is done.
#   sbatch --dependency=afterok:SLICESJOB velto022-assemble.sbatch PROGRAM JOB
#SBATCH --job-name=velto022-assemble
#SBATCH --cpus-per-task=2
set -euo pipefail
program="$1" job="$2"
exec "$program" assemble "$job" --overwrite
