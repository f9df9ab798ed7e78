// The interface painter.
#define GL_GLEXT_PROTOTYPES 1
#include "desktop/ui_draw.h"

#include "desktop/comfort_options.h"
#include "desktop/graphics_quality.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <unordered_set>

#include "game_object.h"
#include "log.h"
#include "physics.h"
#include "settings_store.h"
#include "widgets.h"

namespace desktop {

namespace {

constexpr float kPi = 3.14159265f;

// Each channel is clamped before it is scaled, so tints multiplied past 1 stop at full strength
// and do not spill into the next byte. 0.5 becomes 127.5 and rounds to 128.
ImU32 Colour(const glm::vec3& c, float alpha = 1.0f) {
    auto ch = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(alpha));
}
ImVec2 V(float x, float y) { return ImVec2(x, y); }
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The palette of the house: dark wood, old brass, candle light.
const glm::vec3 kWood(0.13f, 0.1f, 0.09f);
const glm::vec3 kBrass(0.62f, 0.48f, 0.3f);
const glm::vec3 kCandle(0.98f, 0.78f, 0.42f);

// Drawing code runs again and again, so the set remembers each text and logs it the first time
// alone. The key is the full text: a message with a changing number in it would be logged anew
// each time.
void WarnOnce(const std::string& text) {
    static std::unordered_set<std::string> said;
    if (said.insert(text).second) engine::DefaultLog().Error(text);
}

// A convex polygon, textured by where each point falls in `uvRect` (or plain with the white pixel).
void FillPolygon(ImDrawList* dl, const std::vector<ImVec2>& pts, const Rect& uvRect, ImU32 col, bool textured) {
    if (pts.size() < 3) return;
    const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
    const int n = static_cast<int>(pts.size());
    // The reserve must match what is written below exactly. Five points make three triangles, so 9
    // indices and 5 vertices.
    dl->PrimReserve((n - 2) * 3, n);
    // Read after the reserve, which may start a new index range, and before the vertices are
    // written, since each write moves the counter on.
    const ImDrawIdx base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
    for (const ImVec2& p : pts) {
        // The corners of uvRect map to 0 and 1, so a partial fan shows the matching part of the
        // picture and does not squeeze the whole into it. The floor of 1 keeps a thin rectangle
        // from dividing by zero.
        ImVec2 uv = textured ? ImVec2((p.x - uvRect.x0) / std::max(1.0f, uvRect.w()), (p.y - uvRect.y0) / std::max(1.0f, uvRect.h()))
                             : white;
        dl->PrimWriteVtx(p, uv, col);
    }
    // Triangles share point 0: (0,1,2), (0,2,3) and so on. RadialFan puts the rectangle's centre
    // there.
    for (int i = 1; i + 1 < n; ++i) {
        dl->PrimWriteIdx(base);
        dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
        dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
    }
}

// The part of a rectangle a radial fill shows: from the top, clockwise, as a fan.
std::vector<ImVec2> RadialFan(const Rect& r, float fill) {
    std::vector<ImVec2> pts;
    const ImVec2 c((r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f);
    pts.push_back(c);
    // 48 steps for a full turn, so a quarter fill takes 12. At least 2 are used, and a fill of 0
    // gives points in one line, which cover nothing.
    const int steps = std::max(2, static_cast<int>(std::ceil(48 * fill)));
    // The full diagonal reaches past the edges in any direction, so each point is brought inwards.
    // The rectangle must have some size, as this is divided by below; DrawWidgets skips empty
    // ones.
    const float radius = std::hypot(r.w(), r.h());
    for (int i = 0; i <= steps; ++i) {
        // Screen y grows downwards, so -90 degrees is straight up and a growing angle turns
        // clockwise. A fill of 0.25 ends at angle 0, pointing right.
        float a = -kPi / 2 + 2 * kPi * fill * i / steps;
        ImVec2 p(c.x + std::cos(a) * radius, c.y + std::sin(a) * radius);
        // pull the point back onto the rectangle
        float tx = std::cos(a) != 0 ? (std::cos(a) > 0 ? (r.x1 - c.x) : (r.x0 - c.x)) / (std::cos(a) * radius) : 1e9f;
        float ty = std::sin(a) != 0 ? (std::sin(a) > 0 ? (r.y1 - c.y) : (r.y0 - c.y)) / (std::sin(a) * radius) : 1e9f;
        // tx and ty say how far along the ray the side edge and the top or bottom edge lie. The
        // smaller is the edge met first. A ray parallel to an edge gets a huge value so that the
        // other one wins.
        float t = std::min(tx, ty);
        pts.push_back(ImVec2(c.x + (p.x - c.x) * t, c.y + (p.y - c.y) * t));
    }
    return pts;
}

// Words on the object or its children: a backing with words shows the words, not its symbol.
bool HasWords(const engine::GameObject* o) {
    // The object's own label counts whenever it has text, while a child's must also be switched
    // on. Grandchildren are not searched. WordsOf follows the same rules, so keep the two alike.
    if (auto* l = o->Find<engine::Label>(); l && !l->text.empty()) return true;
    for (auto* ch : o->children())
        if (auto* l = ch->Find<engine::Label>(); l && !l->text.empty() && ch->IsOn()) return true;
    return false;
}

// The words on the object, else on a shown child.
const engine::Label* WordsOf(const engine::GameObject* o) {
    if (auto* l = o->Find<engine::Label>(); l && !l->text.empty()) return l;
    for (auto* ch : o->children())
        if (auto* l = ch->Find<engine::Label>(); l && !l->text.empty() && ch->IsOn()) return l;
    return nullptr;
}

// Whether the words on an image sit in its upper half (children are placed from their parent).
bool WordsHigh(const engine::GameObject* o, const engine::Image& image) {
    const engine::Label* l = WordsOf(o);
    if (!l) return true;
    // The object's own label is measured in the same frame as the image, so the image's y is taken
    // off; a child's y already starts from its parent. On an image 100 high, a child label at y 10
    // and 30 high has its middle at 25 and counts as high.
    const float middle = l == o->Find<engine::Label>() ? l->y - image.y + l->h * 0.5f : l->y + l->h * 0.5f;
    return middle < image.h * 0.5f;
}

// A button plate with a symbol and words shows the symbol at its left and the words beside it,
// when both fit; the side of the symbol's square, 0 for the words alone.
float IconBeside(const SpriteLook& look, const Rect& r, float wordsWidth) {
    // Bare symbols and plain rectangles are not button plates; a vignette covers the whole image
    // and a padlock has its own place on the card, so none of them goes beside words.
    if (look.base == SpriteBase::None || look.base == SpriteBase::Solid) return 0;
    if (look.symbol == SpriteSymbol::None || look.symbol == SpriteSymbol::Vignette || look.symbol == SpriteSymbol::Lock) return 0;
    // For a plate 200 by 50 the side is min(28, 64) = 28 and the margin 9, so words up to 200 -
    // 4.5 - 9 - 28 - 5.4 = 153.1 wide still fit. DrawLabel and DrawImage repeat the 0.18 margin to
    // place words and symbol; change all three together.
    const float side = std::min(r.h() * 0.56f, r.w() * 0.32f);
    const float margin = r.h() * 0.18f;
    return margin + side + margin * 0.6f + wordsWidth <= r.w() - margin * 0.5f ? side : 0;
}

// The on-screen controls of a touch screen: the "ControlButtons" group (stick, sprint, strike) and
// the action and door buttons. Until the screen is touched they are not drawn; keys and the
// controller still press them.
bool IsTouchControl(const engine::GameObject* o) {
    // Looks at the object and up to three of its ancestors, so a picture or label inside a control
    // is hidden with it.
    for (int depth = 0; o && depth < 4; o = o->parent(), ++depth)
        if (o->name == "ControlButtons" || o->name == "ActionButton" || o->name == "DoorButton") return true;
    return false;
}

bool ButtonGreyed(const engine::GameObject* o) {
    // The nearest button decides, starting with the object itself; a greyed button further out
    // does not count. Words outside a button are not greyed.
    for (; o; o = o->parent())
        if (auto* b = o->Find<engine::Button>()) return !b->interactable;
    return false;
}

}  // namespace

UiPainter::~UiPainter() {
    for (auto& [s, t] : symbols_) glDeleteTextures(1, &t.id);
    if (letters_) glDeleteTextures(1, &letters_);
}

bool UiPainter::LoadFonts(const std::string& fontDir, std::string& error) {
    ImGuiIO& io = ImGui::GetIO();
    static ImVector<ImWchar> ranges;
    if (ranges.empty()) {
        ImFontGlyphRangesBuilder b;
        b.AddRanges(io.Fonts->GetGlyphRangesDefault());
        for (ImWchar c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x00D7, 0x2715}) b.AddChar(c);
        b.BuildRanges(&ranges);
    }
    const std::string regular = fontDir + "/DejaVuSans.ttf", bold = fontDir + "/DejaVuSans-Bold.ttf";
    // Each file read once: the atlas would keep a copy of the file for every size added from it.
    fontFiles_.clear();
    for (const std::string& file : {regular, bold}) {
        std::ifstream in(file, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        fontFiles_.push_back(std::move(bytes));
    }
    if (fontFiles_[0].empty()) {
        error = "cannot load the font " + regular;
        io.Fonts->AddFontDefault();
        return false;
    }
    ImFontConfig cfg;
    cfg.OversampleH = 2;
    cfg.OversampleV = 1;
    cfg.FontDataOwnedByAtlas = false;
    for (float size : {16.0f, 24.0f, 36.0f, 54.0f, 80.0f}) {
        for (size_t weight = 0; weight < 2; ++weight) {
            std::vector<unsigned char>& file = fontFiles_[weight];
            if (file.empty()) continue;
            ImFont* f = io.Fonts->AddFontFromMemoryTTF(file.data(), static_cast<int>(file.size()), size, &cfg, ranges.Data);
            if (f) (weight ? bold_ : regular_)[size] = f;
        }
    }
    if (regular_.empty()) {
        error = "cannot read the font " + regular;
        io.Fonts->AddFontDefault();
        return false;
    }
    if (bold_.empty()) bold_ = regular_;
    io.FontDefault = regular_.begin()->second;
    return true;
}

void UiPainter::UploadLetters() {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
    if (!letters_) glGenTextures(1, &letters_);
    GLint last = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &last);
    glBindTexture(GL_TEXTURE_2D, letters_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(last));
    atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(letters_)));
    atlas.ClearTexData();  // the letters' shapes and places stay; only the picture goes
    fontFiles_.clear();    // the atlas is built: the files are no longer read
    fontFiles_.shrink_to_fit();
}

