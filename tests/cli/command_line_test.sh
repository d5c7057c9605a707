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
# An image's pixels, whatever its texts.
pixels() { ffmpeg -v error -i "$1" -f rawvideo -pix_fmt rgb24 - | md5sum; }

# Random pictures, each with its settings and record, into folders made for
# them: the same command gives the same bytes, whatever the clock or TMPDIR.
TMPDIR=/nonexistent "$program" random --style 2 --seed 7 --draws 2 --count 2 -o "$work/a/new"
sleep 0.01
"$program" random --style 2 --seed 7 --draws 2 --count 2 -o "$work/b"
mv "$work/a/new/"* "$work/a/" && rmdir "$work/a/new"
for n in 1 2; do
  picture="velto022_2_7_$n.png"
  for file in "$picture" "$picture.ini" "$picture.json"; do
    [ -f "$work/a/$file" ] || fail "random did not write $file"
    cmp -s "$work/a/$file" "$work/b/$file" || fail "the same command gave another $file"
  done
  grep -q '^style2strength=' "$work/a/$picture.ini" || fail "the sidecar lacks the style's slot"
done
cmp -s "$work/a/velto022_2_7_1.png" "$work/a/velto022_2_7_2.png" && fail "two pictures came out alike"
[ "$(size_of "$work/a/velto022_2_7_1.png")" = "700 x 700" ] || fail "random's picture is not 700 x 700"
# Another style with the same seed has names of its own; an existing name stops a batch.
"$program" random --style 3 --seed 7 --count 2 -o "$work/b"
[ "$(ls "$work/b" | grep -c 'png$')" = 4 ] || fail "a second batch replaced the first: $(ls "$work/b")"
cp "$work/b/velto022_3_7_2.png" "$work/before.png"
[ "$(status_of "$program" random --style 3 --seed 7 --draws 4 --count 2 -o "$work/b")" = 1 ] \
  || fail "random replaced an existing picture"
grep -q 'velto022_3_7_1.png" exists; give --overwrite' "$work/err" || fail "unexpected message: $(cat "$work/err")"
cmp -s "$work/b/velto022_3_7_2.png" "$work/before.png" || fail "a refused batch changed a picture"
"$program" random --style 3 --seed 7 --draws 4 --count 2 -o "$work/b" --overwrite > "$work/out"
# What a command wrote, it says.
[ "$(cat "$work/out")" = "wrote 2 pictures, each with its .ini and .json, to $work/b" ] \
  || fail "random did not say what it wrote: $(cat "$work/out")"
cmp -s "$work/b/velto022_3_7_2.png" "$work/before.png" && fail "--overwrite did not replace the picture"
rm -r "$work/b" "$work/before.png"

# Renders: at 2x, a band of rows, from the record as well as the PNG.
"$program" render "$work/a/velto022_2_7_1.png" -s 2
[ "$(size_of "$work/a/velto022_2_7_1_2x.png")" = "1400 x 1400" ] || fail "render -s 2 is not 1400 x 1400"
"$program" render "$work/a/velto022_2_7_1.png.json" -s 2 --tile-rows 700:1400 -o "$work/band.png"
[ "$(size_of "$work/band.png")" = "1400 x 700" ] || fail "the band is not 1400 x 700"
pngcheck -q "$work/band.png" > /dev/null || fail "pngcheck rejects the band"

# Variations: the picture and one more pass each, with settings and record;
# the same seed gives the same files, a locked group keeps the picture's
# values, and every variation's record replays as it says.
# Without --seed the clock's is taken and printed (before any work: a set
# of which none changes the picture still says which it was).
"$program" variations "$work/a/velto022_2_7_1.png" --count 1 -o "$work/v0" > "$work/out" 2> /dev/null || true
grep -q '^seed [0-9]*$' "$work/out" || fail "variations without --seed did not print the seed it took: $(cat "$work/out")"
rm -rf "$work/v0"
seed=0
"$program" variations "$work/a/velto022_2_7_1.png" --count 3 --lock colour,view --strength slight --seed "$seed" \
  -o "$work/v1" > "$work/out"
grep -q '^seed' "$work/out" && fail "variations printed a seed it was given"
"$program" variations "$work/a/velto022_2_7_1.png.json" --count 3 --lock colour,view --strength slight --seed "$seed" \
  -o "$work/v2" > /dev/null
