// Sprite names to looks, and the symbols drawn with signed distances.
#include "desktop/sprites.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/glm.hpp>

#include "game_object.h"
#include "reflection.h"
#include "widgets.h"
#include "world.h"

namespace desktop {

// Turns a sprite's name into a look (a base and a symbol) and draws symbols as square RGBA
// pictures. The first half splits a name into lower-case words, matches them against two ordered
// prefix tables and remembers the answer per thread. The second half describes a symbol as a
// function from a point in the unit square to a signed distance, built from a few primitives
// joined by min and max. DrawSymbol samples that function once per pixel and turns distance into
// alpha; the vignette alone is computed there directly. The halves share only the SpriteSymbol
// values.
std::vector<std::string> NameWords(std::string_view name) {
    std::vector<std::string> words;
    std::string cur;
    auto flush = [&] {
        // A moved-from string holds an unspecified value, so it is cleared before the next word;
        // the empty check keeps runs such as "__" from adding empty words.
        if (!cur.empty()) words.push_back(std::move(cur)), cur.clear();
    };
    for (size_t i = 0; i < name.size(); ++i) {
        // The character tests need a value in the unsigned char range; a negative char, as in
        // UTF-8 text, would be undefined behaviour.
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // Digits and punctuation end a word and are dropped: "level2_up" gives "level" and "up".
        if (!std::isalpha(c)) {
            flush();
            continue;
        }
        // Only a step from lower to upper case splits, so "btnPlay" gives "btn" and "play", while
        // "HUDIcon" stays one word, "hudicon".
        if (std::isupper(c) && i > 0 && std::islower(static_cast<unsigned char>(name[i - 1]))) flush();
        cur += static_cast<char>(std::tolower(c));
    }
    // The last word has no separator after it, so it must be pushed here.
    flush();
    return words;
}

namespace {

// One row of the symbol table. The prefix must be lower case, because the words it is compared
// with are.
struct Word {
    const char* prefix;
    SpriteSymbol symbol;
};

// First match wins, so "unlock" is read before "lock".
const Word kSymbols[] = {
    {"unlock", SpriteSymbol::None}, {"lock", SpriteSymbol::Lock},       {"coin", SpriteSymbol::Coin},
    {"star", SpriteSymbol::Star},   {"rate", SpriteSymbol::Star},       {"heart", SpriteSymbol::Heart},
    {"health", SpriteSymbol::Heart}, {"left", SpriteSymbol::ArrowLeft},  {"prev", SpriteSymbol::ArrowLeft},
    {"right", SpriteSymbol::ArrowRight}, {"next", SpriteSymbol::Next},   {"play", SpriteSymbol::Play},
    {"start", SpriteSymbol::Play},  {"pause", SpriteSymbol::Pause},     {"home", SpriteSymbol::Home},
    {"restart", SpriteSymbol::Restart}, {"retry", SpriteSymbol::Restart},
    {"replay", SpriteSymbol::Restart}, {"close", SpriteSymbol::Close},  {"cross", SpriteSymbol::Close},
    {"exit", SpriteSymbol::Close},  {"back", SpriteSymbol::Back},       {"setting", SpriteSymbol::Gear},
    {"gear", SpriteSymbol::Gear},   {"option", SpriteSymbol::Gear},     {"music", SpriteSymbol::Music},
    {"sound", SpriteSymbol::Speaker}, {"speaker", SpriteSymbol::Speaker}, {"volume", SpriteSymbol::Speaker},
    {"hand", SpriteSymbol::Hand},   {"pick", SpriteSymbol::Hand},       {"action", SpriteSymbol::Hand},
    {"grab", SpriteSymbol::Hand},   {"door", SpriteSymbol::Door},       {"attack", SpriteSymbol::Axe},
    {"axe", SpriteSymbol::Axe},     {"hit", SpriteSymbol::Axe},         {"torch", SpriteSymbol::Torch},
    {"flash", SpriteSymbol::Torch}, {"check", SpriteSymbol::Check},     {"tick", SpriteSymbol::Check},
    {"joystick", SpriteSymbol::Stick}, {"stick", SpriteSymbol::Stick},  {"vignette", SpriteSymbol::Vignette},
    {"ghost", SpriteSymbol::Ghost}, {"girl", SpriteSymbol::Ghost},      {"friend", SpriteSymbol::Person},
    {"player", SpriteSymbol::Person}, {"character", SpriteSymbol::Person}, {"bat", SpriteSymbol::Bat},
    {"video", SpriteSymbol::Film},  {"ad", SpriteSymbol::Film},         {"reward", SpriteSymbol::Film},
    {"shop", SpriteSymbol::Cart},   {"store", SpriteSymbol::Cart},      {"share", SpriteSymbol::Share},
    {"privacy", SpriteSymbol::Shield}, {"policy", SpriteSymbol::Shield}, {"question", SpriteSymbol::Question},
    {"help", SpriteSymbol::Question}, {"marker", SpriteSymbol::Waypoint}, {"waypoint", SpriteSymbol::Waypoint},
};

struct BaseWord {
    const char* prefix;
    SpriteBase base;
};
// Row order decides here too: "progress_bar_frame" meets the "frame" row before "bar" or
// "progress" and becomes a Panel.
const BaseWord kBases[] = {
    {"button", SpriteBase::Panel}, {"btn", SpriteBase::Panel},   {"panel", SpriteBase::Panel},
    {"tile", SpriteBase::Panel},   {"level", SpriteBase::Panel}, {"chapter", SpriteBase::Panel},
    {"mode", SpriteBase::Panel},   {"frame", SpriteBase::Panel}, {"card", SpriteBase::Panel},
    {"bg", SpriteBase::Panel},     {"background", SpriteBase::Panel}, {"window", SpriteBase::Panel},
    {"popup", SpriteBase::Panel},  {"round", SpriteBase::Disc},  {"circle", SpriteBase::Disc},
    {"disc", SpriteBase::Disc},    {"dot", SpriteBase::Disc},    {"knob", SpriteBase::Disc},
    {"bar", SpriteBase::Bar},      {"fill", SpriteBase::Bar},    {"progress", SpriteBase::Bar},
    {"track", SpriteBase::Bar},    {"white", SpriteBase::Solid}, {"black", SpriteBase::Solid},
    {"solid", SpriteBase::Solid},  {"blank", SpriteBase::Solid}, {"square", SpriteBase::Solid},
    {"rect", SpriteBase::Solid},
};

// Searching backwards from position 0 can only match at the start, so the rest of the word is not
// scanned. "coins" matches "coin"; a word shorter than the prefix does not match.
bool StartsWith(const std::string& word, const char* prefix) { return word.rfind(prefix, 0) == 0; }

}  // namespace

namespace {
SpriteLook ReadLook(std::string_view spriteName);

// The is_transparent mark, together with std::equal_to<>, lets the map be searched with a
// string_view, so a hit builds no std::string. Stored keys and looked-up views pass through the
// same hash, which such a lookup requires.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
}  // namespace

// A name is read once: the interface asks for the look of every image in every frame.
SpriteLook LookOf(std::string_view spriteName) {
    // One map per thread needs no lock. Entries are not removed, so it grows with the number of
    // different names a thread asks for.
    thread_local std::unordered_map<std::string, SpriteLook, NameHash, std::equal_to<>> known;
    if (auto it = known.find(spriteName); it != known.end()) return it->second;
    // The key is copied into an owned string, because the view's characters belong to the caller
    // and may be gone by the next lookup.
    return known.emplace(std::string(spriteName), ReadLook(spriteName)).first->second;
}

void WarmLooks(const engine::World& world) {
    const engine::TypeRegistry& types = engine::TypeRegistry::Get();
    for (const auto& object : world.objects())
        for (const auto& component : object->components()) {
            if (auto* image = dynamic_cast<const engine::Image*>(component.get())) LookOf(image->sprite);
            const engine::TypeInfo* type = types.Find(std::type_index(typeid(*component)));
            if (!type) continue;
            for (const engine::FieldInfo& field : type->fields) {
                if (field.kind != engine::Kind::String || field.name.find("prite") == std::string::npos) continue;
                const engine::Value value = field.get(*component);
                if (const auto* name = value.as<std::string>()) LookOf(*name);
            }
        }
}

namespace {
// Rows are the outer loop and words the inner one, so table order beats word order: for
// "play_lock" the "lock" row comes first and the look gets Lock, not Play.
SpriteLook ReadLook(std::string_view spriteName) {
    SpriteLook look;
    const auto words = NameWords(spriteName);
    // Reached for an empty name and for one without letters, such as "012".
    if (words.empty()) return look;  // plain rectangle
    // The flag is separate from look.symbol because the "unlock" row is a match whose symbol is
    // None: "unlock_coin" stops there and shows no coin.
    bool symbolFound = false, baseFound = false;
    for (const Word& w : kSymbols) {
        // The "ad" prefix counts only for words of up to three letters, so "ad" and "ads" match
        // but "address" does not.
        for (const auto& word : words)
            if (StartsWith(word, w.prefix) && !(std::string(w.prefix) == "ad" && word.size() > 3)) {
                look.symbol = w.symbol;
                symbolFound = true;
                break;
            }
        // The inner break leaves only the word loop; this one stops later rows from overwriting
        // the match.
        if (symbolFound) break;
    }
    for (const BaseWord& b : kBases) {
        for (const auto& word : words)
            if (StartsWith(word, b.prefix)) {
                look.base = b.base;
                baseFound = true;
                break;
            }
        if (baseFound) break;
    }
    // Without a base word, a real symbol stands alone and anything else gets a panel. "coin" is a
    // bare Coin, "btn_coin" is a Coin on a Panel, and "unlock" is an empty Panel.
    if (!baseFound) look.base = symbolFound && look.symbol != SpriteSymbol::None ? SpriteBase::None : SpriteBase::Panel;
    return look;
}
}  // namespace

// ---------------------------------------------------------------- drawing

namespace {

using glm::vec2;

// As in the other Sd functions, the result is negative inside, zero on the edge and positive
// outside, measured in fractions of the picture's side. y grows towards later rows.
float SdCircle(vec2 p, vec2 c, float r) { return glm::length(p - c) - r; }
// `half` is the outer half size with the rounding included: the box is shrunk by `round` and the
// distance is then grown by it again.
float SdBox(vec2 p, vec2 c, vec2 half, float round) {
    vec2 d = glm::abs(p - c) - half + vec2(round);
    // The first term is the distance outside the box, the second the depth inside. With half 0.2
    // and no rounding, a point 0.3 to the right of the centre has d = (0.1, -0.2) and gets 0.1;
    // the centre itself gets -0.2.
    return glm::length(glm::max(d, vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f) - round;
}
// A line with round ends, r being half its thickness.
float SdSegment(vec2 p, vec2 a, vec2 b, float r) {
    vec2 pa = p - a, ba = b - a;
    // h is the nearest point's place along the line, 0 at a and 1 at b; clamping it makes the
    // round caps. The lower bound on the divisor turns a segment with a == b into a circle instead
    // of dividing by zero.
    float h = std::clamp(glm::dot(pa, ba) / std::max(1e-6f, glm::dot(ba, ba)), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}
// The corners may come in either turning order but must differ, since an edge of zero length would
// divide by zero.
float SdTriangle(vec2 p, vec2 a, vec2 b, vec2 c) {
    auto edge = [&](vec2 e0, vec2 e1) {
        vec2 e = e1 - e0, w = p - e0;
        // The offset from the nearest point of the edge to p. Its squared length is compared
        // below, so one square root at the end is enough.
        vec2 q = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        return q;
    };
    vec2 q0 = edge(a, b), q1 = edge(b, c), q2 = edge(c, a);
    float d = std::min({glm::dot(q0, q0), glm::dot(q1, q1), glm::dot(q2, q2)});
    // Twice the signed area; its sign tells the turning order. Multiplying each side test by it
    // makes "inside" come out as >= 0 for both orders: corners (0,0), (1,0), (0,1) give 1, and
    // swapping the last two gives -1.
    float s = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    auto side = [&](vec2 e0, vec2 e1) { return ((e1.x - e0.x) * (p.y - e0.y) - (e1.y - e0.y) * (p.x - e0.x)) * s; };
    bool inside = side(a, b) >= 0 && side(b, c) >= 0 && side(c, a) >= 0;
    return inside ? -std::sqrt(d) : std::sqrt(d);
}
// Distance to a closed outline, which may be concave, as the star is. The list must not be empty,
// and neighbouring corners must differ.
float SdPolygon(vec2 p, const std::vector<vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    bool inside = false;
    // j trails i by one and begins at the last corner, so the closing edge is covered too.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        vec2 e = v[j] - v[i], w = p - v[i];
        vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // Counts the edges crossed by a ray from p towards larger x; an odd count means inside.
        // Comparing both ends with the same strict > counts a shared corner once and skips level
        // edges, which would otherwise divide by zero.
        if (((v[i].y > p.y) != (v[j].y > p.y)) && (p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x))
            inside = !inside;
    }
    return inside ? -std::sqrt(d) : std::sqrt(d);
}
// w is half the band's width: r = 0.28 with w = 0.03 fills radii 0.25 to 0.31.
float SdRing(vec2 p, vec2 c, float r, float w) { return std::fabs(glm::length(p - c) - r) - w; }
float Union(float a, float b) { return std::min(a, b); }
// Keeps a where it lies outside b. After Union or Cut the value may no longer be the exact
// distance, but its sign still tells inside from outside.
float Cut(float a, float b) { return std::max(a, -b); }

using Shape = std::function<float(vec2)>;

Shape ShapeOf(SpriteSymbol s) {
    const float pi = 3.14159265f;
    switch (s) {
        case SpriteSymbol::Lock:
            return [](vec2 p) {
                float body = SdBox(p, {0.5f, 0.62f}, {0.26f, 0.2f}, 0.05f);
                float shackle = Cut(SdRing(p, {0.5f, 0.4f}, 0.16f, 0.045f), SdBox(p, {0.5f, 0.62f}, {0.3f, 0.2f}, 0));
                float hole = SdCircle(p, {0.5f, 0.6f}, 0.05f);
                return Cut(Union(body, shackle), hole);
            };
        case SpriteSymbol::Star:
            return [pi](vec2 p) {
                std::vector<vec2> pts;
                for (int i = 0; i < 10; ++i) {
                    float ang = -pi / 2 + i * pi / 5;
                    float r = i % 2 == 0 ? 0.44f : 0.19f;
                    pts.push_back(vec2(0.5f, 0.54f) + r * vec2(std::cos(ang), std::sin(ang)));
                }
                return SdPolygon(p, pts);
            };
        case SpriteSymbol::Coin:
            return [](vec2 p) {
                return Cut(SdCircle(p, {0.5f, 0.5f}, 0.4f), SdRing(p, {0.5f, 0.5f}, 0.28f, 0.03f));
            };
        case SpriteSymbol::Heart:
            return [](vec2 p) {
                float a = SdCircle(p, {0.36f, 0.4f}, 0.17f), b = SdCircle(p, {0.64f, 0.4f}, 0.17f);
                float c = SdTriangle(p, {0.2f, 0.47f}, {0.8f, 0.47f}, {0.5f, 0.82f});
                return Union(Union(a, b), c);
            };
        case SpriteSymbol::ArrowLeft:
            return [](vec2 p) { return SdTriangle(p, {0.28f, 0.5f}, {0.7f, 0.18f}, {0.7f, 0.82f}); };
        case SpriteSymbol::ArrowRight:
        case SpriteSymbol::Play:
            return [](vec2 p) { return SdTriangle(p, {0.74f, 0.5f}, {0.32f, 0.18f}, {0.32f, 0.82f}); };
        case SpriteSymbol::Next:
            return [](vec2 p) {
                return Union(SdTriangle(p, {0.62f, 0.5f}, {0.22f, 0.2f}, {0.22f, 0.8f}),
                             SdBox(p, {0.72f, 0.5f}, {0.06f, 0.3f}, 0.02f));
            };
        case SpriteSymbol::Pause:
            return [](vec2 p) {
                return Union(SdBox(p, {0.36f, 0.5f}, {0.09f, 0.3f}, 0.03f), SdBox(p, {0.64f, 0.5f}, {0.09f, 0.3f}, 0.03f));
            };
        case SpriteSymbol::Home:
            return [](vec2 p) {
                float roof = SdTriangle(p, {0.5f, 0.14f}, {0.12f, 0.5f}, {0.88f, 0.5f});
                float house = SdBox(p, {0.5f, 0.64f}, {0.26f, 0.2f}, 0.01f);
                return Cut(Union(roof, house), SdBox(p, {0.5f, 0.72f}, {0.07f, 0.13f}, 0.01f));
            };
        case SpriteSymbol::Restart:
            return [](vec2 p) {
                float ring = Cut(SdRing(p, {0.5f, 0.52f}, 0.27f, 0.06f), SdBox(p, {0.66f, 0.3f}, {0.16f, 0.14f}, 0));
                return Union(ring, SdTriangle(p, {0.5f, 0.1f}, {0.5f, 0.40f}, {0.72f, 0.25f}));
            };
        case SpriteSymbol::Close:
            return [](vec2 p) {
                return Union(SdSegment(p, {0.25f, 0.25f}, {0.75f, 0.75f}, 0.07f),
                             SdSegment(p, {0.75f, 0.25f}, {0.25f, 0.75f}, 0.07f));
            };
        case SpriteSymbol::Back:
            return [](vec2 p) {
                return Union(SdSegment(p, {0.28f, 0.5f}, {0.76f, 0.5f}, 0.065f),
                             Union(SdSegment(p, {0.28f, 0.5f}, {0.5f, 0.27f}, 0.065f),
                                   SdSegment(p, {0.28f, 0.5f}, {0.5f, 0.73f}, 0.065f)));
            };
        case SpriteSymbol::Gear:
            return [pi](vec2 p) {
                vec2 q = p - vec2(0.5f);
                float a = std::atan2(q.y, q.x);
                float teeth = 0.3f + 0.07f * std::clamp(std::cos(a * 8) * 3.0f, -1.0f, 1.0f);
                (void)pi;
                return Cut(glm::length(q) - teeth, SdCircle(p, {0.5f, 0.5f}, 0.12f));
            };
        case SpriteSymbol::Music:
            return [](vec2 p) {
                float heads = Union(SdCircle(p, {0.32f, 0.72f}, 0.1f), SdCircle(p, {0.7f, 0.64f}, 0.1f));
                float stems = Union(SdBox(p, {0.4f, 0.46f}, {0.03f, 0.26f}, 0), SdBox(p, {0.78f, 0.38f}, {0.03f, 0.26f}, 0));
                float beam = SdSegment(p, {0.4f, 0.22f}, {0.78f, 0.14f}, 0.05f);
                return Union(Union(heads, stems), beam);
            };
        case SpriteSymbol::Speaker:
            return [](vec2 p) {
                float box = SdBox(p, {0.26f, 0.5f}, {0.08f, 0.11f}, 0.01f);
                float cone = SdTriangle(p, {0.24f, 0.5f}, {0.52f, 0.2f}, {0.52f, 0.8f});
                float wave = Cut(SdRing(p, {0.5f, 0.5f}, 0.2f, 0.03f), SdBox(p, {0.4f, 0.5f}, {0.18f, 0.4f}, 0));
                float wave2 = Cut(SdRing(p, {0.5f, 0.5f}, 0.32f, 0.03f), SdBox(p, {0.4f, 0.5f}, {0.22f, 0.4f}, 0));
                return Union(Union(box, cone), Union(wave, wave2));
            };
        case SpriteSymbol::Hand:
            return [](vec2 p) {
                float palm = SdBox(p, {0.5f, 0.64f}, {0.2f, 0.17f}, 0.08f);
                float f = 1e9f;
                const float xs[] = {0.36f, 0.47f, 0.58f, 0.68f};
                const float tops[] = {0.3f, 0.22f, 0.24f, 0.32f};
                for (int i = 0; i < 4; ++i) f = Union(f, SdSegment(p, {xs[i], 0.58f}, {xs[i], tops[i]}, 0.045f));
                float thumb = SdSegment(p, {0.34f, 0.7f}, {0.2f, 0.5f}, 0.05f);
                return Union(Union(palm, f), thumb);
            };
        case SpriteSymbol::Door:
            return [](vec2 p) {
                float frame = Cut(SdBox(p, {0.5f, 0.52f}, {0.24f, 0.36f}, 0.02f), SdBox(p, {0.5f, 0.55f}, {0.18f, 0.31f}, 0));
                float leaf = SdTriangle(p, {0.34f, 0.24f}, {0.62f, 0.32f}, {0.34f, 0.86f});
                float leaf2 = SdTriangle(p, {0.62f, 0.32f}, {0.62f, 0.8f}, {0.34f, 0.86f});
                return Union(frame, Union(leaf, leaf2));
            };
        case SpriteSymbol::Axe:
            return [](vec2 p) {
                float handle = SdSegment(p, {0.28f, 0.84f}, {0.62f, 0.2f}, 0.04f);
                float blade = Cut(SdCircle(p, {0.56f, 0.3f}, 0.22f), SdCircle(p, {0.36f, 0.18f}, 0.22f));
                return Union(handle, Cut(blade, SdSegment(p, {0.5f, 0.5f}, {0.9f, 0.75f}, 0.15f)));
            };
        case SpriteSymbol::Torch:
            return [](vec2 p) {
                // A torch held aslant, its lens to the upper right: the barrel with a ringed tail and
                // a switch, the flared head, and three rays of light leaving the lens.
                const vec2 along = glm::normalize(vec2(1.0f, -0.7f)), across(-along.y, along.x);
                const vec2 d = p - vec2(0.4f, 0.6f);
                const vec2 q(glm::dot(d, along), glm::dot(d, across));  // in the torch's own frame
                float barrel = SdBox(q, {-0.1f, 0}, {0.19f, 0.07f}, 0.035f);
                barrel = Cut(barrel, SdBox(q, {-0.24f, 0}, {0.008f, 0.1f}, 0));  // the tail cap's seam
                const float sw = SdBox(q, {-0.06f, -0.075f}, {0.045f, 0.022f}, 0.01f);
                const std::vector<vec2> flare = {{0.07f, -0.075f}, {0.2f, -0.135f}, {0.2f, 0.135f}, {0.07f, 0.075f}};
                const float head = Cut(SdPolygon(q, flare), SdBox(q, {0.2f, 0}, {0.012f, 0.1f}, 0));  // the lens's rim
                float rays = 1e9f;
                for (float turn : {-0.45f, 0.0f, 0.45f}) {
                    const vec2 r(std::cos(turn), std::sin(turn));
                    rays = Union(rays, SdSegment(q, vec2(0.2f, 0) + r * 0.1f, vec2(0.2f, 0) + r * 0.24f, 0.028f));
                }
                return Union(Union(Cut(barrel, sw - 0.012f), sw), Union(head, rays));
            };
        case SpriteSymbol::Check:
            return [](vec2 p) {
                return Union(SdSegment(p, {0.22f, 0.52f}, {0.42f, 0.72f}, 0.07f), SdSegment(p, {0.42f, 0.72f}, {0.8f, 0.3f}, 0.07f));
            };
        case SpriteSymbol::Stick:
            return [](vec2 p) { return Union(SdRing(p, {0.5f, 0.5f}, 0.42f, 0.03f), SdCircle(p, {0.5f, 0.5f}, 0.18f)); };
        case SpriteSymbol::Ghost:
            return [](vec2 p) {
                float head = SdCircle(p, {0.5f, 0.38f}, 0.24f);
                float body = SdBox(p, {0.5f, 0.6f}, {0.24f, 0.22f}, 0.0f);
                float hem = 1e9f;
                for (int i = 0; i < 3; ++i) hem = Union(hem, SdCircle(p, {0.34f + 0.16f * i, 0.83f}, 0.085f));
                float eyes = Union(SdCircle(p, {0.42f, 0.38f}, 0.045f), SdCircle(p, {0.58f, 0.38f}, 0.045f));
                return Cut(Cut(Union(head, body), hem), eyes);
            };
        case SpriteSymbol::Person:
            return [](vec2 p) {
                return Union(SdCircle(p, {0.5f, 0.3f}, 0.14f),
                             Cut(SdCircle(p, {0.5f, 0.86f}, 0.34f), SdBox(p, {0.5f, 1.05f}, {0.5f, 0.15f}, 0)));
            };
        case SpriteSymbol::Bat:
            return [](vec2 p) {
                float body = SdCircle(p, {0.5f, 0.5f}, 0.1f);
                float wl = Cut(SdTriangle(p, {0.5f, 0.42f}, {0.06f, 0.32f}, {0.3f, 0.66f}), SdCircle(p, {0.22f, 0.7f}, 0.1f));
                float wr = Cut(SdTriangle(p, {0.5f, 0.42f}, {0.94f, 0.32f}, {0.7f, 0.66f}), SdCircle(p, {0.78f, 0.7f}, 0.1f));
                float ears = Union(SdTriangle(p, {0.42f, 0.44f}, {0.46f, 0.3f}, {0.5f, 0.44f}),
                                   SdTriangle(p, {0.5f, 0.44f}, {0.54f, 0.3f}, {0.58f, 0.44f}));
                return Union(Union(body, ears), Union(wl, wr));
            };
        case SpriteSymbol::Film:
            return [](vec2 p) {
                float screen = SdBox(p, {0.44f, 0.5f}, {0.26f, 0.2f}, 0.05f);
                float lens = SdTriangle(p, {0.68f, 0.5f}, {0.88f, 0.34f}, {0.88f, 0.66f});
                return Cut(Union(screen, lens), SdTriangle(p, {0.54f, 0.5f}, {0.38f, 0.4f}, {0.38f, 0.6f}));
            };
        case SpriteSymbol::Cart:
            return [](vec2 p) {
                float basket = SdTriangle(p, {0.22f, 0.3f}, {0.82f, 0.3f}, {0.7f, 0.6f});
                float basket2 = SdTriangle(p, {0.22f, 0.3f}, {0.7f, 0.6f}, {0.32f, 0.6f});
                float wheels = Union(SdCircle(p, {0.36f, 0.76f}, 0.07f), SdCircle(p, {0.66f, 0.76f}, 0.07f));
                return Union(Union(basket, basket2), Union(wheels, SdSegment(p, {0.1f, 0.22f}, {0.22f, 0.3f}, 0.035f)));
            };
        case SpriteSymbol::Share:
            return [](vec2 p) {
                float dots = Union(SdCircle(p, {0.3f, 0.5f}, 0.1f),
                                   Union(SdCircle(p, {0.7f, 0.28f}, 0.1f), SdCircle(p, {0.7f, 0.72f}, 0.1f)));
                return Union(dots, Union(SdSegment(p, {0.3f, 0.5f}, {0.7f, 0.28f}, 0.03f),
                                         SdSegment(p, {0.3f, 0.5f}, {0.7f, 0.72f}, 0.03f)));
            };
        case SpriteSymbol::Shield:
            return [](vec2 p) {
                float top = SdBox(p, {0.5f, 0.38f}, {0.28f, 0.2f}, 0.04f);
                float tip = SdTriangle(p, {0.22f, 0.5f}, {0.78f, 0.5f}, {0.5f, 0.88f});
                return Union(top, tip);
            };
        case SpriteSymbol::Question:
            return [](vec2 p) {
                float hook = Cut(SdRing(p, {0.5f, 0.36f}, 0.17f, 0.06f), SdBox(p, {0.34f, 0.5f}, {0.16f, 0.12f}, 0));
                return Union(Union(hook, SdSegment(p, {0.5f, 0.53f}, {0.5f, 0.62f}, 0.06f)), SdCircle(p, {0.5f, 0.8f}, 0.065f));
            };
        case SpriteSymbol::Waypoint:
            // A ring over the place with a point beneath it, so it reads as "there", not as a button.
            return [](vec2 p) {
                float ring = SdRing(p, {0.5f, 0.38f}, 0.25f, 0.055f);
                float point = SdTriangle(p, {0.36f, 0.68f}, {0.64f, 0.68f}, {0.5f, 0.92f});
                return Union(Union(ring, point), SdCircle(p, {0.5f, 0.38f}, 0.07f));
            };
        case SpriteSymbol::Vignette:  // drawn as a soft edge, below
        case SpriteSymbol::None:
        case SpriteSymbol::Count:
            break;
    }
    return [](vec2) { return 1.0f; };
}

}  // namespace

// The size is clamped to 1..1024, so the picture may differ from what was asked; its own width and
// height hold the real size.
Picture DrawSymbol(SpriteSymbol symbol, int size) {
    Picture pic;
    size = std::clamp(size, 1, 1024);
    pic.width = pic.height = size;
    // Widening the first factor makes the whole product size_t arithmetic.
    pic.rgba.assign(static_cast<size_t>(size) * size * 4, 0);
    const Shape shape = ShapeOf(symbol);
    const bool soft = symbol == SpriteSymbol::Vignette;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples the pixel's centre, so the picture is not shifted by half a pixel.
            vec2 p((x + 0.5f) / size, (y + 0.5f) / size);
            float d = shape(p);
            float a = 0;
            if (soft) {  // dark towards the edges, clear in the middle
                // 0.7071 is half the unit square's diagonal, so r runs from 0 in the middle to 1
                // in the corners.
                float r = glm::length(p - vec2(0.5f)) / 0.7071f;
                float u = std::clamp((r - 0.45f) / 0.55f, 0.0f, 1.0f);
                // Smoothstep, which has no visible start or end. Clear up to r = 0.45; at the
                // middle of a side r is 0.707, u about 0.47 and a about 0.45.
                a = u * u * (3 - 2 * u);
            } else {
                // d * size is the distance in pixels, so alpha ramps over one pixel around the
                // edge. On the edge a is 0.5; at size 64 a point 1/256 outside gets 0.5 - 0.25 =
                // 0.25, stored as 64.
                a = std::clamp(0.5f - d * size, 0.0f, 1.0f);
            }
            uint8_t* px = &pic.rgba[(static_cast<size_t>(y) * size + x) * 4];
            // Colour is white in every pixel, clear ones included, so the shape lives in alpha
            // alone and blending between neighbouring pixels brings in no dark fringe.
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    return pic;
}

}  // namespace desktop
