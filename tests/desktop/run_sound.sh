#!/usr/bin/env bash
# The windowed game under Xvfb with OpenAL writing a stereo wave file instead of playing:
# sound.script plays a level's sounds and check_sound.py measures the recording (the girl's laugh
# from her side, the cave's reverb tail against the night's).
# Usage: run_sound.sh GLOOMHOLD_BINARY OUTPUT_FOLDER
set -uo pipefail
source "$(dirname "$0")/run_setup.sh" "$1" "$2"
cat > alsoft.conf <<CONF
[general]
drivers = wave
channels = stereo
[wave]
file = $out/sound.wav
CONF
export ALSOFT_CONF="$out/alsoft.conf"
export LIBGL_ALWAYS_SOFTWARE=1
xvfb-run -a -s "-screen 0 1280x720x24" "$bin" --strict --script "$here/sound.script" --data-dir "$out/data" \
  > console.txt 2> stderr.txt
status=$?
if [ $status -ne 0 ] || grep -q "expect failed\|console error" console.txt; then
  echo "the windowed run failed (status $status):"
  grep "expect failed\|console error" console.txt
  tail -20 stderr.txt
  exit 1
fi
python3 "$here/check_sound.py" "$out/sound.wav"
