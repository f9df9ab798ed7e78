// Screen widgets as plain state: rectangles, text, pictures, bars and buttons. The desktop draws
// them and turns clicks into Press/PointerDown/PointerUp; the console presses them the same way.
//
// Rectangles are in pixels of the 1280x720 reference screen, origin top-left, and are relative to
// the rectangle of the nearest ancestor object that has a widget (the screen when none has).
#pragma once
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "component.h"
#include "fraction.h"
#include "reflection.h"

namespace engine {

inline constexpr float kReferenceWidth = 1280.0f;
inline constexpr float kReferenceHeight = 720.0f;

struct WidgetRect {
    float x = 0, y = 0, w = 0, h = 0;
};

// Base of every widget; not a component type of its own.
class Widget : public Component {
public:
    float x = 0, y = 0, w = 100, h = 30;

    // The rectangle on the reference screen, after adding the offsets of ancestor widgets.
    WidgetRect ScreenRect() const;

protected:
    template <class T> static void DescribeRect(TypeBuilder<T>& t) {
        t.field("x", &Widget::x).field("y", &Widget::y).field("w", &Widget::w).field("h", &Widget::h);
    }
};

class Label : public Widget {
public:
    std::string text;
    int fontSize = 24;
    glm::vec3 color{1.0f};
    std::string align = "left";  // "left", "center" or "right"

    void SetText(const std::string& t) { text = t; }

    static void Describe(TypeBuilder<Label>& t);
};

class Image : public Widget {
public:
    std::string sprite;
    std::string material;  // empty: the plain sprite
    glm::vec3 color{1.0f};
    Fraction fill = 1.0f;
    std::string fillMode = "none";  // "none", "horizontal" or "radial"
    // A panel that holds the screen (pause, end of level, a question, a dialog): while it is shown
    // the world takes no actions from the player's controls, and keys and the controller's pad
    // stay inside it.
    bool holdsScreen = false;

    void SetSprite(const std::string& s) { sprite = s; }
    void SetMaterial(const std::string& m) { material = m; }
    void SetFill(float f) { fill = f; }

    static void Describe(TypeBuilder<Image>& t);
};

class Slider : public Widget {
public:
    Fraction value = 0.0f;

    void SetValue(float v) { value = v; }

    static void Describe(TypeBuilder<Slider>& t);
};

class Button : public Widget {
public:
    bool interactable = true;
    std::vector<Binding> onClick;
    // For hold controls (a "run" button held down): called when the pointer goes down and up.
    std::vector<Binding> onPointerDown;
    std::vector<Binding> onPointerUp;
    // The player's control this button answers to, whatever the device: "action" (E, a click while
    // walking, controller A), "door" (F, controller X), "pause" (Esc, Start in play), "resume"
    // (Esc, Start in the pause panel), "back" (Esc, controller B in menus and dialogs); empty: none.
    std::string answersTo;
    // Offered for what the player looks at: wins over another live button answering to the same.
    bool forLookAt = false;

    // These call the bindings unconditionally; whoever presses as a player (the console, the
    // desktop) asks CanBePressed first.
    void Press();
    void PointerDown();
    void PointerUp();
    bool CanBePressed() const { return interactable && isActive(); }

    static void Describe(TypeBuilder<Button>& t);

private:
    void Call(const std::vector<Binding>& bindings, const char* what);
};

class ScrollView : public Widget {
public:
    // 0 shows the left end of the content, 1 the right end; not clamped, so a drag can overshoot.
    float horizontalPosition = 0.0f;
    ObjectRef content;

    void SetHorizontalPosition(float p) { horizontalPosition = p; }

    static void Describe(TypeBuilder<ScrollView>& t);
};

}  // namespace engine
