#!/usr/bin/env bash
# Installs what is missing, builds, makes the working directory work/ with a
# sample channel database if it has none, and prints that database's upload
# stream as a hex dump.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/setup.sh

build_dir=${BUILD_DIR:-build}
[[ $build_dir == /* ]] || build_dir="$root/$build_dir"
tool="$build_dir/tools/vornalite-tool"

mkdir -p work
cd work
# The tool refuses to overwrite a database, so only ask for one when none exists.
if [[ ! -e Vornalite.mdb ]]; then
  "$tool" init --sample
fi
"$tool" stream --hex