# The colour and view keys of a sidecar (the zoom is the one key of [range]).
locked_keys() { grep -E '^style2(maxred|maxgreen|maxblue|rotate|xoffset|yoffset)=' "$1"; sed -n '/^\[range\]/,$p' "$1" | grep -m1 '^style2range='; }
for n in 1 2 3; do
  picture="velto022_2_7_1_variation_${seed}_$n.png"
  for file in "$picture" "$picture.ini" "$picture.json"; do
    cmp -s "$work/v1/$file" "$work/v2/$file" || fail "the same variations gave another $file"
  done
  [ "$(locked_keys "$work/v1/$picture.ini")" = "$(locked_keys "$work/a/velto022_2_7_1.png.ini")" ] \
    || fail "a locked group changed in $picture"
  "$program" render "$work/v1/$picture" -o "$work/again.png" && rm "$work/again.png"
done
[ "$(grep -c '"stopPixel"' "$work/v1/velto022_2_7_1_variation_${seed}_1.png.json")" = \
  "$(( $(grep -c '"stopPixel"' "$work/a/velto022_2_7_1.png.json") + 1 ))" ] || fail "a variation is not one more pass"
cmp -s "$work/v1/velto022_2_7_1_variation_${seed}_1.png" "$work/v1/velto022_2_7_1_variation_${seed}_2.png" \
  && fail "two variations came out alike"
# Palettes: a batch with one is the same on every run, each pass's colour
# within 24 of one of its colours, the palette carried by every picture's
# settings; variations draw their colours from one; a bad file is one line.
printf 'GIMP Palette\nName: Two\n250 40 40\n40 40 250\n' > "$work/two.gpl"
for run in p1 p2; do
  "$program" random --style 2 --seed 11 --draws 3 --count 2 --palette "$work/two.gpl" -o "$work/$run" > /dev/null
done
for file in velto022_2_11_1.png velto022_2_11_2.png.ini velto022_2_11_2.png.json; do
  cmp -s "$work/p1/$file" "$work/p2/$file" || fail "random --palette gave another $file"
done
cmp -s "$work/p1/velto022_2_11_1.png" "$work/a/velto022_2_7_1.png" && fail "the palette changed nothing"
grep -q '^style2colors=#fa2828 #2828fa$' "$work/p1/velto022_2_11_1.png.ini" \
  || fail "a picture does not carry its palette: $(cat "$work/p1/velto022_2_11_1.png.ini")"
near_palette() {  # red green blue: within 24 of 250,40,40 or of 40,40,250
  awk -v r="$1" -v g="$2" -v b="$3" 'function d(a, c) { return a > c ? a - c : c - a }
    BEGIN { exit !((d(r,250) <= 24 && d(g,40) <= 24 && d(b,40) <= 24) || (d(r,40) <= 24 && d(g,40) <= 24 && d(b,250) <= 24)) }'
}
# Each pass's red, green and blue after the first (the start-up clear's).
colours_of() { grep -o '"max[A-Za-z]*": [0-9]*' "$1" | awk '{ v[NR % 3] = $2 } NR % 3 == 0 && NR > 3 { print v[0], v[2], v[1] }'; }
[ "$(colours_of "$work/p1/velto022_2_11_2.png.json" | wc -l)" = 3 ] || fail "the record holds no three colours"
while read -r red green blue; do
  near_palette "$red" "$green" "$blue" || fail "a pass's colour $red $green $blue is not the palette's"
done < <(colours_of "$work/p1/velto022_2_11_2.png.json")
"$program" variations "$work/p1/velto022_2_11_1.png" --count 2 --lock ring,warp,view --palette "$work/two.gpl" --seed 0 \
  -o "$work/pv" > /dev/null
for n in 1 2; do
  near_palette $(colours_of "$work/pv/velto022_2_11_1_variation_0_$n.png.json" | tail -1) \
    || fail "variation $n's colour is not the palette's"
done
printf 'GIMP Palette\n250 40 40\n300 1 1\n' > "$work/bad.gpl"
[ "$(status_of "$program" random --palette "$work/bad.gpl" -o "$work/p3")" = 1 ] || fail "a bad palette was taken"
[ "$(cat "$work/err")" = "velto022 random: Cannot read the palette \"$work/bad.gpl\": line 3 (\"300 1 1\") has 300, not 0 to 255" ] \
  || fail "unexpected message: $(cat "$work/err")"
