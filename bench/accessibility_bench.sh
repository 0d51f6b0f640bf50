#!/usr/bin/env bash
# The picture-file-to-text command through the real window, on a virtual display, once with the
# desktop's accessibility bus active and a screen reader listening, once without; prints both
# medians and their ratio. Usage: bench/accessibility_bench.sh build/release/text_area_bench
set -u
bench=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
exec dbus-run-session -- bash -c '
  set -u
  bench=$1; here=$2
  work=$(mktemp -d)
  trap "kill \$xvfb \$bus \$reader 2>/dev/null; rm -rf \$work" EXIT
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=:$(cat "$work/display") QT_QPA_PLATFORM=xcb
  for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  run() { "$bench" --benchmark_filter="PictureFileToTextOurTextArea/[^p]" --benchmark_format=csv 2>/dev/null \
    | awk -F, "/_median/ { print \$3 }"; }
  without=$(run)
  /usr/libexec/at-spi-bus-launcher --launch-immediately 2>/dev/null &
  bus=$!
  sleep 0.5
  /usr/bin/python3 "$here/screen_reader.py" >"$work/reader.log" 2>&1 &
  reader=$!
  for _ in $(seq 50); do grep -q listening "$work/reader.log" && break; sleep 0.1; done
  with=$(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 run)
  kill $reader; wait $reader 2>/dev/null
  cat "$work/reader.log" | grep heard
  echo "Button3Click until painted, median: without a bus ${without} ms, with the bus and a screen reader ${with} ms"
  awk -v a="$with" -v b="$without" "BEGIN { printf \"ratio %.2f\\n\", a / b }"
' bash "$bench" "$here"
