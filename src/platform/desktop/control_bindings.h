// Which key and which controller button does what: the player's bindings, kept in the settings
// store as the key's or the button's name ("Key.Action" = "E", "Pad.Action" = "a"), read back with
// a fallback to the default for a name that is not a key, and changed one at a time so that no
// two controls share a key (the control that had it takes the old one). No device code: the
// names are checked through the function the window hands over (SDL's own names there).
#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace engine {
class SettingsStore;
class Log;
}  // namespace engine

namespace desktop {

enum class KeyControl { Forward, Back, Left, Right, Sprint, Action, Door, Pause, Count };
enum class PadControl { Action, Door, Pause, Sprint, Back, Count };

inline constexpr int kKeyControls = static_cast<int>(KeyControl::Count);
inline constexpr int kPadControls = static_cast<int>(PadControl::Count);

struct ControlInfo {
    const char* key;       // in the settings store
    const char* label;     // shown in the options
    const char* standard;  // the default name
};
const ControlInfo& InfoOf(KeyControl c);
const ControlInfo& InfoOf(PadControl c);

// Keys and buttons the menus keep for themselves (Enter, Tab, the arrows, F9 to F12, the pad's
// cross): never bound. Escape only to pause, so a screen can always be left.
bool ReservedKey(std::string_view name, KeyControl forControl);
bool ReservedButton(std::string_view name);

// A button's name as the screen shows it: "a" is "A", "leftstick" is "LEFT STICK".
std::string ShownButtonName(std::string_view name);

// What a rebinding did.
enum class RebindResult { Unchanged, Set, Swapped, Refused };

class ControlBindings {
public:
    // True when the name is one the devices know (a key's name, or a button's).
    using NameCheck = std::function<bool(std::string_view)>;

    ControlBindings(NameCheck keyKnown, NameCheck buttonKnown);

    // Reads every binding from the store: absent is the default; a stored name that is not a
    // known key, is reserved or repeats another control's gets the default and one log line (once
    // per stored value, however often it is read). Cheap when nothing changed.
    void Refresh(const engine::SettingsStore& settings, engine::Log& log);

    const std::string& Key(KeyControl c) const { return keys_[static_cast<size_t>(c)]; }
    const std::string& Button(PadControl c) const { return pads_[static_cast<size_t>(c)]; }

    // The control a key or a button is bound to; Count when none.
    KeyControl KeyFor(std::string_view name) const;
    PadControl ButtonFor(std::string_view name) const;

    // Binds and stores; a name another control holds is swapped (that control takes this one's
    // old name), a reserved or unknown name is refused and nothing changes.
    RebindResult Rebind(engine::SettingsStore& settings, KeyControl c, std::string_view name);
    RebindResult Rebind(engine::SettingsStore& settings, PadControl c, std::string_view name);

private:
    NameCheck keyKnown_, buttonKnown_;
    std::array<std::string, kKeyControls> keys_;
    std::array<std::string, kPadControls> pads_;
    std::array<std::string, kKeyControls> storedKeys_;  // as last read, so a bad value logs once
    std::array<std::string, kPadControls> storedPads_;
    bool read_ = false;
};

}  // namespace desktop