[ -e "$work/p3" ] && fail "a bad palette left a folder"
rm -r "$work/p1" "$work/p2" "$work/pv" "$work/two.gpl" "$work/bad.gpl"
# A picture's code stands for the picture wherever one is taken: rendered
# from its code, it is the same file; a damaged code is one line.
code=$("$program" code "$work/a/velto022_2_7_1.png")
case "$code" in velto022:*) ;; *) fail "code printed no picture code: $code" ;; esac
"$program" render "$code" -o "$work/fromcode.png" > /dev/null
"$program" render "$work/a/velto022_2_7_1.png" -o "$work/fromfile.png" > /dev/null
cmp -s "$work/fromcode.png" "$work/fromfile.png" || fail "a render from the code differs from the picture's"
"$program" variations "$code" --count 1 --seed 0 -o "$work/cv" > /dev/null
ls "$work/cv" | grep -q '^velto022_code_[0-9a-f]*_variation_0_1.png$' || fail "a code's variation is named $(ls "$work/cv")"
[ "$(status_of "$program" render "${code%?????}")" = 1 ] || fail "a damaged code was rendered"
[ "$(cat "$work/err")" = "velto022 render: Cannot open the picture code: it is damaged" ] \
  || fail "unexpected message: $(cat "$work/err")"
rm -r "$work/fromcode.png" "$work/fromfile.png" "$work/cv"
# Black toward black on a black canvas: no variation changes a pixel, and
# none is written; the picture alone is not a variation.
"$program" random --draws 0 --seed 3 -o "$work/black" > /dev/null
rm "$work/black/velto022_1_3_1.png"
sed -i 's/^style1max\(red\|green\|blue\)=.*/style1max\1=0/' "$work/black/velto022_1_3_1.png.ini"
[ "$(status_of "$program" variations "$work/black/velto022_1_3_1.png.ini" --count 2 --lock colour -o "$work/black")" = 1 ] \
  || fail "variations that change nothing succeeded: $(cat "$work/out")"
grep -q "no variation of .* changed the picture; none was written" "$work/err" \
  || fail "unexpected message: $(cat "$work/err")"
[ "$(ls "$work/black")" = "$(printf 'velto022_1_3_1.png.ini\nvelto022_1_3_1.png.json')" ] \
  || fail "variations wrote pictures that change nothing: $(ls "$work/black")"
rm -r "$work/black"
"$program" variations "$work/a/velto022_2_7_1.png" --count 1 --seed $((seed + 1)) -o "$work/v1"
cmp -s "$work/v1/velto022_2_7_1_variation_$((seed + 1))_1.png" "$work/v1/velto022_2_7_1_variation_${seed}_1.png" \
  && fail "another seed gave the same variation"
[ "$(status_of "$program" variations "$work/a/velto022_2_7_1.png" --count 1 --seed "$seed" -o "$work/v1")" = 1 ] \
  || fail "variations replaced an existing picture"
grep -q "variation_${seed}_1.png\" exists; give --overwrite" "$work/err" || fail "unexpected message: $(cat "$work/err")"
printf 'not a picture' > "$work/v1/bad.png"
[ "$(status_of "$program" variations "$work/v1/bad.png" -o "$work/v3")" = 1 ] || fail "variations of a non-picture"
grep -q "bad.png" "$work/err" && [ "$(wc -l < "$work/err")" = 1 ] || fail "unexpected message: $(cat "$work/err")"
[ ! -e "$work/v3" ] || fail "a refused set made its folder"
rm -r "$work/v1" "$work/v2"

# Films: a growth as H.264 and a flight as VP9, read back by FFmpeg; PNG
# frames made in pieces equal the frames made at once; a folder of frames
# encodes; bad keyframes are one line naming the file and the entry.
picture="$work/a/velto022_2_7_1.png"   # three passes: the clear and two draws
"$program" film "$picture" --growth --per-pass 2 --hold 3 --fps 10 -o "$work/film/growth.mp4"
probe() { ffprobe -v error -count_frames -show_entries "stream=codec_name,width,height,nb_read_frames:format=nb_streams,duration" -of default=nw=1 "$1" | sort | tr '\n' ' '; }
# The clear a picture starts with adds no frames: two passes of two, and the hold.
[ "$(probe "$work/film/growth.mp4")" = "codec_name=h264 duration=0.700000 height=700 nb_read_frames=7 nb_streams=1 width=700 " ] \
  || fail "unexpected growth film: $(probe "$work/film/growth.mp4")"
"$program" film "$picture" --zoom-to 200,300 --depth 8 --seconds 0.5 --size 320x180 --fps 10 -o "$work/film/zoom.webm"
probe "$work/film/zoom.webm" | grep -q "codec_name=vp9 .*height=180 nb_read_frames=5 nb_streams=1 width=320" \
  || fail "unexpected flight film: $(probe "$work/film/zoom.webm")"
