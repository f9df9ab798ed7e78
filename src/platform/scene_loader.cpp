// Scene files to objects, and copies of objects at run time.
#include "scene_loader.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "build_arena.h"
#include "component.h"
#include "game_object.h"
#include "log.h"
#include "regular_file.h"
#include "world.h"

namespace engine {

// The scene's parsed text lives in the build's arena (build_arena.h); strings keep the heap, so
// reading one is still a std::string.
using json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, double, ArenaAllocator>;

namespace {

constexpr int kMaxDepth = SceneLoader::kMaxDepth;
constexpr int kMaxTextNesting = 800;  // brackets; deeper text is refused before parsing
constexpr int kMaxTemplateDepth = 16;   // templates that use templates

// "A -> B -> A", for the one line that names a template or include reaching itself.
std::string ChainText(const std::vector<std::string>& names, std::size_t from, const std::string& again) {
    // Names before from are left out, as they lead to the loop but are not in it: with X, A, B,
    // from 1 and again A, the text is "A -> B -> A".
    std::string out;
    for (std::size_t i = from; i < names.size(); ++i) out += names[i] + " -> ";
    return out + again;
}

// Deeply nested text would exhaust the stack of any recursive reader; count brackets first.
bool NestingWithin(std::string_view text, int limit) {
    // Brackets inside quoted text do not count, so the scan follows strings as it goes. It stops
    // at the first bracket beyond the limit.
    int depth = 0;
    bool inString = false, escape = false;
    for (char ch : text) {
        if (inString) {
            // An escaped character never ends the string. In "a\"[" the backslash sets escape, the
            // inner quote only clears it, the bracket is skipped, and the last quote closes the
            // string with depth still 0.
            if (escape) escape = false;
            else if (ch == '\\') escape = true;
            else if (ch == '"') inString = false;
            continue;
        }
        if (ch == '"') inString = true;
        else if (ch == '[' || ch == '{') { if (++depth > limit) return false; }
        else if (ch == ']' || ch == '}') --depth;
    }
    return true;
}

// One field of a component waiting for its value. BuildComponent queues these and ResolveFields
// works through them in the same order. The shared pointer keeps the component alive in between.
struct PendingField {
    std::shared_ptr<Component> component;
    const FieldInfo* field;
    const json* value;   // in the scene's text or its templates, which outlive the build
    std::string scope;   // id prefix of the template copy the value came from
};

class Builder {
public:
    Builder(World& world, std::string file, const json& templates)
        : world_(world), file_(std::move(file)), templates_(templates) {}

    void Error(const std::string& where, const std::string& what) {
        ++build_.errors;
        DefaultLog().Error("scene " + file_ + ": " + where + ": " + what);
    }

    // Once per template, however many copies of it reach it.
    void ReportLoop(const std::string& where, const std::string& name, const std::string& chain) {
        if (std::find(loopsReported_.begin(), loopsReported_.end(), name) != loopsReported_.end()) return;
        loopsReported_.push_back(name);
        Error(where, "template " + name + " reaches itself: " + chain);
    }

    // An object (or component) description over the templates it is made from, the object first.
    // Reading a key takes the first layer that has it: what merging the templates under the object
    // gives, without copying a template into every object made from it.
    struct Layers {
        // Pointers into the scene's JSON, topmost layer first. The JSON must stay in place and
        // unchanged while layers are in use.
        std::vector<const json*> list;
        // A key that is present with the value null counts as found, so it hides the same key in
        // the layers below.
        const json* Find(const char* key) const {
            for (const json* l : list)
                if (auto it = l->find(key); it != l->end()) return &*it;
            return nullptr;
        }
    };

