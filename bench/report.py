#!/usr/bin/env python3
"""Reads what bench/run measured (in its results folder) and prints the speed table: figure,
target, measured, pass or miss; then instructions per frame for every level and the machine.
Every ratio is of medians over repetitions that ran interleaved in one process. Exits 1 when a
figure misses its target. With --counts only the counted figures (allocations, instructions), which
hold on a noisy machine, are reported: CI runs that pass."""
import json
import os
import platform
import re
import statistics
import subprocess
import sys

args = [a for a in sys.argv[1:] if not a.startswith("--")]
counts_only = "--counts" in sys.argv[1:]
results = args[0] if args else "build/release/bench-results"
rows = []  # (figure, target, measured, verdict)


def add(figure, target, measured, ok, counted=False):
    """A row of the table. ok None: shown, no target. A figure that was not measured (None) is left
    out rather than reported as a miss; counted figures are the ones --counts keeps."""
    if measured is None or (counts_only and not counted):
        return
    verdict = "n/a" if ok is None else ("pass" if ok else "miss")
    rows.append((figure, target, measured, verdict))


def read(name):
    path = os.path.join(results, name)
    return open(path).read() if os.path.exists(path) else None


# ---------------------------------------------------------------- callgrind counts, by dump label
instructions = {}
cg_dir = os.path.join(results, "callgrind")
if os.path.isdir(cg_dir):
    for f in sorted(os.listdir(cg_dir)):
        label, total = None, None
        for line in open(os.path.join(cg_dir, f)):
            m = re.match(r"desc: Trigger: Client Request: (\S+)", line)
            if m:
                label = m.group(1)
            m = re.match(r"(?:summary|totals): (\d+)", line)
            if m:
                total = int(m.group(1))
        if label and total is not None:
            instructions[label] = total


# ---------------------------------------------------------------- Google Benchmark runs
runs = {}
text = read("bench.json")
if text:
    for b in json.loads(text)["benchmarks"]:
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        runs.setdefault(b["run_name"], []).append(b)


def median(name, key="real_time"):
    rs = runs.get(name)
    return statistics.median(r[key] for r in rs) if rs else None


def ratio(a, b):
    ma, mb = median(a), median(b)
    return ma / mb if ma is not None and mb else None


def fmt_ratio(r):
    return None if r is None else f"{r:.2f}×"


def counter(name, key):
    rs = runs.get(name)
    return statistics.median(r[key] for r in rs) if rs and key in rs[0] else None


def per_object_ns(name):
    rs = runs.get(name)
    if not rs or not rs[0].get("objects"):
        return None
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[rs[0]["time_unit"]]
    return statistics.median(r["real_time"] * scale / r["objects"] for r in rs)


if runs:
    r = ratio("BM_ComponentLayer_World200", "BM_ComponentLayer_FlatLoop200")
    add("Component layer: 200 objects through the world's frame / flat loop (a sine and a rotation each)", "≤ 3×",
        fmt_ratio(r), r is not None and r <= 3)
    r = ratio("BM_ComponentLayer_World200Trivial", "BM_ComponentLayer_FlatVirtual200Trivial")
    add("Component layer, trivial body (two multiply-adds): world's frame / flat array, same virtual call", "≤ 3×",
        fmt_ratio(r), r is not None and r <= 3)

    r = ratio("BM_Sequence_Resume", "BM_Callback_Fire")
    add("Sequence resume / std::function timer callback (weak owner handle)", "≤ 1.5×", fmt_ratio(r),
        r is not None and r <= 1.5)
    r = ratio("BM_Sequence_Resume", "BM_Callback_FireBare")
    add("  the same against a bare-pointer callback", "(shown)", fmt_ratio(r), None)
    r = ratio("BM_Sequence_StartFinish", "BM_Callback_ScheduleFirePlain")
    add("Sequence start + finish / allocation-free callback (plain function, weak owner handle)", "≤ 2×",
        fmt_ratio(r), r is not None and r <= 2)
    r = ratio("BM_Sequence_StartFinish", "BM_Callback_ScheduleFire")
    add("  the same against a std::function callback (one allocation each)", "(shown)", fmt_ratio(r), None)
    a = counter("BM_Sequence_Resume", "allocs_per_resume")
    add("Heap allocations per sequence resume", "0", None if a is None else f"{a:g}", a == 0, counted=True)

    a = counter("BM_Sequence_StartFinish", "allocs_per_start")
    add("Heap allocations per sequence start + finish, once warm", "< 0.001",
        None if a is None else f"{a:.2g}", a is not None and a < 1e-3, counted=True)

