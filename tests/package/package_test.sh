#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a temporary root, checks the
# installed files with the standard validators and runs the installed
# program's command line. Usage: package_test.sh <build folder>
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/out/velto022_*_amd64.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no package built"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libpng16-16 libc6 qt6-qpa-plugins libavcodec; do
  [[ "$depends" == *"$library"* ]] || fail "the package does not depend on $library: $depends"
done

root="$work/root"
dpkg -x "$deb" "$root"
id=io.github.velto022.Velto022
for file in usr/bin/velto022 "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml" \
            usr/share/man/man1/velto022.1.gz usr/share/bash-completion/completions/velto022 \
            usr/share/doc/velto022/copyright usr/share/doc/velto022/changelog.gz \
            "usr/share/icons/hicolor/256x256/apps/$id.png" "usr/share/icons/hicolor/48x48/apps/$id.png"; do
  [ -f "$root/$file" ] || fail "the package lacks /$file"
done
file "$root/usr/share/icons/hicolor/256x256/apps/$id.png" | grep -q "256 x 256" || fail "the icon is not 256 x 256"
desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop entry"
grep -q '^MimeType=image/png;$' "$root/usr/share/applications/$id.desktop" || fail "the desktop entry opens no PNGs"

# Debian's own checks: no error or warning.
lintian --tag-display-limit 0 "$deb" > "$work/lintian.log" 2>&1 || true
if grep -q '^[EW]: ' "$work/lintian.log"; then cat "$work/lintian.log"; fail "lintian reports errors or warnings"; fi
# The man page renders, names every subcommand and the exit status.
man -l "$root/usr/share/man/man1/velto022.1.gz" 2> "$work/man.err" | col -b > "$work/man.txt"
[ ! -s "$work/man.err" ] || fail "the man page has problems: $(cat "$work/man.err")"
for word in render random "EXIT STATUS" FILES; do grep -q "$word" "$work/man.txt" || fail "the man page lacks $word"; done
# The completion offers the subcommands.
completions=$(bash -c "source /usr/share/bash-completion/bash_completion 2>/dev/null; \
  source '$root/usr/share/bash-completion/completions/velto022'; \
  COMP_WORDS=(velto022 ra); COMP_CWORD=1; COMP_LINE='velto022 ra'; COMP_POINT=11; \
  _velto022; printf '%s\n' \"\${COMPREPLY[@]}\"")
[[ "$completions" == *random* ]] || fail "the completion does not offer random: $completions"
# Every option a subcommand takes is completed after it and named in the man page.
complete_after() {  # words...: what the completion offers for "-" after them
  local words=(velto022 "$@" -)
  bash -c "source /usr/share/bash-completion/bash_completion 2>/dev/null; \
    source '$root/usr/share/bash-completion/completions/velto022'; \
    COMP_WORDS=(${words[*]}); COMP_CWORD=$((${#words[@]} - 1)); COMP_LINE='${words[*]}'; \
    COMP_POINT=\${#COMP_LINE}; _velto022; printf '%s\n' \"\${COMPREPLY[@]}\""
}
for command in render random variations film join "farm print" "farm film" "farm random" run-slice assemble; do
  # shellcheck disable=SC2086
  offered=$(complete_after $command)
  # shellcheck disable=SC2086
  for option in $(env -u DISPLAY "$root/usr/bin/velto022" $command --help | grep -oE '^ +(-[a-zA-Z], )?--[a-z-]+' \
                  | grep -oE -- '--[a-z-]+' | grep -v -- '--help'); do
    grep -qx -- "$option" <<< "$offered" || fail "the completion of $command lacks $option"
    grep -qF -- "$option" "$work/man.txt" || fail "the man page does not name $option of $command"
  done
done
# Every library the program needs is found.
! ldd "$root/usr/bin/velto022" | grep -q "not found" || fail "unresolved libraries: $(ldd "$root/usr/bin/velto022")"
# A package build needs neither GoogleTest nor Google Benchmark.
cmake -S "$(dirname "$0")/../.." -B "$work/notests" -DBUILD_TESTING=OFF > "$work/notests.log" 2>&1 \
  || { cat "$work/notests.log"; fail "configuring without tests failed"; }
! grep -qi '^\(GTest\|benchmark\)_DIR' "$work/notests/CMakeCache.txt" || fail "a build without tests looks for them"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" || fail "metainfo"

# The installed program answers without a display.
unset DISPLAY
version=$(env -u WAYLAND_DISPLAY "$root/usr/bin/velto022" --version)
[[ "$version" =~ ^velto022\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "unexpected version line: $version"
"$root/usr/bin/velto022" --help | grep -q "Usage: velto022" || fail "no usage text"
status=0; "$root/usr/bin/velto022" --no-such-option 2>/dev/null || status=$?
[ "$status" -eq 2 ] || [ "$status" -eq 1 ] || fail "bad usage ended with status $status"
# The installed program finds its media module (FFmpeg's part) for a film.
"$root/usr/bin/velto022" random --seed 3 -o "$work" > /dev/null
"$root/usr/bin/velto022" film "$work/velto022_1_3_1.png" --growth --per-pass 1 --hold 1 --size 64x64 \
  -o "$work/growth.mp4" > /dev/null || fail "the installed program made no film"
echo "package test passed"