    // The object and the chain of templates under it. A broken chain is reported; when the object
    // itself names a bad template it keeps its own keys, when a template does it is built bare.
    // `names` receives the templates of the chain, the object's own first.
    void Chain(const json& in, Layers& layers, const std::string& where, std::vector<std::string>& names) {
        // Follows "template" from one description to the next. An object made from lamp, where
        // lamp is made from base, gives the layers object, lamp, base and the names lamp, base.
        layers.list.assign(1, &in);
        names.clear();
        const json* at = &in;
        for (int depth = 0;; ++depth) {
            auto t = at->find("template");
            if (t == at->end()) return;
            if (!t->is_string()) {
                Error(where, "\"template\" must be a name");
                // At depth 0 the fault is in the object itself, whose own keys are still good.
                // Deeper down it is in a template, and emptying the layers makes later lookups
                // find nothing, so the object gets the default name and no components or children.
                if (depth > 0) layers.list.clear();
                return;
            }
            const std::string& name = t->get_ref<const std::string&>();
            // Must come before the name is added, or the name would find itself. The text starts
            // at the first use of the repeated name.
            if (const auto seen = std::find(names.begin(), names.end(), name); seen != names.end()) {
                ReportLoop(where, name, ChainText(names, seen - names.begin(), name));
                layers.list.clear();
                return;
            }
            names.push_back(name);
            // Depth is 0 for the object's own template, so a chain of 17 names passes and the
            // eighteenth is refused.
            if (depth > kMaxTemplateDepth) {
                Error(where, "templates nested too deep at " + name);
                layers.list.clear();
                return;
            }
            auto found = templates_.is_object() ? templates_.find(name) : templates_.end();
            if (found == templates_.end() || !found->is_object()) {
                Error(where, "unknown template " + name);
                if (depth > 0) layers.list.clear();
                return;
            }
            at = &*found;
            layers.list.push_back(at);
        }
    }

    // The "components" or "children" of layered descriptions: each layer's list goes over the one
    // below it. With byType, a component of a type already listed takes the new one's fields (as a
    // layer over it); anything else is added at the end. A value that is not a list on either side
    // replaces what was below. Returns the value that came out on top (null when none).
    const json* MergedList(const Layers& layers, const char* key, bool byType, std::vector<Layers>& out) {
        out.clear();
        const json* top = nullptr;
        // Runs from the lowest template up to the object, so that a higher layer can add to or
        // replace what is already in out. With Light and Shape below and Light and Fog above, the
        // result is Light with two layers, then Shape, then Fog.
        for (auto l = layers.list.rbegin(); l != layers.list.rend(); ++l) {
            auto it = (*l)->find(key);
            if (it == (*l)->end()) continue;
            if (it->is_array() && top && top->is_array()) {
                for (const json& c : *it) {
                    Layers* into = nullptr;
                    if (byType && c.is_object() && c.contains("type"))
                        for (Layers& m : out) {
                            // Only the lowest layer can be something other than an object, because
                            // a layer is put on top only after c.is_object() held.
                            if (!m.list.back()->is_object()) continue;
                            const json* type = m.Find("type");
                            if ((type ? *type : json()) == c["type"]) {
                                // The first entry of the type takes the new fields; a later entry
                                // of the same type in the lower list stays as it is.
                                into = &m;
                                break;
                            }
                        }
                    // Goes in at the front because lookups start there and this layer is above
                    // those already present.
                    if (into) into->list.insert(into->list.begin(), &c);
                    else out.push_back(Layers{{&c}});
                }
            } else {
                // Also the way in for the lowest layer that has the key, when top is still null.
                // Its entries are taken one by one without matching types, so two components of
                // one type in that list stay two.
                out.clear();
                if (it->is_array())
                    for (const json& c : *it) out.push_back(Layers{{&c}});
            }
            top = &*it;
        }
        return top;
    }

    static bool ReadVec3(const json& j, glm::vec3& out) {
        // A single number fills the three axes: 2 gives (2, 2, 2). This holds for positions,
        // rotations and vector fields as well as for scale.
        if (j.is_number()) { out = glm::vec3(j.get<float>()); return true; }
        if (!j.is_array() || j.size() != 3) return false;
        for (int i = 0; i < 3; ++i) {
            // A failure here can leave the first numbers already written to out, so callers use it
            // only after true.
            if (!j[i].is_number()) return false;
            out[i] = j[i].get<float>();
        }
        return true;
    }

