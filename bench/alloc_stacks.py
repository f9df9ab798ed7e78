#!/usr/bin/env python3
"""Where a steady window frame's heap allocations come from: reads the call stacks that
gloomhold_window_frames writes with GLOOMHOLD_ALLOC_TRACE=FILE and prints the commonest, named by
addr2line. Frames in which a scene load happened are left out (loading allocates by design), and so are those
in which the script ran a command (its own parsing).
  bench/alloc_stacks.py FILE [HOW_MANY]"""
import bisect
import collections
import struct
import subprocess
import sys

trace = sys.argv[1]
how_many = int(sys.argv[2]) if len(sys.argv) > 2 else 25

regions = []  # (start, end, offset, path) of each mapped file
for line in open(trace + ".maps"):
    f = line.split()
    if len(f) >= 6 and f[5].startswith("/"):
        lo, hi = (int(x, 16) for x in f[0].split("-"))
        regions.append((lo, hi, int(f[2], 16), f[5]))
regions.sort()
starts = [r[0] for r in regions]
bases = {}
for lo, _, off, path in regions:
    bases.setdefault(path, lo - off)


def where(address):
    i = bisect.bisect_right(starts, address) - 1
    if i >= 0 and address < regions[i][1]:
        path = regions[i][3]
        return path, address - bases[path] - 1  # the call, not the return
    return "?", address


frames, allocations = [], []
data = open(trace, "rb").read()
at = 0
while at + 16 <= len(data):
    size, depth = struct.unpack_from("<QQ", data, at)
    at += 16
    if size == 0:
        frames.append((depth & ((1 << 40) - 1), allocations, depth >> 40))
        allocations = []
        continue
    stack = struct.unpack_from(f"<{depth}Q", data, at)
    at += 8 * depth
    allocations.append(stack)

stacks = collections.Counter()
per_load = collections.defaultdict(list)
scripted = 0
for i in range(1, len(frames)):
    if frames[i][0] != frames[i - 1][0]:
        continue  # a scene load came in this frame
    if frames[i][2]:
        scripted += 1  # the script ran a command in it: its allocations are the script's parsing
        continue
    per_load[frames[i][0]].append(len(frames[i][1]))
    for stack in frames[i][1]:
        stacks[tuple(where(a) for a in stack[:10])] += 1
for load, counts in sorted(per_load.items()):
    print(f"scene load {load}: {len(counts)} steady frames, {sum(counts)} allocations, most in one frame {max(counts)}")
print(f"({scripted} frames in which the script ran a command left out)")

names = {}
by_file = collections.defaultdict(set)
for stack in stacks:
    for path, offset in stack:
        if path != "?":
            by_file[path].add(offset)
for path, offsets in by_file.items():
    offsets = sorted(offsets)
    out = subprocess.run(["addr2line", "-e", path, "-f", "-C", "-s"] + [hex(o) for o in offsets],
                         capture_output=True, text=True).stdout.splitlines()
    for i, o in enumerate(offsets):
        fn = out[2 * i] if 2 * i < len(out) else "?"
        names[(path, o)] = (fn[:90] if fn != "??" else path.rsplit("/", 1)[-1]) + "  " + (out[2 * i + 1] if 2 * i + 1 < len(out) else "")
for stack, count in stacks.most_common(how_many):
    print(f"\n{count}")
    for frame in stack[:8]:
        print("   ", names.get(frame, frame))
