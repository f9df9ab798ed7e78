#!/usr/bin/env python3
"""Measures the wave file sound.script's run wrote (OpenAL's wave driver: stereo, PCM or float).

Usage: check_sound.py WAVE

It finds the script's four sounds by their starts out of near silence, in order: the girl's laugh
with her on the player's left, the laugh with her on the right, a door slam in the cave, a door
slam outdoors at night. The laughs must be louder in the channel on her side; the cave's slam must
ring on at least half as long again as the outdoor one (the time its level takes to fall 50 dB below
its peak).
Prints one line per check and exits 1 if any fails.
"""
import math
import struct
import sys
from array import array
from pathlib import Path

WINDOW = 0.01          # seconds per envelope step
START_RISE_DB = 25     # a start: this much above the quietest of the half second before
START_LEVEL_DB = -40   # ... and at least this loud
TAIL_DROP_DB = 50
SIDE_MARGIN_DB = 3
TAIL_RATIO = 1.5      # the cave's tail at least this many times the outdoor one


def read_wave(path):
    data = path.read_bytes()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path.name}: not a wave file")
    pos, kind, bits, channels, rate, samples = 12, 1, 16, 1, 44100, b""
    while pos + 8 <= len(data):
        name, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if name == b"fmt ":
            kind, channels, rate = struct.unpack("<HHI", body[:8])
            bits = struct.unpack("<H", body[14:16])[0]
            if kind == 0xFFFE:  # extensible: the real format leads the sub-format
                kind = struct.unpack("<H", body[24:26])[0]
        elif name == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    if kind == 3 and bits == 32:
        values = array("f")
        values.frombytes(samples[:len(samples) // 4 * 4])
    elif kind == 1 and bits == 16:
        values = array("h")
        values.frombytes(samples[:len(samples) // 2 * 2])
        values = array("f", (v / 32768.0 for v in values))
    else:
        raise ValueError(f"{path.name}: format {kind} with {bits} bits is not read")
    if channels != 2:
        raise ValueError(f"{path.name}: {channels} channels, the check needs stereo")
    return rate, values[0::2], values[1::2]


def envelope(channel, rate):
    """Mean power per window."""
    n = max(1, int(rate * WINDOW))
    return [sum(x * x for x in channel[i:i + n]) / n for i in range(0, len(channel) - n + 1, n)]


def db(power):
    return 10 * math.log10(power + 1e-20)


def starts(level):
    """Windows where a sound begins out of near silence."""
    found, back = [], int(0.5 / WINDOW)
    for i in range(1, len(level)):
        before = level[max(0, i - back):i]
        if level[i] >= START_LEVEL_DB and level[i] - min(before) >= START_RISE_DB:
            if not found or i - found[-1] > back:
                found.append(i)
    return found


def tail_seconds(level, start, end):
    """From the loudest window after start until the level stays TAIL_DROP_DB below it."""
    peak_at = max(range(start, min(end, start + int(1.0 / WINDOW))), key=lambda i: level[i])
    floor = level[peak_at] - TAIL_DROP_DB
    last = peak_at
    for i in range(peak_at, end):
        if level[i] > floor:
            last = i
    return (last - peak_at) * WINDOW, last == end - 1


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    rate, left, right = read_wave(Path(sys.argv[1]))
    el, er = envelope(left, rate), envelope(right, rate)
    both = [db(a + b) for a, b in zip(el, er)]
    found = starts(both)
    print(f"     sound: {len(left) / rate:.1f} s recorded, sounds start at " +
          ", ".join(f"{i * WINDOW:.2f} s" for i in found))
    if len(found) != 4:
        print(f"FAIL sound: four sounds expected (two laughs, two door slams), {len(found)} found")
        return 1
    failed = False
    bounds = found + [len(both)]
    for k, side in ((0, "left"), (1, "right")):
        a, b = bounds[k], min(bounds[k + 1], bounds[k] + int(2.0 / WINDOW))
        l, r = db(sum(el[a:b])), db(sum(er[a:b]))
        louder = l - r if side == "left" else r - l
        ok = louder >= SIDE_MARGIN_DB
        failed |= not ok
        print(("ok   " if ok else "FAIL ") + f"sound: the laugh with her on the {side} is {louder:+.1f} dB on that side "
              f"(left {l:.1f} dB, right {r:.1f} dB)")
    cave, cut_cave = tail_seconds(both, bounds[2], bounds[3])
    night, cut_night = tail_seconds(both, bounds[3], bounds[4])
    ok = cave >= TAIL_RATIO * night and night > 0 and not cut_night
    failed |= not ok
    print(("ok   " if ok else "FAIL ") + f"sound: a slam rings {cave:.2f} s in the cave{' (cut off)' if cut_cave else ''}, "
          f"{night:.2f} s outdoors{' (cut off)' if cut_night else ''} (to {TAIL_DROP_DB} dB below its peak)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
