#!/usr/bin/env bash
# Prepares a device folder the first time: the handheld's pictures, sounds and help page,
# and a sample shopping list when the device has no database yet. Nothing there is replaced.
# Usage: scripts/prepare-device.sh <build-dir> <device-root>
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$1"
root="$2"

mkdir -p "$root/Windows"
if [ -x "$build/tools/devicefiles/basketeer-device-files" ]; then
  "$build/tools/devicefiles/basketeer-device-files" "$root" >/dev/null
fi

database=$(find "$root/Windows" -maxdepth 1 -iname shoplistdata.cdb | head -n 1)
if [ -z "$database" ]; then
  BASKETEER_DEVICE_ROOT="$root" QT_QPA_PLATFORM=offscreen \
    "$build/handheld/program/basketeer" --new-device-database
  sqlite3 "$root/Windows/shoplistdata.cdb" < "$here/scripts/sample-data.sql"
  echo "Filled it with a sample shopping list."
fi
