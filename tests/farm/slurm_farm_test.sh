#!/usr/bin/env bash
# A real one-node Slurm cluster in a private folder: munged, slurmctld and
# slurmd started here with their own key, socket, ports and slurm.conf, as
# root and without systemd. A print of a picture in 4 bands with its join,
# and a film's PNG frames in 3 ranges, each compared with the same work done
# in one process; then every daemon started here is stopped by its pid and
# the folder removed. The machine's own munge and Slurm set-up is not used.
# Usage: slurm_farm_test.sh <path to velto022>
set -euo pipefail
program="$(realpath "$1")"
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" = 0 ] || skip "the cluster's daemons run as root here, and this test is not running as root"
for daemon in munged slurmctld slurmd sbatch squeue sinfo; do
  command -v "$daemon" > /dev/null || [ -x "/usr/sbin/$daemon" ] || fail "$daemon is missing (scripts/install-deps.sh installs it)"
done

work="$(mktemp -d /tmp/velto022-slurm.XXXXXX)"
chmod 755 "$work"
pids=()
stop() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2> /dev/null || true
  done
  rm -rf "$work"
}
trap stop EXIT

free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 30000))
    ss -Hltn "sport = :$port" | grep -q . || { echo "$port"; return; }
  done
}
mkdir -p "$work/munge" "$work/state" "$work/spool" "$work/log" "$work/in" "$work/out" "$work/single"
chmod 700 "$work/munge"
head -c 1024 /dev/urandom > "$work/munge/munge.key"
chmod 400 "$work/munge/munge.key"
/usr/sbin/munged --socket="$work/munge/socket" --key-file="$work/munge/munge.key" \
  --pid-file="$work/munge/munged.pid" --log-file="$work/munge/munged.log" --seed-file="$work/munge/seed" --force
pids+=("$(cat "$work/munge/munged.pid")")

controller_port=$(free_port) daemon_port=$(free_port)
cat > "$work/slurm.conf" <<CONF
ClusterName=velto022test
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$controller_port
SlurmdPort=$daemon_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$work/munge/socket
CredType=cred/munge
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/log/slurmctld.log
SlurmdLogFile=$work/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
SchedulerType=sched/backfill
MpiDefault=none
ReturnToService=2
JobCompType=jobcomp/none
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
MailProg=/bin/true
NodeName=localhost NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=velto022 Nodes=localhost Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF="$work/slurm.conf"
# Generous deadlines: a loaded machine starts the daemons slowly.
started() {
  for _ in $(seq 600); do [ -s "$1" ] && return; sleep 0.1; done
  fail "$2 did not start: $(tail -3 "$work/log/$2.log" 2> /dev/null)"
}
/usr/sbin/slurmctld -f "$SLURM_CONF" -i
started "$work/slurmctld.pid" slurmctld
pids+=("$(cat "$work/slurmctld.pid")")
/usr/sbin/slurmd -f "$SLURM_CONF" -N localhost
started "$work/slurmd.pid" slurmd
pids+=("$(cat "$work/slurmd.pid")")
for _ in $(seq 300); do sinfo -h -o %t 2> /dev/null | grep -q idle && break; sleep 0.2; done
sinfo -h -o %t | grep -q idle || fail "the node did not come up: $(tail -3 "$work/log/slurmctld.log")"
echo "cluster up"

# Jobs are submitted from the work folder, where their logs go.
cd "$work"
wait_for() {
  local ids="$1"
  for _ in $(seq 3000); do
    [ -z "$(squeue -h -j "$ids" 2> /dev/null)" ] && return
    sleep 0.2
  done
  fail "jobs $ids did not finish: $(squeue; sacct -n -j "$ids" 2> /dev/null; tail -n 3 "$work"/slurm-*.out "$work/log/slurmctld.log" 2> /dev/null)"
}

"$program" random --style 2 --seed 21 --draws 3 -o "$work/in" > /dev/null
picture="$work/in/velto022_2_21_1.png"

