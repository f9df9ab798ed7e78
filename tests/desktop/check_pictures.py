#!/usr/bin/env python3
"""Checks the screenshots of the windowed game: each picture must show what its scene holds.

Usage: check_pictures.py FOLDER [--sound WAVE]   (FOLDER holds the PNGs that pictures.script takes;
WAVE is what the game played, which must hold more than silence)

Each picture has a few checks on regions of the 1280x720 window: not blank, the interface where
the scene puts it, and for play a dark scene with a lit area where the torch points. Reads PNG
with the standard library only (zlib). Exit status 1 when a check fails.
"""
import struct
import sys
import zlib
from pathlib import Path


def load_png(path):
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path.name}: not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError(f"{path.name}: only 8-bit RGB or RGBA is read")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows = []
    for y in range(height):
        start = y * (stride + 1)
        if raw[start] != 0:
            raise ValueError(f"{path.name}: filtered rows are not read")
        row = raw[start + 1:start + 1 + stride]
        rows.append(row if channels == 3 else bytes(b for i, b in enumerate(row) if i % 4 != 3))
    return Picture(width, height, rows)


class Picture:
    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows

    def pixels(self, x0, y0, x1, y1, step=2):
        for y in range(max(0, y0), min(self.height, y1), step):
            row = self.rows[y]
            for x in range(max(0, x0), min(self.width, x1), step):
                yield row[3 * x], row[3 * x + 1], row[3 * x + 2]

    def mean(self, box):
        values = [0.2126 * r + 0.7152 * g + 0.0722 * b for r, g, b in self.pixels(*box)]
        return sum(values) / max(1, len(values))

    def share(self, box, test):
        n = hits = 0
        for p in self.pixels(*box):
            n += 1
            hits += bool(test(*p))
        return hits / max(1, n)

    def spread(self, box):
        values = sorted(0.2126 * r + 0.7152 * g + 0.0722 * b for r, g, b in self.pixels(*box, step=4))
        return values[int(len(values) * 0.98)] - values[int(len(values) * 0.02)]


# Colour tests, on 0..255 channels.
def bright(r, g, b): return r + g + b > 540                      # white-ish text
def red(r, g, b): return r > 110 and r > 2.2 * g and r > 2.2 * b  # the blood-red titles
def gold(r, g, b): return r > 170 and g > 120 and b < 110 and r > b + 80
def wood(r, g, b): return r > 45 and r >= g >= b and r > b + 12  # the buttons' dark wood and brass
def lit(r, g, b): return r + g + b > 150
def colourful(r, g, b): return max(r, g, b) - min(r, g, b) > 40

WHOLE = (0, 0, 1280, 720)


def sample(p):
    yield "not blank", p.spread(WHOLE) > 15
    yield "the title is at the top left", p.share((40, 30, 200, 70), bright) > 0.03
    yield "the two buttons are at the bottom left", p.share((40, 620, 460, 680), wood) > 0.02
    yield "the room is dark", p.mean((0, 150, 1280, 600)) < 60
    yield "the lamp lights the room", p.spread((0, 150, 1280, 720)) > 8


def splash(p):
    yield "not blank", p.spread(WHOLE) > 30
    yield "the title is red across the middle", p.share((340, 230, 940, 340), red) > 0.05
    yield "the loading bar fills from the left", p.share((340, 575, 640, 600), gold) > 0.1


def menu(p):
    yield "not blank", p.spread(WHOLE) > 30
    yield "the title is red at the top", p.share((380, 95, 900, 170), red) > 0.08
    yield "the menu's buttons stand in a column", p.share((490, 270, 790, 600), wood) > 0.3
    yield "their words are on them", p.share((540, 290, 740, 340), bright) > 0.03
    yield "the background is dark", p.mean((0, 250, 400, 600)) < 40