ImFont* UiPainter::FontFor(float pixels, bool bold) const {
    const auto& set = bold ? bold_ : regular_;
    if (set.empty()) return ImGui::GetFont();
    // Takes the smallest font that is at least 95% of the wanted size, so a small stretch is
    // preferred to a big shrink: 25 pixels uses the 24 font, but 26 looks for 24.7 and gets 36.
    // Above the largest font, the largest is scaled up.
    auto it = set.lower_bound(pixels * 0.95f);
    return it == set.end() ? std::prev(set.end())->second : it->second;
}

// Drawn and uploaded on first use, then kept until the painter is destroyed. It needs a current
// OpenGL context and leaves the new texture bound.
unsigned UiPainter::SymbolTexture(SpriteSymbol s) {
    auto it = symbols_.find(s);
    if (it != symbols_.end()) return it->second.id;
    Picture p = DrawSymbol(s, 128);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // This filter reads the smaller mipmap levels, so the texture is not complete until
    // glGenerateMipmap has run below.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The picture's top row is uploaded first, so texture coordinate (0, 0) is its top left
    // corner, as DrawImage and FillPolygon use it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    symbols_[s].id = id;
    return id;
}

void UiPainter::ReserveRoom() {
    // The busiest screens draw under 2,000 corners and 5,000 indices a frame.
    for (ImDrawList* dl : {ImGui::GetBackgroundDrawList(), ImGui::GetForegroundDrawList()}) {
        dl->VtxBuffer.reserve(16384);
        dl->IdxBuffer.reserve(32768);
        dl->CmdBuffer.reserve(256);
        dl->_Path.reserve(256);
        dl->_ClipRectStack.reserve(64);
        dl->_TextureIdStack.reserve(64);
    }
    textLines_.reserve(64);
}

