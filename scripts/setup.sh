#!/usr/bin/env bash
# Installs the Debian packages the project needs (only those missing), then
# configures and builds the tree.
#
# Run it (bash scripts/setup.sh) or source it; sourcing neither changes the
# caller's shell options nor its directory, and a failure returns non-zero
# instead of ending the caller's shell.
#
# Environment:
#   BUILD_DIR   build tree, relative to the repository root or absolute (default: build)
#   CMAKE_ARGS  extra arguments for the configure step, split on white space

# Add new build or test dependencies here, nowhere else.
VORNALITE_PACKAGES=(
  g++
  cmake
  make
  pkg-config
  libsqlite3-dev
  # The serial port's INI file settings storage (used header-only).
  libsimpleini-dev
  # The companion tool's import and export: XML, CSV and its command line,
  # and the real transponder tables the run command's sample comes from.
  libpugixml-dev
  libcsv-dev
  libcli11-dev
  dtv-scan-tables
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  gettext
  sqlite3
  # The catalog reader's fuzz target: Clang, and the libFuzzer and sanitizer
  # runtimes, which the clang package does not pull in.
  clang
  libclang-rt-14-dev
  # The windows: Qt 6 Widgets and Test (the offscreen platform that the GUI
  # tests use comes with libqt6gui6), the desktop platform plugins, and Qt's
  # own translations of its standard button texts.
  qt6-base-dev
  qt6-qpa-plugins
  qt6-translations-l10n
  # The Debian package: icons rendered from the SVG, manual pages from
  # --help, the completion's helpers for its test, and the checks of
  # scripts/package-check.sh (dpkg-shlibdeps comes with dpkg-dev).
  librsvg2-bin
  help2man
  bash-completion
  dpkg-dev
  lintian
  appstream
  desktop-file-utils
  # The README's picture: scripts/screenshot.sh runs the window under Xvfb.
  xvfb
  xauth
  # The tests check the desktop menu entry with desktop-file-validate.
  desktop-file-utils
)

vornalite_missing_packages() {
  local pkg status
  for pkg in "${VORNALITE_PACKAGES[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
    [[ $status == installed ]] || printf '%s\n' "$pkg"
  done
}

vornalite_install_packages() {
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "setup: dpkg-query not found; this script expects Debian 12." >&2
    echo "setup: install by hand: ${VORNALITE_PACKAGES[*]}" >&2
    return 1
  fi

  local missing
  mapfile -t missing < <(vornalite_missing_packages)
  ((${#missing[@]} == 0)) && return 0

  local -a as_root=()
  if ((EUID != 0)); then
    if command -v sudo >/dev/null 2>&1; then
      as_root=(sudo)
    else
      echo "setup: missing packages: ${missing[*]}" >&2
      echo "setup: not root and sudo is not available; as root run:" >&2
      echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
      return 1
    fi
  fi

  echo "setup: installing ${missing[*]}" >&2
  # sudo may drop the environment, so the variable goes through env.
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q || return 1
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}" || return 1
}

vornalite_build() {
  local root build_dir
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  build_dir=${BUILD_DIR:-build}
  local -a extra=()
  read -r -a extra <<<"${CMAKE_ARGS:-}"

  cd "$root" || return 1
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}" || return 1
  cmake --build "$build_dir" -j"$(nproc)" || return 1
}

# A subshell, so that options and the directory change stay inside. Every step
# checks its own result: errexit is void when the caller tests this function.
vornalite_setup() (
  set -uo pipefail
  vornalite_install_packages || exit 1
  vornalite_build || exit 1
)

if [[ ${BASH_SOURCE[0]} != "$0" ]]; then
  vornalite_setup
  return $?
fi
vornalite_setup
