#!/usr/bin/env bash
# Sets up a fresh Debian machine (installs what is missing, builds), prepares the device
# folder the first time, and starts the handheld program.
#   ./run.sh              start basketeer, the handheld program
#   ./run.sh deskbridge   start deskbridge, the desktop companion
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

scripts/setup.sh build
export BASKETEER_DEVICE_ROOT="${BASKETEER_DEVICE_ROOT:-${XDG_DATA_HOME:-$HOME/.local/share}/basketeer/device}"
scripts/prepare-device.sh build "$BASKETEER_DEVICE_ROOT"
echo "Device folder: $BASKETEER_DEVICE_ROOT"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found. Run this from a desktop session, or under xvfb-run." >&2
  exit 1
fi

# Once synchronization is set up, keep both lists in step in the background; a watcher that
# already runs makes the new one end at once.
sync_dir="${BASKETEER_SYNC_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/basketeer/sync}"
if [ -f "$sync_dir/partnership.db" ]; then
  nohup build/desktop/program/basketeer-sync --watch >>"$sync_dir/basketeer-sync.out" 2>&1 &
fi

program="${1:-basketeer}"
case "$program" in
  basketeer) shift || true; exec build/handheld/program/basketeer "$@" ;;
  deskbridge) shift; exec build/desktop/program/deskbridge "$@" ;;
  *) exec build/handheld/program/basketeer "$@" ;;
esac
