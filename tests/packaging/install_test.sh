#!/usr/bin/env bash
# Installs the build into a fresh prefix, as `cmake --install <build> --prefix <folder>` does
# for a user, and checks what the desktop, systemd and a terminal find there.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

# The sync service's unit starts the program installed beside the others.
unit="$prefix/lib/systemd/user/basketeer-sync.service"
[ -f "$unit" ] || fail "no unit at $unit"
exec_start="$(sed -n 's/^ExecStart=//p' "$unit")"
[ "$exec_start" = "$prefix/bin/basketeer-sync --watch" ] || fail "the unit starts '$exec_start'"
[ -x "$prefix/bin/basketeer-sync" ] || fail "basketeer-sync is not installed"
# systemd's own check (among others, that ExecStart names an executable program).
SYSTEMD_UNIT_PATH="$prefix/lib/systemd/user:" systemd-analyze verify "$unit" ||
  fail "systemd-analyze verify $unit"

# The menu entries are valid and start programs that are there.
for entry in "$prefix"/share/applications/basketeer.desktop \
             "$prefix"/share/applications/deskbridge.desktop; do
  desktop-file-validate "$entry" || fail "$entry is not a valid desktop entry"
  program="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")"
  [ -x "$prefix/bin/$program" ] || fail "$entry starts $program, which is not installed"
  icon="$(sed -n 's/^Icon=//p' "$entry")"
  [ -f "$prefix/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "no icon $icon"
done

# One version for the whole system, asked of each installed program without a display.
for program in basketeer deskbridge basketeer-sync; do
  version="$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/$program" --version)" ||
    fail "$program --version"
  [[ "$version" =~ \ 4\.11\.0$ ]] || fail "$program --version printed '$version'"
  help="$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/$program" --help)" ||
    fail "$program --help"
  [[ "$help" == *"--version"* ]] || fail "$program --help does not list its options: $help"
done
# The programs start without libpq; the companion loads the server engine installed for it at
# its first server address (here one where no server answers).
for program in basketeer deskbridge basketeer-sync; do
  if ldd "$prefix/bin/$program" | grep -q 'libpq\.'; then fail "$program loads libpq as it starts"; fi
done
engine="$prefix/lib/basketeer/libbasketeer-pg-engine.so"
[ -f "$engine" ] || fail "the server engine is not installed at $engine"
loaded="$(LD_DEBUG=files "$prefix/bin/deskbridge" --copy-list \
  "postgresql://nobody@/none?host=$prefix/no-server" "$prefix/copy.mdb" 2>&1 || true)"
grep -q "file=$engine " <<<"$loaded" || fail "deskbridge did not load $engine"
# Nor do they load Qt's printing library; the companion's report previews bring it, from the
# library installed for them, which the loader finds with all it needs.
for program in basketeer deskbridge basketeer-sync; do
  if ldd "$prefix/bin/$program" | grep -q 'libQt6PrintSupport\.'; then
    fail "$program loads Qt Print Support as it starts"
  fi
done
previews="$prefix/lib/basketeer/libbasketeer-report-preview.so"
[ -f "$previews" ] || fail "the report previews are not installed at $previews"
if ldd "$previews" | grep -q 'not found'; then fail "$previews lacks a library: $(ldd "$previews")"; fi
echo "installed and checked in $prefix"
