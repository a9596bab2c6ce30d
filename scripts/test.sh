#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
# BUILD_DIR (default: build) and CMAKE_ARGS are passed on to setup.sh.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/setup.sh

# --no-tests=error: a tree that lost its tests must not pass.
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --no-tests=error -j2
