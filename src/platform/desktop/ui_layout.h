// Where the interface goes in the window: every active widget in hierarchy order (children over
// their parents), its rectangle scaled from the 1280x720 reference screen to the window, scroll
// views' content shifted by their position and clipped to the view, and which widget a pointer
// lands on. No drawing here, so the rules are tested without a window.
//
// Scaling keeps the proportions: the reference screen is scaled to fit the window and centred;
// a widget that covers the whole reference screen (a backdrop, a fade) covers the whole window.
#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "widgets.h"

namespace engine {
class World;
class GameObject;
}

namespace desktop {

struct Rect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float w() const { return x1 - x0; }
    float h() const { return y1 - y0; }
    bool Contains(float x, float y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    Rect Intersect(const Rect& o) const;
};

struct ScreenMap {
    float width = engine::kReferenceWidth, height = engine::kReferenceHeight;  // window pixels
    float scale = 1, offsetX = 0, offsetY = 0;

    static ScreenMap ForWindow(float width, float height);
    Rect ToWindow(const engine::WidgetRect& r) const;
    glm::vec2 ToReference(float x, float y) const;
    Rect Window() const { return {0, 0, width, height}; }
};

enum class UiKind { Image, ScrollView, Slider, Button, Label };

struct UiItem {
    UiKind kind = UiKind::Image;
    engine::Widget* widget = nullptr;
    engine::GameObject* object = nullptr;
    Rect rect;         // window pixels
    Rect clip;         // drawn and hit only inside
    bool hasPicture = false;  // a button whose object has an image draws no backing of its own
};

// Images with no fill draw nothing and take no pointer.
bool Shows(const UiItem& item);

// An image with a backing that covers the whole window: drawn as one opaque rectangle.
bool IsBackdrop(const UiItem& item, const ScreenMap& map);
// The last backdrop that hides the 3D picture and every widget before it (a menu's, a loading
// screen's): shown whole, unclipped and not cut by its fill; -1 when there is none. The world need
// not be drawn under it.
int HidingBackdrop(const std::vector<UiItem>& items, const ScreenMap& map);

std::vector<UiItem> LayoutWidgets(engine::World& world, const ScreenMap& map);
// The same into a list kept from frame to frame, so that laying out a steady screen allocates
// nothing once the list has grown to it.
void LayoutWidgets(engine::World& world, const ScreenMap& map, std::vector<UiItem>& items);

// The shift of a scroll view's content, in reference pixels: 0 at position 0 (the content as the
// scene lays it out), minus the content's overflow past the view at position 1; content narrower
// than the view never moves. Positions past 0..1 (a held arrow steps on without limit) show the
// end they are past.
float ScrollShift(float viewWidth, float contentLeft, float contentRight, float position);

// What a pointer at (x, y) acts on: the topmost shown widget under it, then the nearest button or
// slider on its object or above it; widgets drawn over a button shield it.
struct PointerTarget {
    const UiItem* item = nullptr;   // topmost widget hit, if any
    engine::Button* button = nullptr;
    engine::Slider* slider = nullptr;
    const UiItem* sliderItem = nullptr;
    engine::ScrollView* scroll = nullptr;  // the scroll view around it, for drags
    const UiItem* scrollItem = nullptr;
};
PointerTarget HitTest(const std::vector<UiItem>& items, float x, float y);

// A slider's value under the pointer: its rectangle's left edge is 0, its right edge 1.
float SliderValueAt(const Rect& r, float x);

}  // namespace desktop

namespace desktop {
// How far a scroll view's content reaches past the view, in reference pixels (0 when it fits).
float ScrollOverflow(const engine::ScrollView& view);
}  // namespace desktop