# Sound: cut to a short film and padded to a long one; a file without
# sound is one line, before any frame is made.
ffmpeg -v error -f lavfi -i sine=frequency=440:duration=1 -ac 1 -ar 44100 -c:a pcm_s16le "$work/film/sine.wav"
sound() { ffprobe -v error -select_streams a -show_entries stream=codec_name,duration -of default=nw=1 "$1" | tr '\n' ' '; }
"$program" film "$picture" --zoom-to 200,300 --seconds 0.5 --size 320x180 --fps 10 --audio "$work/film/sine.wav" -o "$work/film/short.mp4" > /dev/null
[ "$(sound "$work/film/short.mp4")" = "codec_name=aac duration=0.500000 " ] || fail "the short film's sound: $(sound "$work/film/short.mp4")"
"$program" film "$picture" --zoom-to 200,300 --seconds 3 --size 320x180 --fps 10 --audio "$work/film/sine.wav" -o "$work/film/long.mp4" > /dev/null
[ "$(sound "$work/film/long.mp4")" = "codec_name=aac duration=3.000000 " ] || fail "the long film's sound: $(sound "$work/film/long.mp4")"
"$program" film "$picture" --zoom-to 200,300 --seconds 0.5 --size 320x180 --fps 10 --audio "$work/film/sine.wav" -o "$work/film/short.webm" > /dev/null
sound "$work/film/short.webm" | grep -q "codec_name=opus" || fail "the VP9 film's sound: $(sound "$work/film/short.webm")"
[ "$(status_of "$program" film "$picture" --zoom-to 200,300 --audio "$work/film/growth.mp4" -o "$work/film/mute.mp4")" = 1 ] \
  || fail "a file without sound was taken"
[ "$(cat "$work/err")" = "velto022 film: Cannot take the sound of \"$work/film/growth.mp4\": it has no sound" ] \
  || fail "unexpected message: $(cat "$work/err")"
[ ! -e "$work/film/mute.mp4" ] || fail "a film without its sound was written"
# A keyframe file names its sound beside itself.
printf '{"keys": [{"t": 0, "centre": [350, 350], "zoom": 0.2, "rotation": 0}], "size": [64, 36], "fps": 10, "seconds": 0.5, "sound": "sine.wav"}' > "$work/film/keys.json"
(cd / && "$program" film "$picture" --keys "$work/film/keys.json" -o "$work/film/keyed.mp4" > /dev/null)
[ "$(sound "$work/film/keyed.mp4")" = "codec_name=aac duration=0.500000 " ] || fail "the keyframe file's sound: $(sound "$work/film/keyed.mp4")"
"$program" film "$picture" --zoom-to 200,300 --seconds 0.5 --size 320x180 --fps 10 -o "$work/whole/"
"$program" film "$picture" --zoom-to 200,300 --seconds 0.5 --size 320x180 --fps 10 --frames 0:2 -o "$work/parts/"
"$program" film "$picture" --zoom-to 200,300 --seconds 0.5 --size 320x180 --fps 10 --frames 2:5 -o "$work/parts/"
for n in 0 1 2 3 4; do
  cmp -s "$work/whole/frame_00000$n.png" "$work/parts/frame_00000$n.png" || fail "frame $n made apart differs"
done
"$program" film --encode "$work/parts" --fps 10 -o "$work/film/parts.mp4"
probe "$work/film/parts.mp4" | grep -q "nb_read_frames=5" || fail "the encoded frames: $(probe "$work/film/parts.mp4")"
# FFmpeg's libraries are loaded only for a film: the program alone (no media
# module beside it) still starts and renders, and a film is one line.
mkdir -p "$work/alone/bin"
cp "$program" "$work/alone/bin/velto022"
! readelf -d "$program" | grep -q "libav" || fail "the program links FFmpeg's libraries at start"
"$work/alone/bin/velto022" render "$picture" -o "$work/alone/picture.png" > /dev/null || fail "the program alone cannot render"
[ "$(status_of "$work/alone/bin/velto022" film "$picture" --growth -o "$work/alone/growth.mp4")" = 1 ] \
  || fail "a film was made without the media module"
grep -q "^velto022 film: Films need FFmpeg's libraries, which could not be loaded: .*libvelto022-media.so" "$work/err" \
  && [ "$(wc -l < "$work/err")" = 1 ] || fail "unexpected message: $(cat "$work/err")"
