#!/usr/bin/env bash
# Makes the Debian package of an already built tree (a Release tree in CI)
# and proves it: its file list, its desktop entry and AppStream metadata,
# lintian, then a real install, the installed programs, and a purge that
# leaves nothing behind. Needs root for dpkg -i; the package is purged again
# whatever happens.
#
# Usage: bash scripts/package-check.sh BUILD_DIR
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:?usage: package-check.sh BUILD_DIR}" && pwd)
package=vornalite

# The programs that answer --version and have a manual page made from their
# --help, both without a display.
programs=(vornalite-tool vornalite-loader)

fail() {
  echo "package-check: $*" >&2
  exit 1
}

scratch=$(mktemp -d)
installed=0
cleanup() {
  if ((installed)); then
    dpkg --purge "$package" >/dev/null 2>&1 || echo "package-check: could not purge $package" >&2
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

# The package, made afresh so that an older file cannot be checked instead.
rm -f "$build"/"$package"_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/"$package"_*.deb)
((${#debs[@]} == 1)) && [[ -f ${debs[0]} ]] || fail "cpack made no single package: ${debs[*]}"
deb=${debs[0]}
echo "package-check: $deb"

# Its version: the project's (as the tool built in this tree reports it) plus
# the commit the sources are at.
project_version=$("$build/tools/vornalite-tool" --version | awk '{print $2}')
version=$project_version
if commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null); then
  version+="+git$commit"
fi
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] ||
  fail "package version $(dpkg-deb -f "$deb" Version), expected $version"

# Every file and link in it, no more, no less.
{
  printf '%s\n' \
    ./usr/bin/vornalite-loader \
    ./usr/bin/vornalite-tool \
    ./usr/libexec/vornalite/vornalite-loader \
    ./usr/libexec/vornalite/vornalite-tool \
    ./usr/libexec/vornalite/locale/tr/LC_MESSAGES/cport.mo \
    ./usr/libexec/vornalite/locale/tr/LC_MESSAGES/default.mo \
    ./usr/share/applications/io.github.vornalite.Loader.desktop \
    ./usr/share/metainfo/io.github.vornalite.Loader.metainfo.xml \
    ./usr/share/bash-completion/completions/vornalite-tool \
    ./usr/share/doc/vornalite/changelog.gz \
    ./usr/share/doc/vornalite/copyright \
    ./usr/share/icons/hicolor/scalable/apps/vornalite-loader.svg
  for size in 16 22 24 32 48 64 128 256; do
    echo "./usr/share/icons/hicolor/${size}x${size}/apps/vornalite-loader.png"
  done
  for program in "${programs[@]}"; do
    echo "./usr/share/man/man1/$program.1.gz"
  done
} | sort >"$scratch/expected"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort >"$scratch/actual"
diff -u "$scratch/expected" "$scratch/actual" || fail "the package's files differ from the list"
dpkg-deb -c "$deb" | grep '^l.* \./usr/bin/vornalite-tool -> \.\./libexec/vornalite/vornalite-tool$' >/dev/null ||
  fail "/usr/bin/vornalite-tool is not a relative link to the program"

# The desktop entry and the metadata as the package holds them.
dpkg-deb -x "$deb" "$scratch/unpacked"
desktop-file-validate "$scratch/unpacked/usr/share/applications/io.github.vornalite.Loader.desktop"
appstreamcli validate --no-net \
  "$scratch/unpacked/usr/share/metainfo/io.github.vornalite.Loader.metainfo.xml"

# Warnings are printed; an error fails.
lintian_status=0
lintian_report=$(lintian --fail-on error "$deb" 2>&1) || lintian_status=$?
printf '%s\n' "$lintian_report" | grep -v '^running with root privileges' || true
((lintian_status == 0)) || fail "lintian found errors"

# A real install, purged again whatever happens from here on.
if dpkg-query -W "$package" >/dev/null 2>&1; then
  fail "$package is installed already; purge it first (dpkg --purge $package)"
fi
installed=1
dpkg -i "$deb"
[[ $(dpkg-query -W -f='${Version}' "$package") == "$version" ]] ||
  fail "installed version $(dpkg-query -W -f='${Version}' "$package"), expected $version"
for program in "${programs[@]}"; do
  [[ $("/usr/bin/$program" --version) == "$program $project_version" ]] ||
    fail "/usr/bin/$program --version says '$("/usr/bin/$program" --version)'"
done

# Started through its link in /usr/bin, the tool finds its Turkish catalogs.
mkdir "$scratch/work"
(cd "$scratch/work" && /usr/bin/vornalite-tool init >/dev/null)
if message=$(cd "$scratch/work" &&
  LANG=tr_TR.UTF-8 /usr/bin/vornalite-tool upload --port /dev/nonexistent 2>&1); then
  fail "an upload to a missing port succeeded"
fi
[[ $message == *"vornalite-tool: COM portu açılamıyor"* ]] ||
  fail "no Turkish message from the installed tool: $message"

# Purged, it leaves nothing behind but folders that other packages share.
dpkg -L "$package" >"$scratch/installed-paths"
dpkg --purge "$package"
installed=0
left=0
while IFS= read -r path; do
  [[ -e $path || -L $path ]] || continue
  if [[ -d $path && ! -L $path ]] && { dpkg-query -S "$path" >/dev/null 2>&1 ||
    [[ -n $(ls -A "$path") ]]; }; then
    continue
  fi
  echo "package-check: left behind after the purge: $path" >&2
  left=1
done <"$scratch/installed-paths"
((left == 0)) || fail "the purge left files behind"
echo "package-check: $deb passed"