# Instructions of the same start + finish and schedule + fire (gloomhold_sequence_probe): the
# count holds where the time ratio moves with the machine's load.
starts = {}
for line in (read("sequence_probe.tsv") or "").strip().splitlines():
    label, n = line.split("\t")
    starts[label] = int(n)
seq, plain = "sequence-start-finish", "plain-callback-schedule-fire"
if all(k in instructions and starts.get(k) for k in (seq, plain)):
    a, b = instructions[seq] / starts[seq], instructions[plain] / starts[plain]
    add("Sequence start + finish / allocation-free callback, instructions (callgrind)", "≤ 2×",
        f"{a / b:.2f}× ({a:.0f} / {b:.0f} per start)", a / b <= 2, counted=True)

if runs:
    r = ratio("BM_SceneLoad_Gameplay", "BM_SceneLoad_ParseOnly")
    add("Scene load: read + parse + build Gameplay (20 levels) / parse alone", "≤ 3×", fmt_ratio(r),
        r is not None and r <= 3)
    ms = median("BM_SceneLoad_Gameplay")
    unit = runs["BM_SceneLoad_Gameplay"][0]["time_unit"] if "BM_SceneLoad_Gameplay" in runs else "ms"
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[unit]
    add("Scene load of Gameplay, wall time", "≤ 16.7 ms (one 60 Hz frame)",
        None if ms is None else f"{ms * scale:.2f} ms", ms is not None and ms * scale <= 1000 / 60)
    base = per_object_ns("BM_SceneLoad_PerObject/1")
    for copies in (10, 100):
        grown = per_object_ns(f"BM_SceneLoad_PerObject/{copies}")
        r = grown / base if grown and base else None
        add(f"Scene load cost per object, {copies}× the Gameplay content / 1×", "≤ 1.3×",
            None if r is None else f"{r:.2f}× ({grown / 1e3:.2f} µs / {base / 1e3:.2f} µs)", r is not None and r <= 1.3)

    r = ratio("BM_Settings_Set", "BM_Settings_UnorderedMapAssign")
    add("Settings set / bare std::unordered_map assignment", "≤ 2×", fmt_ratio(r), r is not None and r <= 2)
    r = ratio("BM_VolumeWrites_SettingsStore", "BM_VolumeWrites_JsonDeferred")
    add("Menu volume writes, frame thread: settings store / a JSON store that also defers to a writer", "≤ 1×",
        fmt_ratio(r), r is not None and r <= 1)
    on = counter("BM_VolumeWrites_SettingsStore", "save_steps_on_frame_thread")
    off = counter("BM_VolumeWrites_SettingsStore", "save_steps_on_writer_thread")
    add("Settings disk work on the frame thread (save steps)", "0",
        None if on is None else f"{on:g} on the frame thread, {off:g} on the writer", on == 0 and (off or 0) > 0)

# ---------------------------------------------------------------- steady frames (callgrind + counts)
per_level = []
probe = read("frame_probe.tsv")
if probe:
    for line in probe.strip().splitlines():
        label, frames, allocs, ns, state, *note = line.split("\t")
        per_level.append((label, int(frames), int(allocs), float(ns), state, note[0] if note else ""))
if per_level:
    known = [(instructions[l] / f, l) for l, f, *_ in per_level if l in instructions and not l.endswith("+copies")]
    if known:
        worst, label = max(known)
        add("Steady Gameplay frame, instructions (callgrind), heaviest level", "≤ 1.5 M",
            f"{worst / 1e6:.2f} M ({label})", worst <= 1.5e6, counted=True)
    allocating = [(l, a, f) for l, f, a, *_ in per_level if a]
    frames = sum(f for _, f, *_ in per_level)
    add("Heap allocations in steady frames (all levels, walking)", "0",
        f"{sum(a for _, a, _ in allocating)} in {frames} frames" +
        (f", in {len(allocating)} of {len(per_level)} levels (table below)" if allocating else ""), not allocating,
        counted=True)
    shipped = {l: instructions[l] / f for l, f, *_ in per_level if l in instructions and not l.endswith("+copies")}
    grown = [(instructions[l] / f / shipped[l[:-7]], l[:-7]) for l, f, *_ in per_level
             if l.endswith("+copies") and l in instructions and shipped.get(l[:-7])]
    if grown:
        worst, label = max(grown)
        add("Headless frame with 10× the inactive content / as shipped, instructions, worst level", "≤ 1.05",
            f"{worst:.2f}× ({label})", worst <= 1.05, counted=True)
    ended = [l for l, *_, state, _ in per_level if state != "in-play"]
    if ended:
        add("Levels not in play while measured", "none", ", ".join(ended), False, counted=True)

