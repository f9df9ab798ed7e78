#!/usr/bin/env python3
"""The desktop figures, run by bench/run inside xvfb-run with Mesa's software renderer:
  1. drawn frames of every level against clear-and-swap frames (gloomhold_window_probe),
  2. cold start to the splash's first presented frame against a minimal SDL2 + OpenGL program,
     alternating, each start timed by the preloaded first_frame library,
  3. a key, a controller button and a click injected before a frame (the window's own "key",
     "pad" and "click" console words, whose events the window handles at the start of its next
     frame; "pad" goes through a virtual controller): the pause they ask
     for is there after that one frame, and the picture drawn from it shows the panel;
  4. the game's own window playing a script (gloomhold_window_frames): the splash into the menu,
     the menu at rest, then every level turned 360° on the spot and walked to and fro, and
     reloaded; each presented frame timed with its heap allocations counted (those of the frames
     in which the script ran a command are the script's, left out); the same levels
     again with ten times the inactive content; resident memory against a headless run of the
     same script, with the memory of each start-up step.
Writes one JSON object with what it measured."""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import tempfile
import time

parser = argparse.ArgumentParser()
parser.add_argument("--bin", required=True)
parser.add_argument("--game", required=True)
parser.add_argument("--cold-runs", type=int, default=10)
parser.add_argument("--copies-levels", default="ch1-L01,ch1-L06,ch2-L01,ch2-L07",
                    help="levels played again with ten times the inactive content")
parser.add_argument("--levels", default="", help="only these levels in the window's frames (all by default)")
parser.add_argument("--only-frames", action="store_true", help="skip the frame ratio, cold start and input parts")
parser.add_argument("--out", required=True)
args = parser.parse_args()

result = {"problems": []}
work = tempfile.mkdtemp(prefix="gloomhold-desktop-")

# ---------------------------------------------------------------- 1. frames
probe = subprocess.run(["true"] if args.only_frames else [os.path.join(args.bin, "gloomhold_window_probe")], capture_output=True, text=True)
levels = [json.loads(l) for l in probe.stdout.splitlines() if l.startswith("{")]
if levels:
    # The figures of record are at the medium graphics quality; the table shows all three.
    medium = [l for l in levels if l.get("quality", "medium") == "medium"] or levels
    heaviest = max(medium, key=lambda l: l["frame_ms"])
    result.update(heaviest=heaviest["level"], frame_ms=heaviest["frame_ms"], clear_ms=heaviest["clear_ms"],
                  frame_ratio=heaviest["frame_ms"] / heaviest["clear_ms"])
    most = max(medium, key=lambda l: l["draw_calls"])
    result.update(draw_calls=most["draw_calls"], draw_calls_level=most["level"], levels=levels)
elif not args.only_frames:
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
for _ in range(0 if args.only_frames else args.cold_runs):
    shutil.rmtree(data, ignore_errors=True)  # a first start: no settings yet
    g = start_time(game_cmd, 2)
    m = start_time(minimal_cmd, 1)
    if g is not None:
        game_ms.append(g)
    if m is not None:
        minimal_ms.append(m)
# The start split by its steps: the game logs each step's time after main once the splash is on
# screen and its warm-up done (the third presented frame ends the run). Before main is what is left
# of the cold start's median: loading the program and its libraries.
STEP_LINE = "start-up, ms after main, step by step: "
step_runs = []
for _ in range(0 if args.only_frames else 3):
    shutil.rmtree(data, ignore_errors=True)
    start_time(game_cmd, 3)
    log = os.path.join(data, "gloomhold.log")
    lines = [l for l in open(log) if STEP_LINE in l] if os.path.exists(log) else []
    if lines:
        steps = re.findall(r"(?:^|, )([^,]+?) (\d+\.\d)", lines[-1].split(STEP_LINE, 1)[1].strip())
        step_runs.append([(name, float(ms)) for name, ms in steps])
if args.only_frames:
    pass
