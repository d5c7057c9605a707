#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need,
# and any named as arguments; only those that are missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config ccache
  qt6-base-dev libqt6test6 libgl-dev fonts-dejavu-core fonts-dejavu-extra
  libpng-dev zlib1g-dev nlohmann-json3-dev
  libavcodec-dev libavformat-dev libswscale-dev libswresample-dev libavutil-dev libisal-dev
  libgtest-dev libbenchmark-dev
  xvfb xdotool pngcheck x11-utils python3 ffmpeg stress-ng
  slurmctld slurmd slurm-client munge iproute2 python3-distributed python3-yaml parallel
  dpkg-dev file desktop-file-utils appstream lintian bash-completion man-db
  python3-pil imagemagick libvips-tools libgdk-pixbuf2.0-bin
  libqrencode-dev zbar-tools librsvg2-bin
  "$@"
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
    || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