    // Makes one object with its components, then its children by recursion. Null means the entry
    // was refused. The scope is the id prefix of the template copy around it, and depth is 0 for a
    // scene's top objects.
    GameObject* BuildObject(const json& raw, GameObject* parent, const std::string& scope, int depth) {
        // A provisional path from the entry's own name, for errors found before the templates are
        // known. It is replaced by the real path once the object exists and has its parent.
        std::string where = (parent ? parent->Path() : std::string()) + "/" +
                            (raw.is_object() && raw.contains("name") && raw["name"].is_string()
                                 ? raw["name"].get<std::string>()
                                 : std::string("?"));
        // After the limit is hit the remaining calls return here, so the scene has one line about
        // its size and not one for each object left.
        if (tooBig_) return nullptr;
        if (!raw.is_object()) { Error(where, "an object must be a JSON object"); return nullptr; }
        // Objects are counted again here because templates multiply them: a short file can
        // describe far more objects than it has entries.
        if (depth > kMaxDepth || build_.objects.size() >= SceneLoader::kMaxObjects) {
            tooBig_ = true;
            DefaultLog().Error("scene " + file_ + ": expands to more than " +
                               (depth > kMaxDepth ? std::to_string(kMaxDepth) + " levels of objects"
                                                  : std::to_string(SceneLoader::kMaxObjects) + " objects") +
                               "; not loaded");
            return nullptr;
        }
        // Counts levels from 1, so a scene with only top objects has a depth of 1.
        build_.maxDepth = std::max(build_.maxDepth, depth + 1);
        Layers j;
        std::vector<std::string> names;
        Chain(raw, j, where, names);
        // A template whose objects, at any depth, are made from itself would expand for ever.
        for (const std::string& name : names)
            if (const auto seen = std::find(expanding_.begin(), expanding_.end(), name); seen != expanding_.end()) {
                // expanding_ holds the templates of the objects above. If room has a child made
                // from room, the child's names contain room and so does expanding_, which gives
                // "room -> room". The child is left out and its siblings are still built.
                ReportLoop(where, name, ChainText(expanding_, seen - expanding_.begin(), name));
                return nullptr;
            }
        const json* nameValue = j.Find("name");
        std::string name = nameValue && nameValue->is_string() ? nameValue->get<std::string>() : "Object";
        auto o = std::make_shared<GameObject>(world_, name);
        GameObject* obj = o.get();
        if (parent) obj->SetParent(parent);
        where = obj->Path();
        // Added before its children are built, so a parent comes before its descendants in the
        // list.
        build_.objects.push_back(o);

        // Children and components use the surrounding scope unless this object is a template copy
        // with an id. With the id lamp1 on such a copy, a bulb inside it is recorded as
        // lamp1/bulb, so a second copy named lamp2 does not clash. A copy without an id opens no
        // scope of its own.
        std::string idScope = scope;
        if (const json* idValue = j.Find("id")) {
            if (!idValue->is_string()) Error(where, "\"id\" must be text");
            else {
                std::string id = scope.empty() ? idValue->get<std::string>() : scope + "/" + idValue->get<std::string>();
                if (objectsById_.count(id)) Error(where, "duplicate id " + id);
                // After a duplicate has been reported, the later object takes the id and
                // references lead to it.
                objectsById_[id] = obj;
                // Ids inside a template copy are scoped by the copy's id.
                if (raw.contains("template")) idScope = id;
            }
        }
        if (const json* tag = j.Find("tag")) {
            if (tag->is_string()) obj->tag = tag->get<std::string>();
            else Error(where, "\"tag\" must be text");
        }
        if (const json* layer = j.Find("layer")) {
            if (layer->is_number_integer() && layer->get<int>() >= 0 && layer->get<int>() < 32) obj->layer = layer->get<int>();
            else Error(where, "\"layer\" must be a whole number from 0 to 31");
        }
        // A missing key gives the default silently; a value of the wrong type gives it too, after
        // an error.
        auto flag = [&](const char* key, bool def) {
            const json* f = j.Find(key);
            if (!f) return def;
            if (f->is_boolean()) return f->get<bool>();
            Error(where, std::string("\"") + key + "\" must be true or false");
            return def;
        };
        obj->SetOn(flag("active", true));
        obj->drawn = flag("drawn", true);
        if (flag("keep", false)) obj->KeepAcrossLoads();
        glm::vec3 v;
        if (const json* position = j.Find("position")) {
            if (ReadVec3(*position, v)) obj->relativePosition = v;
            else Error(where, "\"position\" must be [x, y, z]");
        }
        if (const json* rotation = j.Find("rotation")) {
            if (ReadVec3(*rotation, v)) obj->relativeRotation = SceneLoader::EulerDegrees(v);
            else Error(where, "\"rotation\" must be [x, y, z] in degrees");
        }
        if (const json* scale = j.Find("scale")) {
            if (ReadVec3(*scale, v)) obj->relativeScale = v;
            else Error(where, "\"scale\" must be [x, y, z] or a number");
        }
        std::vector<Layers> list;
        // The returned value tells a missing key, which is fine, from a top value that is not a
        // list, which is an error. The entries to build are in list, which is used again for the
        // children.
        if (const json* components = MergedList(j, "components", true, list)) {
            if (!components->is_array()) Error(where, "\"components\" must be a list");
            else
                for (const Layers& cj : list) BuildComponent(cj, *obj, idScope, where);
        }
        if (const json* children = MergedList(j, "children", false, list)) {
            if (!children->is_array()) Error(where, "\"children\" must be a list");
            else {
                // The names are added only for the children, as components contain no objects.
                // Deeper calls restore the length they found, so cutting back to outer removes
                // just this object's names, and siblings may use the same template.
                const std::size_t outer = expanding_.size();
                expanding_.insert(expanding_.end(), names.begin(), names.end());
                // Children are not matched by type, so an entry has exactly one layer here. Its
                // own templates are looked up in the nested call.
                for (const Layers& ch : list) BuildObject(*ch.list.front(), obj, idScope, depth + 1);
                expanding_.resize(outer);
            }
        }
        return obj;
    }

