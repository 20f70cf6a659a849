#!/usr/bin/env bash
# Installs what Basketeer needs on a Debian machine (when missing) and builds it.
# Usage: scripts/setup.sh <build-dir> [cmake options...]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
packages=(cmake g++ make pkg-config ccache qt6-base-dev qt6-multimedia-dev libfontconfig-dev libsqlite3-dev sqlite3
          libpq-dev postgresql postgresql-contrib
          libgtest-dev libgmock-dev libbenchmark-dev
          gstreamer1.0-plugins-base gstreamer1.0-plugins-good fonts-dejavu-core fonts-dejavu-extra
          poppler-utils fonts-liberation desktop-file-utils systemd)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq || true
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build="$1"
shift
# A compiler cache, where the machine has one, makes rebuilds of unchanged files instant.
# Paths are hashed relative to the checkout, so another clone of the same sources hits too.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$here}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
fi
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  "${launcher[@]}" "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
