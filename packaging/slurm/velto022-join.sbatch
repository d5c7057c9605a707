#!/bin/bash
# Joins the pieces of a print once every band is done.
#   sbatch --dependency=afterok:PRINTJOB velto022-join.sbatch PROGRAM FOLDER OUT.png
#SBATCH --job-name=velto022-join
set -euo pipefail
program="$1" folder="$2" output="$3"
exec "$program" join "$folder"/band_*.png -o "$output" --overwrite
