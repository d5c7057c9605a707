#!/bin/bash
# Band SLURM_ARRAY_TASK_ID of BANDS of a large render, a piece for the join.
#   sbatch --array=1-BANDS velto022-print.sbatch PROGRAM PICTURE SCALE BANDS FOLDER
# PROGRAM is velto022 (or its path); the pieces go to FOLDER/band_<I>.png.
# Run again (requeued), a band whose piece is whole and checked is kept.
#SBATCH --job-name=velto022-print
#SBATCH --cpus-per-task=2
set -euo pipefail
program="$1" picture="$2" scale="$3" bands="$4" folder="$5"
band="${SLURM_ARRAY_TASK_ID:?run as an array job: sbatch --array=1-$bands}"
exec "$program" render "$picture" -s "$scale" --band "$band/$bands" -o "$folder/band_$band.png" --resume \
  -j "${SLURM_CPUS_PER_TASK:-1}"