    void BuildComponent(const Layers& cj, GameObject& obj, const std::string& scope, const std::string& where) {
        const json* typeValue = cj.list.back()->is_object() ? cj.Find("type") : nullptr;
        if (!typeValue || !typeValue->is_string()) {
            Error(where, "a component needs a \"type\"");
            return;
        }
        const std::string& type = typeValue->get_ref<const std::string&>();
        const TypeInfo* info = TypeRegistry::Get().Find(type);
        if (!info) {
            Error(where, "unknown component type " + type);
            return;
        }
        // Every key once, from the topmost layer that has it, in the order of a merged description.
        std::vector<std::pair<const std::string*, const json*>> keys;
        for (const json* layer : cj.list)
            for (auto it = layer->begin(); it != layer->end(); ++it) {
                const std::string& k = it.key();
                bool seen = false;
                for (const auto& e : keys) seen = seen || *e.first == k;
                if (!seen) keys.emplace_back(&k, &*it);
            }
        if (cj.list.size() > 1)
            std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
        Component* c = obj.Add(*info);
        std::shared_ptr<Component> sc = c->shared_from_this();
        for (const auto& [key, value] : keys) {
            if (*key == "type") continue;
            if (*key == "id") {
                if (!value->is_string()) { Error(where, type + ": \"id\" must be text"); continue; }
                std::string id = scope.empty() ? value->get<std::string>() : scope + "/" + value->get<std::string>();
                if (componentsById_.count(id) || objectsById_.count(id)) Error(where, "duplicate id " + id);
                componentsById_[id] = c;
                continue;
            }
            const FieldInfo* f = info->Field(*key);
            if (!f) {
                Error(where, type + ": unknown field " + *key);
                continue;
            }
            // A value that names no object is set now, while it and the component are at hand; a
            // reference waits until every object exists, as it may point forwards.
            if (RefersToObjects(*f)) pending_.push_back(PendingField{sc, f, value, scope});
            else ResolveField(PendingField{sc, f, value, {}});
        }
    }

    // Room for the objects the text lists (templates may add more), so a large scene's lists are
    // not grown and rehashed step by step.
    void Expect(std::size_t objects) {
        build_.objects.reserve(objects);
        objectsById_.reserve(objects);
    }

    static bool RefersToObjects(const FieldInfo& f) {
        auto refers = [](Kind k) { return k == Kind::Object || k == Kind::Component || k == Kind::Binding; };
        return refers(f.kind) || refers(f.element);
    }

    // Tells whether the reference names a component itself and not the object that holds it.
    // ConvertReference gives a component in both cases, so its result no longer shows the
    // difference. The form of the reference is not checked again, because ConvertBinding has
    // converted it before asking.
    bool IsComponentId(const json& ref, const std::string& scope) const {
        std::string id;
        if (ref.is_object() && ref.contains("ref") && ref["ref"].is_string()) id = ref["ref"];
        else if (ref.is_string() && !ref.get<std::string>().empty()) id = ref.get<std::string>().substr(1);
        GameObject* o = nullptr;
        Component* c = nullptr;
        FindById(id, scope, o, c);
        return c != nullptr;
    }

