#!/usr/bin/env bash
# The command line without a display: random pictures, renders, bad usage,
# a hostile record file and an output that cannot be written.
# Usage: command_line_test.sh <path to velto022>
set -euo pipefail
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
size_of() { file "$1" | grep -o '[0-9]* x [0-9]*'; }
status_of() { local status=0; "$@" > "$work/out" 2> "$work/err" || status=$?; echo "$status"; }

# Random pictures, each with its settings and record; the same seed, the same pictures.
"$program" random --style 2 --seed 7 --draws 2 --count 2 -o "$work/a" 2> /dev/null \
  && fail "random wrote into a folder that does not exist"
mkdir "$work/a" "$work/b"
"$program" random --style 2 --seed 7 --draws 2 --count 2 -o "$work/a"
"$program" random --style 2 --seed 7 --draws 2 --count 2 -o "$work/b"
for n in 1 2; do
  picture="$work/a/velto022_7_$n.png"
  for file in "$picture" "$picture.ini" "$picture.json"; do [ -f "$file" ] || fail "random did not write $file"; done
  cmp -s "$picture" "$work/b/velto022_7_$n.png" || fail "the same seed gave another picture"
  grep -q '^style2strength=' "$picture.ini" || fail "the sidecar lacks the style's slot"
done
cmp -s "$work/a/velto022_7_1.png" "$work/a/velto022_7_2.png" && fail "two pictures came out alike"
[ "$(size_of "$work/a/velto022_7_1.png")" = "700 x 700" ] || fail "random's picture is not 700 x 700"

# Renders: at 2x, a band of rows, from the record as well as the PNG.
"$program" render "$work/a/velto022_7_1.png" -s 2
[ "$(size_of "$work/a/velto022_7_1_2x.png")" = "1400 x 1400" ] || fail "render -s 2 is not 1400 x 1400"
"$program" render "$work/a/velto022_7_1.png.json" -s 2 --tile-rows 700:1400 -o "$work/band.png"
[ "$(size_of "$work/band.png")" = "1400 x 700" ] || fail "the band is not 1400 x 700"
pngcheck -q "$work/band.png" > /dev/null || fail "pngcheck rejects the band"

# Bad usage: status 2 and one line.
for usage in "render" "render a b" "render x.png -s 33" "render x.png --tile-rows 5:2" \
             "random --count 0" "random --style 9" "random --bogus" "random extra"; do
  # shellcheck disable=SC2086
  [ "$(status_of "$program" $usage)" = 2 ] || fail "'$usage' did not end with status 2"
  [ "$(wc -l < "$work/err")" = 1 ] || fail "'$usage' did not print one line: $(cat "$work/err")"
done

# A hostile record, a missing one, an output that cannot be written: status 1, the file named.
printf '{"format":"velto022 picture record","formatVersion":1,"randomState":1,"styleIndex":1,"passes":[{"style":1e999}]}' \
  > "$work/hostile.png.json"
[ "$(status_of "$program" render "$work/hostile.png")" = 1 ] || fail "a hostile record did not fail"
grep -q "hostile.png.json" "$work/err" || fail "the message does not name the record: $(cat "$work/err")"
[ "$(status_of "$program" render "$work/none.png")" = 1 ] || fail "a missing record did not fail"
[ "$(status_of "$program" render "$work/a/velto022_7_1.png" -o "$work/no/such/folder/x.png")" = 1 ] \
  || fail "an unwritable output did not fail"
grep -q 'Cannot create file ".*x.png"' "$work/err" || fail "unexpected message: $(cat "$work/err")"
[ -z "$(ls -A "$work" | grep -v '^[ab]$\|hostile\|band.png\|^out$\|^err$')" ] || fail "stray files: $(ls -A "$work")"
echo "command line test passed"
