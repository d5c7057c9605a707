#!/bin/bash
# Joins the pieces of a print once every band is done: exactly the pieces
# named, so that files left in their folder by another print are not taken.
#   sbatch --dependency=afterok:PRINTJOB velto022-join.sbatch PROGRAM OUT.png PIECE...
#SBATCH --job-name=velto022-join
set -euo pipefail
program="$1" output="$2"
shift 2
exec "$program" join "$@" -o "$output" --overwrite