[ ! -e "$work/alone/growth.mp4" ] || fail "a film without its encoder was written"
rm -r "$work/alone"
printf '[{"t": 0, "centre": [1, 2], "zoom": 1, "rotation": 0}, {"t": 1, "centre": [1, 2], "rotation": 0}]' > "$work/keys.json"
[ "$(status_of "$program" film "$picture" --keys "$work/keys.json" -o "$work/film/k.mp4")" = 1 ] || fail "bad keys were taken"
[ "$(cat "$work/err")" = "velto022 film: $work/keys.json: entry 2: \"zoom\" is missing" ] || fail "unexpected message: $(cat "$work/err")"
# A composed keyframe file's settings stand where no option is given.
printf '{"keys": [{"t": 0, "centre": [300, 300], "zoom": 0.2, "rotation": 0, "easing": "smooth"}, {"t": 1, "centre": [350, 350], "zoom": 0.4, "rotation": 30}], "loop": true, "size": [48, 32], "fps": 4, "seconds": 2}' > "$work/keys.json"
"$program" film "$picture" --keys "$work/keys.json" -o "$work/film/k.mp4" > /dev/null
[ "$(probe "$work/film/k.mp4")" = "codec_name=h264 duration=2.000000 height=32 nb_read_frames=8 nb_streams=1 width=48 " ] \
  || fail "the keyframe file's settings were not taken: $(probe "$work/film/k.mp4")"
"$program" film "$picture" --keys "$work/keys.json" --fps 2 -o "$work/film/keyed/" > /dev/null
[ "$(ls "$work/film/keyed" | wc -l)" = 4 ] || fail "--fps did not override the file's: $(ls "$work/film/keyed")"
[ "$(pixels "$work/film/keyed/frame_000000.png")" = "$(pixels "$work/film/keyed/frame_000003.png")" ] \
  || fail "a loop's last frame is not its first"
rm -r "$work/film/k.mp4" "$work/film/keyed"
[ "$(status_of "$program" film "$picture" --growth --size 701x700 -o "$work/film/odd.mp4")" = 1 ] || fail "an odd H.264 size"
grep -q "even width and height" "$work/err" && [ "$(wc -l < "$work/err")" = 1 ] || fail "unexpected message: $(cat "$work/err")"
[ ! -e "$work/film/odd.mp4" ] && [ ! -e "$work/film/k.mp4" ] || fail "a refused film left a file"
rm -r "$work/film" "$work/whole" "$work/parts" "$work/keys.json"

# Pieces for job arrays: picture n of a random batch alone is the batch's own;
# bands of a render join into the whole render's pixels.
"$program" random --style 2 --seed 7 --draws 2 --count 2 --index 2 -o "$work/one"
for file in velto022_2_7_2.png velto022_2_7_2.png.ini velto022_2_7_2.png.json; do
  cmp -s "$work/one/$file" "$work/a/$file" || fail "random --index 2 gave another $file"
done
[ "$(ls "$work/one" | wc -l)" = 3 ] || fail "random --index made more than its picture: $(ls "$work/one")"
for band in 1 2 3; do "$program" render "$picture" -s 2 --band "$band/3" -o "$work/one/band$band.png"; done
"$program" join "$work/one/band3.png" "$work/one/band1.png" "$work/one/band2.png" -o "$work/one/joined.png"
"$program" render "$picture" -s 2 -o "$work/one/whole.png"
[ "$(pixels "$work/one/joined.png")" = "$(pixels "$work/one/whole.png")" ] || fail "the joined bands differ from the render"
[ "$(status_of "$program" join "$work/one/band1.png" "$work/one/band3.png" -o "$work/one/gap.png")" = 1 ] \
  || fail "a join with a missing band"
grep -q 'band3.png": rows 466 to 932 before it are in no piece' "$work/err" || fail "unexpected message: $(cat "$work/err")"
[ ! -e "$work/one/gap.png" ] || fail "a refused join left a file"
# Anti-aliased bands join into the anti-aliased render, never into another.
for band in 1 2; do "$program" render "$picture" --aa 2 --band "$band/2" -o "$work/one/aa$band.png"; done
"$program" join "$work/one/aa1.png" "$work/one/aa2.png" -o "$work/one/aa.png"
"$program" render "$picture" --aa 2 -o "$work/one/aa_whole.png"
[ "$(pixels "$work/one/aa.png")" = "$(pixels "$work/one/aa_whole.png")" ] || fail "the joined anti-aliased bands differ"
"$program" render "$picture" -o "$work/one/plain.png"
[ "$(pixels "$work/one/aa.png")" != "$(pixels "$work/one/plain.png")" ] || fail "anti-aliasing changed nothing"
"$program" render "$picture" --band 2/2 -o "$work/one/plain2.png"
[ "$(status_of "$program" join "$work/one/aa1.png" "$work/one/plain2.png" -o "$work/one/mixed.png")" = 1 ] \
  || fail "bands anti-aliased otherwise were joined"
rm -r "$work/one"

