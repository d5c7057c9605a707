#!/bin/bash
# Slice SGE_TASK_ID (from 1) of SLICES of a job file, as a Grid Engine array task:
#   qsub -t 1-SLICES -N velto022-slices -cwd gridengine-slices.sh JOB SLICES
#   qsub -hold_jid velto022-slices -N velto022-assemble -cwd gridengine-assemble.sh JOB
# A task run again keeps each part already made that is checked to be the job's.
#$ -S /bin/bash
set -euo pipefail
job="$1" slices="$2"
exec velto022 run-slice "$job" --index-from SGE_TASK_ID --first 1 "$slices" -j "${NSLOTS:-1}"
