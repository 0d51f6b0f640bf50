#!/usr/bin/env bash
# Starts the real program on a virtual X display, waits for its window, presses its exit button
# and expects the program to end by itself with success.
set -u
program=$1
work=$(mktemp -d)
trap 'kill $xvfb $app 2>/dev/null; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$(cat "$work/display")
# The server may name its display before it takes connections.
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
unset QT_QPA_PLATFORM

"$program" 2>"$work/app.log" &
app=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tessaly1\.02\.20200605$' | head -n 1)
[ -n "$window" ] || { echo "no window titled Tessaly1.02.20200605"; cat "$work/app.log"; exit 1; }

eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 541 ] && [ "$HEIGHT" = 504 ] || { echo "window is ${WIDTH}x${HEIGHT}, not 541x504"; exit 1; }

# Button1 lies at 458,454 and is 75 x 25.
xdotool mousemove --window "$window" 495 466 click 1
for _ in $(seq 100); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
if kill -0 $app 2>/dev/null; then echo "the exit button did not end the program"; exit 1; fi
wait $app
status=$?
[ $status = 0 ] || { echo "the program ended with $status"; cat "$work/app.log"; exit 1; }
echo "window shown and closed by its exit button"