// Makes at most one missing texture per call, which spreads the cost of drawing them over several
// calls. It starts at 1 to pass over None, and once all are made a call does nothing.
void UiPainter::WarmNextSymbol() {
    for (int k = 1; k < static_cast<int>(SpriteSymbol::Count); ++k) {
        const auto s = static_cast<SpriteSymbol>(k);
        if (symbols_.count(s)) continue;
        SymbolTexture(s);
        return;
    }
}

void UiPainter::Text(const std::string& text, const Rect& r, float pixels, ImU32 color, const std::string& align, bool bold,
                     bool shadow, bool onTop) {
    if (text.empty() || pixels < 1) return;
    ImDrawList* dl = onTop ? ImGui::GetForegroundDrawList() : ImGui::GetBackgroundDrawList();
    ImFont* font = FontFor(pixels, bold);
    const float scale = pixels / font->FontSize;
    const float wrap = std::max(1.0f, r.w());
    // Lines broken at words to fit the rectangle's width.
    auto& lines = textLines_;
    lines.clear();
    const char* s = text.c_str();
    const char* end = s + text.size();
    while (s < end) {
        const char* nl = std::find(s, end, '\n');
        const char* lineEnd = font->CalcWordWrapPositionA(scale, s, nl, wrap);
        if (lineEnd == s) lineEnd = std::min(nl, s + 1);
        lines.emplace_back(s, lineEnd);
        s = lineEnd;
        while (s < end && *s == ' ') ++s;
        if (s < end && *s == '\n') ++s;
    }
    const float lineH = pixels * 1.15f;
    float y = r.y0 + std::max(0.0f, (r.h() - lineH * lines.size()) * 0.5f);
    const std::string a = Lower(align);
    for (auto [b, e] : lines) {
        float w = font->CalcTextSizeA(pixels, 1e9f, 0, b, e).x;
        float x = a == "center" || a == "centre" ? r.x0 + (r.w() - w) * 0.5f : a == "right" ? r.x1 - w : r.x0;
        if (shadow) {
            const float o = std::max(1.0f, pixels * 0.06f);
            dl->AddText(font, pixels, V(x + o, y + o), IM_COL32(0, 0, 0, 170), b, e);
        }
        dl->AddText(font, pixels, V(x, y), color, b, e);
        y += lineH;
    }
}