# A print at 8x in four slices, then the join of exactly their parts: a
# file left in the parts' folder by someone else is neither taken nor removed.
mkdir -p "$work/out/print.png.parts"
echo "somebody's notes" > "$work/out/print.png.parts/notes.txt"
jobs=$("$program" farm print "$picture" -s 8 --tasks 4 -o "$work/out/print.png")
[ "$(echo "$jobs" | wc -l)" = 2 ] || fail "farm print did not print two jobs: $jobs"
# A film's PNG frames in three slices, and a video in two.
film=(--zoom-to 250,300 --depth 6 --seconds 1 --fps 8 --size 320x180)
film_jobs=$("$program" farm film "$picture" "${film[@]}" --tasks 3 -o "$work/out/frames/")
video_jobs=$("$program" farm film "$picture" "${film[@]}" --tasks 2 -o "$work/out/film.mp4")
# A batch of random pictures, one task each.
batch_jobs=$("$program" farm random --style 2 --seed 5 --draws 2 --count 3 -o "$work/out/batch")
wait_for "$(printf "%s\n%s\n%s\n%s\n" "$jobs" "$film_jobs" "$video_jobs" "$batch_jobs" | awk '{print $1}' | paste -sd,)"
cat "$work"/slurm-*.out 2> /dev/null | grep -v '^$' | head -5 || true

# The same bytes as one process makes.
"$program" render "$picture" -s 8 -o "$work/single/print.png" > /dev/null
[ -f "$work/out/print.png" ] || fail "the join made no picture: $(cat "$work"/slurm-*.out)"
cmp -s "$work/out/print.png" "$work/single/print.png" || fail "the farm's print differs"
[ "$(cat "$work/out/print.png.parts/notes.txt")" = "somebody's notes" ] || fail "the join touched another's file"
[ "$(ls "$work/out/print.png.parts")" = notes.txt ] || fail "parts were left: $(ls "$work/out/print.png.parts")"
"$program" film "$picture" "${film[@]}" -o "$work/single/frames/" > /dev/null
[ "$(ls "$work/out/frames" | wc -l)" = 8 ] || fail "the film has other frames than 8: $(ls "$work/out/frames")"
for frame in "$work"/single/frames/*.png; do
  cmp -s "$frame" "$work/out/frames/$(basename "$frame")" || fail "frame $(basename "$frame") differs"
done
"$program" film "$picture" "${film[@]}" -o "$work/single/film.mp4" > /dev/null
cmp -s "$work/out/film.mp4" "$work/single/film.mp4" || fail "the farm's video differs"
"$program" random --style 2 --seed 5 --draws 2 --count 3 -o "$work/single/batch" > /dev/null
diff -r "$work/out/batch" "$work/single/batch" > /dev/null || fail "the farm's batch differs: $(ls "$work/out/batch")"
# A slice cancelled while it runs, then requeued (or, where Slurm refuses,
# resubmitted as farm says): the last slice to finish puts the output together.
requeued_jobs=$("$program" farm print "$picture" -s 12 --tasks 4 -o "$work/out/requeued.png" 2> "$work/farm.err")
grep -q "scontrol requeue" "$work/farm.err" || fail "farm did not say how to run a slice again: $(cat "$work/farm.err")"
slices_id=$(echo "$requeued_jobs" | head -n 1 | awk '{print $1}')
assemble_id=$(echo "$requeued_jobs" | tail -n 1 | awk '{print $1}')
for _ in $(seq 3000); do squeue -h -t R -j "${slices_id}_2" 2> /dev/null | grep -q . && break; sleep 0.05; done
squeue -h -t R -j "${slices_id}_2" | grep -q . || fail "slice 2 never ran: $(squeue)"
scancel "${slices_id}_2"
for _ in $(seq 600); do squeue -h -j "${slices_id}_2" 2> /dev/null | grep -q . || break; sleep 0.1; done
squeue -h -j "${slices_id}_2" 2> /dev/null | grep -q . && fail "the cancelled slice 2 did not end: $(squeue)"
again=""
if scontrol requeue "${slices_id}_2" 2> "$work/requeue.err"; then
  # A requeued job waits a while before it may start again; no need here.
  scontrol update JobId="${slices_id}_2" StartTime=now 2> /dev/null || true
else
  again=$(sbatch --parsable --array=2 "$(dirname "$program")/../share/velto022/slurm/velto022-slices.sbatch" \
    "$program" "$work/out/requeued.png.job.json" 4)
fi
wait_for "$slices_id,$assemble_id${again:+,$again}"
"$program" render "$picture" -s 12 -o "$work/single/requeued.png" > /dev/null
[ -f "$work/out/requeued.png" ] || fail "no output after the slice ran again: $(cat "$work"/slurm-*.out | tail -5)"
cmp -s "$work/out/requeued.png" "$work/single/requeued.png" || fail "the output after a requeue differs"
[ ! -e "$work/out/requeued.png.parts" ] || fail "parts were left after the requeue: $(ls "$work/out/requeued.png.parts")"
echo "slurm farm test passed"
