#!/usr/bin/env bash
# The real window under a real window manager: Xvfb at 1366 × 768 with Debian's openbox, both started here and
# ended by their process ids. Once openbox has framed the window, the frame (title bar included) lies inside the
# screen and the minimum size the window asks for (WM_NORMAL_HINTS) leaves room for the frame.
#   windowmanager.sh PROGRAM
# Exits 77 (skipped) with the reason when Xvfb, openbox, xwininfo or xprop is not installed; tools/deps.sh installs
# them, so tools/test and CI run it.
set -euo pipefail
program=$1
width=1366 height=768
for tool in Xvfb openbox xwininfo xprop; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (tools/deps.sh installs it)"; exit 77; }
done
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb writes the number of the display it took once it accepts clients.
mkfifo "$work/display" "$work/wmready"
Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
read -r number <"$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$number

# openbox runs its --startup command once it manages the screen.
HOME=$work openbox --config-file /dev/null --startup "sh -c 'echo >\"$work/wmready\"'" >"$work/openbox.log" 2>&1 &
pids+=($!)
read -r _ <"$work/wmready" || fail "openbox did not start: $(cat "$work/openbox.log")"

# A fresh home: no kept size or splitter position.
HOME=$work XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb "$program" --lang en >"$work/program.log" 2>&1 &
pids+=($!)

# The window appears, and openbox frames it and tells the frame's extents; the program then fits it once more. Wait
# (at most 30 s) until the frame is inside the screen, and report what was last seen when it never is.
frame="" hints=""
inside() {
  local id info x y w h extents l r t b
  id=$(xwininfo -root -tree | awk '/"Ostrel Xml Parser": \("ostrel-xml-parser"/ { print $1; exit }')
  [ -n "$id" ] || return 1
  extents=$(xprop -id "$id" _NET_FRAME_EXTENTS)
  [[ $extents == *=* ]] || return 1
  IFS=', ' read -r l r t b <<<"${extents#*= }"
  info=$(xwininfo -id "$id")
  x=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
  w=$(awk '/Width:/ { print $NF }' <<<"$info")
  h=$(awk '/Height:/ { print $NF }' <<<"$info")
  frame="$((x - l)),$((y - t)) $((w + l + r))x$((h + t + b)) (extents $l $r $t $b)"
  hints=$(xprop -id "$id" WM_NORMAL_HINTS | awk '/minimum size/ { print $(NF-2), $NF }')
  local minw minh
  read -r minw minh <<<"$hints"
  [ -n "$minw" ] || return 1
  ((x - l >= 0 && y - t >= 0 && x + w + r <= width && y + h + b <= height)) || return 1
  ((minw + l + r <= width && minh + t + b <= height)) || return 1
  ((minw <= 1024 && minh <= 600)) || return 1
}
for _ in $(seq 300); do
  inside && { echo "ok: frame $frame, minimum size $hints"; exit 0; }
  kill -0 "${pids[2]}" 2>/dev/null || fail "the program ended: $(cat "$work/program.log")"
  sleep 0.1
done
fail "frame ${frame:-not seen} on a ${width}x${height} screen, minimum size ${hints:-not seen}"
