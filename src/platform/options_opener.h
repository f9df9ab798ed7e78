// A button's way to the options screen (the menu's settings panel and the pause panel name it):
// the engine draws no options of its own, so opening them is announced, and the window that has
// an options screen listens.
#pragma once
#include "component.h"
#include "reflection.h"
#include "slot_announcement.h"

namespace engine {

enum class OptionsSlot { Window, Count };
using OptionsAnnouncement = SlotAnnouncement<OptionsSlot, static_cast<size_t>(OptionsSlot::Count)>;
OptionsAnnouncement& OptionsAsked();

class OptionsOpener : public Component {
public:
    void Open();
    static void Describe(TypeBuilder<OptionsOpener>& t);
};

}  // namespace engine