elif game_ms and minimal_ms:
    result.update(cold_game_ms=statistics.median(game_ms), cold_minimal_ms=statistics.median(minimal_ms),
                  cold_ratio=statistics.median(game_ms) / statistics.median(minimal_ms),
                  cold_runs=len(game_ms), cold_game_all=game_ms, cold_minimal_all=minimal_ms)
    if step_runs and all(len(r) == len(step_runs[0]) for r in step_runs):
        steps = [(name, statistics.median(r[i][1] for r in step_runs)) for i, (name, _) in enumerate(step_runs[0])]
        names = [n for n, _ in steps]
        shown = names.index("splash presented") + 1 if "splash presented" in names else len(steps)
        # Other runs than the cold figure's: what is left can come out a little below 0.
        before = max(0.0, result["cold_game_ms"] - sum(ms for _, ms in steps[:shown]))
        result["cold_steps"] = [("before main (what the steps leave of the median)", before)] + steps[:shown]
        result["cold_steps_after"] = steps[shown:]
    else:
        result["problems"].append("cold start: no start-up steps in the game's log")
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
    # The brightness and the quality chosen, as every window script does: a first start would
    # otherwise open the brightness screen, which holds the screen and takes Escape and Start.
    lines = ["prefs set Brightness float 1", "prefs set GraphicsQuality int 1",
             "prefs set CurrentMode int 0", "prefs set CurrentLevel int 9", "load Gameplay", "frames 30",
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
result["input"] = {} if args.only_frames else {"key (Escape)": run_input("key", "key Escape"),
                   "controller button (Start, a virtual controller)": run_input("pad", "pad start")}
if args.only_frames:
    pass
elif len(numbers) == 4:
    x, y, w, h = map(float, numbers)
    result["input"]["click (on the pause button)"] = run_input("click", f"click {x + w / 2:g} {y + h / 2:g}")
else:
    result["problems"].append("input: cannot find the pause button (" + query.stderr.strip()[:200] + ")")


# ---------------------------------------------------------------- 4. the game's window, frame by frame
WAIT_SECONDS = {"ch1-L01": 5, "ch1-L04": 5, "ch1-L05": 5, "ch1-L08": 5, "ch2-L01": 5}  # opening cutscenes
TURN_SECONDS = 2.4   # 360° at the right stick's 150°/s
WALK_SECONDS = 2.0   # forward, then back
RELOAD_SECONDS = 1.0
MENU_SECONDS = 4.0
SWITCH_FRAMES = 10   # the frames after a switch that count as the switch
SPREAD_LEVELS = 4    # the levels played again with a CPU for each busy thread
EXTRA_SETUP = {"ch1-L06": ["player look /Chapter1/Level6/Axe", "frames 1", "press /MainCanvas/ActionButton"]}
LEVELS = [f"ch{m + 1}-L{l + 1:02d}" for m in range(2) for l in range(10)]
if args.levels:
    LEVELS = [l for l in LEVELS if l in args.levels.split(",")]


def frames_script(levels):
    lines = ["prefs set GraphicsQuality int 1", "prefs set Brightness float 1", "ads primary ending closed 0.2", "ads fallback ending closed 0.2", "run 6", "scene",
             f"run {MENU_SECONDS}"]
    for label in levels:
        m, l = int(label[2]) - 1, int(label[5:]) - 1
        lines += [f"prefs set CurrentMode int {m}", f"prefs set CurrentLevel int {l}", "load Gameplay",
                  f"run {WAIT_SECONDS.get(label, 1)}"] + EXTRA_SETUP.get(label, []) + [
                  "pad stick right 1 0", f"run {TURN_SECONDS}", "pad stick right 0 0",
                  "pad stick left 0 -1", f"run {WALK_SECONDS}", "pad stick left 0 1", f"run {WALK_SECONDS}",
                  "pad stick left 0 0", "get GameManager.missionEnded", "load Gameplay", f"run {RELOAD_SECONDS}"]
    return "".join(l + "\n" for l in lines + ["quit"])


def run_measured(cmd, timeout):
    """Runs a program; returns (exit status, its standard output, its peak resident memory in kB)."""
    with tempfile.TemporaryFile("w+") as out:
        proc = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.DEVNULL, text=True)
        deadline = time.monotonic() + timeout
        while True:
            pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() > deadline:
                proc.kill()
            time.sleep(0.05)
        proc.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        return proc.returncode, out.read(), usage.ru_maxrss


