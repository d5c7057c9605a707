#!/bin/bash
# A job file's slices with GNU parallel, on this machine or on hosts over ssh
# that share the job's folder, then the output put together:
#   gnu-parallel.sh JOB SLICES [parallel's options: -j 2, -S host1,host2, ...]
# A slice that failed is run again by the same command: it keeps what is made.
# The job's name is passed quoted (-q), never read by a shell.
set -euo pipefail
job="$1" slices="$2"
shift 2
seq 1 "$slices" | parallel -q --halt now,fail=1 "$@" velto022 run-slice "$job" {} "$slices"
velto022 assemble "$job"
