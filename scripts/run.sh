#!/usr/bin/env bash
# Installs what is missing, builds, makes the working directory work/ with a
# sample channel database if it has none, starts the receiver stand-in linked
# as the serial port "COM1" in work/ports, and opens the program's main window
# in work/ (without a display, it uploads the list from the terminal instead).
# The stand-in stops when the window closes.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/setup.sh

build_dir=${BUILD_DIR:-build}
[[ $build_dir == /* ]] || build_dir="$root/$build_dir"
tool="$build_dir/tools/vornalite-tool"
loader="$build_dir/src/app/vornalite-loader"

mkdir -p work/ports
cd work
# The tool refuses to overwrite a database, so only ask for one when none exists.
# The sample is a handful of real satellites from Debian's scan tables; without
# them, the tool's small built-in list.
scan_tables=/usr/share/dvb/dvb-s
sample_satellites=(Turksat-42.0E Hotbird-13.0E Astra-19.2E)
if [[ ! -e Vornalite.mdb ]]; then
  sample_files=()
  for satellite in "${sample_satellites[@]}"; do
    [[ -f $scan_tables/$satellite ]] && sample_files+=("$scan_tables/$satellite")
  done
  if ((${#sample_files[@]} > 0)); then
    "$tool" init
    if ! "$tool" import --brief "${sample_files[@]}"; then
      rm -f Vornalite.mdb Vornalite.mdb-wal Vornalite.mdb-shm
      exit 1
    fi
  else
    "$tool" init --sample
  fi
fi

# The receiver stand-in prints what arrives on "COM1" to this terminal.
"$tool" receive --link "$PWD/ports/COM1" &
receiver=$!
trap 'kill "$receiver" 2>/dev/null; wait "$receiver" 2>/dev/null || true' EXIT
# Give the stand-in a moment to make its link before the window offers it.
for _ in $(seq 50); do
  [[ -L ports/COM1 ]] && break
  sleep 0.1
done

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  # No graphical session: show the same upload from the terminal instead.
  echo "run: no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window cannot" >&2
  echo "run: open; uploading the sample list to the stand-in from the terminal instead." >&2
  VORNALITE_PORTS="$PWD/ports" "$tool" upload --port COM1
  sleep 1.5  # the stand-in reports the end of an upload after a quiet second
  exit 0
fi
VORNALITE_PORTS="$PWD/ports" "$loader"