def run_frames(levels, copies=0, name="frames", cpus=None):
    """Plays the script in the window (on `cpus`, a set of CPU numbers, if given); returns (frame
    records grouped by scene load, memory steps, peak resident kB, the script's output)."""
    script = os.path.join(work, name + ".script")
    open(script, "w").write(frames_script(levels))
    tsv = os.path.join(work, name + ".tsv")
    cmd = ["taskset", "-c", ",".join(map(str, sorted(cpus)))] if cpus else []
    cmd += [os.path.join(args.bin, "gloomhold_window_frames"), tsv]
    if copies:
        cmd += ["--inactive-copies", str(copies)]
    cmd += ["--", "--script", script, "--data-dir", os.path.join(work, name + "-data")]
    status, output, peak = run_measured(cmd, 1800)
    loads, memory = {}, []
    if os.path.exists(tsv):
        for line in open(tsv):
            f = line.rstrip("\n").split("\t")
            if f[0] == "frame":
                loads.setdefault(int(f[2]), {"scene": f[1], "frames": []})["frames"].append(
                    (float(f[4]), int(f[5]), int(f[6]), int(f[7]) if len(f) > 7 else 0,
                     float(f[8]) if len(f) > 8 else 0.0, float(f[9]) if len(f) > 9 else 0.0))
            elif f[0] == "memory":
                memory.append((f[1], int(f[2]), int(f[3]) if len(f) > 3 else int(f[2])))
    return loads, memory, peak, output


def p99(values):
    v = sorted(values)
    return v[min(len(v) - 1, int(round(0.99 * (len(v) - 1))))]


def steady(frames, skip):
    """The frames after the first `skip` of a scene load."""
    return frames[skip:] if len(frames) > skip else []


def game_allocations(frames):
    """Heap allocations of the frames in which the script ran no command: the commands' own
    parsing is the test's, not the game's (a player runs none)."""
    counts = [f[1] + f[2] for f in frames if f[3] == 0]
    return {"allocations_median": statistics.median(counts) if counts else 0,
            "allocations_max": max(counts) if counts else 0, "script_frames": len(frames) - len(counts)}


def evenness(frames):
    """Wall time per frame, the process's CPU time per frame (all threads), and the frames in which
    its threads hardly waited for a CPU (under a tenth of the median frame). Waiting is another
    program's work, or the game's own three busy threads (its own and the renderer's two) taking
    turns on two CPUs."""
    ms = [f[0] for f in frames]
    med = statistics.median(ms)
    cpu = [f[4] for f in frames]
    quiet = [f[0] for f in frames if f[5] < 0.1 * med]
    out = {"median_ms": med, "p99_ms": p99(ms), "worst_ms": max(ms), "cpu_median_ms": statistics.median(cpu),
           "cpu_p99_ms": p99(cpu), "waited_median_ms": statistics.median(f[5] for f in frames),
           "quiet_frames": len(quiet)}
    if quiet:
        out.update(quiet_median_ms=statistics.median(quiet), quiet_p99_ms=p99(quiet))
    return out


def switch(name, frames, steady_frames):
    """The worst of a switch's first frames against the steady median of the scene switched to, in
    wall time and in CPU time (the worst frame's own CPU time against the steady frames')."""
    first = frames[:SWITCH_FRAMES]
    worst = max(first, key=lambda f: f[0])
    return {"switch": name, "worst_ms": worst[0], "steady_ms": statistics.median(f[0] for f in steady_frames),
            "worst_cpu_ms": max(f[4] for f in first), "steady_cpu_ms": statistics.median(f[4] for f in steady_frames)}


