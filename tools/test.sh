#!/usr/bin/env bash
# Builds Gloomhold and runs every test: unit tests, console scripts and level walkthroughs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default -j "$(nproc)"
