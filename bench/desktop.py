#!/usr/bin/env python3
"""The desktop figures, run by bench/run inside xvfb-run with Mesa's software renderer:
  1. drawn frames of every level against clear-and-swap frames (gloomhold_window_probe),
  2. cold start to the splash's first presented frame against a minimal SDL2 + OpenGL program,
     alternating, each start timed by the preloaded first_frame library,
  3. a key, a controller button and a click injected before a frame (the window's own "key",
     "pad" and "click" console words, whose events the window handles at the start of its next
     frame; "pad" goes through a virtual controller): the pause they ask
     for is there after that one frame, and the picture drawn from it shows the panel.
Writes one JSON object with what it measured."""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import tempfile
import time

parser = argparse.ArgumentParser()
parser.add_argument("--bin", required=True)
parser.add_argument("--game", required=True)
parser.add_argument("--cold-runs", type=int, default=10)
parser.add_argument("--out", required=True)
args = parser.parse_args()

result = {"problems": []}
work = tempfile.mkdtemp(prefix="gloomhold-desktop-")

# ---------------------------------------------------------------- 1. frames
probe = subprocess.run([os.path.join(args.bin, "gloomhold_window_probe")], capture_output=True, text=True)
levels = [json.loads(l) for l in probe.stdout.splitlines() if l.startswith("{")]
if levels:
    heaviest = max(levels, key=lambda l: l["frame_ms"])
    result.update(heaviest=heaviest["level"], frame_ms=heaviest["frame_ms"], clear_ms=heaviest["clear_ms"],
                  frame_ratio=heaviest["frame_ms"] / heaviest["clear_ms"])
    most = max(levels, key=lambda l: l["draw_calls"])
    result.update(draw_calls=most["draw_calls"], draw_calls_level=most["level"], levels=levels)
else:
    result["problems"].append("window probe: " + (probe.stderr.strip() or "no output"))


# ---------------------------------------------------------------- 2. cold start
def start_time(cmd, swap, env_extra=None):
    stamp = os.path.join(work, "first-frame")
    if os.path.exists(stamp):
        os.remove(stamp)
    env = dict(os.environ, LD_PRELOAD=os.path.join(args.bin, "libgloomhold_first_frame.so"),
               GLOOMHOLD_FIRST_FRAME_SWAP=str(swap), GLOOMHOLD_FIRST_FRAME_OUT=stamp, **(env_extra or {}))
    began = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
    subprocess.run(cmd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=120)
    if not os.path.exists(stamp):
        return None
    return (int(open(stamp).read()) - began) / 1e6


data = os.path.join(work, "data")
# The game shows its first picture before the first frame has loaded a scene; the splash is in the
# second one it presents.
game_cmd = [args.game, "--data-dir", data]
minimal_cmd = [os.path.join(args.bin, "gloomhold_minimal_gl")]
game_ms, minimal_ms = [], []
for _ in range(args.cold_runs):
    shutil.rmtree(data, ignore_errors=True)  # a first start: no settings yet
    g = start_time(game_cmd, 2)
    m = start_time(minimal_cmd, 1)
    if g is not None:
        game_ms.append(g)
    if m is not None:
        minimal_ms.append(m)
if game_ms and minimal_ms:
    result.update(cold_game_ms=statistics.median(game_ms), cold_minimal_ms=statistics.median(minimal_ms),
                  cold_ratio=statistics.median(game_ms) / statistics.median(minimal_ms),
                  cold_runs=len(game_ms), cold_game_all=game_ms, cold_minimal_all=minimal_ms)
else:
    result["problems"].append("cold start: no first frame was timed")


# ---------------------------------------------------------------- 3. input
def mean_brightness(png):
    """Average of all channels of an 8-bit PNG the game wrote (no filters beyond what zlib undoes)."""
    import struct
    import zlib
    raw = open(png, "rb").read()
    pos, idat, width, height, channels = 8, b"", 0, 0, 3
    while pos < len(raw):
        length, kind = struct.unpack(">I4s", raw[pos:pos + 8])
        body = raw[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            channels = {2: 3, 6: 4, 0: 1}.get(colour, 3)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    pixels = zlib.decompress(idat)
    stride = width * channels + 1
    total, prev = 0, bytearray(stride - 1)
    for y in range(height):
        f = pixels[y * stride]
        row = bytearray(pixels[y * stride + 1:(y + 1) * stride])
        for x in range(len(row)):  # undo the PNG row filter
            a = row[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if f == 1:
                row[x] = (row[x] + a) & 255
            elif f == 2:
                row[x] = (row[x] + b) & 255
            elif f == 3:
                row[x] = (row[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[x] = (row[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        total += sum(row)
        prev = row
    return total / (width * height * channels)


shots = os.path.join(work, "shots")
os.makedirs(shots, exist_ok=True)
panel = "/EndScreens/PausePanel"
pause = "/MainCanvas/PauseButton:Button"


def run_input(name, inject):
    """Plays chapter one's level 10 in the window, injects one input before a frame, and checks that
    the pause it asks for is there after that one frame and in the picture drawn from it."""
    script = os.path.join(work, name + ".script")
    lines = ["prefs set CurrentMode int 0", "prefs set CurrentLevel int 9", "load Gameplay", "frames 30",
             f"expect shown {panel} == false", f"screenshot {shots}/{name}-before.png",
             inject, "frames 1", f"expect shown {panel} == true", "expect timescale == 0",
             f"screenshot {shots}/{name}-after.png"]
    with open(script, "w") as f:
        f.write("".join(l + "\n" for l in lines))
    run = subprocess.run([args.game, "--strict", "--data-dir", os.path.join(work, name), "--script", script],
                         capture_output=True, text=True, timeout=300)
    failed = [l for l in run.stdout.splitlines() if "expect failed" in l or "console error" in l]
    before, after = (os.path.join(shots, f"{name}-{w}.png") for w in ("before", "after"))
    light = [mean_brightness(p) if os.path.exists(p) else None for p in (before, after)]
    # The pause panel is a dark sheet over the whole screen: the picture after the input is darker.
    shown = None not in light and light[1] < 0.8 * light[0]
    ok = run.returncode == 0 and not failed and shown
    text = "pause panel up and time stopped after 1 frame"
    if None not in light:
        text += f"; picture brightness {light[0]:.1f} → {light[1]:.1f}"
    if not ok:
        text += "; " + ("; ".join(failed) or ("the picture did not change" if shown is False else run.stderr.strip()[-200:]))
    return {"ok": ok, "detail": text}


# Where the pause button is, on the 1280x720 screen the scene is laid out on.
query = subprocess.run([args.game, "--headless", "--data-dir", os.path.join(work, "query")],
                       input=f"load Gameplay\nframes 1\nget {pause}.x\nget {pause}.y\nget {pause}.w\nget {pause}.h\n",
                       capture_output=True, text=True)
numbers = [l for l in query.stdout.splitlines() if l.replace(".", "", 1).isdigit()]
result["input"] = {"key (Escape)": run_input("key", "key Escape"),
                   "controller button (Start, a virtual controller)": run_input("pad", "pad start")}
if len(numbers) == 4:
    x, y, w, h = map(float, numbers)
    result["input"]["click (on the pause button)"] = run_input("click", f"click {x + w / 2:g} {y + h / 2:g}")
else:
    result["problems"].append("input: cannot find the pause button (" + query.stderr.strip()[:200] + ")")

json.dump(result, open(args.out, "w"), indent=1)
shutil.rmtree(work, ignore_errors=True)