# Paths are the bytes the system gives, UTF-8 or not.
odd=$'pic\xff\xfe'
cp "$work/a/velto022_2_7_1.png" "$work/$odd.png"
cp "$work/a/velto022_2_7_1.png.json" "$work/$odd.png.json"
"$program" render "$work/$odd.png" -o "$work/$odd"$'\xff.png'
[ -f "$work/$odd"$'\xff.png' ] || fail "render lost the bytes of a name that is not UTF-8: $(ls "$work")"
"$program" render "$work/a/velto022_2_7_1.png" -o "$work/plain.png"
cmp -s "$work/$odd"$'\xff.png' "$work/plain.png" || fail "the render of the copy differs"
rm "$work/plain.png"
rm "$work/$odd"*
# The toolkit's options keep their values: -platform's is not taken for a picture.
[ "$(status_of "$program" -platform offscreen "$work/none.png")" = 2 ] || fail "-platform offscreen none.png"
grep -q "cannot open '$work/none.png'" "$work/err" || fail "unexpected message: $(cat "$work/err")"

# Bad usage: status 2 and one line.
for usage in "render" "render a b" "render x.png -s 33" "render x.png --tile-rows 5:2" \
             "render x.png --tile-rows 99999999999999999999:700" \
             "random --count 0" "random --draws 5000" "random --style 9" "random --bogus" "random extra" \
             "variations" "variations x.png --lock hue" "variations x.png --strength huge" "variations x.png --count 0" \
             "render x.png --band 0/4" "render x.png --band 2/4 --tile-rows 0:5" "join" "join a.png" "random --index 3 --count 2" "code" \
             "film x.png -o y.mp4" "film x.png --growth --keys k.json -o y.mp4" "film x.png --growth" \
             "film x.png --growth --size 9000x100 -o y.mp4" "film x.png --zoom-to 1 -o y.mp4" "film x.png --growth --fps 0 -o y.mp4" \
             "film x.png --growth --aa 5 -o y.mp4" "film x.png --growth --shutter 0.5 -o y.mp4" "render x.png --aa 0" \
             "film x.png --zoom-to 1,2 --shutter 2 -o y.mp4" "film x.png --zoom-to 1,2 --time-samples 4 -o y.mp4" \
             "film x.png --zoom-to 1,2 --shutter 0.5 --time-samples 17 -o y.mp4" "film x.png --zoom-to 1,2 --from-black -o y.mp4" \
             "rendr x.png" "rendr" "missing.png" "$work/missing.png" "--bogus"; do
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
# A record whose pass claims to stop where its replay does not is refused, as Open refuses it.
sed '0,/"stopPixel": 490000/! s/"stopPixel": 490000/"stopPixel": 1234/' "$work/a/velto022_2_7_1.png.json" \
  > "$work/lying.png.json"
[ "$(status_of "$program" render "$work/lying.png")" = 1 ] || fail "a record with a false outcome rendered"
grep -q "lying.png.json: A recorded pass ends at pixel 490000 instead of pixel 1234" "$work/err" \
  || fail "unexpected message: $(cat "$work/err")"
[ "$(status_of "$program" render "$work/a/velto022_2_7_1.png" -o "$work/band.png/x.png")" = 1 ] \
  || fail "an unwritable output did not fail"
grep -q 'Cannot create folder ".*band.png"' "$work/err" || fail "unexpected message: $(cat "$work/err")"
[ "$(wc -l < "$work/err")" = 1 ] || fail "the failure took more than one line: $(cat "$work/err")"

# A lone PNG carries its record: it renders as with its .json beside it. A
# .json beside it that is another picture's is ignored, with a note. An
# existing output stops render, film and join unless --overwrite is given.
mkdir "$work/lone"
cp "$work/a/velto022_2_7_1.png" "$work/lone/pic.png"
"$program" render "$work/lone/pic.png" -o "$work/lone/alone.png" > /dev/null
"$program" render "$work/a/velto022_2_7_1.png" -o "$work/lone/beside.png" > /dev/null
cmp -s "$work/lone/alone.png" "$work/lone/beside.png" || fail "a lone PNG rendered otherwise than with its .json"
# Run again with --resume, a render keeps its output only when that is this
# very render, whole: not another render over it, and never a file of the user's.
before=$(stat -c %i "$work/lone/alone.png")
"$program" render "$work/lone/pic.png" -o "$work/lone/alone.png" --resume > "$work/out"
grep -q "^kept .*alone.png" "$work/out" && [ "$(stat -c %i "$work/lone/alone.png")" = "$before" ] \
  || fail "--resume rendered a finished render again: $(cat "$work/out")"
"$program" render "$work/lone/pic.png" -s 2 --band 1/2 -o "$work/lone/other.png" > /dev/null
cp "$work/lone/other.png" "$work/lone/resumed.png"
"$program" render "$work/lone/pic.png" -o "$work/lone/resumed.png" --resume > /dev/null
cmp -s "$work/lone/resumed.png" "$work/lone/alone.png" || fail "--resume kept another render in its place"
echo "the user's" > "$work/lone/notes.png"
[ "$(status_of "$program" render "$work/lone/pic.png" -o "$work/lone/notes.png" --resume)" = 1 ] \
  || fail "--resume replaced a file that is no render"