namespace {

// A plain rectangle, panel, bar or disc under an image's symbol, in the image's tint.
void DrawBacking(ImDrawList* dl, SpriteBase base, const Rect& r, const glm::vec3& tint, float s) {
    const float round = std::min(r.w(), r.h());
    switch (base) {
        case SpriteBase::Solid: dl->AddRectFilled(V(r.x0, r.y0), V(r.x1, r.y1), Colour(tint)); break;
        case SpriteBase::Panel:
        case SpriteBase::Bar: {
            // A bar's radius is half its short side, which makes round ends. A panel's is capped:
            // at a scale of 1, a panel 400 by 200 gets 18 and not 40, so big panels keep tight
            // corners.
            const float rad = base == SpriteBase::Bar ? round * 0.5f : std::min(round * 0.2f, 18 * s);
            // Three layers in order: the darkened face, a lighter upper half as sheen, and a rim
            // that mixes the tint with brass.
            dl->AddRectFilled(V(r.x0, r.y0), V(r.x1, r.y1), Colour(tint * 0.8f), rad);
            dl->AddRectFilled(V(r.x0, r.y0), V(r.x1, r.y0 + r.h() * 0.5f), Colour(tint, 0.35f), rad,
                              ImDrawFlags_RoundCornersTop);
            dl->AddRect(V(r.x0, r.y0), V(r.x1, r.y1), Colour(tint * 0.45f + kBrass * 0.25f, 0.9f), rad, 0,
                        std::max(1.0f, 2.0f * s));
            break;
        }
        case SpriteBase::Disc: {
            const ImVec2 c((r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f);
            dl->AddCircleFilled(c, round * 0.5f, Colour(tint * 0.85f), 48);
            // The ring is drawn one scaled pixel inside the edge, so that its width of two stays
            // within the disc.
            dl->AddCircle(c, round * 0.5f - s, Colour(tint * 0.45f + kBrass * 0.25f), 48, std::max(1.0f, 2.0f * s));
            break;
        }
        case SpriteBase::None: break;
    }
}

// Where an image's symbol goes: a locked card's padlock in the part of the card its words leave
// free (under a number at the top, over a name at the bottom); other symbols square and centred, inside a backing's margin; a vignette over the whole.
Rect SymbolBox(const SpriteLook& look, const Rect& r, bool lockedCard, bool wordsHigh = true) {
    if (lockedCard) {
        // On a card 200 by 300 the padlock is 60 square and starts 180 down when the words are
        // high, or 42 down when they are low.
        const float side = std::min(r.w(), r.h()) * 0.3f;
        const float top = r.y0 + r.h() * (wordsHigh ? 0.6f : 0.14f);
        return {(r.x0 + r.x1 - side) * 0.5f, top, (r.x0 + r.x1 + side) * 0.5f, top + side};
    }
    if (look.symbol == SpriteSymbol::Vignette) return r;
    const float side = std::min(r.w(), r.h()) * (look.base == SpriteBase::None ? 1.0f : 0.7f);
    return {(r.x0 + r.x1 - side) * 0.5f, (r.y0 + r.y1 - side) * 0.5f, (r.x0 + r.x1 + side) * 0.5f, (r.y0 + r.y1 + side) * 0.5f};
}

// Materials: the shine sweeps a band of light across, with a warm rim; other names are drawn plain.
void DrawMaterial(ImDrawList* dl, const std::string& material, const Rect& r, float seconds, float s) {
    const std::string m = Lower(material);
    // "shine" and "glow" both get the effect, whatever their case and wherever they stand in the
    // name.
    if (m.find("shine") == std::string::npos && m.find("glow") == std::string::npos) {
        WarnOnce("desktop: material \"" + material + "\" is drawn plain (known: names with \"shine\")");
        return;
    }
    // u runs from 0 to 1 every 2.2 seconds and then starts again.
    const float period = 2.2f, u = std::fmod(seconds, period) / period;
    // The middle of the band travels from one height left of the image to one height right of it,
    // because the band leans by half a height each way. DrawImage's clip cuts off what lies
    // outside.
    const float bandX = r.x0 - r.h() + (r.w() + 2 * r.h()) * u, bw = std::max(8.0f, r.w() * 0.18f);
    const ImU32 clear = IM_COL32(255, 240, 200, 0), bright = IM_COL32(255, 240, 200, 120);
    const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
    // Three columns of two points make two quads, each of two triangles: 6 vertices and 12
    // indices. The counts must match the writes below.
    dl->PrimReserve(12, 6);
    const ImDrawIdx b = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
    // Clear, bright, clear: the colours blend between the columns, which gives the band its soft
    // sides.
    const float xs[3] = {bandX - bw, bandX, bandX + bw};
    const ImU32 cs[3] = {clear, bright, clear};
    for (int k = 0; k < 3; ++k) {
        dl->PrimWriteVtx(V(xs[k] + r.h() * 0.5f, r.y0), white, cs[k]);
        dl->PrimWriteVtx(V(xs[k] - r.h() * 0.5f, r.y1), white, cs[k]);
    }
    for (int k = 0; k < 2; ++k) {
        // Each quad starts at an even vertex: i is its top left, i + 1 its bottom left, and i + 2
        // and i + 3 the same on the right.
        const ImDrawIdx i = static_cast<ImDrawIdx>(b + 2 * k);
        for (ImDrawIdx idx : {i, static_cast<ImDrawIdx>(i + 2), static_cast<ImDrawIdx>(i + 1), static_cast<ImDrawIdx>(i + 1),
                              static_cast<ImDrawIdx>(i + 2), static_cast<ImDrawIdx>(i + 3)})
            dl->PrimWriteIdx(idx);
    }
    // The rim's strength swings between 0.2 and 0.9. Its corner radius follows the panel's formula
    // in DrawBacking, so the two edges lie on each other.
    const float glow = 0.55f + 0.35f * std::sin(seconds * 3.0f);
    const float round = std::min(r.w(), r.h());
    dl->AddRect(V(r.x0, r.y0), V(r.x1, r.y1), Colour(kCandle, glow), std::min(round * 0.2f, 18 * s), 0, std::max(2.0f, 3.0f * s));
}

void DrawSlider(ImDrawList* dl, const engine::Slider& sl, const Rect& r, float s) {
    const float cy = (r.y0 + r.y1) * 0.5f, th = std::max(4.0f, r.h() * 0.28f);
    // The value is used as a share of the width: 0.25 on a slider 200 wide puts the knob 50 from
    // the left. It is not clamped here, so it is expected to be between 0 and 1.
    const float x = r.x0 + r.w() * sl.value;
    dl->AddRectFilled(V(r.x0, cy - th * 0.5f), V(r.x1, cy + th * 0.5f), Colour(kWood * 0.6f), th * 0.5f);
    dl->AddRectFilled(V(r.x0, cy - th * 0.5f), V(x, cy + th * 0.5f), Colour(kCandle * 0.85f), th * 0.5f);
    dl->AddRect(V(r.x0, cy - th * 0.5f), V(r.x1, cy + th * 0.5f), Colour(kBrass, 0.8f), th * 0.5f, 0, std::max(1.0f, s));
    const float knob = std::max(6.0f, r.h() * 0.42f);
    dl->AddCircleFilled(V(x, cy), knob, Colour(glm::vec3(0.9f, 0.86f, 0.78f)), 32);
    dl->AddCircle(V(x, cy), knob, Colour(kBrass * 0.7f), 32, std::max(1.0f, 2.0f * s));
}

// A button without a picture of its own is a wooden face with a brass rim; over a picture only its
// state shows: greyed, pressed or under the pointer.
void DrawButton(ImDrawList* dl, const engine::Button& b, const UiItem& item, const PointerLook& pointer, float s) {
    const Rect& r = item.rect;
    const bool greyed = !b.interactable;
    // The pointer's state is matched by the button's address. A greyed button takes neither state,
    // so it does not light up.
    const bool hover = pointer.hover == &b && !greyed, pressed = pointer.pressed == &b && !greyed;
    const float rad = std::min(std::min(r.w(), r.h()) * 0.2f, 14 * s);
    if (!item.hasPicture) {
        // Greyed wins over pressed and pressed over hover: the wood darkens under a press and
        // lightens under the pointer.
        glm::vec3 face = greyed ? glm::vec3(0.16f) : kWood * (pressed ? 0.8f : hover ? 1.6f : 1.2f);
        dl->AddRectFilled(V(r.x0, r.y0), V(r.x1, r.y1), Colour(face, greyed ? 0.7f : 0.92f), rad);
        dl->AddRectFilled(V(r.x0, r.y0), V(r.x1, r.y0 + r.h() * 0.45f), Colour(glm::vec3(1.0f), greyed ? 0.03f : 0.06f), rad,
                          ImDrawFlags_RoundCornersTop);
        dl->AddRect(V(r.x0, r.y0), V(r.x1, r.y1), Colour(greyed ? glm::vec3(0.35f) : kBrass * (hover ? 1.25f : 1.0f)), rad, 0,
                    std::max(1.0f, 2.0f * s));
    } else if (greyed) {
        // Over a picture the state is a see-through layer, so the artwork still shows. With no
        // state nothing is drawn.
        dl->AddRectFilled(V(r.x0, r.y0), V(r.x1, r.y1), IM_COL32(10, 10, 12, 140), rad);
    } else if (pressed) {
        dl->AddRectFilled(V(r.x0, r.y0), V(r.x1, r.y1), IM_COL32(0, 0, 0, 60), rad);
    } else if (hover) {
        dl->AddRectFilled(V(r.x0, r.y0), V(r.x1, r.y1), IM_COL32(255, 235, 200, 28), rad);
    }
}

}  // namespace

void UiPainter::DrawWidgets(const std::vector<UiItem>& items, const ScreenMap& map, float seconds, const PointerLook& pointer,
                            int backdrop) {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const float s = map.scale;
    for (size_t i = static_cast<size_t>(std::max(0, backdrop)); i < items.size(); ++i) {
        const UiItem& item = items[i];
        if (!Shows(item)) continue;
        if (device_ != InputDevice::Touch && IsTouchControl(item.object)) continue;
        const Rect r = item.rect;
        if (r.w() <= 0 || r.h() <= 0) continue;
        dl->PushClipRect(V(item.clip.x0, item.clip.y0), V(item.clip.x1, item.clip.y1), true);
        switch (item.kind) {
            case UiKind::Label: DrawLabel(item, s); break;
            case UiKind::Image: DrawImage(dl, item, map, seconds, static_cast<int>(i) != backdrop); break;
            case UiKind::Slider: DrawSlider(dl, *static_cast<engine::Slider*>(item.widget), r, s); break;
            case UiKind::Button: DrawButton(dl, *static_cast<engine::Button*>(item.widget), item, pointer, s); break;
            case UiKind::ScrollView: break;  // its content is drawn clipped to it
        }
        dl->PopClipRect();
    }
}

float UiPainter::WordsWidth(const engine::Label& l, float s) const {
    // Size and the switch to bold at 34 must match DrawLabel, or the room for a symbol is judged
    // with a different font from the one drawn. The width is that of a single unwrapped line.
    const float px = static_cast<float>(std::max(1, l.fontSize)) * s;
    return FontFor(px, l.fontSize >= 34)->CalcTextSizeA(px, 1e9f, 0, l.text.c_str()).x;
}

void UiPainter::DrawLabel(const UiItem& item, float s) {
    auto* l = static_cast<engine::Label*>(item.widget);
    const float alpha = ButtonGreyed(item.object) ? 0.45f : 1.0f;
    // Beside the symbol of the plate it is written on, when that plate shows one.
    Rect r = item.rect;
    // Looks for an image on the label's own object first, then on its parent, and stops at the
    // first found, even if that one shows no symbol.
    for (const engine::GameObject* o : {item.object, item.object->parent()})
        if (auto* im = o ? o->Find<engine::Image>() : nullptr) {
            // Moves the left edge past the symbol by the same 1.6 margins that IconBeside allows.
            // At 50 high with a symbol of 28 that is 14.4 + 28 = 42.4. Centred words are then
            // centred in what remains.
            if (const float icon = IconBeside(LookOf(im->sprite), r, WordsWidth(*l, s)); icon > 0) r.x0 += r.h() * 0.18f * 1.6f + icon;
            break;
        }
    Text(WordsFor(*l, device_), r, static_cast<float>(std::max(1, l->fontSize)) * s, Colour(l->color, alpha), l->align, l->fontSize >= 34, true);
}

// An image: its backing, its symbol (both filled as a fan when radial), then its material.
glm::vec3 UiPainter::BackingColour(const UiItem& item) {
    const auto* im = static_cast<const engine::Image*>(item.widget);
    const SpriteLook look = LookOf(im->sprite);
    // A backing left white takes the house's colours: dark wood with a brass rim.
    const bool houseColours = im->color == glm::vec3(1.0f) && look.base != SpriteBase::Solid && look.base != SpriteBase::None;
    const glm::vec3 tint = houseColours ? glm::vec3(0.3f, 0.24f, 0.2f) : im->color;
    // A locked card keeps its padlock above its words, on a darker backing, so it reads as locked
    // at a glance.
    const bool lockedCard = look.base != SpriteBase::None && look.symbol == SpriteSymbol::Lock && HasWords(item.object);
    return lockedCard ? tint * 0.6f : tint;
}

void UiPainter::DrawImage(ImDrawList* dl, const UiItem& item, const ScreenMap& map, float seconds, bool backing) {
    auto* im = static_cast<engine::Image*>(item.widget);
    const Rect r = item.rect;
    const float s = map.scale;
    SpriteLook look = LookOf(im->sprite);
    const std::string mode = Lower(im->fillMode);
    const float fill = im->fill;
    Rect shown = r;
    if (mode == "horizontal") shown.x1 = r.x0 + r.w() * fill;
    const bool radial = mode == "radial" && fill < 1.0f;
    dl->PushClipRect(V(shown.x0, shown.y0), V(shown.x1, shown.y1), true);
    const glm::vec3 tint = BackingColour(item);
    if (IsBackdrop(item, map)) look.base = SpriteBase::Solid;
    const bool lockedCard = look.base != SpriteBase::None && look.symbol == SpriteSymbol::Lock && HasWords(item.object);
    const engine::Label* words = WordsOf(item.object);
    const float icon = words ? IconBeside(look, r, WordsWidth(*words, s)) : 0;
    if (look.base != SpriteBase::None && words && look.symbol != SpriteSymbol::Vignette && !lockedCard && icon <= 0)
        look.symbol = SpriteSymbol::None;
    if (radial) FillPolygon(dl, RadialFan(r, fill), r, Colour(tint), false);
    else if (backing) DrawBacking(dl, look.base, r, tint, s);
    if (look.symbol != SpriteSymbol::None) {
        const unsigned tex = SymbolTexture(look.symbol);
        const float margin = r.h() * 0.18f;
        const Rect box = icon > 0 ? Rect{r.x0 + margin, (r.y0 + r.y1 - icon) * 0.5f, r.x0 + margin + icon, (r.y0 + r.y1 + icon) * 0.5f}
                                  : SymbolBox(look, r, lockedCard, WordsHigh(item.object, *im));
        // Coins and stars left white are gold.
        const bool gold = (look.symbol == SpriteSymbol::Coin || look.symbol == SpriteSymbol::Star) && im->color == glm::vec3(1.0f);
        const float alpha = item.object->name == "DamageImage" ? hitTint_ : 1.0f;
        const ImU32 col = gold ? Colour({1.0f, 0.8f, 0.3f}) : look.base == SpriteBase::None ? Colour(tint, alpha) : IM_COL32(245, 238, 225, 255);
        if (radial) {
            dl->PushTextureID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex)));
            FillPolygon(dl, RadialFan(box, fill), box, col, true);
            dl->PopTextureID();
        } else {
            dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex)), V(box.x0, box.y0), V(box.x1, box.y1), V(0, 0),
                         V(1, 1), col);
        }
    }
    if (!im->material.empty()) DrawMaterial(dl, im->material, r, seconds, s);
    dl->PopClipRect();
}

