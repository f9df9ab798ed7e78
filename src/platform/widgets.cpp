/*
 * Works out where widgets lie on the reference screen, runs button bindings and lists the widgets'
 * fields and operations by name. The three button entry points pass their own binding list to
 * Call, which runs it in order and logs failures. The Describe functions add the shared rectangle
 * fields first, then those of their own type.
 */
#include "widgets.h"

#include <memory>

#include "game_object.h"
#include "log.h"

namespace engine {

// Walks up to the root and adds the offset of each ancestor that has a widget, passing over
// objects without one. A widget at 20,5 in a panel at 100,50 ends up at 120,55. The size stays its
// own: nothing is scaled or clipped to the ancestors.
WidgetRect Widget::ScreenRect() const {
    WidgetRect r{x, y, w, h};
    for (GameObject* o = object().parent(); o; o = o->parent())
        if (auto* p = o->Find<Widget>()) {
            r.x += p->x;
            r.y += p->y;
        }
    return r;
}

void Label::Describe(TypeBuilder<Label>& t) {
    // Widget is not registered itself, so each concrete type has to list the inherited x, y, w and
    // h.
    DescribeRect(t);
    t.field("text", &Label::text)
        .field("fontSize", &Label::fontSize)
        .field("color", &Label::color)
        .field("align", &Label::align)
        .op("SetText", &Label::SetText);
}

void Image::Describe(TypeBuilder<Image>& t) {
    DescribeRect(t);
    t.field("sprite", &Image::sprite)
        .field("material", &Image::material)
        .field("color", &Image::color)
        .field("fill", &Image::fill)
        .field("fillMode", &Image::fillMode)
        .field("holdsScreen", &Image::holdsScreen)
        .op("SetSprite", &Image::SetSprite)
        .op("SetMaterial", &Image::SetMaterial)
        .op("SetFill", &Image::SetFill);
}

void Slider::Describe(TypeBuilder<Slider>& t) {
    DescribeRect(t);
    t.field("value", &Slider::value).op("SetValue", &Slider::SetValue);
}

void Button::Press() { Call(onClick, "click"); }
void Button::PointerDown() { Call(onPointerDown, "pointer down"); }
void Button::PointerUp() { Call(onPointerUp, "pointer up"); }

void Button::Call(const std::vector<Binding>& bindings, const char* what) {
    // A bound call may destroy this button or load a scene over it: work on a copy, keep this
    // component alive and only name the object while it still exists.
    const std::vector<Binding> calls = bindings;
    auto self = shared_from_this();
    // Keeping the component alive does not keep its object, so object() is not used once the calls
    // have begun. This handle is tested anew for each message, since an earlier binding may have
    // removed the object.
    ObjectRef owner(&object());
    for (const Binding& b : calls) {
        std::string error;
        // A failed binding is logged and the ones after it still run.
        if (!b.Call(&error))
            DefaultLog().Error("button " + (owner ? owner->Path() : std::string("(removed)")) + " " + what + ": " +
                               error);
    }
}

void Button::Describe(TypeBuilder<Button>& t) {
    DescribeRect(t);
    t.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("onPointerDown", &Button::onPointerDown)
        .field("onPointerUp", &Button::onPointerUp)
        .field("answersTo", &Button::answersTo)
        .field("forLookAt", &Button::forLookAt)
        .op("Press", &Button::Press)
        .op("PointerDown", &Button::PointerDown)
        .op("PointerUp", &Button::PointerUp);
}

void ScrollView::Describe(TypeBuilder<ScrollView>& t) {
    DescribeRect(t);
    t.field("horizontalPosition", &ScrollView::horizontalPosition)
        .field("content", &ScrollView::content)
        .op("SetHorizontalPosition", &ScrollView::SetHorizontalPosition);
}

ENGINE_COMPONENT(Label)
ENGINE_COMPONENT(Image)
ENGINE_COMPONENT(Slider)
ENGINE_COMPONENT(Button)
ENGINE_COMPONENT(ScrollView)

}  // namespace engine
