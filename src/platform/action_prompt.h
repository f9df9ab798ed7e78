// What using a thing does, in the words the prompt by the crosshair shows while the player looks
// at it ("Take the axe"); the desktop puts the button of the device in use before them. Plain
// state on the thing's object, filled by its scene entry.
#pragma once
#include <string>

#include "component.h"

namespace engine {

class ActionPrompt : public Component {
public:
    std::string words;

    static void Describe(TypeBuilder<ActionPrompt>& t);
};

}  // namespace engine