    // Values are converted once every object exists, so references can point forwards.
    bool Convert(const json& j, Kind kind, Kind element, const TypeInfo* refType, const std::string& scope,
                 Value& out, std::string& why) {
        // On false, why has the reason and out is untouched. The element kind matters only for
        // lists, and refType only for components, directly or as list entries.
        switch (kind) {
            case Kind::Bool:
                if (!j.is_boolean()) { why = "wants true or false"; return false; }
                out = Value(j.get<bool>());
                return true;
            case Kind::Int:
                // A number written with a decimal point is not an integer to the JSON reader, so
                // 2.0 is refused.
                if (j.is_number_integer()) {
                    // Read in a wider type first, so that 3000000000 is seen to be beyond
                    // 2147483647 and is not cut to a different int.
                    auto n = j.get<long long>();
                    if (n < INT32_MIN || n > INT32_MAX) { why = "number out of range"; return false; }
                    out = Value(static_cast<int>(n));
                    return true;
                }
                why = "wants a whole number";
                return false;
            case Kind::Float:
                if (!j.is_number()) { why = "wants a number"; return false; }
                out = Value(j.get<float>());
                return true;
            case Kind::String:
                if (!j.is_string()) { why = "wants text"; return false; }
                out = Value(j.get<std::string>());
                return true;
            case Kind::Vec3: {
                glm::vec3 v;
                if (!ReadVec3(j, v)) { why = "wants [x, y, z]"; return false; }
                out = Value(v);
                return true;
            }
            case Kind::Object:
            case Kind::Component: return ConvertReference(j, kind, refType, scope, out, why);
            case Kind::List: return ConvertList(j, element, refType, scope, out, why);
            case Kind::Binding: return ConvertBinding(j, scope, out, why);
            default:
                why = "cannot be set from a scene file";
                return false;
        }
    }

    // The object or component with this id, looked for in the scope and then each scope around it.
    void FindById(const std::string& id, const std::string& scope, GameObject*& o, Component*& c) const {
        // From the scope house/room1 the id lamp is tried as house/room1/lamp, then house/lamp,
        // then lamp, so the nearest one wins. At most one of o and c is set and neither is touched
        // when nothing matches, so callers start both at null. An id may hold a path too: from
        // outside, lamp1/bulb reaches into the copy lamp1.
        for (std::string s = scope;;) {
            std::string key = s.empty() ? id : s + "/" + id;
            if (auto it = objectsById_.find(key); it != objectsById_.end()) { o = it->second; return; }
            if (auto it = componentsById_.find(key); it != componentsById_.end()) { c = it->second; return; }
            if (s.empty()) return;
            auto slash = s.rfind('/');
            s = slash == std::string::npos ? std::string() : s.substr(0, slash);
        }
    }

    // "@id" or {"ref": id}: an object, or a component (of refType when given) on it.
    bool ConvertReference(const json& j, Kind kind, const TypeInfo* refType, const std::string& scope, Value& out,
                          std::string& why) {
        // Null is an accepted way to write an empty reference, so it does not count as a missing
        // id.
        if (j.is_null()) { out = Value(); return true; }
        std::string id;
        // {"ref": "lamp"} and "@lamp" give the same id. Plain text without the @ is refused, so a
        // forgotten @ is reported.
        if (j.is_object() && j.contains("ref") && j["ref"].is_string()) id = j["ref"];
        else if (j.is_string() && !j.get<std::string>().empty() && j.get<std::string>()[0] == '@')
            id = j.get<std::string>().substr(1);
        else { why = "wants a reference {\"ref\": id}"; return false; }
        GameObject* o = nullptr;
        Component* c = nullptr;
        FindById(id, scope, o, c);
        if (!o && !c) { why = "no object with id '" + id + "'"; return false; }
        if (kind == Kind::Object) {
            // An id that names a component also serves where an object is wanted: the component's
            // owner is used.
            out = Value(ObjectRef(o ? o : &c->object()));
            return true;
        }
        if (!c) {
            // The id names an object, so a component is chosen on it: the one of the wanted type
            // or, when no type is asked for, the first in its list.
            c = refType ? o->Find(*refType) : (o->components().empty() ? nullptr : o->components()[0].get());
            if (!c) { why = "object '" + id + "' has no " + (refType ? refType->name : std::string("component")); return false; }
        } else if (refType && refType->isInstance && !refType->isInstance(*c)) {
            // The id names a component of another type. One of the wanted type on the same object
            // is accepted in its place, so a Light field may name the Shape beside the light.
            Component* sibling = c->object().Find(*refType);
            if (!sibling) { why = "'" + id + "' is not a " + refType->name; return false; }
            c = sibling;
        }
        out = Value(ComponentRef(c));
        return true;
    }

    bool ConvertList(const json& j, Kind element, const TypeInfo* refType, const std::string& scope, Value& out,
                     std::string& why) {
        if (!j.is_array()) { why = "wants a list"; return false; }
        ValueList list;
        list.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            Value e;
            std::string inner;
            if (!Convert(j[i], element, Kind::None, refType, scope, e, inner)) {
                // A missing reference in a list stays as an empty entry, like a single field.
                if (element == Kind::Object || element == Kind::Component) {
                    // Reported here because the list as a whole still succeeds. The empty entry
                    // keeps the later ones at their positions: if entry 1 of three is missing,
                    // entry 2 is still entry 2.
                    Error(currentObject_->Path(), FieldLabel() + "[" + std::to_string(i) + "]: " + inner);
                    list.emplace_back();
                    continue;
                }
                // For other kinds one bad entry refuses the whole list. The index goes in front of
                // the reason, as in "[2] wants a number".
                why = "[" + std::to_string(i) + "] " + inner;
                return false;
            }
            list.push_back(std::move(e));
        }
        out = Value(std::move(list));
        return true;
    }

