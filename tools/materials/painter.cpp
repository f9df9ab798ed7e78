// Each material is painted as height, colour and shine over one tile, u across and v up, both 0..1;
// every pattern repeats a whole number of times per tile so the picture tiles without a seam.
#include "painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

namespace materials {

namespace {

constexpr float kPi = 3.14159265358979f;

// Linear colour, not sRGB: mixing and scaling happen in linear light, and Paint encodes the result
// at the end. Values may pass 1 on the way, since Byte and ToSrgb clamp.
struct Rgb {
    float r, g, b;
};
Rgb operator*(Rgb c, float k) { return {c.r * k, c.g * k, c.b * k}; }
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// What a material is at one point of its tile.
struct Sample {
    float height = 0.5f;  // 0..1
    Rgb colour{0.5f, 0.5f, 0.5f};  // linear
    float shine = 0.1f;   // 0..1
};

// Turns a lattice cell and a seed into a repeatable value from 0 up to but not including 1: the
// low 24 bits over 2^24, which a float holds exactly. The arithmetic is unsigned so that overflow
// wraps. Changing a constant here changes every material.
float Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffffu) / 16777216.0f;
}
// The remainder of a negative number is negative in C++, hence the second step: Wrap(-1, 5) is (-1
// + 5) % 5 = 4.
int Wrap(int i, int n) { return ((i % n) + n) % n; }
float Smooth(float t) { return t * t * (3 - 2 * t); }
float Fract(float x) { return x - std::floor(x); }
float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
// Works in both directions: with a above b it falls instead of rising. SmoothStep(0.12, 0, x) is 1
// at x = 0, 0.5 at 0.06 and 0 from 0.12 on. The recipes use this for lines and spots; a and b must
// differ.
float SmoothStep(float a, float b, float x) { return Smooth(Clamp01((x - a) / (b - a))); }

// Value noise with cu by cv lattice cells across the tile, so it repeats with it.
float Noise(float u, float v, int cu, int cv, uint32_t seed) {
    const float x = u * cu, y = v * cv;
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = Smooth(x - ix), fy = Smooth(y - iy);
    // Only the lattice corners are wrapped, not the position inside the cell, so the right-hand
    // corners of the last cell are those of the first and the tile's edges meet.
    auto at = [&](int i, int j) { return Hash(Wrap(i, cu), Wrap(j, cv), seed); };
    const float a = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * fx;
    const float b = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * fx;
    return a + (b - a) * fy;
}

// Octaves of noise from `cells` across, each twice as fine and half as strong; 0..1.
float Fbm(float u, float v, int cells, int octaves, uint32_t seed) {
    float sum = 0, weight = 0, w = 1;
    // Doubling a whole number of cells keeps every octave repeating with the tile. Dividing by the
    // summed weights (1.75 for three octaves) holds the result within 0..1, and each octave's own
    // seed keeps the layers from lining up.
    for (int o = 0; o < octaves; ++o, w *= 0.5f, cells *= 2) {
        sum += w * Noise(u, v, cells, cells, seed + o * 17);
        weight += w;
    }
    return sum / weight;
}

// Ridges: sharp crests where the noise crosses its middle.
float Ridged(float u, float v, int cells, int octaves, uint32_t seed) {
    float sum = 0, weight = 0, w = 1;
    for (int o = 0; o < octaves; ++o, w *= 0.5f, cells *= 2) {
        // Folds the noise about its middle: 0.5 becomes 1, 0.25 and 0.75 become 0.5, and 0 and 1
        // become 0.
        sum += w * (1.0f - std::fabs(2.0f * Noise(u, v, cells, cells, seed + o * 31) - 1.0f));
        weight += w;
    }
    return sum / weight;
}

