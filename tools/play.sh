#!/usr/bin/env bash
# Builds Gloomhold and starts it; arguments go to the game (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target gloomhold
exec ./build/default/gloomhold "$@"