void UiPainter::DrawCaption(const std::string& caption, const ScreenMap& map, float letterPixels) {
    if (caption.empty()) return;
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const float s = map.scale, px = letterPixels * s;
    ImFont* font = FontFor(px, false);
    const float wrap = 980 * s;
    ImVec2 size = font->CalcTextSizeA(px, 1e9f, wrap, caption.c_str());
    // Above the bottom banner strip, which gameplay leaves up.
    const float cx = map.offsetX + 640 * s, bottom = map.offsetY + 600 * s;
    // The lower edge is fixed and the box grows upwards, so a caption of several lines rises and
    // does not cover what is below.
    Rect box{cx - size.x * 0.5f - 18 * s, bottom - size.y - 14 * s, cx + size.x * 0.5f + 18 * s, bottom + 4 * s};
    dl->AddRectFilled(V(box.x0, box.y0), V(box.x1, box.y1), IM_COL32(0, 0, 0, 150), 8 * s);
    // Text is given the full wrap width, not the measured box, so that its lines break at the same
    // width as in the measurement above.
    Text(caption, {cx - wrap * 0.5f, box.y0 + 6 * s, cx + wrap * 0.5f, box.y1 - 6 * s}, px, IM_COL32(240, 232, 215, 255), "center",
         false, true);
}