// Nearest and second-nearest jittered points of an n x n grid of cells (distances in cells), and
// the nearest one's cell, for stones, pebbles and cracks.
struct Cells {
    float f1 = 9, f2 = 9;
    int id = 0;
};
Cells Voronoi(float u, float v, int n, uint32_t seed, float jitter = 0.8f) {
    const float x = u * n, y = v * n;
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    Cells c;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            // The wrapped cell picks the jitter and the id, while the unwrapped one places the
            // point. A neighbour beyond the tile's edge is therefore the same stone as on the far
            // side, yet at its true distance.
            const int cx = Wrap(ix + i, n), cy = Wrap(iy + j, n);
            // With jitter at 0.8 a point moves at most 0.4 from the middle of its cell, so it
            // stays inside it.
            const float px = ix + i + 0.5f + jitter * (Hash(cx, cy, seed) - 0.5f);
            const float py = iy + j + 0.5f + jitter * (Hash(cx, cy, seed + 1) - 0.5f);
            const float d = std::hypot(px - x, py - y);
            // The old nearest becomes the second nearest before it is replaced; otherwise f2 would
            // miss it.
            if (d < c.f1) {
                c.f2 = c.f1;
                c.f1 = d;
                c.id = cy * n + cx;
            } else if (d < c.f2) {
                c.f2 = d;
            }
        }
    return c;
}

Sample Floorboards(float u, float v) {
    // Ten boards across the two-metre tile, each row cut into lengths of a metre at its own offset.
    const int rows = 10;
    const int row = static_cast<int>(std::floor(v * rows));
    const float across = v * rows - row;
    const int board = Wrap(row, rows);
    // Shifts each row by its own fraction of a metre so that the end joints don't line up. A
    // length cut by the tile's edge is one piece: with a shift of 0.3 it is number 0 at u = 0 and
    // number 2 at u = 0.9, and Wrap(length, 2) gives both the same tone.
    const float along = u * 2 + Hash(board, 0, 3);
    const int length = static_cast<int>(std::floor(along));
    const float inLength = along - length;
    const float tone = 0.75f + 0.45f * Hash(board, Wrap(length, 2), 5);
    // Few cells along the board and hundreds across it stretch the noise into fibres.
    const float grain = Noise(u, v, 6, 240, 7) * 0.6f + Noise(u, v, 24, 600, 8) * 0.4f;
    // A dark spot around each scattered point, shown only on the lengths whose hash passes 0.6,
    // about two in five.
    const float knot = SmoothStep(0.12f, 0.0f, Voronoi(u, v, 7, 9).f1) * (Hash(board, Wrap(length, 2), 11) > 0.6f ? 1.0f : 0.0f);
    Sample s;
    const Rgb oak{0.30f, 0.18f, 0.095f}, dark{0.12f, 0.065f, 0.035f};
    s.colour = Mix(oak * tone, dark, 0.55f * grain * grain + 0.6f * knot);
    // 1 on the wood and 0 in the joints. The limits are fractions of different lengths: 0.035 of a
    // 0.2 m board is 7 mm, and 0.006 of a metre is 6 mm.
    const float gap = std::min({SmoothStep(0.0f, 0.035f, across), SmoothStep(1.0f, 0.965f, across),
                                SmoothStep(0.0f, 0.006f, inLength), SmoothStep(1.0f, 0.994f, inLength)});
    s.colour = Mix(Rgb{0.02f, 0.014f, 0.01f}, s.colour, gap);
    // The sine crowns each board slightly, highest along its middle, and the factor gap drops the
    // joints to zero.
    s.height = gap * (0.8f + 0.12f * grain + 0.08f * std::sin(across * kPi));
    s.shine = 0.25f * gap;
    return s;
}

Sample Plaster(float u, float v) {
    const float blotch = Fbm(u, v, 3, 4, 21);
    const float stain = SmoothStep(0.58f, 0.78f, Fbm(u, v, 2, 3, 23));
    const Cells c = Voronoi(u, v, 6, 25, 0.9f);
    // Cracks follow the cell borders, but a second noise hides them where it is below 0.5, so they
    // break off instead of closing into a net.
    const float crack = SmoothStep(0.035f, 0.0f, c.f2 - c.f1) * SmoothStep(0.5f, 0.7f, Fbm(u, v, 4, 2, 27));
    Sample s;
    const Rgb lime{0.58f, 0.55f, 0.48f}, damp{0.30f, 0.25f, 0.17f};
    s.colour = Mix(lime * (0.8f + 0.35f * blotch), damp, 0.6f * stain);
    s.colour = Mix(s.colour, Rgb{0.1f, 0.09f, 0.08f}, 0.8f * crack);
    s.height = 0.55f + 0.35f * (Fbm(u, v, 24, 4, 29) - 0.5f) - 0.4f * crack;
    s.shine = 0.08f;
    return s;
}