    // {"target": "@id", "op": name, "arg": value}: an operation of one component, with its argument.
    bool ConvertBinding(const json& j, const std::string& scope, Value& out, std::string& why) {
        if (!j.is_object() || !j.contains("op") || !j["op"].is_string() || !j.contains("target")) {
            why = "wants {\"target\": \"@id\", \"op\": name, \"arg\": value}";
            return false;
        }
        std::string op = j["op"];
        const TypeInfo* want = nullptr;
        if (j.contains("type")) {
            // The type is optional, but a name that is given must be known. Ignoring a misspelt
            // one would bring back the ambiguity it was written to remove.
            want = j["type"].is_string() ? TypeRegistry::Get().Find(j["type"].get<std::string>()) : nullptr;
            if (!want) { why = "\"type\" names no component type"; return false; }
        }
        Value target;
        // With a type, the conversion already picks a component of that type. Without one, an
        // object's id gives merely its first component, which is not yet a choice.
        if (!Convert(j["target"], Kind::Component, Kind::None, want, scope, target, why)) return false;
        // A component named by its id is the target; on an object, the one component with
        // the operation (of the given "type"), so that a binding never silently picks one of two.
        Component* c = nullptr;
        if (auto cr = target.as<ComponentRef>(); cr && *cr) {
            Component* named = cr->get();
            GameObject& o = named->object();
            // The converted component is used directly only if the scene singled it out by type or
            // by its own id, and it has the operation. Otherwise the components of its object are
            // searched.
            if (named->type() && named->type()->Op(op) && (want || IsComponentId(j["target"], scope))) c = named;
            else {
                // Counts the matches instead of stopping at the first. If two components of a door
                // have Open and the target is just the door, found is 2 and the binding is
                // refused.
                int found = 0;
                for (auto& comp : o.components())
                    if (comp->type() && comp->type()->Op(op) && (!want || comp->type() == want)) {
                        if (!c) c = comp.get();
                        ++found;
                    }
                if (found > 1) { why = "more than one component of the target has " + op + "; name one with \"type\""; return false; }
            }
        }
        if (!c) { why = "the target has no operation " + op; return false; }
        // The argument is carried as text whatever its JSON type: true becomes "true", 2.5 becomes
        // "2.5", and a missing one is empty.
        std::string arg;
        if (j.contains("arg")) {
            const json& a = j["arg"];
            if (a.is_string()) arg = a.get<std::string>();
            else if (a.is_boolean()) arg = a.get<bool>() ? "true" : "false";
            else if (a.is_number()) arg = a.dump();
            else { why = "\"arg\" must be text, a number or true/false"; return false; }
        }
        // A binding travels as a list of three values in this order: the component, the
        // operation's name, the argument's text.
        out = Value(ValueList{Value(ComponentRef(c)), Value(op), Value(arg)});
        return true;
    }

    void ResolveFields() {
        for (auto& p : pending_) ResolveField(p);
    }

    void ResolveField(const PendingField& p) {
        // The object's path, for messages, is made only when there is something to say.
        currentObject_ = &p.component->object();
        currentField_ = &p;
        Value v;
        std::string why;
        if (!Convert(*p.value, p.field->kind, p.field->element, p.field->RefType(), p.scope, v, why)) {
            Error(currentObject_->Path(), FieldLabel() + ": " + why + "; left as it was");
            return;
        }
        if (!p.field->set(*p.component, v))
            Error(currentObject_->Path(), FieldLabel() + ": value of the wrong kind; left as it was");
    }

    // Public so that SceneLoader::Build can move it out at the end. It owns the new objects, which
    // the id maps point to without owning.
    SceneBuild build_;
    bool tooBig() const { return tooBig_; }

private:
    // The world and the templates are held by reference and must outlive the builder.
    World& world_;
    std::string file_;
    const json& templates_;
    // Keys are full ids with their scope, such as lamp1/bulb.
    std::unordered_map<std::string, GameObject*> objectsById_;
    std::unordered_map<std::string, Component*> componentsById_;
    std::vector<PendingField> pending_;
    std::vector<std::string> expanding_;  // templates of the objects above the one being built
    std::vector<std::string> loopsReported_;
    bool tooBig_ = false;
    // Set by ResolveFields for the field in hand and null before it, so FieldLabel may be called
    // only from within that pass.
    const GameObject* currentObject_ = nullptr;
    const PendingField* currentField_ = nullptr;
    std::string FieldLabel() const {
        return std::string(currentField_->component->typeName()) + "." + currentField_->field->name;
    }
};

}  // namespace