void UiPainter::DrawPrompt(const std::string& prompt, const ScreenMap& map) {
    if (prompt.empty()) return;
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const float s = map.scale, px = 24 * s;
    ImFont* font = FontFor(px, true);
    const ImVec2 size = font->CalcTextSizeA(px, 1e9f, 0, prompt.c_str());
    // Just under the crosshair, where the eye already is.
    const float cx = map.width * 0.5f, top = map.height * 0.5f + 34 * s;
    // The box is 28 scaled pixels wider than the words, so Text keeps them on one line.
    Rect box{cx - size.x * 0.5f - 14 * s, top, cx + size.x * 0.5f + 14 * s, top + size.y + 12 * s};
    dl->AddRectFilled(V(box.x0, box.y0), V(box.x1, box.y1), IM_COL32(0, 0, 0, 140), 6 * s);
    Text(prompt, box, px, IM_COL32(250, 240, 215, 255), "center", true, true);
}

void UiPainter::DrawEdgeArrow(const glm::vec2& tip, float angle, const glm::vec3& color, const ScreenMap& map) {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const float s = map.scale, length = 34 * s, half = 18 * s;
    // Angle 0 points right and grows clockwise, since y runs down. With the tip at (100, 50) and a
    // scale of 1, the back corners are (66, 68) and (66, 32).
    const glm::vec2 way(std::cos(angle), std::sin(angle)), across(-way.y, way.x);
    const glm::vec2 back = tip - way * length;
    const glm::vec2 a = back + across * half, b = back - across * half;
    auto c = [](float v, float alpha) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * alpha); };
    dl->AddTriangleFilled(V(tip.x, tip.y), V(a.x, a.y), V(b.x, b.y), IM_COL32(c(color.r, 255), c(color.g, 255), c(color.b, 255), 235));
    dl->AddTriangle(V(tip.x, tip.y), V(a.x, a.y), V(b.x, b.y), IM_COL32(0, 0, 0, 160), 2 * s);
}