Sample Wallpaper(float u, float v) {
    // Strips half a metre wide; in each a column of pale diamonds on faded stripes.
    const float stripe = Fract(u * 12);
    const float cellU = Fract(u * 4) - 0.5f, cellV = Fract(v * 4) - 0.5f;
    const float diamond = std::fabs(cellU) * 1.6f + std::fabs(cellV);
    // A diamond outline with a dot inside. The outline is full from 0.2 to 0.3 and gone by 0.16
    // and 0.34; the dot is full below 0.06 and gone by 0.09. So 0.25 gives 1, 0.12 gives 0 and
    // 0.05 gives 1.
    const float motif = SmoothStep(0.34f, 0.3f, diamond) * (1.0f - SmoothStep(0.2f, 0.16f, diamond)) +
                        SmoothStep(0.09f, 0.06f, diamond);
    const float fade = Fbm(u, v, 3, 4, 41);
    const float stain = SmoothStep(0.6f, 0.8f, Fbm(u, v, 2, 3, 43));
    const float seam = SmoothStep(0.004f, 0.0f, std::fabs(Fract(u * 2) - 0.5f) - 0.496f + 0.004f);
    Sample s;
    const Rgb ground{0.30f, 0.25f, 0.18f}, band{0.24f, 0.13f, 0.11f}, pale{0.55f, 0.48f, 0.35f};
    s.colour = stripe < 0.18f ? band : ground;
    s.colour = Mix(s.colour, pale, 0.75f * motif);
    s.colour = Mix(s.colour * (0.8f + 0.3f * fade), Rgb{0.16f, 0.12f, 0.07f}, 0.55f * stain);
    s.colour = Mix(s.colour, Rgb{0.08f, 0.06f, 0.05f}, 0.6f * seam);
    s.height = 0.5f + 0.15f * motif + 0.2f * (Noise(u, v, 64, 64, 45) - 0.5f) + 0.3f * seam;
    s.shine = 0.15f + 0.1f * motif;
    return s;
}

Sample Brick(float u, float v) {
    // Twelve courses a metre of four bricks each, every second course set half a brick over.
    const int courses = 12, bricks = 4;
    const int row = static_cast<int>(std::floor(v * courses));
    const float y = v * courses - row;
    const int course = Wrap(row, courses);
    const float x = u * bricks + (course % 2 ? 0.5f : 0.0f);
    const int brick = static_cast<int>(std::floor(x));
    const float fx = x - brick;
    // The 12 mm joint as a fraction of a brick (0.048) and of a course (0.144), which makes edge
    // count in joint widths in both directions. This relies on the tile being one metre.
    const float mortarX = 0.012f * bricks / 1.0f * 1.0f, mortarY = 0.012f * courses;
    const float edge = std::min({fx / mortarX, (1 - fx) / mortarX, y / mortarY, (1 - y) / mortarY});
    const float inBrick = SmoothStep(0.6f, 1.4f, edge);
    // In a shifted course the tile's edge cuts through a brick; wrapping its number gives both
    // halves the same hash.
    const float id = Hash(Wrap(brick, bricks), course, 51);
    Sample s;
    const Rgb red{0.36f, 0.12f, 0.07f}, burnt{0.16f, 0.07f, 0.05f}, mortar{0.36f, 0.34f, 0.30f};
    Rgb b = Mix(red * (0.75f + 0.5f * Hash(Wrap(brick, bricks), course, 53)), burnt, id > 0.8f ? 0.7f : 0.0f);
    b = b * (0.8f + 0.35f * Fbm(u, v, 32, 3, 55));
    s.colour = Mix(mortar * (0.8f + 0.3f * Noise(u, v, 96, 96, 57)), b, inBrick);
    const float chip = SmoothStep(0.7f, 0.85f, Fbm(u, v, 20, 3, 59));
    // Chips bite only near the brick's rim: their factor is full up to one joint width from the
    // edge and gone at three.
    s.height = 0.25f + inBrick * (0.65f + 0.1f * Fbm(u, v, 48, 2, 61) - 0.3f * chip * SmoothStep(3.0f, 1.0f, edge));
    s.shine = 0.06f;
    return s;
}

