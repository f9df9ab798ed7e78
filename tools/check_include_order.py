#!/usr/bin/env python3
"""Fails on an include that breaks the order of the game folders (ARCHITECTURE.md, "Layers").

Usage: check_include_order.py SRC_DIR. A folder may include the folders before it in ORDER and
the engine layer (src/platform), never one after it; exit status 1 with one line per fault.
"""
import re
import sys
from pathlib import Path

ORDER = ["core", "services", "ads", "gameplay", "levels", "frontend"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')


def faults(src: Path):
    rank = {folder: i for i, folder in enumerate(ORDER)}
    for folder in ORDER:
        for path in sorted((src / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                m = INCLUDE.match(line)
                if m and m.group(1) in rank and rank[m.group(1)] > rank[folder]:
                    yield f"{path.relative_to(src)}:{number}: {folder} includes {m.group(1)}, which comes after it"


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    found = list(faults(Path(sys.argv[1])))
    for f in found:
        print(f)
    if found:
        print("order of the game folders: " + " < ".join(ORDER))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
