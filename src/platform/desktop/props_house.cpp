// The prop kit indoors: doors and their frames, windows with curtains, furniture, lamps, candles
// and the small things of an old house. Each kind stands on the origin with its front to +Z.
#include <array>
#include <cmath>

#include "desktop/props_maker.h"

namespace desktop::kit {

namespace {

using V2 = glm::vec2;
using V3 = glm::vec3;

// A turned leg of `height`: a foot, a bulb and a collar, about `r` thick.
std::vector<V2> LegProfile(float height, float r) {
    // The top is left open at the full radius, so it has to meet the underside of something. For
    // the table's 0.73 by 0.032 leg the bulb is 0.037 thick in radius at a height of 0.219.
    return {{r * 0.8f, 0},         {r, height * 0.03f},     {r * 0.7f, height * 0.12f}, {r * 1.15f, height * 0.3f},
            {r * 0.7f, height * 0.5f}, {r * 0.75f, height * 0.78f}, {r * 1.05f, height * 0.85f}, {r * 1.05f, height}};
}

// A raised panel with a moulding round it, on a face at depth z looking along +Z (turned 180 for -Z).
void FramedPanel(Maker& m, const V3& color, V2 centre, V2 size, float z, bool back) {
    const glm::mat4 face = Place({0, 0, 0}, {0, back ? 180.0f : 0.0f, 0});
    // The half turn negates x as well as z, so x is negated beforehand to cancel it. A back panel
    // at x 0.22 and z 0.025 is placed at -0.22 and lands at x 0.22, z -0.025, right behind its
    // twin.
    const V3 c(back ? -centre.x : centre.x, centre.y, z);
    // The board is 0.02 thick and centred 0.005 off the face, so it sinks 0.005 into the wood and
    // stands 0.015 proud, with no surface lying in the plane of the face.
    m.Add("wood", color, build::BevelBox({size.x - 0.04f, size.y - 0.04f, 0.02f}, 0.008f), face * Place(c + V3(0, 0, 0.005f)));
    const V2 h = size * 0.5f;
    const V2 path[] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    const V2 section[] = {{-0.035f, 0}, {0, 0}, {0, 0.012f}, {-0.012f, 0.02f}, {-0.035f, 0.014f}};
    // The darker tint is a different key for Maker::Add, so mouldings gather in a part separate
    // from the panels they surround.
    m.Add("wood", color * 0.85f, build::Sweep(section, path, true), face * Place(c));
}

void Door(Maker& m) {
    // A leaf 1 x 2.1 m, four panels each side, a brass lever both sides.
    m.Block("wood", kOak, {1.0f, 2.1f, 0.05f}, {0, 1.05f, 0}, 0.006f);
    for (bool back : {false, true})
        for (float x : {-0.22f, 0.22f}) {
            // The depth 0.025 is half the leaf's thickness. The upper panels span 1.0 to 1.9 m and
            // the lower ones 0.17 to 0.83 m, which leaves a plain rail between them.
            FramedPanel(m, kOak, {x, 1.45f}, {0.36f, 0.9f}, 0.025f, back);
            FramedPanel(m, kOak, {x, 0.5f}, {0.36f, 0.66f}, 0.025f, back);
        }
    const V2 rose[] = {{0.03f, 0}, {0.03f, 0.006f}, {0.018f, 0.014f}, {0.012f, 0.03f}, {0, 0.032f}};
    for (float side : {1.0f, -1.0f}) {
        // A quarter turn about X lays the profile's upward axis along +Z, and the negative turn
        // along -Z, so each rose grows outward from its own face.
        m.Turned("metal", kBrass, rose, {0.4f, 1.0f, 0.025f * side}, 12, {side * 90.0f, 0, 0});
        // The lever spans x 0.285 to 0.415 and so crosses the rose's axis at 0.4. Its centre at
        // 0.055 meets the rose's tip at 0.057.
        m.Block("metal", kBrass, {0.13f, 0.018f, 0.018f}, {0.35f, 1.0f, 0.055f * side}, 0.006f);
    }
}

void DoorFrame(Maker& m) {
    // The casing round an opening 1 m wide and 2.1 m high, through a wall up to 0.24 m thick.
    const V2 path[] = {{0.5f, 0}, {0.5f, 2.1f}, {-0.5f, 2.1f}, {-0.5f, 0}};
    // The section is 0.26 deep, so on a 0.24 m wall it stands 0.01 proud on each side. Its x
    // starts at 0, on the edge of the opening, so the full width stays clear for the leaf.
    const V2 section[] = {{0, -0.13f}, {0.1f, -0.13f}, {0.1f, -0.115f}, {0.075f, -0.1f}, {0.075f, 0.1f},
                          {0.1f, 0.115f}, {0.1f, 0.13f}, {0, 0.13f}};
    m.Add("wood", kPaintedWood, build::Sweep(section, path, false));
}

// An opening 1 x 1.2 m from its sill up: frame, glazing bars, night glass and a sill.
void WindowFrame(Maker& m) {
    const V2 path[] = {{-0.5f, 0}, {0.5f, 0}, {0.5f, 1.2f}, {-0.5f, 1.2f}};
    const V2 section[] = {{-0.02f, -0.06f}, {0.07f, -0.06f}, {0.07f, 0.04f}, {0.04f, 0.06f}, {-0.02f, 0.06f}};
    m.Add("wood", kPaintedWood, build::Sweep(section, path, true));
    m.Block("wood", kPaintedWood, {0.03f, 1.2f, 0.04f}, {0, 0.6f, 0});
    m.Block("wood", kPaintedWood, {1.0f, 0.03f, 0.04f}, {0, 0.6f, 0});
    // The glow is part of the key in Maker::Add, so this pane never merges with night glass added
    // without one.
    m.Add("glass", kNightGlass, build::BevelBox({1.0f, 1.2f, 0.008f}, 0.002f), Place({0, 0.6f, 0}), kMoonGlow);
    // The sill's top is at y 0, the bottom of the opening, and it reaches z 0.17 on the room side.
    m.Block("wood", kPaintedWood, {1.24f, 0.05f, 0.2f}, {0, -0.025f, 0.07f}, 0.012f);
}

// The same seen from inside: curtains on a rod either side.
void Window(Maker& m) {
    // Building on the bare frame keeps the two kinds in step: any change to WindowFrame shows here
    // too.
    WindowFrame(m);
    // Curtains: a folded strip of cloth hung from the rod each side.
    std::vector<V2> strip;
    const int folds = 18;
    // Nineteen points 0.025 apart, where 42 radians per metre gives 18.9 radians in all, or about
    // three waves with six points to each. Fewer points would flatten the folds.
    for (int i = 0; i <= folds; ++i) {
        const float x = 0.45f * static_cast<float>(i) / folds;
        strip.push_back({x, 0.03f * std::sin(x * 42.0f)});
    }
    // The way back retraces the same points 0.016 lower, closing the outline into a thin band of
    // cloth. Only the first nineteen entries are read, so the ones being added do not disturb it.
    for (int i = folds; i >= 0; --i) strip.push_back({strip[i].x, strip[i].y - 0.016f});
    const V3 cloth(0.36f, 0.08f, 0.08f);
    for (float side : {-1.0f, 1.0f}) {
        // The strip runs from its own x 0 to 0.45, so the left curtain covers -0.78 to -0.33 and
        // the right one 0.33 to 0.78.
        const float x0 = side < 0 ? -0.78f : 0.33f;
        // The turn of -90 about X stands the extrusion upright, so the cloth rises from -0.15 to
        // 1.40, just below the rod at 1.42.
        m.Add("fabric", cloth, build::Extrude(strip, 1.55f), Place({x0, -0.15f, 0.12f}, {-90.0f, 0, 0}));
    }
    const V2 rod[] = {{0.012f, 0}, {0.012f, 1.74f}};
    // A turn of 90 about Z points the profile towards -X, so the rod starts at x 0.87 and its 1.74
    // length ends at -0.87. The finials turn opposite ways to point outward from those two ends.
    m.Turned("metal", kBrass, rod, {0.87f, 1.42f, 0.12f}, 8, {0, 0, 90.0f});
    const V2 finial[] = {{0, 0}, {0.025f, 0.01f}, {0.028f, 0.03f}, {0.015f, 0.05f}, {0, 0.055f}};
    m.Turned("metal", kBrass, finial, {0.87f, 1.42f, 0.12f}, 8, {0, 0, -90.0f});
    m.Turned("metal", kBrass, finial, {-0.87f, 1.42f, 0.12f}, 8, {0, 0, 90.0f});
}

void Table(Maker& m) {
    // 1.2 x 0.8 m, 0.78 m high: a bevelled top on an apron and four turned legs.
    m.Block("wood", kOak, {1.2f, 0.05f, 0.8f}, {0, 0.755f, 0}, 0.015f);
    // The apron tops out at 0.73, the underside of the table top and also the height of the legs.
    // Its ends stop at x 0.51, inside the legs at 0.52, so the joints are hidden.
    m.Block("wood", kDarkWood, {1.02f, 0.1f, 0.03f}, {0, 0.68f, 0.33f});
    m.Block("wood", kDarkWood, {1.02f, 0.1f, 0.03f}, {0, 0.68f, -0.33f});
    m.Block("wood", kDarkWood, {0.03f, 0.1f, 0.62f}, {0.5f, 0.68f, 0});
    m.Block("wood", kDarkWood, {0.03f, 0.1f, 0.62f}, {-0.5f, 0.68f, 0});
    const std::vector<V2> leg = LegProfile(0.73f, 0.032f);
    for (float x : {-0.52f, 0.52f})
        for (float z : {-0.33f, 0.33f}) m.Turned("wood", kDarkWood, leg, {x, 0, z}, 12);
}

void Chair(Maker& m) {
    // Seat 0.45 m high, back up to 0.95 m on the -Z side.
    m.Block("wood", kOak, {0.46f, 0.04f, 0.44f}, {0, 0.45f, 0}, 0.01f);
    // The leg's 0.43 is the seat's underside: 0.45 less half of its 0.04 thickness.
    const std::vector<V2> leg = LegProfile(0.43f, 0.022f);
    for (float x : {-0.2f, 0.2f}) m.Turned("wood", kDarkWood, leg, {x, 0, 0.19f}, 10);
    // The back legs and the uprights of the back are one piece from the floor to 0.96, so only the
    // front pair uses the leg profile.
    const V2 post[] = {{0.02f, 0}, {0.022f, 0.45f}, {0.016f, 0.9f}, {0.024f, 0.93f}, {0, 0.96f}};
    for (float x : {-0.2f, 0.2f}) m.Turned("wood", kDarkWood, post, {x, 0, -0.19f}, 10);
    m.Block("wood", kOak, {0.42f, 0.08f, 0.025f}, {0, 0.88f, -0.19f}, 0.008f);
    for (float x : {-0.1f, 0.0f, 0.1f}) m.Block("wood", kOak, {0.04f, 0.36f, 0.015f}, {x, 0.66f, -0.19f}, 0.004f);
    m.Block("wood", kDarkWood, {0.38f, 0.025f, 0.025f}, {0, 0.15f, 0.19f});
    m.Block("wood", kDarkWood, {0.38f, 0.025f, 0.025f}, {0, 0.15f, -0.19f});
}

void Bed(Maker& m) {
    // 1.4 x 2.1 m, the head at -Z against the wall.
    m.Block("wood", kDarkWood, {1.4f, 0.2f, 2.0f}, {0, 0.3f, 0}, 0.02f);
    const V2 arch[] = {{-0.7f, 0},    {0.7f, 0},    {0.7f, 0.75f}, {0.45f, 0.9f}, {0.2f, 0.97f},
                       {-0.2f, 0.97f}, {-0.45f, 0.9f}, {-0.7f, 0.75f}};
    // An extrusion starts at its placed z and runs towards +Z, so the headboard fills -1.03 to
    // -0.98.
    m.Add("wood", kDarkWood, build::Extrude(arch, 0.05f), Place({0, 0.25f, -1.03f}));
    const V2 foot[] = {{-0.7f, 0}, {0.7f, 0}, {0.7f, 0.4f}, {0.3f, 0.48f}, {-0.3f, 0.48f}, {-0.7f, 0.4f}};
    m.Add("wood", kDarkWood, build::Extrude(foot, 0.05f), Place({0, 0.25f, 0.98f}));
    const V2 post[] = {{0.04f, 0}, {0.045f, 0.1f}, {0.035f, 0.3f}, {0.045f, 0.7f}, {0.04f, 1.15f}, {0.05f, 1.2f}, {0, 1.25f}};
    for (float x : {-0.72f, 0.72f}) {
        m.Turned("wood", kDarkWood, post, {x, 0, -1.03f}, 10);
        // Turned takes no scale, so the lathe goes through Add directly. Scaling the height by
        // 0.65 brings the 1.25 post down to about 0.81, a little above the footboard's 0.73.
        m.Add("wood", kDarkWood, build::Lathe(post, 10), Place({x, 0, 1.0f}, {0, 0, 0}, {1, 0.65f, 1}));
    }
    m.Block("fabric", {0.55f, 0.53f, 0.48f}, {1.3f, 0.2f, 1.9f}, {0, 0.5f, 0}, 0.06f);
    m.Block("fabric", {0.62f, 0.6f, 0.56f}, {0.9f, 0.13f, 0.38f}, {0, 0.66f, -0.72f}, 0.06f);
    // The cover overlaps the mattress top at 0.6, and the two strips below hang down its sides to
    // 0.33. All three share one colour and so become one part.
    m.Block("fabric", {0.28f, 0.12f, 0.14f}, {1.36f, 0.06f, 1.3f}, {0, 0.62f, 0.3f}, 0.025f);
    m.Block("fabric", {0.28f, 0.12f, 0.14f}, {0.04f, 0.3f, 1.3f}, {0.67f, 0.48f, 0.3f}, 0.015f);
    m.Block("fabric", {0.28f, 0.12f, 0.14f}, {0.04f, 0.3f, 1.3f}, {-0.67f, 0.48f, 0.3f}, 0.015f);
}

void Wardrobe(Maker& m) {
    // 1.2 x 2.2 x 0.6 m: a carcass on a plinth, two panelled doors, a cornice, brass knobs.
    m.Block("wood", kDarkWood, {1.24f, 0.1f, 0.62f}, {0, 0.05f, 0}, 0.01f);
    m.Block("wood", kDarkWood, {1.2f, 1.98f, 0.58f}, {0, 1.09f, 0}, 0.012f);
    const V2 top[] = {{-0.6f, -0.29f}, {0.6f, -0.29f}, {0.6f, 0.29f}, {-0.6f, 0.29f}};
    const V2 cornice[] = {{-0.01f, 0}, {0.02f, 0}, {0.02f, 0.03f}, {0.05f, 0.06f}, {0.06f, 0.12f}, {-0.01f, 0.12f}};
    // The outline is drawn flat and turned by -90 about X to lie level, which makes the section's
    // second coordinate point up. It starts at 2.07, a centimetre below the carcass top, so no gap
    // shows.
    m.Add("wood", kDarkWood, build::Sweep(cornice, top, true), Place({0, 2.07f, 0}, {-90.0f, 0, 0}));
    // The moulding is only a ring, so this board closes it from above, level with its top at 2.19.
    m.Block("wood", kDarkWood, {1.2f, 0.02f, 0.58f}, {0, 2.18f, 0});
    for (float x : {-0.3f, 0.3f}) {
        // Each door is 0.58 wide about x 0.3 or -0.3, which leaves a 0.02 gap between them. The
        // front face is at 0.305, the depth given to the panels and knobs.
        m.Block("wood", kOak, {0.58f, 1.86f, 0.02f}, {x, 1.1f, 0.295f}, 0.006f);
        FramedPanel(m, kOak, {x, 1.5f}, {0.44f, 0.86f}, 0.305f, false);
        FramedPanel(m, kOak, {x, 0.56f}, {0.44f, 0.72f}, 0.305f, false);
    }
    const V2 knob[] = {{0.01f, 0}, {0.01f, 0.02f}, {0.022f, 0.03f}, {0.018f, 0.045f}, {0, 0.05f}};
    for (float x : {-0.06f, 0.06f}) m.Turned("metal", kBrass, knob, {x, 1.1f, 0.305f}, 10, {90.0f, 0, 0});
}

// Upright boards and shelves 1 x 2 x 0.4 m; `books` fills them with books, else jars and boxes.
void ShelfCase(Maker& m, bool books) {
    for (float x : {-0.485f, 0.485f}) m.Block("wood", kDarkWood, {0.03f, 2.0f, 0.4f}, {x, 1.0f, 0});
    m.Block("wood", kDarkWood, {1.0f, 2.0f, 0.01f}, {0, 1.0f, -0.195f});
    // These are the centres of the boards; half their 0.03 thickness is added to find the surface
    // things stand on. The fifth board gets nothing, as only four rows are filled.
    const float shelf[] = {0.06f, 0.5f, 0.94f, 1.38f, 1.82f};
    for (float y : shelf) m.Block("wood", kOak, {0.94f, 0.03f, 0.38f}, {0, y, 0}, 0.006f);
    m.Block("wood", kDarkWood, {1.04f, 0.05f, 0.42f}, {0, 2.02f, 0}, 0.012f);
    // Fixed seeds make the same arrangement at every start, while the two kinds differ.
    uint32_t seed = books ? 7u : 3u;
    auto next = [&seed] {
        // Unsigned overflow wraps by definition, so the sequence is the same on every platform.
        // Sixteen of the middle bits give a value from 0 to 1, with both ends possible.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>((seed >> 8) & 0xffff) / 65535.0f;
    };
    const std::array<V3, 4> spines = {V3{0.35f, 0.08f, 0.06f}, V3{0.1f, 0.2f, 0.12f}, V3{0.3f, 0.22f, 0.1f}, V3{0.12f, 0.1f, 0.2f}};
    for (int row = 0; row < 4; ++row) {
        const float y = shelf[row] + 0.015f;
        float x = -0.45f;
        // x is the left edge of the next thing. Every branch advances it, by at least 0.034 for
        // the thinnest book, so the loop always ends.
        while (x < 0.4f) {
            if (books) {
                // The two draws happen in the order written, width and then height. Adding,
                // removing or swapping a draw changes everything placed after it.
                const float w = 0.03f + 0.03f * next(), h = 0.24f + 0.12f * next();
                // The size already drawn is dropped when a gap is chosen.
                if (next() < 0.12f) {
                    x += 0.08f;  // a gap
                    continue;
                }
                // Scaling by 3.99 keeps the index within 0 to 3 even when the draw is exactly 1.
                // With four fixed spine colours, a full case costs at most four fabric parts
                // however many books it holds.
                m.Block("fabric", spines[static_cast<size_t>(next() * 3.99f)], {w, h, 0.25f}, {x + w * 0.5f, y + h * 0.5f, 0.02f}, 0.004f);
                x += w + 0.004f;
            } else if (next() < 0.5f) {
                const float r = 0.04f + 0.03f * next(), h = 0.12f + 0.12f * next();
                const V2 jar[] = {{r * 0.9f, 0}, {r, 0.02f}, {r, h * 0.8f}, {r * 0.6f, h}, {r * 0.62f, h * 1.1f}, {0, h * 1.1f}};
                // The jar is centred on its axis, so it is shifted by its radius to put its left
                // side at x. The cursor then moves on by the full width and a gap.
                m.Turned("glass", {0.2f, 0.24f, 0.2f}, jar, {x + r, y, 0.02f}, 12);
                x += 2 * r + 0.05f;
            } else {
                const float w = 0.15f + 0.12f * next(), h = 0.1f + 0.15f * next();
                m.Block("wood", {0.3f, 0.24f, 0.16f}, {w, h, 0.28f}, {x + w * 0.5f, y + h * 0.5f, 0}, 0.008f);
                x += w + 0.04f;
            }
        }
    }
}
void Shelves(Maker& m) { ShelfCase(m, false); }
void Bookshelf(Maker& m) { ShelfCase(m, true); }

void Crate(Maker& m) {
    // 0.8 m a side: a box of planks with corner battens.
    m.Block("wood", {0.3f, 0.22f, 0.13f}, {0.76f, 0.76f, 0.76f}, {0, 0.38f, 0}, 0.01f);
    for (int side = 0; side < 4; ++side)
        for (float y : {0.14f, 0.38f, 0.62f}) {
            const glm::mat4 turn = Place({0, 0, 0}, {0, 90.0f * static_cast<float>(side), 0});
            // The turn is applied after the offset, so it swings the plank round the crate's axis
            // to the next side. Each plank spans 0.375 to 0.395 and the box face is at 0.38, so it
            // is partly sunk in.
            m.Add("wood", kOak, build::BevelBox({0.7f, 0.2f, 0.02f}, 0.006f), turn * Place({0, y, 0.385f}));
        }
    for (float x : {-0.38f, 0.38f})
        for (float z : {-0.38f, 0.38f}) m.Block("wood", kDarkWood, {0.06f, 0.8f, 0.06f}, {x, 0.4f, z}, 0.008f);
}

void Chest(Maker& m) {
    // An old box 0.9 x 0.6 m with a rounded lid and iron bands.
    m.Block("wood", kOak, {0.9f, 0.4f, 0.6f}, {0, 0.2f, 0}, 0.012f);
    const V2 lid[] = {{-0.3f, 0}, {0.3f, 0}, {0.28f, 0.08f}, {0.2f, 0.15f}, {0.08f, 0.19f}, {-0.08f, 0.19f}, {-0.2f, 0.15f}, {-0.28f, 0.08f}};
    // Turned by 90 about Y, the extrusion runs along +X, so starting at -0.45 centres the 0.9 lid
    // over the box.
    m.Add("wood", kOak, build::Extrude(lid, 0.9f), Place({-0.45f, 0.4f, 0}, {0, 90.0f, 0}));
    for (float x : {-0.3f, 0.3f}) {
        m.Block("metal", kIron, {0.04f, 0.41f, 0.62f}, {x, 0.2f, 0}, 0.004f);
        // The band reuses the lid's outline, enlarged by 4 and 5 percent so that it stands just
        // outside the wood: 0.312 against 0.3 at the edge. The length is left unscaled, and
        // starting 0.02 short of x centres the 0.04 strip.
        m.Add("metal", kIron, build::Extrude(lid, 0.04f), Place({x - 0.02f, 0.4f, 0}, {0, 90.0f, 0}, {1.04f, 1.05f, 1}));
    }
    m.Block("metal", kBrass, {0.08f, 0.1f, 0.02f}, {0, 0.36f, 0.305f}, 0.006f);
}

void Sofa(Maker& m) {
    // 2 x 0.9 m, the back at -Z.
    const V3 cloth(0.3f, 0.08f, 0.09f);
    m.Block("fabric", cloth, {2.0f, 0.3f, 0.85f}, {0, 0.25f, 0}, 0.04f);
    // The lighter tint puts the three cushions in a part separate from the body's cloth.
    for (float x : {-0.6f, 0.0f, 0.6f}) m.Block("fabric", cloth * 1.15f, {0.6f, 0.14f, 0.68f}, {x, 0.47f, 0.06f}, 0.05f);
    // The negative turn about X tips the upper edge towards -Z, so the back leans away from the
    // sitter.
    m.Block("fabric", cloth, {1.8f, 0.5f, 0.2f}, {0, 0.7f, -0.33f}, 0.07f, {-8.0f, 0, 0});
    const V2 roll[] = {{0.13f, 0}, {0.13f, 0.85f}};
    for (float x : {-0.9f, 0.9f}) {
        m.Block("fabric", cloth, {0.2f, 0.3f, 0.85f}, {x, 0.45f, 0}, 0.04f);
        // The roll is laid along +Z, so it starts at the arm's rear edge, -0.425, and its 0.85
        // length ends at the front edge.
        m.Turned("fabric", cloth, roll, {x, 0.62f, -0.425f}, 14, {90.0f, 0, 0});
    }
    const V2 foot[] = {{0.03f, 0}, {0.04f, 0.1f}, {0, 0.1f}};
    for (float x : {-0.9f, 0.9f})
        for (float z : {-0.35f, 0.35f}) m.Turned("wood", kDarkWood, foot, {x, 0, z}, 8);
}

void Stairs(Maker& m) {
    // A flight 1 m wide of ten steps, 0.2 m up and 0.28 m on each, rising from the origin to +Z,
    // between two stringers, with a handrail on balusters along the +X side.
    const float rise = 0.2f, run = 0.28f;
    for (int i = 0; i < 10; ++i) {
        const float f = static_cast<float>(i);
        // The top surface is at (i + 1) * 0.2, so the first step is at 0.2 and the last at 2.0.
        // The extra 0.03 of depth all goes to the front, as a nosing over the riser.
        m.Block("wood", kOak, {1.0f, 0.035f, run + 0.03f}, {0, (f + 1) * rise - 0.0175f, f * run + run * 0.5f - 0.015f}, 0.01f);
        // The riser is shortened by the tread's 0.035, so it ends just where the tread's underside
        // begins.
        m.Block("wood", kDarkWood, {0.98f, rise - 0.035f, 0.02f}, {0, f * rise + (rise - 0.035f) * 0.5f, f * run + 0.01f}, 0.003f);
    }
    const V2 stringer[] = {{0, 0}, {0.45f, 0}, {2.8f, 1.7f}, {2.8f, 2.12f}, {0, 0.3f}};
    // The turn maps the outline's x to +Z and its thickness to -X. The placed x is therefore each
    // board's +X face: 0.555 back to 0.5, and -0.5 back to -0.555, just outside the treads.
    for (float x : {0.555f, -0.5f}) m.Add("wood", kDarkWood, build::Extrude(stringer, 0.055f), Place({x, 0, 0}, {0, -90.0f, 0}));
    const V2 newel[] = {{0.05f, 0}, {0.05f, 0.9f}, {0.065f, 0.95f}, {0.04f, 1.0f}, {0, 1.04f}};
    // The lower newel stands on the first tread at 0.2 and the upper one on the tenth at 2.0.
    m.Turned("wood", kDarkWood, newel, {0.53f, 0.2f, 0.12f}, 10);
    m.Turned("wood", kDarkWood, newel, {0.53f, 2.0f, 2.66f}, 10);
    const V2 baluster[] = {{0.015f, 0}, {0.02f, 0.1f}, {0.012f, 0.4f}, {0.018f, 0.7f}, {0.015f, 0.85f}};
    // Counting starts at 1 because the first tread already carries the newel. Each baluster stands
    // on its own tread, halfway along the run.
    for (int i = 1; i < 10; i += 1) {
        const float f = static_cast<float>(i);
        m.Turned("wood", kOak, baluster, {0.53f, (f + 1) * rise, f * run + run * 0.5f}, 8);
    }
    const float slope = std::atan2(2.0f, 2.8f);
    // The angle comes from the whole flight, 2.0 up over 2.8 along, about 35.5 degrees. It is
    // negated because a positive turn about X would lower the +Z end.
    m.Block("wood", kDarkWood, {0.06f, 0.05f, 3.05f}, {0.53f, 0.2f + 1.0f + 0.9f, 1.4f}, 0.012f, {-glm::degrees(slope), 0, 0});
}

void Candle(Maker& m) {
    const V2 dish[] = {{0, 0}, {0.045f, 0}, {0.05f, 0.008f}, {0.03f, 0.014f}, {0.026f, 0.02f}, {0, 0.02f}};
    m.Turned("metal", kBrass, dish, {0, 0, 0}, 14);
    // The heights continue from the dish, whose top is at 0.02. The wick and the flame start
    // slightly below the top of what carries them, so no gap opens.
    const V2 wax[] = {{0.021f, 0.02f}, {0.021f, 0.19f}, {0.017f, 0.2f}, {0, 0.202f}};
    m.Turned("plaster", kWax, wax, {0, 0, 0}, 12);
    m.Block("metal", kIron, {0.004f, 0.014f, 0.004f}, {0, 0.208f, 0}, 0.001f);
    m.Flame({0, 0.212f, 0}, 0.05f);
}

void Candelabra(Maker& m) {
    const V2 stem[] = {{0, 0}, {0.09f, 0}, {0.09f, 0.015f}, {0.04f, 0.03f}, {0.02f, 0.08f}, {0.03f, 0.14f},
                       {0.014f, 0.2f}, {0.014f, 0.36f}, {0.03f, 0.37f}, {0, 0.38f}};
    m.Turned("metal", kBrass, stem, {0, 0, 0}, 14);
    m.Block("metal", kBrass, {0.36f, 0.016f, 0.016f}, {0, 0.3f, 0}, 0.004f);
    const V2 cup[] = {{0.01f, 0}, {0.03f, 0.02f}, {0.03f, 0.03f}, {0, 0.03f}};
    const V2 wax[] = {{0.016f, 0}, {0.016f, 0.16f}, {0.013f, 0.17f}, {0, 0.172f}};
    // The outer two stand on the ends of the arm at 0.3 and the middle one on the stem's top at
    // 0.38. Offsets are from each cup's base: wax at 0.03, and a flame at 0.205, just over the
    // wax's end at 0.202.
    for (V3 at : {V3{-0.17f, 0.3f, 0}, V3{0.17f, 0.3f, 0}, V3{0, 0.38f, 0}}) {
        m.Turned("metal", kBrass, cup, at, 10);
        m.Turned("plaster", kWax, wax, at + V3(0, 0.03f, 0), 10);
        m.Flame(at + V3(0, 0.205f, 0), 0.045f);
    }
}

void CeilingLamp(Maker& m) {
    // Hangs from the origin (the ceiling) on its cord.
    m.Block("metal", kIron, {0.01f, 0.5f, 0.01f}, {0, -0.25f, 0}, 0.002f);
    // Heights are negative because the lamp hangs below its origin. The outline goes down the
    // outside and returns up the inside, which gives the shade a thickness.
    const V2 shade[] = {{0.03f, -0.5f}, {0.05f, -0.52f}, {0.19f, -0.66f}, {0.21f, -0.7f}, {0.17f, -0.7f}, {0.04f, -0.55f}};
    m.Add("metal", {0.25f, 0.27f, 0.22f}, build::Lathe(shade, 18, 40.0f, true));
    const V2 bulb[] = {{0, -0.56f}, {0.03f, -0.58f}, {0.045f, -0.63f}, {0.03f, -0.68f}, {0, -0.69f}};
    // The bulb ends at -0.69, just inside the shade's rim at -0.7. It goes through Add because
    // Turned cannot pass an emission.
    m.Add("glass", {1.0f, 0.85f, 0.6f}, build::Lathe(bulb, 10), glm::mat4(1.0f), {1.2f, 0.9f, 0.5f});
}

void StandardLamp(Maker& m) {
    const V2 base[] = {{0, 0}, {0.16f, 0}, {0.16f, 0.03f}, {0.05f, 0.06f}, {0.02f, 0.1f}, {0.018f, 1.3f}, {0, 1.31f}};
    m.Turned("wood", kDarkWood, base, {0, 0, 0}, 14);
    const V2 shade[] = {{0.22f, 1.22f}, {0.235f, 1.22f}, {0.15f, 1.52f}, {0.135f, 1.52f}};
    // The cloth has a weak emission of its own, so it looks lit through by the bulb, which sits
    // within its height at 1.3 to 1.42.
    m.Add("fabric", {0.55f, 0.45f, 0.3f}, build::Lathe(shade, 18, 40.0f, true), glm::mat4(1.0f), {0.25f, 0.16f, 0.06f});
    const V2 bulb[] = {{0, 1.3f}, {0.04f, 1.33f}, {0.045f, 1.38f}, {0, 1.42f}};
    m.Add("glass", {1.0f, 0.85f, 0.6f}, build::Lathe(bulb, 10), glm::mat4(1.0f), {1.0f, 0.75f, 0.4f});
}

void PictureFrame(Maker& m) {
    // 0.6 x 0.8 m, hung flat on a wall: its back on z = 0, its centre at the origin.
    const V2 path[] = {{-0.3f, -0.4f}, {0.3f, -0.4f}, {0.3f, 0.4f}, {-0.3f, 0.4f}};
    const V2 section[] = {{-0.07f, 0}, {0, 0}, {0, 0.03f}, {-0.02f, 0.045f}, {-0.045f, 0.04f}, {-0.07f, 0.02f}};
    m.Add("wood", {0.42f, 0.32f, 0.14f}, build::Sweep(section, path, true));
    // The moulding is 0.07 wide, leaving an opening of 0.46 by 0.66. The canvas is larger, so its
    // edges are tucked under the frame.
    m.Block("fabric", {0.12f, 0.1f, 0.08f}, {0.5f, 0.7f, 0.01f}, {0, 0, 0.008f}, 0.001f);
    // A dark portrait: a sitter's head and shoulders, barely made out.
    const V2 head[] = {{0, -0.1f}, {0.07f, -0.07f}, {0.085f, 0}, {0.07f, 0.07f}, {0, 0.1f}};
    // The head is a full turned shape squashed to a twentieth of its depth, so it rises only about
    // 0.004 above the canvas front at 0.013.
    m.Add("fabric", {0.3f, 0.25f, 0.2f}, build::Lathe(head, 12), Place({0, 0.1f, 0.013f}, {0, 0, 0}, {1, 1, 0.05f}));
    const V2 shoulders[] = {{-0.2f, -0.35f}, {0.2f, -0.35f}, {0.16f, -0.1f}, {0.05f, -0.03f}, {-0.05f, -0.03f}, {-0.16f, -0.1f}};
    m.Add("fabric", {0.06f, 0.05f, 0.05f}, build::Extrude(shoulders, 0.006f), Place({0, 0, 0.013f}));
}

void Vase(Maker& m) {
    // The last points turn in over the lip and drop to the axis at 0.4, so the mouth is a shallow
    // hollow below the rim at 0.43.
    const V2 profile[] = {{0, 0}, {0.06f, 0}, {0.08f, 0.02f}, {0.13f, 0.1f}, {0.14f, 0.18f}, {0.1f, 0.28f},
                          {0.05f, 0.34f}, {0.045f, 0.38f}, {0.07f, 0.42f}, {0.06f, 0.43f}, {0, 0.4f}};
    m.Turned("plaster", {0.36f, 0.4f, 0.5f}, profile, {0, 0, 0}, 20);
}

void Clock(Maker& m) {
    // A long-case clock 0.55 x 2.1 m.
    m.Block("wood", kDarkWood, {0.55f, 0.32f, 0.38f}, {0, 0.16f, 0}, 0.015f);
    m.Block("wood", kDarkWood, {0.44f, 1.2f, 0.3f}, {0, 0.92f, 0}, 0.01f);
    m.Block("wood", kDarkWood, {0.52f, 0.56f, 0.36f}, {0, 1.8f, 0}, 0.015f);
    const V2 arch[] = {{-0.26f, 0}, {0.26f, 0}, {0.22f, 0.1f}, {0.1f, 0.16f}, {-0.1f, 0.16f}, {-0.22f, 0.1f}};
    // Extrusion starts at its placed z, so -0.18 with a depth of 0.36 matches the hood below,
    // whose top is at 2.08.
    m.Add("wood", kDarkWood, build::Extrude(arch, 0.36f), Place({0, 2.08f, -0.18f}));
    const V2 face[] = {{0, 0}, {0.17f, 0}, {0.17f, 0.01f}, {0, 0.012f}};
    m.Turned("plaster", {0.8f, 0.76f, 0.64f}, face, {0, 1.8f, 0.18f}, 24, {90.0f, 0, 0});
    // The face bulges to 0.192 and the hands begin at 0.194, so they clear it. One points up and
    // the other towards +X, which reads as three o'clock from the front.
    m.Block("metal", kIron, {0.012f, 0.12f, 0.004f}, {0, 1.85f, 0.196f}, 0.001f);
    m.Block("metal", kIron, {0.08f, 0.012f, 0.004f}, {0.035f, 1.8f, 0.196f}, 0.001f);
    m.Block("glass", kNightGlass, {0.24f, 0.8f, 0.01f}, {0, 0.95f, 0.152f}, 0.002f);
    const V2 bob[] = {{0, 0}, {0.06f, 0}, {0.06f, 0.01f}, {0, 0.012f}};
    m.Turned("metal", kBrass, bob, {0, 0.75f, 0.12f}, 16, {90.0f, 0, 0});
    m.Block("metal", kBrass, {0.01f, 0.6f, 0.005f}, {0, 1.07f, 0.125f}, 0.001f);
}

void Phone(Maker& m) {
    // An old desk telephone with its receiver on the cradle and a dial at the front.
    const V3 black(0.05f, 0.05f, 0.055f);
    m.Block("metal", black, {0.2f, 0.06f, 0.17f}, {0, 0.03f, 0}, 0.015f);
    m.Block("metal", black, {0.16f, 0.05f, 0.11f}, {0, 0.075f, -0.01f}, 0.02f, {12.0f, 0, 0});
    const V2 dial[] = {{0, 0}, {0.045f, 0}, {0.045f, 0.008f}, {0, 0.01f}};
    // At 65 degrees the dial faces mostly forward and a little up; 90 would make it upright.
    m.Turned("metal", {0.7f, 0.66f, 0.55f}, dial, {0, 0.07f, 0.06f}, 18, {65.0f, 0, 0});
    m.Block("metal", black, {0.2f, 0.025f, 0.035f}, {0, 0.125f, -0.01f}, 0.01f);
    const V2 cup[] = {{0, 0}, {0.03f, 0}, {0.032f, 0.02f}, {0.02f, 0.035f}, {0, 0.036f}};
    // A turn of 160 degrees either way hangs the cups almost upside down, and the opposite signs
    // make both lean outward from the handset's ends.
    for (float x : {-0.1f, 0.1f}) m.Turned("metal", black, cup, {x, 0.13f, -0.01f}, 12, {0, 0, x > 0 ? -160.0f : 160.0f});
}

void Cot(Maker& m) {
    // A child's bed 0.7 x 1.3 m with barred sides.
    const V3 white(0.7f, 0.68f, 0.62f);
    const V2 post[] = {{0.025f, 0}, {0.025f, 0.85f}, {0.035f, 0.88f}, {0, 0.92f}};
    for (float x : {-0.35f, 0.35f})
        for (float z : {-0.65f, 0.65f}) m.Turned("wood", white, post, {x, 0, z}, 10);
    for (float y : {0.3f, 0.82f}) {
        for (float x : {-0.35f, 0.35f}) m.Block("wood", white, {0.03f, 0.04f, 1.3f}, {x, y, 0}, 0.008f);
        for (float z : {-0.65f, 0.65f}) m.Block("wood", white, {0.7f, 0.04f, 0.03f}, {0, y, z}, 0.008f);
    }
    // The bars are exactly as long as the distance between the centres of the two rails, 0.3 to
    // 0.82, so both ends are buried in wood.
    const V2 bar[] = {{0.01f, 0}, {0.01f, 0.52f}};
    // Eleven bars a side, 0.11 apart, reach z 0.55 at most and stay clear of the posts at 0.65.
    for (int i = -5; i <= 5; ++i)
        for (float x : {-0.35f, 0.35f}) m.Turned("wood", white, bar, {x, 0.3f, static_cast<float>(i) * 0.11f}, 6);
    m.Block("fabric", {0.6f, 0.6f, 0.62f}, {0.64f, 0.1f, 1.24f}, {0, 0.37f, 0}, 0.04f);
}

void Rug(Maker& m) {
    m.Block("fabric", {0.14f, 0.06f, 0.05f}, {1.26f, 0.012f, 0.86f}, {0, 0.006f, 0}, 0.004f);
    // Both layers rest on the floor, but this one is 0.004 thicker. With equal heights the two
    // tops would share a plane and flicker.
    m.Block("fabric", {0.3f, 0.08f, 0.07f}, {1.1f, 0.016f, 0.7f}, {0, 0.008f, 0}, 0.004f);
}

void Boards(Maker& m) {
    // Three planks nailed across a doorway 1.5 m wide, centred on the origin.
    const float tilt[] = {-6.0f, 4.0f, -3.0f};
    const float y[] = {0.5f, 0.0f, -0.5f};
    for (int i = 0; i < 3; ++i) {
        m.Block("wood", {0.36f, 0.27f, 0.17f}, {1.5f, 0.18f, 0.03f}, {0, y[i], 0}, 0.008f, {0, 0, tilt[i]});
        // The nail follows the tilted plank: at x 0.66 and -6 degrees it drops by about 0.069. It
        // spans z 0.013 to 0.023, so its head shows in front of the plank's face at 0.015.
        for (float x : {-0.66f, 0.66f}) m.Block("metal", kIron, {0.02f, 0.02f, 0.01f}, {x, y[i] + x * std::sin(glm::radians(tilt[i])), 0.018f}, 0.003f);
    }
}

// The origin is the middle of the beam and not its underside, so a scene has to place it by its
// centre line.
void Beam(Maker& m) {
    // A roof beam 4 m long, 0.25 m square, cut at its edges.
    m.Block("wood", kDarkWood, {4.0f, 0.25f, 0.25f}, {0, 0, 0}, 0.03f);
}

void Car(Maker& m) {
    // An old saloon 1.8 x 4.2 m.
    const V3 paint(0.1f, 0.13f, 0.2f);
    m.Block("metal", paint, {1.8f, 0.55f, 4.2f}, {0, 0.6f, 0}, 0.12f);
    m.Block("metal", paint, {1.6f, 0.1f, 2.0f}, {0, 0.92f, -0.2f}, 0.04f);
    m.Block("glass", kNightGlass, {1.56f, 0.48f, 1.9f}, {0, 1.16f, -0.25f}, 0.14f);
    m.Block("metal", paint, {1.64f, 0.06f, 2.0f}, {0, 1.42f, -0.25f}, 0.03f);
    const V2 wheel[] = {{0.34f, 0}, {0.34f, 0.24f}};
    const V2 hub[] = {{0.15f, 0}, {0.15f, 0.26f}};
    // The turn of 90 about Z points each profile towards -X, so x is the wheel's +X side and not
    // its centre. Starting at 0.9 and -0.66, the 0.24 wide wheels cover 0.66 to 0.9 on either
    // side.
    for (float x : {-0.66f, 0.9f})
        for (float z : {-1.35f, 1.35f}) {
            m.Turned("metal", {0.04f, 0.04f, 0.04f}, wheel, {x, 0.34f, z}, 18, {0, 0, 90.0f});
            // The hub is 0.02 longer than the wheel and starts 0.01 further out, so it shows on
            // both faces.
            m.Turned("metal", {0.5f, 0.5f, 0.5f}, hub, {x + 0.01f, 0.34f, z}, 12, {0, 0, 90.0f});
        }
    const V2 lamp[] = {{0, 0}, {0.09f, 0}, {0.09f, 0.04f}, {0, 0.05f}};
    // The body's front is at z 2.1, so the lamps are set 0.02 into it and stand 0.03 out.
    for (float x : {-0.6f, 0.6f}) m.Turned("glass", {0.6f, 0.6f, 0.5f}, lamp, {x, 0.7f, 2.08f}, 12, {90.0f, 0, 0});
}

// The names are the keys FindProp compares. The order here sets the order of PropKinds and,
// through TheKit, the part ids, so inserting a kind shifts the ids of those after it.
const Kind kHouse[] = {
    {"door", Door},           {"door_frame", DoorFrame},   {"window", Window},         {"window_frame", WindowFrame},         {"table", Table},
    {"chair", Chair},         {"bed", Bed},                {"wardrobe", Wardrobe},     {"shelves", Shelves},
    {"bookshelf", Bookshelf}, {"crate", Crate},            {"chest", Chest},           {"sofa", Sofa},
    {"stairs", Stairs},       {"candle", Candle},          {"candelabra", Candelabra}, {"ceiling_lamp", CeilingLamp},
    {"standard_lamp", StandardLamp}, {"picture_frame", PictureFrame}, {"vase", Vase}, {"clock", Clock},
    {"phone", Phone},         {"cot", Cot},                {"rug", Rug},               {"boards", Boards},
    {"beam", Beam},           {"car", Car},
};

}  // namespace

// The span only refers to the table, which lasts for the whole run, so a caller may keep it.
std::span<const Kind> HouseKinds() { return kHouse; }

}  // namespace desktop::kit