Sample Stone(float u, float v) {
    const Cells c = Voronoi(u, v, 5, 71, 0.7f);
    const float border = c.f2 - c.f1;
    // Pure joint up to a border value of 0.04 and pure stone from 0.12.
    const float inStone = SmoothStep(0.04f, 0.12f, border);
    const float tone = 0.7f + 0.5f * Hash(c.id, 0, 73);
    const float rough = Fbm(u, v, 16, 4, 75);
    Sample s;
    const Rgb grey{0.33f, 0.32f, 0.30f}, moss{0.12f, 0.14f, 0.07f}, joint{0.09f, 0.085f, 0.08f};
    Rgb st = Mix(grey * tone * (0.8f + 0.4f * rough), moss, 0.5f * SmoothStep(0.62f, 0.8f, Fbm(u, v, 4, 3, 77)));
    s.colour = Mix(joint, st, inStone);
    // The square root makes a stone rise steeply at its rim and flatten towards the middle: a
    // border of 0.1 gives half of the 0.35, and 0.4 or more gives all of it.
    s.height = inStone * (0.55f + 0.35f * std::sqrt(Clamp01(border * 2.5f)) + 0.15f * (rough - 0.5f));
    s.shine = 0.12f;
    return s;
}

Sample Earth(float u, float v) {
    const float clumps = Fbm(u, v, 6, 5, 81);
    const Cells p = Voronoi(u, v, 28, 83, 0.9f);
    // Roughly 45 percent of the scattered points become pebbles; the rest stay plain soil.
    const float pebble = SmoothStep(0.3f, 0.18f, p.f1) * (Hash(p.id, 0, 85) > 0.55f ? 1.0f : 0.0f);
    Sample s;
    const Rgb soil{0.20f, 0.13f, 0.08f}, dry{0.30f, 0.22f, 0.14f}, stone{0.34f, 0.32f, 0.29f};
    s.colour = Mix(Mix(soil, dry, SmoothStep(0.45f, 0.7f, clumps)), stone * (0.7f + 0.5f * Hash(p.id, 1, 87)), pebble);
    s.colour = s.colour * (0.85f + 0.3f * Noise(u, v, 128, 128, 89));
    // The dome term can't go negative where it counts, because pebble is already 0 from f1 = 0.3
    // on.
    s.height = 0.35f + 0.4f * clumps + 0.35f * pebble * (1 - p.f1 * 3);
    s.shine = 0.05f + 0.1f * pebble;
    return s;
}

Sample Grass(float u, float v) {
    // Many cells across and few up the tile draw the noise out into upright blades.
    const float blades = Noise(u, v, 160, 20, 91) * 0.6f + Noise(u, v, 256, 48, 93) * 0.4f;
    const float dry = SmoothStep(0.5f, 0.75f, Fbm(u, v, 4, 4, 95));
    const float bare = SmoothStep(0.7f, 0.85f, Fbm(u, v, 3, 3, 97));
    Sample s;
    const Rgb green{0.09f, 0.16f, 0.05f}, straw{0.26f, 0.23f, 0.10f}, soil{0.15f, 0.10f, 0.06f};
    Rgb g = Mix(green, straw, dry) * (0.45f + 0.9f * blades);
    // On bare ground the soil shows mostly between the blades, where blades is low.
    s.colour = Mix(g, soil, bare * (1 - blades));
    s.height = 0.2f + 0.8f * blades * (1 - 0.6f * bare);
    s.shine = 0.12f;
    return s;
}

Sample CaveRock(float u, float v) {
    const float ridges = Ridged(u, v, 3, 5, 101);
    const float body = Fbm(u, v, 5, 5, 103);
    const float wet = SmoothStep(0.6f, 0.8f, Noise(u, v, 6, 3, 105));
    // Picks about 1.5 percent of the squares in a 512 by 512 grid; wrapping the indices keeps u or
    // v of 1 equal to 0.
    const float fleck = Hash(Wrap(static_cast<int>(std::floor(u * 512)), 512), Wrap(static_cast<int>(std::floor(v * 512)), 512), 107) > 0.985f ? 1.0f : 0.0f;
    Sample s;
    const Rgb rock{0.22f, 0.20f, 0.17f}, pale{0.40f, 0.37f, 0.32f}, mineral{0.55f, 0.52f, 0.42f};
    s.colour = Mix(rock * (0.6f + 0.6f * body), pale, 0.6f * ridges * ridges);
    s.colour = Mix(s.colour * (1.0f - 0.35f * wet), mineral, fleck * 0.8f);
    s.height = 0.6f * ridges + 0.4f * body;
    s.shine = 0.1f + 0.45f * wet;
    return s;
}