# ---------------------------------------------------------------- walkthroughs
walk = read("walkthroughs.tsv")
if walk:
    total = [l for l in walk.splitlines() if l.startswith("total\t")]
    if total:
        _, scripts, failed, game, wall, rss = total[-1].split("\t")
        speed = float(game) / float(wall)
        add(f"Walkthroughs: {scripts} scripts in one process, game time / wall time", "≥ 300×",
            f"{speed:,.0f}× ({float(game):.0f} s in {float(wall):.2f} s" + (f", {failed} failed" if int(failed) else "") + ")",
            speed >= 300 and int(failed) == 0)
        add("Walkthroughs: peak resident memory", "< 64 MB", f"{float(rss):.1f} MB", float(rss) < 64)

# ---------------------------------------------------------------- desktop
desk = read("desktop.json")
if desk:
    d = json.loads(desk)
    if "frame_ratio" in d:
        # Shown only: on a software renderer the interface pass alone is some 2.4× a clear and swap.
        add(f"Desktop frame at medium quality, heaviest level ({d['heaviest']}) / clear + swap, 1280×720 llvmpipe", "(shown)",
            f"{d['frame_ratio']:.2f}× ({d['frame_ms']:.2f} ms / {d['clear_ms']:.2f} ms)", None)
        add(f"Desktop frame at medium quality, heaviest level ({d['heaviest']}), two CPUs, 1280×720", "≤ 33.3 ms (30 a second)",
            f"{d['frame_ms']:.1f} ms ({1000 / d['frame_ms']:.0f} a second)", d["frame_ms"] <= 1000 / 30)
        add("Desktop draw calls per frame at medium, most of any level", "≤ 150", f"{d['draw_calls']} ({d['draw_calls_level']})",
            d["draw_calls"] <= 150)
    if "cold_ratio" in d:
        steps = ", ".join(f"{n} {ms:.0f}" for n, ms in d.get("cold_steps", []))
        after = ", ".join(f"{n} {ms:.0f}" for n, ms in d.get("cold_steps_after", []))
        add("Cold start to the splash's first presented frame / minimal SDL2 + GL program", "≤ 2.5×",
            f"{d['cold_ratio']:.2f}× ({d['cold_game_ms']:.0f} ms / {d['cold_minimal_ms']:.0f} ms" +
            (f"; by step, ms: {steps}" if steps else "") + (f"; then, while the splash shows: {after}" if after else "") + ")",
            d["cold_ratio"] <= 2.5)
    for kind, res in d.get("input", {}).items():
        add(f"Input: {kind} injected before a frame", "state in that frame, shown in the next presented frame",
            res["detail"], res["ok"])
    wf = d.get("window_frames")
    if wf:
        in_play = [l for l in wf["levels"] if l["level"] not in wf.get("ended_while_measured", [])]
        if in_play:
            worst = max(in_play, key=lambda l: l["p99_ms"] / l["median_ms"])
            r = worst["p99_ms"] / worst["median_ms"]
            add("Window frames in play, turning 360° and walking: p99 / median, worst level", "≤ 1.3",
                f"{r:.2f} ({worst['level']}: {worst['p99_ms']:.1f} / {worst['median_ms']:.1f} ms)", r <= 1.3)
        if wf.get("menu"):
            m = wf["menu"]
            r = m["p99_ms"] / m["median_ms"]
            add("Window frames in the menu at rest: p99 / median", "≤ 1.3",
                f"{r:.2f} ({m['p99_ms']:.1f} / {m['median_ms']:.1f} ms)", r <= 1.3)
        # What the wall clock's ratio is made of on a shared machine: the work of a frame (CPU time of
        # all the process's threads), the frames in which its threads hardly waited for a CPU, and
        # the worst of them again with a CPU for each of the game's busy threads.
        groups = ([("menu", wf["menu"])] if wf.get("menu") else []) + [(l["level"], l) for l in in_play]
        timed = [(n, g) for n, g in groups if g.get("cpu_median_ms")]
        if timed:
            worst = max(timed, key=lambda x: x[1]["cpu_p99_ms"] / x[1]["cpu_median_ms"])
            g = worst[1]
            add("Window frames: CPU time per frame (all threads), p99 / median, worst of the menu and levels", "(shown)",
                f"{g['cpu_p99_ms'] / g['cpu_median_ms']:.2f} ({worst[0]}: {g['cpu_p99_ms']:.1f} / {g['cpu_median_ms']:.1f} ms)", None)
            quiet = [(n, g) for n, g in timed if g.get("quiet_median_ms")]
            if quiet:
                worst = max(quiet, key=lambda x: x[1]["quiet_p99_ms"] / x[1]["quiet_median_ms"])
                g = worst[1]
                add("Window frames in which the game's threads hardly waited for a CPU (under a tenth of the median): p99 / median, worst",
                    "(shown)", f"{g['quiet_p99_ms'] / g['quiet_median_ms']:.2f} ({worst[0]}: {g['quiet_p99_ms']:.1f} / "
                    f"{g['quiet_median_ms']:.1f} ms, {g['quiet_frames']} of {g['frames']} frames)", None)
        sp = wf.get("spread")
        if sp and sp.get("levels"):
            parts = [(l["level"], l) for l in sp["levels"]] + ([("menu", sp["menu"])] if sp.get("menu") else [])
            each = ", ".join(f"{n} {g['p99_ms'] / g['median_ms']:.2f} (CPU time {g['cpu_p99_ms'] / g['cpu_median_ms']:.2f})"
                             for n, g in parts)
            add(f"The same frames on {sp['cpus']} CPUs, one for each of the game's busy threads: p99 / median, "
                "the worst levels above and the menu", "(shown)", each, None)
        if wf.get("switches"):
            worst = max(wf["switches"], key=lambda x: x["worst_ms"] / x["steady_ms"])
            r = worst["worst_ms"] / worst["steady_ms"]
            add("Scene switch: worst frame / steady median of the scene switched to, worst switch", "≤ 2",
                f"{r:.1f} ({worst['switch']}: {worst['worst_ms']:.0f} / {worst['steady_ms']:.1f} ms)", r <= 2)
            timed = [x for x in wf["switches"] if x.get("steady_cpu_ms")]
            if timed:
                worst = max(timed, key=lambda x: x["worst_cpu_ms"] / x["steady_cpu_ms"])
                add("Scene switch in CPU time (all threads): worst frame / steady median, worst switch", "(shown)",
                    f"{worst['worst_cpu_ms'] / worst['steady_cpu_ms']:.1f} ({worst['switch']}: {worst['worst_cpu_ms']:.0f} / "
                    f"{worst['steady_cpu_ms']:.1f} ms)", None)
        allocating = [l for l in in_play if l["allocations_max"] > 0]
        most = max(in_play, key=lambda l: l["allocations_max"]) if in_play else None
        if most:
            add("Heap allocations per window frame in steady play (operator new and Dear ImGui), most of any level",
                "0", f"{most['allocations_max']} ({most['level']}; median frame {most['allocations_median']:g})",
                not allocating)
        if wf.get("menu"):
            m = wf["menu"]
            add("Heap allocations per window frame in the menu", "0",
                f"{m['allocations_max']} (median frame {m['allocations_median']:g})", m["allocations_max"] == 0)
        if wf.get("inactive_copies"):
            worst = max(wf["inactive_copies"], key=lambda c: c["copies_ms"] / c["shipped_ms"])
            r = worst["copies_ms"] / worst["shipped_ms"]
            add("Window frame with 10× the inactive content / as shipped, median, worst level", "≤ 1.05",
                f"{r:.2f}× ({worst['level']}: {worst['copies_ms']:.1f} / {worst['shipped_ms']:.1f} ms)", r <= 1.05)
        if wf.get("window_peak_kb") and wf.get("headless_peak_kb"):
            w, h = wf["window_peak_kb"] / 1024, wf["headless_peak_kb"] / 1024
            # The start-up steps one by one, then the scenes played (the rest of the peak).
            everything = wf.get("memory_steps", [])
            steps = [m for m in everything if not m[0].startswith("load ") and m[0] != "after the game"]
            peak = lambda m: m[2] if len(m) > 2 else m[1]  # the peak so far, else the resident size
            parts = ", ".join(f"{b[0]} +{(peak(b) - peak(a)) / 1024:.0f}" for a, b in zip(steps, steps[1:]) if peak(b) - peak(a) > 1024)
            if steps:
                parts += f", scenes played +{(wf['window_peak_kb'] - peak(steps[-1])) / 1024:.0f}"
            add("Resident memory, window game − its headless run (peak)", "≤ 205 MB",
                f"{w - h:.0f} MB ({w:.0f} MB − {h:.0f} MB; by step, MB: {parts})", w - h <= 205)
    for problem in d.get("problems", []):
        add("Desktop measurement", "runs", problem, False)

