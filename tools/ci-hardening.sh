#!/usr/bin/env bash
# CI hardening: the whole test suite (unit tests, console scripts, walkthroughs, the crash, bad-input
# and long-play tests) built with AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzz
# target for a bounded time from its seed corpus. Any failed test, crash, hang, leak or sanitizer
# report fails the run. FUZZ_SECONDS (default 60) sets the time per fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_seconds="${FUZZ_SECONDS:-60}"

bash tools/install-deps.sh
# clang with libFuzzer and the sanitizer runtimes, for the fuzz targets.
missing=()
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# ---- the test suite under the sanitizers --------------------------------------------------------
# Headless: the desktop back end's window, GL driver and sound libraries are not built with the
# sanitizers and report leaks of their own; its drawing logic is still in the unit tests.
echo "== sanitizers: build"
cmake --preset sanitize -DGLOOMHOLD_DESKTOP=OFF >/dev/null
cmake --build --preset sanitize
echo "== sanitizers: tests"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Instrumented matrix code runs some twenty times slower: three rounds of every walkthrough give
# LeakSanitizer every path; the plain build's test run plays the full fifty and watches the heap.
export GLOOMHOLD_LONG_PLAY_ROUNDS=3
ctest --preset sanitize -j "$(nproc)"
unset ASAN_OPTIONS UBSAN_OPTIONS GLOOMHOLD_LONG_PLAY_ROUNDS

# ---- fuzzing ------------------------------------------------------------------------------------
echo "== fuzz: build"
cmake -S fuzz -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/fuzz

# target, dictionary (or -), seed folders...
targets=(
  "scene_loader_fuzz fuzz/scene.dict fuzz/corpus/scene_loader fuzz/regressions/scene_loader"
  "settings_file_fuzz - fuzz/corpus/settings_file fuzz/regressions/settings_file"
  "console_fuzz fuzz/console.dict fuzz/corpus/console fuzz/regressions/console"
  "game_scene_fuzz fuzz/scene.dict fuzz/corpus/scene_loader fuzz/regressions/scene_loader assets/scenes"
)
rm -rf build/fuzz/work build/fuzz/artifacts
mkdir -p build/fuzz/work build/fuzz/artifacts

run_target() {
  local name=$1 dict=$2
  shift 2
  local work="build/fuzz/work/$name"
  mkdir -p "$work"
  local seeds=()
  for d in "$@"; do [ -d "$d" ] && seeds+=("$d"); done  # a target may have no regressions yet
  local args=("$work" "${seeds[@]}" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048
              -print_final_stats=1 -artifact_prefix="build/fuzz/artifacts/$name-")
  [ "$dict" != "-" ] && args+=(-dict="$dict")
  "build/fuzz/$name" "${args[@]}" >"build/fuzz/$name.log" 2>&1
}

# Two at a time: each fuzzer uses one core.
echo "== fuzz: ${fuzz_seconds}s per target"
failed=0
for ((i = 0; i < ${#targets[@]}; i += 2)); do
  pids=()
  names=()
  for t in "${targets[@]:i:2}"; do
    read -r -a words <<<"$t"
    run_target "${words[@]}" &
    pids+=($!)
    names+=("${words[0]}")
  done
  for k in "${!pids[@]}"; do
    if wait "${pids[$k]}"; then
      echo "   ${names[$k]}: $(grep -E '^(#[0-9]+|stat::number_of_executed_units)' "build/fuzz/${names[$k]}.log" | tail -1)"
    else
      failed=1
      echo "   ${names[$k]}: FAILED (crash, hang, leak or broken property); its log:"
      tail -n 60 "build/fuzz/${names[$k]}.log"
    fi
  done
done
if [ "$failed" -ne 0 ]; then
  echo "fuzzing found a problem: the input is in build/fuzz/artifacts/; add it to fuzz/regressions/ once fixed"
  ls -l build/fuzz/artifacts/
  exit 1
fi
echo "== hardening: all passed"
