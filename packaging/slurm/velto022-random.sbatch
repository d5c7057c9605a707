#!/bin/bash
# Picture SLURM_ARRAY_TASK_ID of a batch of random pictures.
#   sbatch --array=1-COUNT velto022-random.sbatch PROGRAM STYLE SEED DRAWS FOLDER
# farm random checked the names before submitting; a task run again (requeued)
# writes the same bytes over its own picture.
#SBATCH --job-name=velto022-random
set -euo pipefail
program="$1" style="$2" seed="$3" draws="$4" folder="$5"
index="${SLURM_ARRAY_TASK_ID:?run as an array job: sbatch --array=1-COUNT}"
exec "$program" random --style "$style" --seed "$seed" --draws "$draws" --index "$index" -o "$folder" -j 1 \
  --overwrite