Sample Wood(float u, float v) {
    // Rings across the plank (v), drawn out along it (u) and bent by slow noise.
    const float bend = Fbm(u, v, 3, 3, 111);
    // The 18 has to be a whole number so that the rings meet at the tile's edge; the bending noise
    // repeats by itself.
    const float ring = Fract(v * 18 + bend * 4 + 0.3f * Noise(u, v, 8, 4, 113));
    // The dark late wood builds up gradually to 0.9 and then stops at once as the ring starts
    // again at 0, giving each ring one soft and one sharp side.
    const float late = SmoothStep(0.55f, 0.9f, ring);
    const float pores = Noise(u, v, 32, 512, 115);
    Sample s;
    const Rgb early{0.32f, 0.17f, 0.08f}, lateWood{0.15f, 0.07f, 0.03f};
    s.colour = Mix(early, lateWood, 0.7f * late) * (0.85f + 0.25f * pores);
    s.height = 0.5f + 0.2f * late + 0.15f * (pores - 0.5f);
    s.shine = 0.45f;
    return s;
}

Sample Metal(float u, float v) {
    const float brushed = Noise(u, v, 4, 300, 121) * 0.5f + Noise(u, v, 16, 700, 122) * 0.5f;
    const float rust = SmoothStep(0.55f, 0.72f, Fbm(u, v, 4, 5, 123));
    const float pits = Fbm(u, v, 48, 3, 125);
    Sample s;
    const Rgb steel{0.40f, 0.41f, 0.43f}, rusty{0.30f, 0.13f, 0.05f};
    s.colour = Mix(steel * (0.8f + 0.3f * brushed), rusty * (0.7f + 0.6f * pits), rust);
    // Pits deepen only where there is rust, and rust also takes the shine from 0.9 down to 0.05.
    s.height = 0.6f + 0.05f * brushed - 0.3f * rust * pits;
    s.shine = 0.85f * (1 - rust) + 0.05f;
    return s;
}

Sample Fabric(float u, float v) {
    // A plain weave of 80 threads each way: each crossing the warp or the weft lies on top.
    const int threads = 80;
    const float x = u * threads, y = v * threads;
    const int ix = Wrap(static_cast<int>(std::floor(x)), threads), iy = Wrap(static_cast<int>(std::floor(y)), threads);
    const float fx = Fract(x), fy = Fract(y);
    // The thread count is even, so this chequerboard carries on across the tile's edge.
    const bool warpOnTop = (ix + iy) % 2 == 0;
    const float warp = std::sin(fx * kPi), weft = std::sin(fy * kPi);
    // The upper thread is rounded across its width and sinks to 0.6 of its height at the ends of
    // the crossing, where it dives under the next thread.
    const float top = warpOnTop ? warp * (0.6f + 0.4f * std::sin(fy * kPi)) : weft * (0.6f + 0.4f * std::sin(fx * kPi));
    // One hash per thread, so its tone holds along its whole length. The second argument keeps
    // warp 5 and weft 5 from sharing a tone.
    const float thread = Hash(warpOnTop ? ix : iy, warpOnTop ? 0 : 1, 131);
    const float dirt = Fbm(u, v, 3, 4, 133);
    Sample s;
    const Rgb cloth{0.50f, 0.46f, 0.40f}, grime{0.22f, 0.19f, 0.15f};
    s.colour = Mix(cloth * (0.75f + 0.25f * top + 0.15f * thread), grime, 0.6f * SmoothStep(0.5f, 0.8f, dirt));
    s.height = top;
    s.shine = 0.05f;
    return s;
}

