#!/usr/bin/env bash
# The bash completion of vornalite-tool, asked as bash asks it when Tab is
# pressed: what it offers for each of a table of command lines.
# Usage: completion_test.sh COMPLETION_FILE TOOL
set -uo pipefail

completion_file=$1
tool=$2
source /usr/share/bash-completion/bash_completion || exit 1
source "$completion_file" || exit 1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The tool's port list comes from a stand-in that reports one USB adapter,
# as "vornalite-tool ports" prints it; the real tool answers --version.
mkdir "$scratch/bin"
cat >"$scratch/bin/vornalite-tool" <<'STAND_IN'
#!/bin/sh
[ "$1" = ports ] || exit 2
echo "COM1           /dev/ttyS0 (Serial: ttyS0)"
echo "COM2"
echo "USB: FT232R USB UART (ttyUSB0)  /dev/ttyUSB0"
STAND_IN
chmod +x "$scratch/bin/vornalite-tool"
mkdir -p "$scratch/work/dir"
cd "$scratch/work" || exit 1
touch list.conf other.csv

failures=0
# Completes the line (the cursor at its end) and compares the offers, sorted.
expect() {
  local line=$1 expected=$2
  COMP_LINE=$line
  COMP_POINT=${#line}
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _vornalite_tool "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
  if [[ $got != "$expected " ]]; then
    echo "FAIL: '$line' offered '$got', expected '$expected '"
    failures=$((failures + 1))
  fi
}

expect "vornalite-tool " "--help --version -h check export import init ports receive stream upload"
expect "vornalite-tool ex" "export"
expect "vornalite-tool upload -" "--help --port --strict -h"
expect "vornalite-tool receive --" "--help --idle-exit --link --out"
expect "vornalite-tool ports --" "--dev --help --sysfs"
expect "vornalite-tool export --format " "csv satellites-xml"
expect "vornalite-tool export --format s" "satellites-xml"
expect "vornalite-tool import --encoding " "utf-8 windows-1254"
expect "vornalite-tool import " "dir list.conf other.csv"
expect "vornalite-tool import o" "other.csv"
expect "vornalite-tool init " ""
expect "$scratch/bin/vornalite-tool upload --port " \
  "$(printf '%s ' COM{1..12} /dev/ttyS0 /dev/ttyUSB0 | tr ' ' '\n' | sort | tr '\n' ' ' | sed 's/ $//')"
expect "$scratch/bin/vornalite-tool upload --port /dev/ttyU" "/dev/ttyUSB0"
expect "vornalite-tool check --db " "dir list.conf other.csv"
expect "vornalite-tool receive --link " "dir"

# The real tool's commands are the ones offered.
for command in check export import init ports receive stream upload; do
  "$tool" "$command" --help >/dev/null 2>&1 || {
    echo "FAIL: the tool has no command '$command' to offer"
    failures=$((failures + 1))
  }
done
"$tool" --version >/dev/null || failures=$((failures + 1))

((failures == 0)) && echo "all completions as expected"
exit $((failures > 0))
