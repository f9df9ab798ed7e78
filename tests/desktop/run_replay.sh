#!/usr/bin/env bash
# Recordings of play, end to end. The window under Xvfb plays four runs from the splash with the
# player's own devices (keys, clicks, taps, the virtual controller) through the menu, an ad and a
# pause, to a level won and a level lost in each chapter, with --record; each recording is then
# played back headless and must end as the play did (its own expect lines), without touching the
# data folder it is given. A recording with a press taken out must fail; one from another version
# is refused. F9 writes the kept minutes, which play back headless and in the window at real
# speed; a crash signal leaves them next to the log; SIGKILL leaves a recording that holds all
# the play up to the last save of the settings.
# Usage: run_replay.sh GLOOMHOLD_BINARY OUTPUT_FOLDER
set -uo pipefail
source "$(dirname "$0")/run_setup.sh" "$1" "$2"
export LIBGL_ALWAYS_SOFTWARE=1
export ALSOFT_DRIVERS=null
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# One X server for every window run, so that a run's own process id can be signalled.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3> display.txt 2> xvfb.err &
xvfb=$!
trap 'kill $xvfb 2> /dev/null' EXIT
for _ in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 display.txt)"
window() { "$bin" "$@"; }
# The console's verdict: a zero status and no failed expect or console error in its output.
clean() { [ "$1" -eq 0 ] && ! grep -q "expect failed\|console error" "$2"; }

# ---- four runs recorded in the window and played back headless
for run in chapter1_won chapter1_lost chapter2_won chapter2_lost; do
  window --strict --script "$here/replay/$run.script" --data-dir "$out/data-$run" --record "$out/$run.recording" \
    > "$run.window.txt" 2> "$run.window.err"
  status=$?
  if ! clean $status "$run.window.txt"; then
    fail "$run: the window run (status $status)"
    grep "expect failed\|console error" "$run.window.txt"
    tail -5 "$run.window.err"
    continue
  fi
  rec="$out/$run.recording"
  # The player's devices are in it as what they did, and it ends with how the level ended.
  grep -q "^input press " "$rec" || fail "$run: no press recorded"
  grep -q "^ads finish " "$rec" || fail "$run: no ad close recorded"
  grep -q "^expect get GameManager.missionEnded == true$" "$rec" || fail "$run: the recording does not end with the level over"
  case $run in
    *_won) grep -q "^expect shown /EndScreens/LevelCompletePanel == true$" "$rec" || fail "$run: not recorded as won" ;;
    *_lost) grep -q "^expect shown /EndScreens/LevelFailPanel == true$" "$rec" || fail "$run: not recorded as lost" ;;
  esac
  "$bin" --headless --script "$rec" --data-dir "$out/untouched" > "$run.playback.txt" 2>&1
  status=$?
  clean $status "$run.playback.txt" || { fail "$run: the headless playback (status $status)"; grep "expect failed\|console error" "$run.playback.txt"; }
  [ -e "$out/untouched" ] && fail "$run: the playback wrote the data folder it was given"
done
# The sticks' walking and looking are in the step lines.
grep -q "^step [^ ]* 1 0 0 0 0" chapter1_won.recording || fail "the controller's walk is not in a step line"
grep -Eq "^step [^ ]* 0 0 -?[0-9.]*[1-9][0-9.e-]* 0 0" chapter2_lost.recording || fail "the controller's look is not in a step line"

# ---- a recording that leaves the play fails; one from another version, or one piped in, is refused
if [ -f chapter1_won.recording ]; then
  grep -v "PauseButton" chapter1_won.recording > without-pause.recording
  "$bin" --headless --script without-pause.recording > without-pause.txt 2>&1 && fail "a recording without its pause played back clean"
  sed 's/ version=[^ ]*/ version=0.0.0-other/' chapter1_won.recording > other-version.recording
  "$bin" --headless --script other-version.recording > other-version.txt 2> other-version.err
  status=$?
  [ $status -ne 0 ] || fail "a recording of another version was played"
  [ "$(wc -l < other-version.err)" -eq 1 ] && grep -q "recording refused: it was made by gloomhold 0.0.0-other" other-version.err ||
    fail "the refusal is not one clear line: $(cat other-version.err)"
  [ -s other-version.txt ] && fail "the refused recording ran: $(head -3 other-version.txt)"
  # Piped in, it would play in the folder given: refused before its first line acts.
  "$bin" --headless --script - --data-dir "$out/piped" < chapter1_won.recording > piped.txt 2>&1 &&
    fail "a recording on standard input was played in the player's folder"
  grep -q "recording refused: a recording plays from a file" piped.txt || fail "the piped recording: $(head -3 piped.txt)"
  [ -e "$out/piped/settings.dat" ] && fail "the piped recording wrote the settings of the folder given"
