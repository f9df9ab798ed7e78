// Laying out the widgets and finding what the pointer hits.
#include "desktop/ui_layout.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "desktop/sprites.h"
#include "game_object.h"
#include "world.h"

namespace desktop {

// Turns the active widgets into one flat list of window rectangles, ordered from back to front,
// and finds what a pointer touches in it. LayoutWidgets first measures the content of the scroll
// views and notes a shift and a clip for each content object; a Walker then descends from the
// roots, carrying both down and appending items. HitTest reads that list from its end, so the
// order the Walker leaves decides which widget wins. Scroll shifts are in reference pixels until
// ToWindow scales them, while clips and pointer positions are in window pixels.
Rect Rect::Intersect(const Rect& o) const {
    Rect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    // Rectangles that do not meet become empty, never negative: 0..10 with 20..30 gives x0 = 20
    // and x1 = 10, and x1 is raised to 20. Contains then accepts no point.
    if (r.x1 < r.x0) r.x1 = r.x0;
    if (r.y1 < r.y0) r.y1 = r.y0;
    return r;
}

ScreenMap ScreenMap::ForWindow(float width, float height) {
    ScreenMap m;
    // At least one pixel each way keeps the scale above zero, which ToReference divides by.
    m.width = std::max(1.0f, width);
    m.height = std::max(1.0f, height);
    // The smaller ratio lets the whole reference screen fit. A 1600x720 window has ratios 1.25 and
    // 1, so the scale is 1 and offsetX is (1600 - 1280) / 2 = 160.
    m.scale = std::min(m.width / engine::kReferenceWidth, m.height / engine::kReferenceHeight);
    m.offsetX = (m.width - engine::kReferenceWidth * m.scale) * 0.5f;
    m.offsetY = (m.height - engine::kReferenceHeight * m.scale) * 0.5f;
    return m;
}

Rect ScreenMap::ToWindow(const engine::WidgetRect& r) const {
    // The Walker has already added the scroll shift here: a backdrop 1280 wide moved by -10 ends
    // at 1270, no longer covers the screen and is scaled like any other widget.
    if (r.x <= 0 && r.y <= 0 && r.x + r.w >= engine::kReferenceWidth && r.y + r.h >= engine::kReferenceHeight)
        return Window();
    return {offsetX + r.x * scale, offsetY + r.y * scale, offsetX + (r.x + r.w) * scale, offsetY + (r.y + r.h) * scale};
}

// Undoes the scaled branch of ToWindow, not the full-window one. Points in the side margins fall
// outside the reference screen: with offsetX 160 and scale 1, x = 80 gives -80.
glm::vec2 ScreenMap::ToReference(float x, float y) const { return {(x - offsetX) / scale, (y - offsetY) / scale}; }

bool Shows(const UiItem& item) {
    if (item.kind == UiKind::Image) return static_cast<const engine::Image*>(item.widget)->fill > 0.0f;
    return true;
}

bool IsBackdrop(const UiItem& item, const ScreenMap& map) {
    const Rect& r = item.rect;
    return item.kind == UiKind::Image && r.x0 <= 0 && r.y0 <= 0 && r.x1 >= map.width && r.y1 >= map.height &&
           LookOf(static_cast<const engine::Image*>(item.widget)->sprite).base != SpriteBase::None;
}

int HidingBackdrop(const std::vector<UiItem>& items, const ScreenMap& map) {
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
        const UiItem& item = items[static_cast<size_t>(i)];
        if (!IsBackdrop(item, map)) continue;
        const auto* image = static_cast<const engine::Image*>(item.widget);
        const auto mode = [&](std::string_view m) {
            return std::equal(m.begin(), m.end(), image->fillMode.begin(), image->fillMode.end(),
                              [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
        };
        const bool whole = image->fill >= 1.0f || !(mode("horizontal") || mode("radial"));
        const Rect& c = item.clip;
        if (Shows(item) && whole && c.x0 <= 0 && c.y0 <= 0 && c.x1 >= map.width && c.y1 >= map.height) return i;
    }
    return -1;
}

float ScrollShift(float viewWidth, float contentLeft, float contentRight, float position) {
    const float overflow = std::max(0.0f, (contentRight - contentLeft) - viewWidth);
    // Held at the ends: a held arrow steps the position on without limit, and the cards must not
    // run out of the view.
    return -overflow * std::clamp(position, 0.0f, 1.0f);
}

namespace {

// Image is the fallback, and Shows casts on the strength of it, so a widget class that is not an
// engine::Image needs a kind and a test of its own here.
UiKind KindOf(engine::Widget* w) {
    if (dynamic_cast<engine::Label*>(w)) return UiKind::Label;
    if (dynamic_cast<engine::Button*>(w)) return UiKind::Button;
    if (dynamic_cast<engine::Slider*>(w)) return UiKind::Slider;
    if (dynamic_cast<engine::ScrollView*>(w)) return UiKind::ScrollView;
    return UiKind::Image;
}

// Widens left and right over the active widgets of a subtree, without any scroll shift. Callers
// start with left far above right, so left > right afterwards means no widget was found.
void Extent(engine::GameObject& o, float& left, float& right) {
    if (!o.IsOnInTree()) return;
    for (auto& c : o.components())
        if (auto* w = dynamic_cast<engine::Widget*>(c.get())) {
            engine::WidgetRect r = w->ScreenRect();
            left = std::min(left, r.x);
            right = std::max(right, r.x + r.w);
        }
    for (auto* ch : o.children()) Extent(*ch, left, right);
}

struct Scroll {
    float shift = 0;  // reference pixels
    Rect clip;
};

using Scrolls = std::vector<std::pair<engine::GameObject*, Scroll>>;  // a handful: searched in order

// Keeps references only: the map, the scrolls and the output list must outlive the walk.
class Walker {
public:
    Walker(const ScreenMap& map, const Scrolls& scrolls, std::vector<UiItem>& out)
        : map_(map), scrolls_(scrolls), out_(out) {}

    // Shift and clip are passed by value, so what one branch adds never reaches its siblings.
    // Testing IsOn is enough because the walk starts at roots and stops at the first object that
    // is off.
    void Walk(engine::GameObject& o, float shift, Rect clip) {
        if (o.destroyed() || !o.IsOn()) return;
        for (const auto& [content, scroll] : scrolls_)
            if (content == &o) {
                shift += scroll.shift;
                clip = clip.Intersect(scroll.clip);
            }
        const size_t first = out_.size();
        bool picture = false;
        for (auto& c : o.components())
            if (auto* w = dynamic_cast<engine::Widget*>(c.get())) {
                UiItem item;
                item.kind = KindOf(w);
                item.widget = w;
                item.object = &o;
                engine::WidgetRect r = w->ScreenRect();
                r.x += shift;
                item.rect = map_.ToWindow(r);
                item.clip = clip;
                if (item.kind == UiKind::Image) picture = true;
                out_.push_back(item);
            }
        // Backings first, words last, whatever the order of the components: a stable insertion
        // sort of the object's few items, in place (a library stable sort takes a buffer each time).
        for (size_t i = first + 1; i < out_.size(); ++i)
            for (size_t j = i; j > first && out_[j].kind < out_[j - 1].kind; --j) std::swap(out_[j], out_[j - 1]);
        // Set only after the loop above, since the image may come after the button among the
        // components.
        for (size_t i = first; i < out_.size(); ++i) out_[i].hasPicture = picture;
        for (auto* ch : o.children()) Walk(*ch, shift, clip);
    }

private:
    const ScreenMap& map_;
    const Scrolls& scrolls_;
    std::vector<UiItem>& out_;
};

}  // namespace

std::vector<UiItem> LayoutWidgets(engine::World& world, const ScreenMap& map) {
    std::vector<UiItem> items;
    LayoutWidgets(world, map, items);
    return items;
}

void LayoutWidgets(engine::World& world, const ScreenMap& map, std::vector<UiItem>& items) {
    // Keeps its capacity between calls, but holds raw object pointers, so it is emptied before
    // each use.
    thread_local Scrolls scrolls;
    scrolls.clear();
    for (engine::GameObject* on : world.objectsOn()) {
        engine::GameObject& o = *on;
        if (o.destroyed()) continue;
        auto* sv = o.Find<engine::ScrollView>();
        engine::GameObject* content = sv ? sv->content.get() : nullptr;
        // A view whose content is its own object would shift and clip itself, so it is left out.
        if (!content || content == &o) continue;
        float left = 1e9f, right = -1e9f;
        Extent(*content, left, right);
        if (left > right) continue;
        const engine::WidgetRect view = sv->ScreenRect();
        Scroll s;
        s.shift = ScrollShift(view.w, left, right, sv->horizontalPosition);
        s.clip = map.ToWindow(view);
        // One entry per content object: if two views share it, the later one replaces the earlier,
        // otherwise Walk would add both shifts.
        auto known = std::find_if(scrolls.begin(), scrolls.end(), [&](const auto& e) { return e.first == content; });
        if (known != scrolls.end()) known->second = s;
        else scrolls.emplace_back(content, s);
    }
    items.clear();
    Walker walker(map, scrolls, items);
    // Roots that are on are all in the world's on-list, in the order of the whole list.
    for (engine::GameObject* o : world.objectsOn())
        if (!o->parent()) walker.Walk(*o, 0.0f, map.Window());
}

// The item pointers in the result point into the given list, so they last only until it is changed
// or laid out again.
PointerTarget HitTest(const std::vector<UiItem>& items, float x, float y) {
    PointerTarget t;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!Shows(*it) || !it->rect.Contains(x, y) || !it->clip.Contains(x, y)) continue;
        t.item = &*it;
        break;
    }
    if (!t.item) return t;
    // Up from the hit object: the nearest button or slider takes the press, the nearest scroll view
    // takes drags. Items of one object sit next to each other in the list.
    for (engine::GameObject* o = t.item->object; o; o = o->parent()) {
        // Ancestors' rectangles are not tested, so a label reaching outside its button still
        // presses it. The first button or slider found rules out the other; on an object with
        // both, the slider wins because it sorts first.
        for (const UiItem& it : items) {
            if (it.object != o) continue;
            if (!t.button && !t.slider && it.kind == UiKind::Button) t.button = static_cast<engine::Button*>(it.widget);
            if (!t.button && !t.slider && it.kind == UiKind::Slider) {
                t.slider = static_cast<engine::Slider*>(it.widget);
                t.sliderItem = &it;
            }
            if (!t.scroll && it.kind == UiKind::ScrollView) {
                t.scroll = static_cast<engine::ScrollView*>(it.widget);
                t.scrollItem = &it;
            }
        }
    }
    // A content object that is not a child of its scroll view still scrolls with it.
    if (!t.scroll) {
        // The search climbs from the hit object to see whether it lies inside some view's content.
        // Neither loop stops at a match, so the last matching view in the list is kept.
        for (const UiItem& it : items) {
            if (it.kind != UiKind::ScrollView) continue;
            auto* sv = static_cast<engine::ScrollView*>(it.widget);
            for (engine::GameObject* o = t.item->object; o; o = o->parent())
                if (sv->content.get() == o) {
                    t.scroll = sv;
                    t.scrollItem = &it;
                }
        }
    }
    return t;
}

float SliderValueAt(const Rect& r, float x) {
    // Avoids dividing by a zero width. Otherwise 100..300 with x = 150 gives 0.25, and x = 400 is
    // held at 1.
    if (r.w() <= 0) return 0.0f;
    return std::clamp((x - r.x0) / r.w(), 0.0f, 1.0f);
}

}  // namespace desktop

namespace desktop {
float ScrollOverflow(const engine::ScrollView& view) {
    engine::GameObject* content = view.content.get();
    if (!content) return 0.0f;
    float left = 1e9f, right = -1e9f;
    Extent(*content, left, right);
    if (left > right) return 0.0f;
    // The shift at position 1 is minus the whole overflow, so negating it gives the overflow by
    // the same rule the layout uses.
    return -ScrollShift(view.ScreenRect().w, left, right, 1.0f);
}
}  // namespace desktop