# ---------------------------------------------------------------- print
def table(header, body):
    widths = [max(len(str(r[i])) for r in [header] + body) for i in range(len(header))]
    line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
    out = [line(header), "|" + "|".join("-" * (w + 2) for w in widths) + "|"]
    out += [line(r) for r in body]
    return "\n".join(out)


print(table(("figure", "target", "measured", "result"), rows))
if per_level and not counts_only:
    print()
    body = []
    for label, frames, allocs, ns, state, note in per_level:
        ir = instructions.get(label)
        body.append((label, "n/a" if ir is None else f"{ir / frames / 1e6:.3f} M", allocs, f"{ns / 1e3:.1f} µs", state))
    print(table(("level", "instructions / frame", "allocations", "native time / frame", "state"), body))

if desk and json.loads(desk).get("levels") and not counts_only:
    print()
    # One row a level: the drawn frame at each graphics quality, the clear and swap, draw calls at medium.
    rows_by_level = {}
    for l in json.loads(desk)["levels"]:
        rows_by_level.setdefault(l["level"], {})[l.get("quality", "medium")] = l
    body = []
    for label, q in rows_by_level.items():
        ms = lambda name: f"{q[name]['frame_ms']:.1f} ms" if name in q else "n/a"
        ref = q.get("medium") or next(iter(q.values()))
        body.append((label, ms("low"), ms("medium"), ms("high"), f"{ref['clear_ms']:.2f} ms", ref["draw_calls"]))
    print(table(("level", "frame at low", "at medium", "at high", "clear + swap", "draw calls (medium)"), body))


