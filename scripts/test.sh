#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: in the normal build and in a clang
# build with AddressSanitizer and UndefinedBehaviorSanitizer. Fails on any failure or report.
set -uo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" || exit 1

export QT_QPA_PLATFORM=offscreen
# A small quarantine of freed memory, so that the fuzz targets' memory limit measures the program
# rather than the 256 MB AddressSanitizer keeps by default.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=32
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

status=0
build build/release -DCMAKE_BUILD_TYPE=Release || exit 1
build build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTESSALY_SANITIZE=ON || exit 1
# The tests get a home of their own, so that nothing they or Qt write (the file dialog's history)
# reaches the user's files; it is removed afterwards with everything in it.
test_home=$(mktemp -d)
trap 'rm -rf "$test_home"' EXIT
mkdir -p "$test_home/tmp" && mkdir -m 700 "$test_home/runtime"
export HOME=$test_home XDG_CONFIG_HOME=$test_home/.config XDG_CACHE_HOME=$test_home/.cache \
  XDG_DATA_HOME=$test_home/.local/share XDG_RUNTIME_DIR=$test_home/runtime TMPDIR=$test_home/tmp
(cd build/release && ctest --output-on-failure -j2) || status=1
(cd build/sanitize && ctest --output-on-failure -j2) || status=1
exit $status
