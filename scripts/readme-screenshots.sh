#!/usr/bin/env bash
# Makes the README's pictures from the real program: the main window with our demo cartridge
# running, and the debugger beside it, under an X server of its own (Xvfb, 1280x1024) with
# openbox. Run after a build: bash scripts/readme-screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
program=$build/mirtal32
cartridge=$build/demo/demo.nes
for tool in Xvfb openbox xdotool xwininfo import; do
  command -v $tool >/dev/null || { echo "needs $tool (scripts/setup.sh installs it)" >&2; exit 1; }
done
[ -x "$program" ] && [ -f "$cartridge" ] || { echo "build first: $program, $cartridge" >&2; exit 1; }

scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

# A display of its own: Xvfb picks a free number and writes it to fd 3.
exec 3> "$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp > "$scratch/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.05; done
export DISPLAY=:$(head -1 "$scratch/display")
openbox > "$scratch/openbox.log" 2>&1 &
pids+=($!)
sleep 1

export HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data QT_QPA_PLATFORM=xcb
"$program" --ini "$scratch/mirtal32.ini" "$cartridge" > "$scratch/run.log" 2>&1 &
pids+=($!)
main=$(xdotool search --sync --onlyvisible --name '^Mirtal 32 0.13 Ashfall$' | head -1)
sleep 3  # the demo's title and coins on the screen
import -window root "$scratch/main.png"

# Emulation, "&Debugger": the menu bar's second menu, then its item by its mnemonic.
eval "$(xwininfo -id "$main" | awk '/Absolute upper-left X/ {print "x=" $4} /Absolute upper-left Y/ {print "y=" $4}')"
xdotool mousemove $((x + 70)) $((y + 10)) click 1
sleep 0.5
xdotool key d
debugger=$(xdotool search --sync --onlyvisible --name '^Debugger$' | head -1)
sleep 0.5
# "Step" twice, so that the disassembly shows the instructions around the program counter.
eval "$(xwininfo -id "$debugger" | awk '/Absolute upper-left X/ {print "x=" $4} /Absolute upper-left Y/ {print "y=" $4}')"
xdotool mousemove $((x + 35)) $((y + 197)) click 1
sleep 0.3
xdotool click 1
xdotool mousemove 1270 1010
sleep 1
import -window root "$scratch/debugger.png"

# Compressed, and cut to the part of the screen that shows the game (and the debugger).
convert "$scratch/main.png" -crop 820x680+0+0 +repage -strip -define png:compression-level=9 docs/main-window.png
convert "$scratch/debugger.png" -crop 820x680+0+0 +repage -strip -define png:compression-level=9 docs/debugger.png
echo "docs/main-window.png docs/debugger.png"