def chapters(p):
    yield "the title is red at the top", p.share((400, 80, 880, 125), red) > 0.08
    yield "the two chapter cards stand side by side", (p.share((210, 180, 570, 460), wood) > 0.6
                                                       and p.mean((710, 330, 1070, 460)) > p.mean((0, 500, 150, 650)) + 12)
    yield "the locked second chapter shows its padlock", p.share((860, 235, 920, 290), bright) > 0.4
    yield "the open first chapter shows none", p.share((360, 235, 420, 290), bright) < 0.05
    yield "their names are on them", p.share((290, 375, 490, 410), bright) > 0.03 and p.share((790, 375, 990, 410), bright) > 0.03
    yield "the coins are at the top right", p.share((1070, 25, 1175, 65), gold) > 0.1
    yield "the back button is at the top left", p.share((30, 30, 180, 90), wood) > 0.5


def levels(p):
    first, third = p.mean((170, 230, 320, 380)), p.mean((570, 230, 720, 380))
    yield "the title is red at the top", p.share((420, 55, 860, 100), red) > 0.08
    yield f"the open level stands out from the locked ones ({first:.0f} against {third:.0f})", first > third + 8
    yield "the arrows are at both ends of the row", (p.share((60, 315, 100, 365), bright) > 0.2
                                                      and p.share((1185, 315, 1220, 365), bright) > 0.2)
    yield "the second level is offered for coins or a video", p.share((360, 400, 530, 455), wood) > 0.4


def ad(p):
    yield "the test ad covers the window", p.mean((0, 500, 200, 720)) < 40 and p.mean((1100, 500, 1280, 720)) < 40
    yield "its picture is colourful", p.share((260, 170, 1020, 460), colourful) > 0.6
    yield "it says what it is", p.share((520, 60, 760, 120), bright) > 0.05
    yield "the close control is at the top right", p.share((1090, 35, 1240, 90), bright) > 0.5
    yield "the countdown is under the picture", p.share((440, 510, 840, 570), bright) > 0.03


def torch(p):
    centre = p.mean((480, 260, 800, 580))
    sides = (p.mean((0, 260, 200, 460)) + p.mean((1100, 400, 1280, 600))) / 2
    yield "the scene is dark", p.mean(WHOLE) < 70
    yield f"the torch lights where it points (centre {centre:.0f}, sides {sides:.0f})", centre > 2.0 * sides + 5
    yield "the level's number is at the top left", p.share((20, 20, 230, 55), bright) > 0.03
    yield "the pause button is at the top right", p.share((1200, 20, 1250, 75), bright) > 0.2


def plate(r, g, b): return r > 45 and r > g + 20 and r > b + 20  # a panel button's dark red plate


def panel_buttons(p, buttons):
    """Each button (name, x, y, width; 72 high) on its plate, its symbol at the left, its words beside it."""
    for name, x, y, w in buttons:
        on_plate = p.share((x + 70, y + 8, x + w - 10, y + 64), plate) > 0.6
        symbol = p.share((x + 12, y + 18, x + 52, y + 54), bright) > 0.08
        words = p.share((x + 70, y + 20, x + w - 10, y + 52), bright) > 0.03
        yield f"{name} is drawn on its plate, its symbol beside its word", on_plate and symbol and words


def pause(p):
    yield from panel_buttons(p, [("RESUME", 530, 300, 220), ("RESTART", 530, 400, 220), ("HOME", 530, 500, 220),
                               ("OPTIONS", 530, 592, 220)])
    yield "the pause panel covers the view", p.mean((0, 300, 300, 720)) < 20
    yield "it says it is paused", p.share((540, 120, 740, 180), bright) > 0.05
    yield "the large banner stands in the top left corner", p.share((20, 20, 280, 230), bright) > 0.8


def cutscene(p):
    yield "the caption is a subtitle", p.share((340, 560, 940, 600), lambda r, g, b: r + g + b > 450) > 0.03
    yield "the play interface is hidden", p.share((20, 20, 230, 55), bright) < 0.005
    yield "the picture is dark", p.mean(WHOLE) < 60
    white = lambda r, g, b: min(r, g, b) > 110 and max(r, g, b) - min(r, g, b) < 30
    yield "the girl in white stands at the stairs", p.share((610, 330, 670, 470), white) > 0.5