fi

# ---- F9: the kept minutes next to the log, played back headless and in the window at real speed
# A coarse frame time: drawn as fast as it can be, the window would play its frames in far less
# than the three seconds they hold.
cat > f9.script <<'EOF'
prefs set GraphicsQuality int 1
prefs set Brightness float 1
run 3
key F9
frames 2
notice
EOF
window --strict --frame-time 0.1 --script f9.script --data-dir "$out/data-f9" > f9.txt 2>&1 || fail "the F9 run"
kept=$(ls "$out"/data-f9/recording-*.script 2>/dev/null | head -1)
if [ -z "$kept" ]; then
  fail "F9 wrote no recording"
else
  grep -q "^The last minutes of play were saved to $kept$" f9.txt || fail "F9 told the player nothing: $(tail -2 f9.txt)"
  "$bin" --headless --script "$kept" > f9.playback.txt 2>&1 && clean 0 f9.playback.txt || fail "the F9 recording's playback"
  # The same frames one line each, as a person's frame times give them.
  awk '/^step/ && $8 ~ /^x/ {n = substr($8, 2) + 0; $8 = ""; sub(/ +$/, ""); for (i = 0; i < n; ++i) print; next} {print}' \
    "$kept" > f9-unfolded.script
  for played in "$kept" f9-unfolded.script; do
    start=$(date +%s.%N)
    window --script "$played" > f9.window-playback.txt 2>&1
    status=$?
    took=$(echo "$(date +%s.%N) - $start" | bc)
    clean $status f9.window-playback.txt || fail "$played: the playback in the window (status $status)"
    # Three seconds of play (and the frame F9 came in) at the wall clock's pace.
    [ "$(echo "$took >= 3" | bc)" -eq 1 ] || fail "$played: the window played 3 s of play in $took s"
  done
fi

# ---- a crash signal leaves the kept minutes next to the log
cat > long.script <<'EOF'
prefs set GraphicsQuality int 1
prefs set Brightness float 1
prefs set Marker int 7
listen 120
EOF
# Starts long.script in the window in the background (its process id in $game) and waits until
# the settings file in DATA holds the marker, and then SECONDS more.
start_long() {
  local data=$1 seconds=$2 waited=0
  shift 2
  # The engine's example scene writes no settings of its own: the only save is the marker's.
  "$bin" --scene Sample --script long.script --data-dir "$data" "$@" > "$data.txt" 2>&1 &
  game=$!
  while [ ! -f "$data/settings.dat" ] || ! grep -q "Marker" "$data/settings.dat"; do
    sleep 0.1; waited=$((waited + 1)); [ $waited -gt 300 ] && break
  done
  sleep "$seconds"
}
start_long "$out/data-crash" 2.5
kill -SEGV $game || fail "no window to crash"
wait $game
crash="$out/data-crash/crash-recording.script"
if [ ! -s "$crash" ]; then
  fail "the crash left no recording"
else
  grep -q "^prefs set Marker int 7$" "$crash" || fail "the crash recording misses what was played"
  "$bin" --headless --script "$crash" > crash.playback.txt 2>&1 && clean 0 crash.playback.txt || fail "the crash recording's playback"
fi

# ---- SIGKILL: the recording holds the play up to the last save of the settings, and it was
# written again since (every two seconds)
start_long "$out/data-kill" 5 --record "$out/killed.recording"
killed_at=$(date +%s.%N)
kill -KILL $game || fail "no window to kill"
wait $game
if ! grep -q "^prefs set Marker int 7$" killed.recording; then
  fail "the killed run's recording misses the change its last save holds"
else
  # Five seconds after the save the file was written again, within its two seconds (and a
  # slow frame's slack on a loaded machine); without the periodic writes it would be five old.
  age=$(echo "$killed_at - $(date +%s.%N -r killed.recording)" | bc)
  [ "$(echo "$age <= 3.5" | bc)" -eq 1 ] || fail "the killed run's recording was last written $age s before the kill"
fi

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "recordings: four runs recorded and played back; refusal, F9, crash and SIGKILL as they should be"
