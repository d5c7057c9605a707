#!/bin/bash
# Slice SLURM_ARRAY_TASK_ID of SLICES of a job (a job file farm wrote), then
# the output put together if this slice is the last to finish.
#   sbatch --array=1-SLICES velto022-slices.sbatch PROGRAM JOB SLICES
# Run again (requeued, or resubmitted with --array=I), a slice keeps each part
# already made that is checked to be the job's, and makes the rest.
#SBATCH --job-name=velto022-slices
#SBATCH --cpus-per-task=2
set -euo pipefail
program="$1" job="$2" slices="$3"
"$program" run-slice "$job" "${SLURM_ARRAY_TASK_ID:?run as an array job: sbatch --array=1-$slices}" "$slices" \
  -j "${SLURM_CPUS_PER_TASK:-1}"
exec "$program" assemble "$job" --when-complete