def complete(p):
    yield from panel_buttons(p, [("HOME", 270, 480, 220), ("RESTART", 530, 480, 220), ("NEXT", 790, 480, 220),
                                 ("2X REWARD", 490, 350, 300)])
    yield "the completion title is gold", p.share((340, 110, 940, 160), gold) > 0.03
    yield "the large banner stands in the top left corner", p.share((20, 20, 280, 230), bright) > 0.8
    yield "the small banner is a strip at the bottom", p.share((500, 675, 780, 715), bright) > 0.6


def differing(a, b, box, step=4):
    """The share of a region's pixels that two pictures show clearly differently."""
    n = hits = 0
    for p, q in zip(a.pixels(*box, step=step), b.pixels(*box, step=step)):
        n += 1
        hits += abs(p[0] - q[0]) + abs(p[1] - q[1]) + abs(p[2] - q[2]) > 60
    return hits / max(1, n)


def ghostly(r, g, b): return b > 70 and b >= r and r + g + b > 200  # her white dress and arms


# Checks that compare two pictures: (first, second, check).
def girl_poses(idle, strike):
    above = (480, 100, 800, 240)  # over her head as she floats in reach
    changed = differing(idle, strike, (360, 80, 920, 660))
    yield f"her pose differs between floating and striking ({changed:.0%} of her changed)", changed > 0.08
    yield "she strikes with her arms over her head", strike.share(above, ghostly) > idle.share(above, ghostly) + 0.05


def hit_flash(before, hit):
    corners = [(0, 600, 300, 720), (1180, 100, 1280, 250)]
    redder = all(hit.share(c, red) > before.share(c, red) + 0.3 for c in corners)
    yield "a hit flashes red at the edges of the view", redder


def brightness(plain, bright):
    dark_wall = (0, 280, 420, 450)  # beside the torch's pool, under the banner
    lifted = bright.mean(dark_wall) - plain.mean(dark_wall)
    yield f"a higher brightness lifts the dark of the room ({lifted:+.1f})", lifted > 8
    panel = (22, 20, 72, 54)  # the level number's opaque panel, left of its words
    moved = abs(bright.mean(panel) - plain.mean(panel))
    yield f"the interface is drawn as it was (its panel moved {moved:.1f})", moved < 2


def axe_swing(a, b):
    hands = (0, 380, 1000, 720)
    changed = differing(a, b, hands)
    yield f"the axe in the hands moves between two frames of the swing ({changed:.0%})", changed > 0.05


def marker_blue(r, g, b): return b > 200 and g > 170 and r < 150


def centre_of(p, test):
    xs = ys = n = 0
    for y in range(0, p.height, 2):
        row = p.rows[y]
        for x in range(0, p.width, 2):
            if test(row[3 * x], row[3 * x + 1], row[3 * x + 2]):
                xs, ys, n = xs + x, ys + y, n + 1
    return (xs / n, ys / n) if n else None


def marker_follows(a, b):
    first, second = centre_of(a, marker_blue), centre_of(b, marker_blue)
    yield "the destination marker shows in both views", first is not None and second is not None
    if first and second:
        moved = ((first[0] - second[0]) ** 2 + (first[1] - second[1]) ** 2) ** 0.5
        yield f"it moves as the player turns ({first[0]:.0f},{first[1]:.0f} to {second[0]:.0f},{second[1]:.0f})", moved > 150


def warm(r, g, b): return r > 180 and g > 120 and b < 150 and r > b + 60  # a lit window


def subtitle(p): return p.share((340, 560, 940, 600), lambda r, g, b: r + g + b > 450) > 0.03


