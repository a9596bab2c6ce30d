#!/usr/bin/env bash
# Saves a picture of the main window with the sample channel list as
# docs/main-window.png (or the path given as the first argument). It builds
# nothing: run scripts/setup.sh (or the run command) first. The program runs
# under Xvfb on a fresh sample database in a scratch directory, so neither
# work/ nor the picture depends on what was edited before.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-build}
[[ $build_dir = /* ]] || build_dir="$root/$build_dir"
out=${1:-$root/docs/main-window.png}
[[ $out = /* ]] || out="$PWD/$out"

loader="$build_dir/src/app/vornalite-loader"
tool="$build_dir/tools/vornalite-tool"
for program in "$loader" "$tool"; do
  if [[ ! -x $program ]]; then
    echo "screenshot: $program is missing; build first (bash scripts/setup.sh)" >&2
    exit 1
  fi
done
if ! command -v xvfb-run >/dev/null; then
  echo "screenshot: xvfb-run is missing (Debian packages xvfb and xauth)" >&2
  exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
"$tool" init --sample >/dev/null
mkdir -p "$(dirname "$out")"
VORNALITE_SCREENSHOT="$out" QT_QPA_PLATFORM=xcb \
  xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" "$loader"
echo "screenshot: $out"
