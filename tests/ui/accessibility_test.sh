#!/usr/bin/env bash
# Starts the program on a virtual display with a session bus and the accessibility bus, and lets
# accessibility_check.py read and edit it as assistive tools do.
set -u
program=$1
here=$(cd "$(dirname "$0")" && pwd)
exec dbus-run-session -- bash -c '
  set -u
  program=$1; here=$2
  work=$(mktemp -d)
  trap "kill \$xvfb \$bus \$app 2>/dev/null; rm -rf \$work" EXIT
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=:$(cat "$work/display")
  # The server may name its display before it takes connections.
  for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  unset QT_QPA_PLATFORM
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  bus=$!
  sleep 0.5
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" 2>"$work/app.log" &
  app=$!
  /usr/bin/python3 "$here/accessibility_check.py" || { cat "$work/app.log"; exit 1; }
  for _ in $(seq 50); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
  if kill -0 $app 2>/dev/null; then echo "the exit button did not end the program"; exit 1; fi
  wait $app
' bash "$program" "$here"