Sample Glass(float u, float v) {
    // Old window glass: faint waves in the pane, dust gathered in streaks.
    const float wave = Noise(u, v, 3, 12, 141);
    const float dust = SmoothStep(0.5f, 0.85f, Fbm(u, v, 4, 4, 143));
    Sample s;
    s.colour = Mix(Rgb{0.30f, 0.34f, 0.34f}, Rgb{0.42f, 0.40f, 0.36f}, dust);
    s.height = 0.5f + 0.3f * wave;
    s.shine = 1.0f - 0.7f * dust;
    return s;
}

Sample Flame(float u, float v) {
    // Tongues of fire: white-yellow in the heart, red at the tips, rising and falling once a tile
    // so that it repeats without a seam.
    const float tongues = Noise(u, v, 6, 3, 151) * 0.6f + Noise(u, v, 12, 6, 152) * 0.4f;
    // The cosine is highest at v = 0 and v = 1 and lowest halfway. With tongues at 0.5, heat is
    // 0.825 at the edges, and in the middle 0.1 - 0.175 is clamped to 0.
    const float heat = Clamp01(0.55f + 0.45f * std::cos(2.0f * kPi * v) - 0.35f * tongues);
    Sample s;
    s.colour = Mix(Mix(Rgb{0.5f, 0.06f, 0.01f}, Rgb{1.0f, 0.45f, 0.08f}, SmoothStep(0.2f, 0.6f, heat)), Rgb{1.0f, 0.9f, 0.6f},
                   SmoothStep(0.7f, 1.0f, heat));
    s.height = heat;
    s.shine = 0.0f;
    return s;
}

// tileMetres is the real width of one tile. Several painters build their proportions on it, such
// as the brick joints, so changing it here rescales the pattern. A relief of 0, as for the flame,
// gives flat normals.
struct Recipe {
    std::string_view name;
    float tileMetres;
    float reliefMetres;  // how deep the height's full range is, for the normals
    Sample (*paint)(float, float);
};
// The first entry doubles as the fallback for unknown names, so the order matters at that end.
constexpr Recipe kRecipes[] = {
    {"floorboards", 2.0f, 0.010f, Floorboards}, {"plaster", 2.0f, 0.012f, Plaster}, {"wallpaper", 1.0f, 0.006f, Wallpaper},
    {"brick", 1.0f, 0.015f, Brick},             {"stone", 2.0f, 0.04f, Stone},      {"earth", 2.0f, 0.02f, Earth},
    {"grass", 1.0f, 0.008f, Grass},             {"cave_rock", 3.0f, 0.15f, CaveRock}, {"wood", 1.0f, 0.005f, Wood},
    {"metal", 1.0f, 0.015f, Metal},             {"fabric", 0.5f, 0.0015f, Fabric},  {"glass", 1.0f, 0.002f, Glass},
    {"flame", 0.3f, 0.0f, Flame},
};

// Adding 0.5 rounds to the nearest step: 0.5 becomes 128.
uint8_t Byte(float x) { return static_cast<uint8_t>(std::clamp(x, 0.0f, 1.0f) * 255.0f + 0.5f); }
// The standard sRGB curve, straight near black and a power above it: a linear 0.5 gives about
// 0.735, stored as 188.
float ToSrgb(float linear) {
    linear = Clamp01(linear);
    return linear <= 0.0031308f ? 12.92f * linear : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

// The next smaller size: each pixel the average of four, normals made unit length again.
desktop::MaterialLevel Halve(const desktop::MaterialLevel& big) {
    desktop::MaterialLevel small;
    small.size = std::max(1, big.size / 2);
    const size_t n = static_cast<size_t>(small.size) * small.size * 4;
    small.colour.resize(n);
    small.relief.resize(n);
    for (int j = 0; j < small.size; ++j)
        for (int i = 0; i < small.size; ++i) {
            float c[4] = {}, r[4] = {};
            for (int dj = 0; dj < 2; ++dj)
                for (int di = 0; di < 2; ++di) {
                    // The clamp keeps the second pixel of each pair inside the picture when the
                    // larger level is only one pixel wide.
                    const size_t at = (static_cast<size_t>(std::min(big.size - 1, 2 * j + dj)) * big.size + std::min(big.size - 1, 2 * i + di)) * 4;
                    for (int k = 0; k < 4; ++k) c[k] += big.colour[at + k] * 0.25f, r[k] += big.relief[at + k] * 0.25f;
                }
            float nx = r[0] / 127.5f - 1, ny = r[1] / 127.5f - 1, nz = r[2] / 127.5f - 1;
            // Opposed normals can average to almost nothing; the floor on the length prevents a
            // division by zero.
            const float len = std::max(1e-4f, std::sqrt(nx * nx + ny * ny + nz * nz));
            const size_t at = (static_cast<size_t>(j) * small.size + i) * 4;
            for (int k = 0; k < 4; ++k) small.colour[at + k] = static_cast<uint8_t>(c[k] + 0.5f);
            small.relief[at + 0] = Byte((nx / len + 1) * 0.5f);
            small.relief[at + 1] = Byte((ny / len + 1) * 0.5f);
            small.relief[at + 2] = Byte((nz / len + 1) * 0.5f);
            // The fourth channel is height, not part of the normal, so it is averaged and rounded
            // without being renormalized.
            small.relief[at + 3] = static_cast<uint8_t>(r[3] + 0.5f);
        }
    return small;
}

const Recipe& RecipeOf(std::string_view name) {
    for (const Recipe& r : kRecipes)
        if (r.name == name) return r;
    return kRecipes[0];
}

}  // namespace

