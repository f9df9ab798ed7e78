# Sourced by the window test runners: `source run_setup.sh GLOOMHOLD_BINARY OUTPUT_FOLDER` sets
# bin, out and here (this folder), and leaves the shell in a fresh, empty output folder.
bin=$(realpath "$1")
out=$(realpath -m "$2")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
rm -rf "$out"
mkdir -p "$out"
cd "$out" || exit 2