rm "$work/lone/other.png" "$work/lone/resumed.png" "$work/lone/notes.png"
# A whole render carries the picture as the window's Export does: it is a picture of its own.
chunks=$(pngcheck -v "$work/lone/alone.png")
for chunk in iTXt sRGB pHYs; do grep -q "chunk $chunk" <<< "$chunks" || fail "a whole render lacks $chunk"; done
"$program" render "$work/lone/alone.png" -o "$work/lone/again.png" > /dev/null
cmp -s "$work/lone/alone.png" "$work/lone/again.png" || fail "a render rendered again differs"
cp "$work/a/velto022_2_7_2.png.json" "$work/lone/pic.png.json"
"$program" render "$work/lone/pic.png" -o "$work/lone/stale.png" > /dev/null 2> "$work/err"
cmp -s "$work/lone/alone.png" "$work/lone/stale.png" || fail "a stale .json beside the PNG won over its own record"
grep -q '^velto022: note: "pic.png.json" beside ".*pic.png" was ignored' "$work/err" \
  || fail "no note of the ignored .json: $(cat "$work/err")"
"$program" film "$work/lone/pic.png" --growth --size 16x16 --frames 0:1 -o "$work/lone/frames/" > /dev/null
# Frames too: --resume keeps this film's finished frames, renders the rest,
# and never replaces a file that is no frame.
before=$(stat -c %i "$work/lone/frames/frame_000000.png")
"$program" film "$work/lone/pic.png" --growth --size 16x16 --frames 0:3 -o "$work/lone/frames/" --resume > /dev/null
[ "$(stat -c %i "$work/lone/frames/frame_000000.png")" = "$before" ] || fail "--resume rendered a finished frame again"
"$program" film "$work/lone/pic.png" --growth --size 16x16 --frames 0:3 -o "$work/lone/whole/" > /dev/null
for n in 0 1 2; do
  cmp -s "$work/lone/frames/frame_00000$n.png" "$work/lone/whole/frame_00000$n.png" || fail "a resumed frame $n differs"
done
echo "the user's" > "$work/lone/whole/frame_000003.png"
[ "$(status_of "$program" film "$work/lone/pic.png" --growth --size 16x16 --frames 3:4 -o "$work/lone/whole/" --resume)" = 1 ] \
  || fail "--resume replaced a file that is no frame"
"$program" render "$work/lone/pic.png" --band 1/2 -o "$work/lone/band1.png" > /dev/null
"$program" render "$work/lone/pic.png" --band 2/2 -o "$work/lone/band2.png" > /dev/null
for again in "render $work/lone/pic.png -o $work/lone/alone.png" \
             "film $work/lone/pic.png --growth --size 16x16 --frames 0:1 -o $work/lone/frames/" \
             "join $work/lone/band1.png $work/lone/band2.png -o $work/lone/alone.png"; do
  # shellcheck disable=SC2086
  [ "$(status_of "$program" $again)" = 1 ] || fail "'$again' replaced an existing file"
  grep -q '" exists; give --overwrite to replace it$' "$work/err" || fail "unexpected message: $(cat "$work/err")"
  # shellcheck disable=SC2086
  "$program" $again --overwrite > /dev/null || fail "'$again --overwrite' failed"
done
[ "$(pixels "$work/lone/alone.png")" = "$(pixels "$work/lone/beside.png")" ] \
  || fail "the joined bands differ from the whole render"
rm -r "$work/lone"

