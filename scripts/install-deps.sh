#!/usr/bin/env bash
# Installs the Debian packages that are missing: those building and running
# the window needs (VELTO_DEPS=run, as scripts/run.sh asks), or those and
# what the tests, the package and the farm need (the default), and any named
# as arguments. `install-deps.sh --list` prints the list instead.
set -euo pipefail

run_packages=(
  cmake g++ make pkg-config ccache
  qt6-base-dev qt6-qpa-plugins libgl-dev fonts-dejavu-core fonts-dejavu-extra
  libpng-dev zlib1g-dev nlohmann-json3-dev
  libavcodec-dev libavformat-dev libswscale-dev libswresample-dev libavutil-dev libisal-dev
  libqrencode-dev
)
test_packages=(
  libqt6test6 libgtest-dev libbenchmark-dev
  xvfb xdotool pngcheck x11-utils python3 ffmpeg stress-ng
  slurmctld slurmd slurm-client munge iproute2 python3-distributed python3-yaml parallel
  dpkg-dev file desktop-file-utils appstream lintian bash-completion man-db
  python3-pil imagemagick libvips-tools libgdk-pixbuf2.0-bin
  zbar-tools librsvg2-bin
)
packages=("${run_packages[@]}")
[ "${VELTO_DEPS:-all}" = run ] || packages+=("${test_packages[@]}")
if [ "${1:-}" = --list ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
    || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# Another package manager (an update running in the background) may hold
# the lock: wait for it, saying so, rather than fail with apt's bare error.
if command -v fuser > /dev/null && fuser /var/lib/dpkg/lock-frontend /var/lib/apt/lists/lock > /dev/null 2>&1; then
  echo "Waiting for another package manager to finish (the apt lock is held)..."
fi
apt_options=(-o DPkg::Lock::Timeout=1800)
$sudo apt-get "${apt_options[@]}" update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get "${apt_options[@]}" install -y -qq --no-install-recommends "${missing[@]}"
