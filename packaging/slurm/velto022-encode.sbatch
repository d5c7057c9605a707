#!/bin/bash
# Encodes a film's finished frames once every range is done.
#   sbatch --dependency=afterok:FILMJOB velto022-encode.sbatch PROGRAM FOLDER FPS OUT.mp4
#SBATCH --job-name=velto022-encode
#SBATCH --cpus-per-task=2
set -euo pipefail
program="$1" folder="$2" fps="$3" output="$4"
exec "$program" film --encode "$folder" --fps "$fps" -o "$output" --overwrite