# The photographs of cutscenes.script (in cutscenes/): every one shows its caption; where a caption
# says something happens, the pictures check it did.
def cutscene_pictures(folder):
    names = ["intro-a", "intro-b", "intro-c"] + [f"cutscene{n:02d}-{k}" for n in range(22) for k in "ab"]
    pictures = {}
    for name in names:
        path = folder / f"{name}.png"
        if not path.exists():
            yield f"{name}: missing", False
            continue
        pictures[name] = load_png(path)
        yield f"{name}: its caption is a subtitle", subtitle(pictures[name])
    if len(pictures) < len(names):
        return
    g = pictures
    for name in ("intro-a", "intro-b", "intro-c"):
        yield f"{name}: the lit window faces the camera", g[name].share(WHOLE, warm) > 0.0008
    her = (620, 250, 660, 400)
    yield "cutscene02: the girl waits at the stairs, then is gone in the torch's beam", \
        g["cutscene02-a"].share(her, ghostly) > 0.3 and g["cutscene02-b"].share(her, ghostly) < 0.1
    yield "cutscene04: every light dies (darker than the level before it)", \
        g["cutscene04-a"].mean(WHOLE) < g["cutscene03-a"].mean(WHOLE) - 10
    yield "cutscene04: the dark closes in at the edges", g["cutscene04-b"].mean((0, 0, 160, 160)) < 4
    middle = (400, 150, 880, 560)
    yield "cutscene09: she is behind you when the view turns", \
        g["cutscene09-b"].share(middle, ghostly) > 0.1 and g["cutscene09-a"].share(middle, ghostly) < 0.08
    yield "cutscene12: the lights die with the line", g["cutscene12-b"].mean(WHOLE) < g["cutscene12-a"].mean(WHOLE) - 15


PAIRS = [("marker-a.png", "marker-b.png", marker_follows), ("girl-idle.png", "girl-strike.png", girl_poses), ("girl-idle.png", "hit.png", hit_flash),
         ("swing-a.png", "swing-b.png", axe_swing), ("torch.png", "torch-bright.png", brightness)]

# ---------------------------------------------------------------- every level from its start
# The 3D picture around the interface: the level's number and objective at the top, the sticks at
# the bottom left and the banner at the bottom stay out of it.
VIEW = [(0, 110, 1280, 450), (420, 450, 1280, 660)]
TORCH_LEVELS = {"ch1-02", "ch1-03", "ch1-05", "ch1-07", "ch1-10", "ch2-01", "ch2-07", "ch2-09", "ch2-10"}
# Levels under the open sky: its mist shows above the horizon.
OUTDOORS = {"ch1-01", "ch1-07", "ch1-08", "ch2-02", "ch2-03", "ch2-04", "ch2-05", "ch2-08"}
# Levels whose surfaces name no material yet: their surface detail and torch are not checked until
# they are dressed (every level is now).
UNDRESSED = set()


def luma(r, g, b): return 0.2126 * r + 0.7152 * g + 0.0722 * b


def view_values(p):
    return [luma(*px) for box in VIEW for px in p.pixels(*box, step=4)]


def lit_detail(p, boxes=VIEW, floor=20):
    """Local contrast where the picture is lit: the mean difference between a pixel and its right
    and lower neighbours, over the mean brightness of those pixels (per cent). Flat-coloured walls
    and floors give about 1, the materials' grain, joints and relief several times that."""
    diff = total = 0.0
    for x0, y0, x1, y1 in boxes:
        for y in range(y0, y1 - 1, 2):
            row, below = p.rows[y], p.rows[y + 1]
            for x in range(x0, x1 - 1, 2):
                a = luma(*row[3 * x:3 * x + 3])
                if a < floor:
                    continue
                diff += abs(a - luma(*row[3 * x + 3:3 * x + 6])) + abs(a - luma(*below[3 * x:3 * x + 3]))
                total += a
    return 100.0 * diff / total if total else 0.0