void UiPainter::DrawNotice(const std::string& notice, const ScreenMap& map) {
    if (notice.empty()) return;
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    const float s = map.scale, px = 24 * s;
    ImFont* font = FontFor(px, false);
    const float wrap = 1100 * s;
    const ImVec2 size = font->CalcTextSizeA(px, 1e9f, wrap, notice.c_str());
    const float cx = map.offsetX + 640 * s, top = map.offsetY + 18 * s;
    Rect box{cx - size.x * 0.5f - 20 * s, top, cx + size.x * 0.5f + 20 * s, top + size.y + 20 * s};
    dl->AddRectFilled(V(box.x0, box.y0), V(box.x1, box.y1), IM_COL32(70, 12, 10, 225), 8 * s);
    dl->AddRect(V(box.x0, box.y0), V(box.x1, box.y1), IM_COL32(230, 170, 120, 255), 8 * s, 0, 2 * s);
    // Drawn with the same font, size and wrap width that were measured, so the lines fit the box,
    // with 10 scaled pixels above and below.
    dl->AddText(font, px, V(cx - size.x * 0.5f, top + 10 * s), IM_COL32(255, 240, 220, 255), notice.c_str(), nullptr, wrap);
}

void UiPainter::DrawCrosshair(const ScreenMap& map) {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const ImVec2 c(map.width * 0.5f, map.height * 0.5f);
    // The radii have lower limits so that the dot can still be seen in a small window.
    dl->AddCircleFilled(c, std::max(2.0f, 3 * map.scale), IM_COL32(255, 245, 225, 150), 16);
    dl->AddCircle(c, std::max(2.5f, 3.5f * map.scale), IM_COL32(0, 0, 0, 120), 16, 1.0f);
}

void UiPainter::DrawTouch(const TouchLook& t, const ScreenMap& map) {
    if (!t.shown) return;
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    // The stick's centre, knob and radius are used as they are, so they must already be in window
    // pixels; the line width and the word below are scaled here.
    dl->AddCircleFilled(V(t.stickCentre.x, t.stickCentre.y), t.stickRadius, IM_COL32(20, 18, 16, 90), 48);
    dl->AddCircle(V(t.stickCentre.x, t.stickCentre.y), t.stickRadius, IM_COL32(200, 170, 120, 150), 48, 2 * map.scale);
    dl->AddCircleFilled(V(t.stickKnob.x, t.stickKnob.y), t.stickRadius * 0.42f, IM_COL32(230, 215, 190, 150), 32);
    Text("look", {map.width * 0.75f - 100, map.height - 60 * map.scale, map.width * 0.75f + 100, map.height - 20 * map.scale},
         18 * map.scale, IM_COL32(230, 215, 190, 90), "center", false, false, true);
}

