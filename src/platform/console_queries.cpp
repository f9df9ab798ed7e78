// The rows of the console's query table: each reads one value of the world, a field or a widget.
#include "console_queries.h"

#include "audio_source.h"
#include "console.h"
#include "settings_store.h"
#include "value.h"
#include "widgets.h"
#include "world.h"

namespace engine {

namespace {

// The one spelling of a yes or no in query output, shared by the widget, audio, switch and prefs
// rows.
std::string Flag(bool on) { return on ? "true" : "false"; }

// A query that reads one widget or component of the object at its address; the word picks what
// of it is read where one type serves several words.
template <class T, std::string (*Read)(T&, const std::string& word)>
bool ReadComponent(Console& c, const std::vector<std::string>& w, const std::string&, std::string& value,
                   std::string& error) {
    // On a null result `value` is left as it was and the row fails; the reason the caller prints
    // is the one the resolver put in `error`.
    T* x = c.ResolveComponent<T>(w[1], error);
    if (!x) return false;
    // Read gets w[0], the query word itself, so one reader can serve several rows: "fill",
    // "sprite" and "material" all arrive in ImageState.
    value = Read(*x, w[0]);
    return true;
}

std::string LabelText(Label& l, const std::string&) { return l.text; }
// The last return stands for "material" without testing for it, so a new Image word in the table
// needs its own branch here or it prints the material. An empty material prints "none", while an
// empty sprite prints an empty value.
std::string ImageState(Image& im, const std::string& word) {
    if (word == "fill") return FormatNumber(im.fill);
    if (word == "sprite") return im.sprite;
    return im.material.empty() ? "none" : im.material;
}
std::string Interactable(Button& b, const std::string&) { return Flag(b.interactable); }
std::string SliderValue(Slider& s, const std::string&) { return FormatNumber(s.value); }
std::string ScrollPosition(ScrollView& s, const std::string&) { return FormatNumber(s.horizontalPosition); }
// As with ImageState, a word other than "playing" and "volume" reads the pitch.
std::string AudioState(AudioSource& a, const std::string& word) {
    if (word == "playing") return Flag(a.IsPlaying());
    return FormatNumber(word == "volume" ? a.volume.get() : a.pitch);
}

bool ReadField(Console& c, const std::vector<std::string>& w, const std::string&, std::string& value,
               std::string& error) {
    auto v = c.Resolve(w[1], error);
    if (!v) return false;
    value = FormatValue(*v);
    return true;
}

bool ReadScene(Console& c, const std::vector<std::string>&, const std::string&, std::string& value, std::string&) {
    value = c.world().sceneName();
    return true;
}

bool ReadTimeScale(Console& c, const std::vector<std::string>&, const std::string&, std::string& value, std::string&) {
    value = FormatNumber(c.world().timeScale);
    return true;
}

// "active": the object's own switch; "shown": on with all its parents.
bool ReadSwitch(Console& c, const std::vector<std::string>& w, const std::string&, std::string& value,
                std::string& error) {
    GameObject* o = c.ResolveObject(w[1], error);
    if (!o) return false;
    // A lamp that is on under a parent that is off gives "active" true and "shown" false.
    value = Flag(w[0] == "active" ? o->IsOn() : o->IsOnInTree());
    return true;
}

// "prefs has KEY", "prefs get KEY": the key is the rest of the line, spaces and all.
bool ReadPrefs(Console& c, const std::vector<std::string>& w, const std::string& line, std::string& value,
               std::string& error) {
    // w[1] can be read because FindQuery lets "prefs" through only with "get" or "has" behind it.
    // The row does not take an address, so a missing key has to be caught here.
    if (w.size() < 3) {
        error = "prefs " + w[1] + " needs a key";
        return false;
    }
    auto& s = c.world().settings();
    // w[2] would hold only the first word of a key with spaces, so the key is cut from the whole
    // line.
    const std::string key = RestAfterWords(line, 2);
    if (w[1] == "has") {
        value = Flag(s.HasKey(key));
        return true;
    }
    // The type is asked first because each getter reads one type. A missing key is an answer,
    // "absent", and not an error; "prefs has" tells it from a stored string that reads the same.
    auto t = s.TypeOf(key);
    if (!t) value = "absent";
    else if (*t == SettingsStore::Type::Int) value = std::to_string(s.GetInt(key, 0));
    else if (*t == SettingsStore::Type::Float) value = FormatNumber(s.GetFloat(key, 0));
    else value = s.GetString(key, "");
    return true;
}

constexpr QueryWord kQueries[] = {
    {"get", true, ReadField},
    {"scene", false, ReadScene},
    {"timescale", false, ReadTimeScale},
    {"active", true, ReadSwitch},
    {"shown", true, ReadSwitch},
    {"text", true, ReadComponent<Label, LabelText>},
    {"fill", true, ReadComponent<Image, ImageState>},
    {"sprite", true, ReadComponent<Image, ImageState>},
    {"material", true, ReadComponent<Image, ImageState>},
    {"interactable", true, ReadComponent<Button, Interactable>},
    {"value", true, ReadComponent<Slider, SliderValue>},
    {"scroll", true, ReadComponent<ScrollView, ScrollPosition>},
    {"playing", true, ReadComponent<AudioSource, AudioState>},
    {"volume", true, ReadComponent<AudioSource, AudioState>},
    {"pitch", true, ReadComponent<AudioSource, AudioState>},
    {"prefs", false, ReadPrefs},
};

}  // namespace

// Only finds the row. The caller checks takesAddress before calling read, since those readers use
// w[1] without looking at the size. The pointer is into a static table, so it stays valid.
const QueryWord* FindQuery(const std::vector<std::string>& words) {
    if (words.empty()) return nullptr;
    // A bare "prefs", or one with another second word, is no query, which leaves it to the caller
    // to treat as something else.
    if (words[0] == "prefs" && (words.size() < 2 || (words[1] != "get" && words[1] != "has"))) return nullptr;
    for (const QueryWord& q : kQueries)
        if (q.name == words[0]) return &q;
    return nullptr;
}

}  // namespace engine