if desk and json.loads(desk).get("window_frames") and not counts_only:
    wf = json.loads(desk)["window_frames"]
    print()
    body = []
    for l in ([dict(wf["menu"], level="menu")] if wf.get("menu") else []) + wf["levels"]:
        state = "ended" if l["level"] in wf.get("ended_while_measured", []) else ""
        cpu = f"{l['cpu_p99_ms'] / l['cpu_median_ms']:.2f}" if l.get("cpu_median_ms") else "n/a"
        quiet = (f"{l['quiet_p99_ms'] / l['quiet_median_ms']:.2f} ({l['quiet_frames']})" if l.get("quiet_median_ms") else "n/a")
        body.append((l["level"], f"{l['median_ms']:.1f} ms", f"{l['p99_ms']:.1f} ms", f"{l['p99_ms'] / l['median_ms']:.2f}",
                     f"{1000 / l['median_ms']:.0f}", f"{1000 / l['p99_ms']:.0f}", cpu, quiet,
                     f"{l.get('waited_median_ms', 0):.1f} ms", f"{l['allocations_median']:g} / {l['allocations_max']}", state))
    print(table(("window, 2 CPUs", "median frame", "p99 frame", "p99 / median", "fps (median)", "fps (p99)",
                 "CPU time p99 / median", "undelayed frames p99 / median (count)", "CPU wait (median)",
                 "allocations (median / most)", "note"), body))


def machine():
    cpu = "unknown CPU"
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    mem = ""
    try:
        for line in open("/proc/meminfo"):
            if line.startswith("MemTotal"):
                mem = f", {int(line.split()[1]) / 1024 / 1024:.0f} GiB"
    except OSError:
        pass
    cc = subprocess.run(["c++", "--version"], capture_output=True, text=True).stdout.splitlines()
    pinned = read("desktop_cores.txt")
    return (f"{cpu}, {os.cpu_count()} cores{mem}, Linux {platform.release()}, "
            f"{cc[0] if cc else 'c++'}" + (f"; desktop figures pinned to {pinned.strip()}" if pinned else ""))


print()
print("Machine: " + machine())
misses = [r for r in rows if r[3] == "miss"]
if not rows:
    print("bench: nothing was measured", file=sys.stderr)
    sys.exit(1)
if misses:
    print(f"bench: {len(misses)} figure(s) missed their target: " + "; ".join(r[0].strip() for r in misses), file=sys.stderr)
sys.exit(1 if misses else 0)
