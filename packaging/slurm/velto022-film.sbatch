#!/bin/bash
# Range SLURM_ARRAY_TASK_ID of RANGES of a film's FRAMES frames, as PNG frames.
#   sbatch --array=1-RANGES velto022-film.sbatch PROGRAM FRAMES RANGES FOLDER PICTURE FILM-OPTIONS...
# FILM-OPTIONS are velto022 film's (--growth, --keys F or --zoom-to X,Y, --size, --fps...).
# Run again (requeued), a frame that is whole and this film's is kept.
#SBATCH --job-name=velto022-film
#SBATCH --cpus-per-task=2
set -euo pipefail
program="$1" frames="$2" ranges="$3" folder="$4" picture="$5"
shift 5
range="${SLURM_ARRAY_TASK_ID:?run as an array job: sbatch --array=1-$ranges}"
first=$(( (range - 1) * frames / ranges )) end=$(( range * frames / ranges ))
[ "$first" -lt "$end" ] || exit 0
exec "$program" film "$picture" "$@" --frames "$first:$end" -o "$folder/" -j "${SLURM_CPUS_PER_TASK:-1}" --resume