# Killed at any moment, a render or a film resumes from its checked parts to
# the same bytes as a run never killed; a job file's slices, run in any
# order, give them too.
picture="$work/a/velto022_2_7_1.png"
parts_of() { find "$1.parts" -name '*.png' 2> /dev/null | wc -l; }
kill_after_parts() {  # parts output command...: SIGKILL once that many parts are finished
  local parts=$1 output=$2; shift 2
  "$@" > /dev/null 2>&1 & local pid=$!
  local deadline=$((SECONDS + 120))
  while [ "$(parts_of "$output")" -lt "$parts" ] && kill -0 "$pid" 2> /dev/null; do
    [ $SECONDS -lt $deadline ] || fail "no part of $output came"
    sleep 0.02
  done
  kill -9 "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
}
"$program" render "$picture" -s 6 -o "$work/whole.png" > /dev/null
"$program" film "$picture" --growth --per-pass 4 --size 64x64 -o "$work/whole.mp4" > /dev/null
for parts in 1 4 9; do
  # (A run killed once its output was made has nothing to resume but the
  # parts it had not removed yet: --resume keeps the output and removes them.)
  kill_after_parts $parts "$work/killed.png" "$program" render "$picture" -s 6 -o "$work/killed.png"
  "$program" render "$picture" -s 6 -o "$work/killed.png" --resume > /dev/null
  cmp -s "$work/killed.png" "$work/whole.png" || fail "a render killed after $parts parts resumed to other bytes"
  kill_after_parts $((parts * 2)) "$work/killed.mp4" \
    "$program" film "$picture" --growth --per-pass 4 --size 64x64 -o "$work/killed.mp4"
  "$program" film "$picture" --growth --per-pass 4 --size 64x64 -o "$work/killed.mp4" --resume > /dev/null
  cmp -s "$work/killed.mp4" "$work/whole.mp4" || fail "a film killed after $((parts * 2)) frames resumed to other bytes"
  rm -f "$work/killed.png" "$work/killed.mp4"
done
[ ! -e "$work/killed.png.parts" ] && [ ! -e "$work/killed.mp4.parts" ] || fail "parts were left after the output was made"
"$program" render "$picture" -s 6 -o "$work/sliced.png" --job "$work/job.json" > /dev/null
for i in 3 1 2; do "$program" run-slice "$work/job.json" $i 3 > /dev/null; done
"$program" run-slice "$work/job.json" 2 3 > /dev/null  # run again, as a requeued task is
"$program" assemble "$work/job.json" > /dev/null
cmp -s "$work/sliced.png" "$work/whole.png" || fail "a job made in slices differs from one made whole"
[ "$(status_of "$program" run-slice "$work/job.json" 4 3)" = 2 ] || fail "run-slice took slice 4 of 3"
grep -q "I takes a whole number from 1 to 3, not '4'" "$work/err" || fail "unexpected message: $(cat "$work/err")"
rm "$work/whole.png" "$work/whole.mp4" "$work/sliced.png" "$work/job.json"

# farm: sbatch's reply is taken only as a job id; anything else stops the
# submission with one line saying what sbatch said.
mkdir "$work/bin"
for reply in "Submitted batch job 4242" ""; do
  printf '#!/bin/sh\necho "%s"\n' "$reply" > "$work/bin/sbatch"
  chmod +x "$work/bin/sbatch"
  [ "$(PATH="$work/bin:$PATH" status_of "$program" farm print "$work/a/velto022_2_7_1.png" -o "$work/farm.png")" = 1 ] \
    || fail "farm took sbatch's reply \"$reply\" as a job id: $(cat "$work/out")"
  grep -q "^velto022 farm: sbatch gave no job id for velto022-slices.sbatch (it said \"$reply\")" "$work/err" \
    || fail "unexpected message: $(cat "$work/err")"
  [ "$(wc -l < "$work/err")" = 1 ] || fail "the failure took more than one line: $(cat "$work/err")"
done
rm -r "$work/bin"
# A farm's batch names its pictures as random does, and stops before submitting at one that exists.
[ "$(status_of "$program" farm random --style 2 --seed 7 --count 2 -o "$work/a")" = 1 ] \
  || fail "farm random went on over existing pictures"
grep -q 'velto022_2_7_1.png" exists; give --overwrite' "$work/err" || fail "unexpected message: $(cat "$work/err")"
# No cluster to ask: one line that says so and how to point at one.
if [ -z "${SLURM_CONF:-}" ] && [ ! -e /etc/slurm/slurm.conf ] && command -v sbatch > /dev/null; then
  [ "$(status_of "$program" farm print "$work/a/velto022_2_7_1.png" -o "$work/farm.png")" = 1 ] \
    || fail "farm without a cluster did not fail"
  grep -q "No Slurm controller answered.*SLURM_CONF" "$work/err" || fail "unexpected message: $(cat "$work/err")"
  [ "$(wc -l < "$work/err")" = 1 ] || fail "the failure took more than one line: $(cat "$work/err")"
fi

# The window without a display is one line too; --help-all lists the program's options.
[ "$(status_of "$program")" = 1 ] || fail "the window without a display did not end with status 1"
grep -q "no display" "$work/err" || fail "unexpected message: $(cat "$work/err")"
"$program" --help-all > "$work/out"
grep -q "render" "$work/out" && grep -q -- "-platform" "$work/out" || fail "--help-all lacks options: $(cat "$work/out")"
[ -z "$(ls -A "$work" | grep -v '^a$\|hostile\|lying\|band.png\|^out$\|^err$')" ] || fail "stray files: $(ls -A "$work")"
echo "command line test passed"
