#!/usr/bin/env bash
# Drives the real program on a private X server: left-click the picture,
# right-click it, press Save, then checks the settings file, the PNG and its
# sidecar; then Random, undo, redo and Save, and a second start that opens
# the saved picture and draws on as the first run did.
# Usage: window_session.sh <path to velto022>
set -euo pipefail

program="$1"
work="$(mktemp -d)"
display=""
cleanup() {
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# Waits, up to a minute, until the command given succeeds.
wait_for() {
  local deadline=$((SECONDS + 60))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

for number in $(seq 90 140); do
  [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] || { display=":$number"; break; }
done
[ -n "$display" ] || fail "no free X display"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
wait_for xdpyinfo > /dev/null 2>&1 || fail "the X server did not start"

cp "$program" "$work/velto022"
(cd "$work" && exec ./velto022) >"$work/out.log" 2>&1 &
app_pid=$!
window=$(xdotool search --sync --onlyvisible --name '^Velto022$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")"   # X, Y: the client area's top-left
Y=$((Y + HEIGHT - 703))                                   # the form's, under the menu bar
[ -f "$work/velto022.ini" ] || fail "start-up wrote no settings file"
grep -q '^style1min=40$' "$work/velto022.ini" || fail "settings file lacks the default slot"

# A move to where the pointer already is makes no motion event, which
# --sync would wait for in vain.
click_at() {  # x y button
  local x y screen window
  eval "$(xdotool getmouselocation --shell | tr 'A-Z' 'a-z')"
  [ "$x" = "$1" ] && [ "$y" = "$2" ] || xdotool mousemove --sync "$1" "$2"
  xdotool click "$3"
}
picture_x=$((X + 153)); picture_y=$((Y + 1))

cp "$work/velto022.ini" "$work/before.ini"
click_at $((picture_x + 350)) $((picture_y + 350)) 1          # a plain draw
wait_for grep -q '^style1strength=100$' "$work/velto022.ini" || fail "the draw did not save slot style1"

click_at $((picture_x + 100)) $((picture_y + 600)) 3          # right-click: offsets only
click_at $((X + 89 + 28)) $((Y + 311 + 12)) 1                 # Save
pictures() { ls "$work"/velto022*.png 2> /dev/null | wc -l; }
more_pictures_than() { [ "$(pictures)" -gt "$1" ]; }
wait_for more_pictures_than 0 || fail "Save wrote no PNG"
png=$(ls "$work"/velto022*.png | head -n 1)
[ -f "$png.json" ] || fail "no record file beside the PNG"
[[ "$(basename "$png")" =~ ^velto022[0-9]{8}_[0-9]{2}_[0-9]{2}_[0-9]{2}__[0-9]{3}\.png$ ]] \
  || fail "unexpected snapshot name $(basename "$png")"
pngcheck -q "$png" >/dev/null || fail "pngcheck rejects $png"
[ -f "$png.ini" ] || fail "no sidecar beside the PNG"
grep -q '^style1xoffset=-250$' "$png.ini" || fail "sidecar lacks the right-clicked X offset"
grep -q '^style1yoffset=250$' "$png.ini" || fail "sidecar lacks the right-clicked Y offset"
grep -q '^style1xoffset=0$' "$work/velto022.ini" || fail "the right-click wrote the settings file"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended"

# Saves and prints the new snapshot's name.
save_picture() {
  local count
  count=$(pictures)
  click_at $((X + 89 + 28)) $((Y + 311 + 12)) 1
  wait_for more_pictures_than "$count" || fail "Save wrote no new PNG"
  local newest
  newest=$(ls -t "$work"/velto022*.png | head -n 1)
  # The PNG gets its name last, after its sidecars.
  [ -f "$newest.ini" ] && [ -f "$newest.json" ] || fail "the PNG $newest came before its sidecars"
  echo "$newest"
}
# Whether two PNGs hold the same pixels: their image data alike, whatever
# else they carry (a saved picture holds its record, whose generator state
# goes on even across an undo).
same_pixels() {
  python3 - "$1" "$2" <<'PY'
import struct, sys
def image_data(path):
    data, at, out = open(path, 'rb').read(), 8, b''
    while at + 8 <= len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        if kind == b'IDAT': out += data[at + 8:at + 8 + length]
        at += length + 12
    return out
sys.exit(0 if image_data(sys.argv[1]) == image_data(sys.argv[2]) else 1)
PY
}
press() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key "$1"
}

for _ in 1 2 3 4 5; do                                          # Random, until it shows
  click_at $((X + 48 + 28)) $((Y + 12)) 1
  randomised=$(save_picture)
  same_pixels "$png" "$randomised" || break
done
press ctrl+z
undone=$(save_picture)
same_pixels "$png" "$undone" || fail "Ctrl+Z did not bring the earlier picture back"
press ctrl+y
redone=$(save_picture)
same_pixels "$randomised" "$redone" || fail "Ctrl+Y did not redo the Random draw"
click_at $((picture_x + 350)) $((picture_y + 350)) 1          # a draw after the save
continued=$(save_picture)
kill "$app_pid"; wait "$app_pid" 2>/dev/null || true

(cd "$work" && exec ./velto022 "$redone") >"$work/out2.log" 2>&1 &
app_pid=$!
# Opened with a picture, the window's title names it.
window=$(xdotool search --sync --onlyvisible --name ' — Velto022$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")"
Y=$((Y + HEIGHT - 703))
picture_x=$((X + 153)); picture_y=$((Y + 1))
reopened=$(save_picture)
same_pixels "$redone" "$reopened" || fail "the reopened picture differs from the saved one"
click_at $((picture_x + 350)) $((picture_y + 350)) 1
second=$(save_picture)
same_pixels "$continued" "$second" || fail "a draw after reopening differs from the first run's"
kill "$app_pid"; wait "$app_pid" 2>/dev/null || true

# A folder whose name is not valid UTF-8 still holds the settings file.
odd="$work/$(printf 'pictures\xff')"
mkdir "$odd"
cp "$program" "$odd/velto022"
(cd / && exec "$odd/velto022") >"$work/out3.log" 2>&1 &
app_pid=$!
wait_for test -f "$odd/velto022.ini" || fail "no settings file beside an executable in a non-UTF-8 folder"
[ -e "/.ini" ] && fail "the settings file went to the current folder"
echo "window session passed"
