#!/bin/bash
# Puts a job file's output together once its slices are made (qsub -hold_jid).
#$ -S /bin/bash
set -euo pipefail
exec velto022 assemble "$1"