// Paints a single point without building a picture: linear colour, then height. The shine is not
// returned.
std::array<float, 4> PaintAt(std::string_view name, float u, float v) {
    const Sample s = RecipeOf(name).paint(u, v);
    return {s.colour.r, s.colour.g, s.colour.b, s.height};
}

desktop::Material Paint(std::string_view name, int size) {
    const Recipe* recipe = &RecipeOf(name);
    desktop::Material m;
    // Takes the recipe's name, not the caller's, so an unknown name gives a material called
    // floorboards. size has to be a power of two for each halving to be exact; the generator
    // checks that before calling.
    m.name = std::string(recipe->name);
    m.tileMetres = recipe->tileMetres;
    // All points are painted before any pixel is encoded, because a normal needs its neighbours'
    // heights, and needs them at full precision instead of in byte steps.
    std::vector<Sample> samples(static_cast<size_t>(size) * size);
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i)
            samples[static_cast<size_t>(j) * size + i] = recipe->paint((i + 0.5f) / size, (j + 0.5f) / size);

    desktop::MaterialLevel top;
    top.size = size;
    top.colour.resize(samples.size() * 4);
    top.relief.resize(samples.size() * 4);
    // Height slopes in metres per metre: the relief's depth over the width of two pixels.
    const float slope = recipe->reliefMetres / (2.0f * recipe->tileMetres / size);
    // Neighbours are looked up around the tile's edge, so the normals are as seamless as the
    // heights.
    auto height = [&](int i, int j) { return samples[static_cast<size_t>(Wrap(j, size)) * size + Wrap(i, size)].height; };
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            const Sample& s = samples[static_cast<size_t>(j) * size + i];
            const size_t at = (static_cast<size_t>(j) * size + i) * 4;
            top.colour[at + 0] = Byte(ToSrgb(s.colour.r));
            top.colour[at + 1] = Byte(ToSrgb(s.colour.g));
            top.colour[at + 2] = Byte(ToSrgb(s.colour.b));
            top.colour[at + 3] = Byte(s.shine);
            const float du = (height(i + 1, j) - height(i - 1, j)) * slope, dv = (height(i, j + 1) - height(i, j - 1)) * slope;
            const float len = std::sqrt(du * du + dv * dv + 1);
            // The normal is (-du, -dv, 1) made unit length and moved from -1..1 to 0..1. A slope
            // of 0.32 along u gives -0.305 and is stored as 89.
            top.relief[at + 0] = Byte((-du / len + 1) * 0.5f);
            top.relief[at + 1] = Byte((-dv / len + 1) * 0.5f);
            top.relief[at + 2] = Byte((1 / len + 1) * 0.5f);
            top.relief[at + 3] = Byte(s.height);
        }
    // The full-size level goes first, and the loop halves the last one until it is a single pixel:
    // 256 gives nine levels.
    m.levels.push_back(std::move(top));
    while (m.levels.back().size > 1) m.levels.push_back(Halve(m.levels.back()));
    return m;
}

}  // namespace materials