void UiPainter::DrawBanners(const std::vector<BannerStrip>& banners, const ScreenMap& map) {
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    const float s = map.scale;
    for (const BannerStrip& b : banners) {
        const Rect r = map.ToWindow(b.rect);
        dl->AddRectFilled(V(r.x0, r.y0), V(r.x1, r.y1), IM_COL32(236, 236, 230, 255), 4 * s);
        dl->AddRect(V(r.x0, r.y0), V(r.x1, r.y1), IM_COL32(60, 90, 160, 255), 4 * s, 0, 2 * s);
        dl->AddRectFilled(V(r.x0 + 6 * s, r.y0 + 6 * s), V(r.x0 + 40 * s, r.y0 + 26 * s), IM_COL32(250, 190, 40, 255), 3 * s);
        Text("Ad", {r.x0 + 6 * s, r.y0 + 6 * s, r.x0 + 40 * s, r.y0 + 26 * s}, 15 * s, IM_COL32(20, 20, 20, 255), "center", true, false, true);
        const float px = std::min(28 * s, r.h() * 0.36f);
        Text("Test banner", {r.x0, r.y0 + r.h() * 0.12f, r.x1, r.y0 + r.h() * 0.55f}, px, IM_COL32(30, 40, 70, 255), "center", true, false, true);
        std::string& line = bannerLine_;
        line.assign(b.unit).append("  \xC2\xB7  ").append(b.position);
        Text(line, {r.x0, r.y0 + r.h() * 0.5f, r.x1, r.y1 - r.h() * 0.08f}, px * 0.62f,
             IM_COL32(70, 70, 80, 255), "center", false, false, true);
    }
}

// Returns the close button's rectangle in window pixels, or an empty one when no ad is showing, so
// the caller can tell where a press lands.
Rect UiPainter::DrawAd(const AdView& ad, const ScreenMap& map, float seconds) {
    if (!ad.showing) return {};
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    const float s = map.scale;
    auto R = [&](float x, float y, float w, float h) { return map.ToWindow({x, y, w, h}); };
    // Covers the whole window and not just the layout area, so nothing of the game shows at the
    // sides.
    dl->AddRectFilled(V(0, 0), V(map.width, map.height), IM_COL32(14, 16, 24, 255));
    // The "video": slow bands of colour, so a screenshot shows it is moving.
    const Rect film = R(240, 150, 800, 330);
    const float u = seconds * 0.3f;
    dl->AddRectFilledMultiColor(V(film.x0, film.y0), V(film.x1, film.y1), Colour({0.2f + 0.1f * std::sin(u), 0.3f, 0.6f}),
                                Colour({0.5f, 0.25f + 0.1f * std::cos(u), 0.55f}), Colour({0.15f, 0.5f, 0.45f}),
                                Colour({0.3f, 0.2f, 0.5f + 0.1f * std::sin(u * 1.3f)}));
    dl->AddRect(V(film.x0, film.y0), V(film.x1, film.y1), IM_COL32(255, 255, 255, 60), 0, 0, 2 * s);
    Text("TEST AD", R(240, 60, 800, 70), 56 * s, IM_COL32(250, 250, 250, 255), "center", true, true, true);
    Text(ad.kind + "  \xC2\xB7  " + ad.network + " network", R(240, 255, 800, 50), 34 * s, IM_COL32(255, 255, 255, 235), "center",
         true, true, true);
    Text(ad.unit, R(240, 305, 800, 40), 22 * s, IM_COL32(225, 230, 240, 220), "center", false, true, true);

    std::string status;
    ImU32 statusColour = IM_COL32(230, 230, 235, 255);
    // Rounded up, so 0.2 seconds left still reads as 1 and 0 appears when the time is really over.
    const int left = static_cast<int>(std::ceil(ad.secondsLeft));
    if (ad.rewarded) {
        if (ad.rewardEarned) {
            status = "Reward earned";
            statusColour = IM_COL32(120, 230, 130, 255);
        } else {
            status = "Reward in " + std::to_string(left);
        }
    } else {
        status = left > 0 ? "Ad ends in " + std::to_string(left) : "You can close the ad now";
    }
    Text(status, R(240, 510, 800, 60), 40 * s, statusColour, "center", true, true, true);
    if (ad.rewarded && !ad.rewardEarned)
        Text("Skipping gives no reward", R(240, 570, 800, 40), 22 * s, IM_COL32(200, 200, 210, 200), "center", false, false, true);

    // The cross and the label are placed from this same rectangle, so what is drawn and what is
    // returned stay together if it moves.
    const Rect close = R(1080, 30, 170, 64);
    dl->AddRectFilled(V(close.x0, close.y0), V(close.x1, close.y1), IM_COL32(240, 240, 240, 235), 32 * s);
    const ImVec2 c(close.x0 + 32 * s, (close.y0 + close.y1) * 0.5f);
    const float k = 11 * s;
    dl->AddLine(V(c.x - k, c.y - k), V(c.x + k, c.y + k), IM_COL32(30, 30, 30, 255), 4 * s);
    dl->AddLine(V(c.x + k, c.y - k), V(c.x - k, c.y + k), IM_COL32(30, 30, 30, 255), 4 * s);
    Text(ad.closeLabel, {close.x0 + 56 * s, close.y0, close.x1 - 10 * s, close.y1}, 28 * s, IM_COL32(30, 30, 30, 255), "left", true,
         false, true);
    return close;
}

}  // namespace desktop
