// The player's bindings (control_bindings.h).
#include "desktop/control_bindings.h"

#include <algorithm>
#include <cctype>

#include "log.h"
#include "settings_store.h"

namespace desktop {

namespace {

constexpr std::array<ControlInfo, kKeyControls> kKeys{{
    {"Key.Forward", "FORWARD", "W"},
    {"Key.Back", "BACK", "S"},
    {"Key.Left", "LEFT", "A"},
    {"Key.Right", "RIGHT", "D"},
    {"Key.Sprint", "SPRINT", "Left Shift"},
    {"Key.Action", "ACTION", "E"},
    {"Key.Door", "DOOR", "F"},
    {"Key.Pause", "PAUSE", "Escape"},
}};

constexpr std::array<ControlInfo, kPadControls> kPads{{
    {"Pad.Action", "ACTION", "a"},
    {"Pad.Door", "DOOR", "x"},
    {"Pad.Pause", "PAUSE", "start"},
    {"Pad.Sprint", "SPRINT", "leftstick"},
    {"Pad.Back", "BACK", "b"},
}};

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

template <size_t N> int IndexOf(const std::array<std::string, N>& names, std::string_view name) {
    for (size_t i = 0; i < N; ++i)
        if (SameName(names[i], name)) return static_cast<int>(i);
    return -1;
}

// One set of bindings (the keys or the pad) read from the store into `out`.
template <size_t N, class Ok>
void ReadSet(const engine::SettingsStore& settings, engine::Log& log, const std::array<ControlInfo, N>& info, Ok ok,
             std::array<std::string, N>& stored, std::array<std::string, N>& out, bool logFaults) {
    for (size_t i = 0; i < N; ++i) {
        const std::string raw = settings.GetString(info[i].key, "");
        stored[i] = raw;
        out[i] = info[i].standard;
        if (raw.empty()) continue;
        if (ok(i, raw)) out[i] = raw;
        else if (logFaults)
            log.Error(std::string("options: \"") + info[i].key + "\" is \"" + raw + "\", not a key it can have; the default \"" +
                      info[i].standard + "\" is used");
    }
    for (size_t i = 0; i < N; ++i)
        for (size_t j = i + 1; j < N; ++j)
            if (SameName(out[i], out[j])) {
                if (logFaults)
                    log.Error(std::string("options: \"") + info[i].key + "\" and \"" + info[j].key + "\" are both \"" + out[i] +
                              "\"; the default bindings are used");
                for (size_t k = 0; k < N; ++k) out[k] = info[k].standard;
                return;
            }
}

// Binds control `c` of a set to `name`, swapping with the control that holds it.
template <size_t N>
RebindResult RebindIn(engine::SettingsStore& settings, const std::array<ControlInfo, N>& info, std::array<std::string, N>& names,
                      size_t c, std::string_view name) {
    if (SameName(names[c], name)) return RebindResult::Unchanged;
    const int other = IndexOf(names, name);
    if (other >= 0) {
        names[static_cast<size_t>(other)] = names[c];
        settings.SetString(info[static_cast<size_t>(other)].key, names[c]);
    }
    names[c] = std::string(name);
    settings.SetString(info[c].key, name);
    return other >= 0 ? RebindResult::Swapped : RebindResult::Set;
}

}  // namespace

const ControlInfo& InfoOf(KeyControl c) { return kKeys[static_cast<size_t>(c)]; }
const ControlInfo& InfoOf(PadControl c) { return kPads[static_cast<size_t>(c)]; }

bool ReservedKey(std::string_view name, KeyControl forControl) {
    static constexpr std::string_view kKept[] = {"Return", "Keypad Enter", "Tab", "Up", "Down", "Left", "Right",
                                                 "F9", "F10", "F11", "F12"};
    for (std::string_view k : kKept)
        if (SameName(k, name)) return true;
    return SameName(name, "Escape") && forControl != KeyControl::Pause;
}

bool ReservedButton(std::string_view name) {
    static constexpr std::string_view kKept[] = {"dpup", "dpdown", "dpleft", "dpright"};
    for (std::string_view k : kKept)
        if (SameName(k, name)) return true;
    return false;
}

std::string ShownButtonName(std::string_view name) {
    std::string shown;
    for (std::string_view side : {"left", "right"})
        if (name.size() > side.size() && name.substr(0, side.size()) == side) {
            shown = std::string(side) + " ";
            name.remove_prefix(side.size());
        }
    shown += name;
    for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return shown;
}

ControlBindings::ControlBindings(NameCheck keyKnown, NameCheck buttonKnown)
    : keyKnown_(std::move(keyKnown)), buttonKnown_(std::move(buttonKnown)) {
    for (int i = 0; i < kKeyControls; ++i) keys_[static_cast<size_t>(i)] = kKeys[static_cast<size_t>(i)].standard;
    for (int i = 0; i < kPadControls; ++i) pads_[static_cast<size_t>(i)] = kPads[static_cast<size_t>(i)].standard;
}

void ControlBindings::Refresh(const engine::SettingsStore& settings, engine::Log& log) {
    auto changed = [&](const auto& info, const auto& stored) {
        for (size_t i = 0; i < info.size(); ++i)
            if (settings.GetString(info[i].key, "") != stored[i]) return true;
        return false;
    };
    const bool keysChanged = !read_ || changed(kKeys, storedKeys_);
    const bool padsChanged = !read_ || changed(kPads, storedPads_);
    if (keysChanged)
        ReadSet(settings, log, kKeys,
                [&](size_t i, const std::string& n) { return keyKnown_(n) && !ReservedKey(n, static_cast<KeyControl>(i)); },
                storedKeys_, keys_, true);
    if (padsChanged)
        ReadSet(settings, log, kPads, [&](size_t, const std::string& n) { return buttonKnown_(n) && !ReservedButton(n); },
                storedPads_, pads_, true);
    read_ = true;
}

KeyControl ControlBindings::KeyFor(std::string_view name) const {
    const int i = IndexOf(keys_, name);
    return i < 0 ? KeyControl::Count : static_cast<KeyControl>(i);
}

PadControl ControlBindings::ButtonFor(std::string_view name) const {
    const int i = IndexOf(pads_, name);
    return i < 0 ? PadControl::Count : static_cast<PadControl>(i);
}

RebindResult ControlBindings::Rebind(engine::SettingsStore& settings, KeyControl c, std::string_view name) {
    if (c == KeyControl::Count || !keyKnown_(name) || ReservedKey(name, c)) return RebindResult::Refused;
    // Escape may pause but nothing else: pause never hands it over in a swap.
    const KeyControl holder = KeyFor(name);
    if (holder != KeyControl::Count && ReservedKey(Key(c), holder)) return RebindResult::Refused;
    const RebindResult r = RebindIn(settings, kKeys, keys_, static_cast<size_t>(c), name);
    for (size_t i = 0; i < keys_.size(); ++i) storedKeys_[i] = settings.GetString(kKeys[i].key, "");
    return r;
}

RebindResult ControlBindings::Rebind(engine::SettingsStore& settings, PadControl c, std::string_view name) {
    if (c == PadControl::Count || !buttonKnown_(name) || ReservedButton(name)) return RebindResult::Refused;
    const RebindResult r = RebindIn(settings, kPads, pads_, static_cast<size_t>(c), name);
    for (size_t i = 0; i < pads_.size(); ++i) storedPads_[i] = settings.GetString(kPads[i].key, "");
    return r;
}

}  // namespace desktop