def summarise(loads, levels):
    """Per level: the in-play frames (turning and walking), the switch into it and its reload; the
    menu at rest; the splash into the menu."""
    out = {"levels": [], "switches": []}
    order = sorted(loads)
    scenes = [(k, loads[k]["scene"], loads[k]["frames"]) for k in order]
    menu = [s for s in scenes if s[1].lower() == "mainmenu"]
    if menu:
        frames = menu[0][2]
        rest = steady(frames, 60)
        out["menu"] = {**evenness(rest), **game_allocations(rest), "frames": len(rest)}
        out["switches"].append(switch("splash → menu", frames, rest))
    gameplay = [s for s in scenes if s[1] == "Gameplay"]
    for i, label in enumerate(levels):
        if 2 * i + 1 >= len(gameplay):
            break
        first, reload = gameplay[2 * i][2], gameplay[2 * i + 1][2]
        wait = int(60 * WAIT_SECONDS.get(label, 1)) + len(EXTRA_SETUP.get(label, [])) // 2
        play = first[wait:wait + int(60 * (TURN_SECONDS + 2 * WALK_SECONDS))]
        if not play:
            continue
        out["levels"].append({"level": label, **evenness(play), **game_allocations(play), "frames": len(play)})
        out["switches"].append(switch(f"menu → {label}" if i == 0 else f"level → {label}", first, play))
        out["switches"].append(switch(f"{label} reload", reload, play))
    return out


if os.path.exists(os.path.join(args.bin, "gloomhold_window_frames")):
    loads, memory, window_peak, output = run_frames(LEVELS)
    ended = [LEVELS[i] for i, v in enumerate([l for l in output.splitlines() if l in ("true", "false")])
             if v == "true" and i < len(LEVELS)]
    frames = summarise(loads, LEVELS)
    frames["ended_while_measured"] = ended
    frames["memory_steps"] = memory
    # The same script without a window: what the game itself holds.
    script = os.path.join(work, "frames.script")
    _, _, headless_peak = run_measured([args.game, "--headless", "--script", script, "--data-dir",
                                        os.path.join(work, "headless-data")], 600)
    frames["window_peak_kb"] = window_peak
    frames["headless_peak_kb"] = headless_peak
    chosen = [l for l in args.copies_levels.split(",") if l in LEVELS]
    base = {l["level"]: l["median_ms"] for l in frames["levels"]}
    copied_loads, *_ = run_frames(chosen, copies=9, name="copies")
    copied = summarise(copied_loads, chosen)
    frames["inactive_copies"] = [{"level": l["level"], "shipped_ms": base.get(l["level"]), "copies_ms": l["median_ms"]}
                                 for l in copied["levels"] if base.get(l["level"])]
    # The worst levels and the menu again with a CPU more than the two: one for each of the game's
    # busy threads, so that none waits for another. What stays uneven there is the game's own.
    mine = os.sched_getaffinity(0)
    spare = sorted(set(range(os.cpu_count() or 1)) - mine)
    if spare:
        ranked = sorted(frames["levels"], key=lambda l: l["p99_ms"] / l["median_ms"], reverse=True)
        worst = [l["level"] for l in ranked if l["level"] not in ended][:SPREAD_LEVELS]
        worst = [l for l in LEVELS if l in worst]
        spread_loads, *_ = run_frames(worst, name="spread", cpus=mine | {spare[0]})
        spread = summarise(spread_loads, worst)
        frames["spread"] = {"cpus": len(mine) + 1, "levels": spread["levels"], "menu": spread.get("menu")}
    result["window_frames"] = frames
else:
    result["problems"].append("window frames: gloomhold_window_frames was not built")

json.dump(result, open(args.out, "w"), indent=1)
shutil.rmtree(work, ignore_errors=True)
