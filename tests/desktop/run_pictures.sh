#!/usr/bin/env bash
# The windowed game under Xvfb with Mesa's software OpenGL: pictures.script drives it through its
# scenes and takes screenshots, check_pictures.py checks what each shows, and the sound the game
# made (OpenAL writing to a wave file instead of a device) must not be silence; controls.script
# then plays the controller and touch controls, and cutscenes.script photographs every cutscene.
# Usage: run_pictures.sh GLOOMHOLD_BINARY OUTPUT_FOLDER
set -uo pipefail
source "$(dirname "$0")/run_setup.sh" "$1" "$2"
cat > alsoft.conf <<CONF
[general]
drivers = wave
[wave]
file = $out/sound.wav
CONF
export ALSOFT_CONF="$out/alsoft.conf"
export LIBGL_ALWAYS_SOFTWARE=1
xvfb-run -a -s "-screen 0 1280x720x24" "$bin" --strict --script "$here/pictures.script" --data-dir "$out/data" \
  > console.txt 2> stderr.txt
status=$?
if [ $status -ne 0 ] || grep -q "expect failed\|console error" console.txt; then
  echo "the windowed run failed (status $status):"
  grep "expect failed\|console error" console.txt
  tail -20 stderr.txt
  exit 1
fi
# The controller and touch controls, through a virtual controller and SDL's finger events.
xvfb-run -a -s "-screen 0 1280x720x24" "$bin" --strict --script "$here/controls.script" --data-dir "$out/data-controls" \
  > controls.txt 2> controls-stderr.txt
status=$?
if [ $status -ne 0 ] || grep -q "expect failed\|console error" controls.txt; then
  echo "the controls run failed (status $status):"
  grep "expect failed\|console error" controls.txt
  tail -20 controls-stderr.txt
  exit 1
fi
# Every cutscene and the intro at each caption's moment; the pictures stay in cutscenes/ to be
# looked at.
mkdir -p "$out/cutscenes"
# A coarser frame time: the photographs need the moments, not every frame between them.
(cd "$out/cutscenes" && xvfb-run -a -s "-screen 0 1280x720x24" "$bin" --strict --frame-time 0.0625 --script "$here/cutscenes.script" \
  --data-dir "$out/data-cutscenes" > console.txt 2> stderr.txt)
status=$?
if [ $status -ne 0 ] || grep -q "expect failed\|console error" "$out/cutscenes/console.txt"; then
  echo "the cutscenes run failed (status $status):"
  grep "expect failed\|console error" "$out/cutscenes/console.txt"
  tail -20 "$out/cutscenes/stderr.txt"
  exit 1
fi
python3 "$here/check_pictures.py" "$out" --sound "$out/sound.wav"