def sky_luma(p, box):
    """The middle brightness of a band where the sky shows: the fog, flat and not lit, so only what
    stands brighter counts as lit surface."""
    values = sorted(luma(*px) for px in p.pixels(*box, step=4))
    return values[len(values) // 2]


def level_check(label):
    def check(p):
        values = sorted(view_values(p))
        mean = sum(values) / len(values)
        spread = values[int(len(values) * 0.98)] - values[int(len(values) * 0.02)]
        yield f"not black (mean {mean:.0f}, spread {spread:.0f})", mean > 8 and spread > 12
        if label in UNDRESSED:
            return
        if label in TORCH_LEVELS:
            centre = p.mean((480, 260, 800, 580))
            sides = (p.mean((0, 160, 200, 420)) + p.mean((1080, 200, 1280, 440))) / 2
            yield f"the torch lights where it points (centre {centre:.0f}, sides {sides:.0f})", centre > 1.3 * sides + 4
        sky = sky_luma(p, (300, 110, 980, 170))
        if label in OUTDOORS:
            yield f"the night sky shows the mist, not black ({sky:.0f})", sky > 12
        detail = lit_detail(p, floor=max(20, sky + 6))
        yield f"its surfaces show detail where they are lit ({detail:.1f}, flat colour about 1)", detail > 2.0
        if label == "ch2-01":
            yield from cave(p)
    return check


def cave(p):
    """The bat cave under the torch: the floor it lights, the rock walls beside it and the bats in
    the air each stand out from the dark and from each other."""
    floor = p.mean((480, 480, 800, 600))
    walls = max(p.mean((60, 260, 380, 420)), p.mean((900, 260, 1220, 420)))
    yield f"the floor under the torch is readable ({floor:.0f})", floor > 18
    yield f"the walls are told from the floor ({walls:.0f} against {floor:.0f})", abs(walls - floor) > 4 and walls > 10
    # The bats fly at head height in front of the walls: the brightest of that band stands well
    # above its middle.
    band = sorted(luma(*px) for px in p.pixels(300, 250, 980, 380, step=1))
    middle, top = band[len(band) // 2], band[int(len(band) * 0.995)]
    yield f"bats stand out in the air ({top:.0f} against {middle:.0f})", top > middle + 15


def gallery_materials(p):
    """Thirteen panels in two rows, seven and six: each shows its own grain (glass is smooth, and
    the panels at the ends stand half in the dark)."""
    centres = [(x, 170) for x in (30, 190, 415, 640, 865, 1090, 1245)] + [(x, 390) for x in (210, 430, 640, 850, 1065, 1230)]
    floor = max(20, sky_luma(p, (300, 30, 980, 80)) + 6)
    detailed = sum(lit_detail(p, [(x - 25, y - 40, x + 25, y + 40)], floor) > 2.0 for x, y in centres)
    yield f"the panels show their materials' grain ({detailed} of {len(centres)})", detailed >= 10


def gallery_props(p):
    values = sorted(luma(*px) for px in p.pixels(0, 150, 1280, 720, step=4))
    spread = values[int(len(values) * 0.98)] - values[int(len(values) * 0.02)]
    yield f"the props stand lit on the floor (spread {spread:.0f})", spread > 60
    yield "they are shaped, not flat", lit_detail(p, [(0, 150, 1280, 720)]) > 3.0


LEVELS = {f"level-ch{c}-{n:02d}.png": level_check(f"ch{c}-{n:02d}") for c in (1, 2) for n in range(1, 11)}
QUALITIES = {"quality-low.png": level_check("ch2-10"), "quality-high.png": level_check("ch2-10")}


def first_brightness(p):
    yield "black around the middle", p.mean((0, 0, 400, 720)) < 6 and p.mean((880, 0, 1280, 720)) < 6
    yield "the symbol is dark but there", 1 < p.mean((600, 180, 680, 280)) < 40
    yield "the words are under it", p.share((440, 385, 840, 420), bright) > 0.03
    yield "the confirm button is at the bottom", p.share((490, 590, 790, 656), plate) > 0.3


def options(p):
    yield "the title is red at the top", p.share((520, 50, 760, 95), red) > 0.08
    yield "each row has its two arrows", all(p.share((680, 130 + 58 * i, 740, 178 + 58 * i), plate) > 0.3 for i in range(7))
    yield "the rows' names are on the left", p.share((250, 140, 650, 520), bright) > 0.01
    yield "no banner covers it", p.mean((0, 0, 300, 250)) < 60


def options_controls(p):
    yield "the keyboard's bindings in a column", all(p.share((380, 172 + 54 * i, 600, 214 + 54 * i), plate) > 0.3 for i in range(7))
    yield "the controller's beside them", all(p.share((910, 172 + 54 * i, 1130, 214 + 54 * i), plate) > 0.3 for i in range(5))
    yield "what changed is said at the bottom", p.share((440, 625, 840, 655), lambda r, g, b: r + g + b > 300) > 0.02


CHECKS = {"first-brightness.png": first_brightness, "options.png": options, "options-controls.png": options_controls,
          "sample.png": sample, "splash.png": splash, "menu.png": menu, "chapters.png": chapters,
          "levels.png": levels, "ad.png": ad, "torch.png": torch,
          "pause.png": pause,
          "cutscene.png": cutscene, "complete.png": complete,
          **LEVELS, **QUALITIES, "gallery-materials.png": gallery_materials, "gallery-props.png": gallery_props}


def loudest(path):
    """The largest sample of a wave file, on a 16-bit scale (PCM or float, plain or extensible)."""
    data = path.read_bytes()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path.name}: not a wave file")
    pos, kind, bits, samples = 12, 1, 16, b""
    while pos + 8 <= len(data):
        name, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if name == b"fmt ":
            kind, bits = struct.unpack("<H", body[:2])[0], struct.unpack("<H", body[14:16])[0]
            if kind == 0xFFFE:  # extensible: the real format leads the sub-format
                kind = struct.unpack("<H", body[24:26])[0]
        elif name == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    if kind == 3 and bits == 32:
        values = struct.unpack(f"<{len(samples) // 4}f", samples[:len(samples) // 4 * 4])
        return int(max((abs(v) for v in values), default=0) * 32767)
    if kind == 1 and bits == 16:
        values = struct.unpack(f"<{len(samples) // 2}h", samples[:len(samples) // 2 * 2])
        return max((abs(v) for v in values), default=0)
    raise ValueError(f"{path.name}: format {kind} with {bits} bits is not read")


def main():
    args = sys.argv[1:]
    sound = None
    if "--sound" in args:
        i = args.index("--sound")
        sound = Path(args[i + 1])
        del args[i:i + 2]
    folder = Path(args[0] if args else ".")
    passed = failed = 0
    if sound is not None:
        peak = loudest(sound) if sound.exists() else 0
        ok = peak > 1000
        print(("ok   " if ok else "FAIL ") + f"sound: the game was heard (peak {peak})")
        passed, failed = passed + ok, failed + (not ok)
    for name, check in CHECKS.items():
        path = folder / name
        if not path.exists():
            print(f"FAIL {name}: missing")
            failed += 1
            continue
        picture = load_png(path)
        if (picture.width, picture.height) != (1280, 720):
            print(f"FAIL {name}: {picture.width}x{picture.height}, want 1280x720")
            failed += 1
            continue
        for what, ok in check(picture):
            print(("ok   " if ok else "FAIL ") + f"{name}: {what}")
            passed, failed = passed + bool(ok), failed + (not ok)
    if (folder / "cutscenes").exists():
        for what, ok in cutscene_pictures(folder / "cutscenes"):
            print(("ok   " if ok else "FAIL ") + f"cutscenes/{what}")
            passed, failed = passed + bool(ok), failed + (not ok)
    for first, second, check in PAIRS:
        paths = [folder / first, folder / second]
        if not all(p.exists() for p in paths):
            print(f"FAIL {first} and {second}: missing")
            failed += 1
            continue
        for what, ok in check(*(load_png(p) for p in paths)):
            print(("ok   " if ok else "FAIL ") + f"{first} / {second}: {what}")
            passed, failed = passed + bool(ok), failed + (not ok)
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
