#!/usr/bin/env bash
# Installs what is missing, builds the Release program and installs it: for the user alone in
# ~/.local, or under the prefix given as the argument (for instance /usr, as root).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
install_missing "${BUILD_PACKAGES[@]}"
build build/release -DCMAKE_BUILD_TYPE=Release
if [ $# -gt 0 ]; then
  cmake --install build/release --prefix "$1"
else
  cmake --install build/release
fi