// The product applies its right side first: around z, then x, then y. With (90, 90, 0) the up
// direction (0, 1, 0) goes to (0, 0, 1) around x and from there to (1, 0, 0) around y. Another
// order of the factors would turn existing scenes differently.
glm::quat SceneLoader::EulerDegrees(const glm::vec3& xyz) {
    glm::vec3 r = glm::radians(xyz);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

namespace {

// Used for the scene and for its part files, so a part needs an "objects" list as well. An empty
// result has already been logged, and callers add no line of their own.
std::optional<json> ParseSceneText(std::string_view text, const std::string& file) {
    // Has to come before the parse, which it guards.
    if (!NestingWithin(text, kMaxTextNesting)) {
        DefaultLog().Error("scene " + file + ": nested too deep; not loaded");
        return std::nullopt;
    }
    // With exceptions off, bad text gives a discarded value, tested next. Comments in scene files
    // are allowed.
    json doc = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    if (doc.is_discarded()) {
        DefaultLog().Error("scene " + file + ": not valid JSON; not loaded");
        return std::nullopt;
    }
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        DefaultLog().Error("scene " + file + ": wants an object with an \"objects\" list; not loaded");
        return std::nullopt;
    }
    return doc;
}

// A part file named by an include: relative, inside the scene folder, no way up.
bool SafePartName(const std::string& name) {
    // rooms/hall.json passes; ../hall.json, ./hall.json, an absolute path and hall.txt do not. The
    // ending is compared exactly, so hall.JSON is refused too.
    std::filesystem::path p(name);
    if (name.empty() || p.is_absolute()) return false;
    for (const auto& part : p)
        if (part == ".." || part == ".") return false;
    return p.extension() == ".json";
}

// Replaces include entries of objects and children lists by the objects of their files. `parts` is
// the chain of part files being read, the scene's own first; `entries` counts every object entry
// made, so parts that include each other many times cannot grow without bound.
struct Includes {
    // Part names are looked up from here. When it is empty, includes are refused.
    std::filesystem::path folder;
    std::vector<std::string> parts;
    std::size_t entries = 0;
    bool tooBig = false;
    std::vector<std::string> reported;
    // Once per build: a part named many times has one line.
    void Error(const std::string& line) {
        if (std::find(reported.begin(), reported.end(), line) != reported.end()) return;
        reported.push_back(line);
        DefaultLog().Error(line);
    }
};

// A text that never writes the key cannot name a part file: its lists need no walk for includes
// (a level's part file, or any large scene written whole).
bool MayInclude(std::string_view text) { return text.find("\"include\"") != std::string_view::npos; }

void ExpandIncludes(json& list, json& templates, Includes& in) {
    if (!list.is_array() || in.tooBig) return;
    const std::string file = in.parts.back();  // a copy: the chain grows below
    auto isInclude = [](const json& e) { return e.is_object() && e.size() == 1 && e.contains("include"); };
    // A list without includes stays where it is (a large scene's lists are not copied for nothing).
    const bool rebuilt = std::any_of(list.begin(), list.end(), isInclude);
    json out = rebuilt ? json::array() : json();
    for (auto& entry : list) {
        if (in.tooBig) return;
        if (++in.entries > SceneLoader::kMaxObjects) {
            in.tooBig = true;
            DefaultLog().Error("scene " + in.parts.front() + ": expands to more than " +
                               std::to_string(SceneLoader::kMaxObjects) + " objects; not loaded");
            return;
        }
        if (isInclude(entry)) {
            std::string name = entry["include"].is_string() ? entry["include"].get<std::string>() : std::string();
            if (in.folder.empty() || !SafePartName(name) || in.parts.size() > 8) {
                in.Error("scene " + file + ": include \"" + name + "\" refused (a .json file inside the scene folder)");
                continue;
            }
            if (const auto seen = std::find(in.parts.begin() + 1, in.parts.end(), name); seen != in.parts.end()) {
                in.Error("scene " + in.parts.front() + ": include " + name + " reaches itself: " +
                         ChainText(in.parts, 0, name) + "; left out");
                continue;
            }
            std::string text, why;
            if (!ReadRegularFile(in.folder / name, text, why)) {
                in.Error("scene " + file + ": include " + name + " cannot be read (" + why + ")");
                continue;
            }
            auto part = ParseSceneText(text, name);
            if (!part) continue;
            if (part->contains("templates") && (*part)["templates"].is_object())
                for (auto it = (*part)["templates"].begin(); it != (*part)["templates"].end(); ++it) templates[it.key()] = *it;
            in.parts.push_back(name);
            if (MayInclude(text)) ExpandIncludes((*part)["objects"], templates, in);
            in.parts.pop_back();
            for (auto& o : (*part)["objects"]) out.push_back(std::move(o));
            continue;
        }
        if (entry.is_object() && entry.contains("children")) ExpandIncludes(entry["children"], templates, in);
        if (rebuilt) out.push_back(std::move(entry));
    }
    if (rebuilt) list = std::move(out);
}

}  // namespace

