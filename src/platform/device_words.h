// Words that differ with the device the player uses ("CLICK TO PLAY", "PRESS A TO PLAY", "TAP TO
// PLAY"): on a label's object, the desktop shows the ones for the device in use instead of the
// label's own text. Empty ones leave the label's text.
#pragma once
#include <string>

#include "component.h"

namespace engine {

class DeviceWords : public Component {
public:
    std::string keyboard;    // keys and mouse
    std::string controller;  // a game controller
    std::string touch;       // a touch screen

    static void Describe(TypeBuilder<DeviceWords>& t);
};

}  // namespace engine
