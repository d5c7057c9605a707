#!/usr/bin/env bash
# Two runs on one output, started together at random offsets, many times:
# never two successes; a success leaves exactly its own picture or film; the
# other run says in one line that the output is another run's (or already
# exists).
# Usage: one_output_test.sh <path to velto022>
set -euo pipefail
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

"$program" random --style 1 --seed 11 --draws 2 -o "$work/a" > /dev/null
"$program" random --style 3 --seed 12 --draws 2 -o "$work/b" > /dev/null
picture_a="$work/a/velto022_1_11_1.png" picture_b="$work/b/velto022_3_12_1.png"

# race NAME OUTPUT COMMAND_A -- COMMAND_B: both at once, B a random moment later.
race() {
  local name=$1 output=$2; shift 2
  local a=() b=()
  while [ "$1" != -- ]; do a+=("$1"); shift; done; shift; b=("$@")
  rm -rf "$output" "$output.parts"
  "${a[@]}" > "$work/$name.a.out" 2> "$work/$name.a.err" & local pa=$!
  sleep "$(printf '0.%03d' $((RANDOM % 400)))"
  "${b[@]}" > "$work/$name.b.out" 2> "$work/$name.b.err" & local pb=$!
  local sa=0 sb=0
  wait $pa || sa=$?
  wait $pb || sb=$?
  [ $sa = 0 ] && [ $sb = 0 ] && fail "$name: both runs said they made $output"
  for side in a b; do
    local status=$sa; [ $side = b ] && status=$sb
    if [ "$status" = 0 ]; then
      winner=$side
    else
      [ "$(wc -l < "$work/$name.$side.err")" = 1 ] || fail "$name: the loser said more than one line: $(cat "$work/$name.$side.err")"
      grep -q "\"$output\" \(is being made by another run\|exists; give --overwrite\)" "$work/$name.$side.err" \
        || fail "$name: the loser's line does not name the output's maker: $(cat "$work/$name.$side.err")"
      if grep -q "is being made by another run" "$work/$name.$side.err"; then met_at_work=$((met_at_work + 1)); fi
    fi
  done
}

met_at_work=0  # trials whose runs met while both worked

# Renders of two pictures into one PNG.
"$program" render "$picture_a" -s 12 -o "$work/alone_a.png" > /dev/null
"$program" render "$picture_b" -s 12 -o "$work/alone_b.png" > /dev/null
for trial in $(seq 1 8); do
  winner=""
  race render "$work/out.png" "$program" render "$picture_a" -s 12 -o "$work/out.png" -- \
    "$program" render "$picture_b" -s 12 -o "$work/out.png"
  [ -n "$winner" ] || fail "render: neither run made the output"
  cmp -s "$work/out.png" "$work/alone_$winner.png" \
    || fail "render trial $trial: run $winner said it made the output, which holds other pixels"
done
[ ! -e "$work/out.png.parts" ] || fail "render: parts were left"

# Two films into one video.
"$program" film "$picture_a" --growth --per-pass 30 --size 320x240 -o "$work/alone_a.mp4" > /dev/null
"$program" film "$picture_b" --growth --per-pass 30 --size 320x240 -o "$work/alone_b.mp4" > /dev/null
for trial in $(seq 1 6); do
  winner=""
  race film "$work/out.mp4" "$program" film "$picture_a" --growth --per-pass 30 --size 320x240 -o "$work/out.mp4" -- \
    "$program" film "$picture_b" --growth --per-pass 30 --size 320x240 -o "$work/out.mp4"
  [ -n "$winner" ] || fail "film: neither run made the output"
  cmp -s "$work/out.mp4" "$work/alone_$winner.mp4" || fail "film trial $trial: run $winner's video is not its film"
done

# The same job twice at once.
for trial in $(seq 1 4); do
  winner=""
  race same "$work/same.png" "$program" render "$picture_a" -s 12 -o "$work/same.png" -- \
    "$program" render "$picture_a" -s 12 -o "$work/same.png"
  cmp -s "$work/same.png" "$work/alone_a.png" || fail "the same job twice made other bytes"
done

# The offsets are drawn so that most trials overlap: the lock was met.
[ $met_at_work -gt 0 ] || fail "no two runs met while both worked: the trials test nothing"
echo "one output test passed"