std::unique_ptr<SceneBuild> SceneLoader::Build(World& world, std::string_view text, const std::string& file,
                                               const std::filesystem::path& folder) {
    BuildArena arena;  // first, so every parsed piece is freed before it ends
    auto parsed = ParseSceneText(text, file);
    if (!parsed) return nullptr;
    json& doc = *parsed;
    if (!doc.contains("templates") || !doc["templates"].is_object()) doc["templates"] = json::object();
    Includes includes;
    includes.folder = folder;
    includes.parts = {file};
    if (MayInclude(text)) ExpandIncludes(doc["objects"], doc["templates"], includes);
    if (includes.tooBig) return nullptr;
    Builder b(world, file, doc["templates"]);
    b.Expect(includes.entries);  // the entries the walk for includes counted (none without it)
    for (const auto& o : doc["objects"]) b.BuildObject(o, nullptr, "", 0);
    if (b.tooBig()) return nullptr;
    b.ResolveFields();
    return std::make_unique<SceneBuild>(std::move(b.build_));
}

// Copies an object with its descendants in two passes: first the objects and components, then the
// field values, with references inside the tree turned to the copies. The root copy comes first in
// the result and has no parent; placing it is left to the caller.
std::vector<std::shared_ptr<GameObject>> SceneLoader::Copy(World& world, const GameObject& original) {
    std::vector<std::shared_ptr<GameObject>> out;
    // From original to copy; remap uses these to see whether a reference leads into the copied
    // tree.
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;
    std::vector<std::pair<const Component*, Component*>> pairs;

    std::function<void(const GameObject&, GameObject*)> copy = [&](const GameObject& src, GameObject* parent) {
        auto o = std::make_shared<GameObject>(world, src.name);
        GameObject* dst = o.get();
        out.push_back(o);
        objects[&src] = dst;
        dst->tag = src.tag;
        dst->layer = src.layer;
        dst->drawn = src.drawn;
        dst->relativePosition = src.relativePosition;
        dst->relativeRotation = src.relativeRotation;
        dst->relativeScale = src.relativeScale;
        dst->SetOn(src.IsOn());
        if (parent) dst->SetParent(parent);
        for (auto& c : src.components()) {
            // A component whose type gives no way to create it is left out, and references to it
            // keep pointing at the original.
            if (!c->type() || !c->type()->create) continue;
            Component* nc = dst->Add(*c->type());
            components[c.get()] = nc;
            pairs.emplace_back(c.get(), nc);
        }
        for (auto* ch : src.children()) copy(*ch, dst);
    };
    copy(original, nullptr);

    // If a door's field refers to its own handle, the new door gets the new handle; a reference to
    // something outside the door stays as it is. Lists are rebuilt entry by entry, so references
    // in them are treated the same way.
    std::function<Value(const Value&)> remap = [&](const Value& v) -> Value {
        if (auto o = v.as<ObjectRef>()) {
            auto it = objects.find(o->get());
            return it != objects.end() ? Value(ObjectRef(it->second)) : v;
        }
        if (auto c = v.as<ComponentRef>()) {
            auto it = components.find(c->get());
            return it != components.end() ? Value(ComponentRef(it->second)) : v;
        }
        if (auto l = v.list()) {
            ValueList nl;
            for (auto& e : *l) nl.push_back(remap(e));
            return Value(std::move(nl));
        }
        return v;
    };
    // Runs after the whole tree is copied, so a field may refer to an object that comes later in
    // it. Only fields listed in the type's description are carried over; other state of a
    // component starts fresh.
    for (auto& [src, dst] : pairs)
        for (const auto& f : src->type()->fields) f.set(*dst, remap(f.get(*src)));
    return out;
}

}  // namespace engine
