// The registry of component types and calls of operations by name.
#include "reflection.h"

#include <algorithm>
#include <cmath>

#include "component.h"
#include "game_object.h"

namespace engine {

const TypeInfo* FieldInfo::RefType() const {
    // The void type is the default and marks a field that holds no component reference. A null
    // result can also mean that the wanted type has not been registered.
    return refTypeIndex == std::type_index(typeid(void)) ? nullptr : TypeRegistry::Get().Find(refTypeIndex);
}

const FieldInfo* TypeInfo::Field(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::Op(std::string_view n) const {
    for (const auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

TypeRegistry& TypeRegistry::Get() {
    // Built on first use, so a static TypeRegistrar in another source file can register its type
    // during start-up whatever order the files initialise in.
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

// byName_ owns each TypeInfo and byType_ only borrows it. The TypeInfo sits on the heap, so the
// returned reference stays valid as the maps grow. Names must be unique, because adding one again
// destroys the TypeInfo stored under it.
TypeInfo& TypeRegistry::Add(std::string name, std::type_index t) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = t;
    TypeInfo& ref = *info;
    byType_[t] = &ref;
    byName_[std::move(name)] = std::move(info);
    return ref;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    for (auto& [n, i] : byName_) out.push_back(i.get());
    // The hash map has no useful order, so sorting by name makes the listing repeatable.
    std::sort(out.begin(), out.end(), [](auto a, auto b) { return a->name < b->name; });
    return out;
}

const TypeInfo* TypeOfStatic(std::type_index t) { return TypeRegistry::Get().Find(t); }

bool FieldTraits<int>::From(const Value& v, int& out) {
    if (auto i = v.as<int>()) { out = *i; return true; }
    // 3.0 becomes 3 and 2.5 is refused. The limit rounds to 2147483648 as a float, so the strict
    // comparison keeps the cast in range; it also turns away infinities, while NaN already fails
    // the floor test.
    if (auto f = v.as<float>()) {
        // Whole floats are accepted where an integer is wanted (numbers in scene files).
        if (std::floor(*f) == *f && std::fabs(*f) < 2147483647.0f) { out = static_cast<int>(*f); return true; }
        return false;
    }
    if (auto b = v.as<bool>()) { out = *b ? 1 : 0; return true; }
    return false;
}

// An empty value or null reference succeeds and clears out; a failure leaves out unchanged.
// Ref<C>::From static_casts the result to C, so it relies on the type matching done here.
bool ComponentFromValue(const Value& v, const TypeInfo* want, ComponentRef& out) {
    if (v.isNone()) { out.reset(); return true; }
    if (auto c = v.as<ComponentRef>()) {
        if (!*c) { out.reset(); return true; }
        if (want && want->isInstance && !want->isInstance(**c)) {
            // A component of another type on the same object stands for its sibling of the wanted type.
            Component* sibling = (*c)->object().Find(*want);
            if (!sibling) return false;
            out = ComponentRef(sibling);
            return true;
        }
        out = *c;
        return true;
    }
    if (auto o = v.as<ObjectRef>()) {
        if (!*o) { out.reset(); return true; }
        // With no wanted type, the object's first component stands for it, and an object without
        // components fails.
        Component* c = want ? (*o)->Find(*want) : ((*o)->components().empty() ? nullptr : (*o)->components()[0].get());
        if (!c) return false;
        out = ComponentRef(c);
        return true;
    }
    return false;
}

bool CallOperation(Component& target, std::string_view op, std::span<const Value> args, std::string* error,
                   Value* result) {
    const TypeInfo* t = target.type();
    const OpInfo* info = t ? t->Op(op) : nullptr;
    if (!info) {
        if (error) *error = "no operation " + std::string(op) + " on " + std::string(target.typeName());
        return false;
    }
    // The count must match exactly here, since the stored call accepts surplus arguments and would
    // ignore them.
    if (args.size() != info->params.size()) {
        if (error)
            *error = std::string(op) + " takes " + std::to_string(info->params.size()) + " argument(s), got " +
                     std::to_string(args.size());
        return false;
    }
    // Calls built by TypeBuilder convert every argument before invoking the operation, so a false
    // here means it never ran.
    if (!info->call(target, args, result)) {
        if (error) *error = "wrong argument types for " + std::string(op);
        return false;
    }
    return true;
}

}  // namespace engine

namespace engine {

bool ParseValue(std::string_view text, Kind kind, Value& out) {
    std::string t(text);
    try {
        size_t used = 0;
        switch (kind) {
            case Kind::Bool:
                if (t == "true" || t == "1") { out = Value(true); return true; }
                if (t == "false" || t == "0") { out = Value(false); return true; }
                return false;
            case Kind::Int: {
                // Parsing wider than int lets 3000000000 reach the range check. The used count
                // rejects trailing text: "12ab" stops after 2 of 4 characters. Text with no number
                // throws and ends up as false below.
                long long n = std::stoll(t, &used);
                if (used != t.size() || n < INT32_MIN || n > INT32_MAX) return false;
                out = Value(static_cast<int>(n));
                return true;
            }
            case Kind::Float: {
                // A number too large for a float, such as 1e50, throws and is reported as false.
                float f = std::stof(t, &used);
                if (used != t.size()) return false;
                out = Value(f);
                return true;
            }
            case Kind::String: out = Value(t); return true;
            default: return false;
        }
    } catch (const std::exception&) {
        return false;
    }
}

bool Binding::Call(std::string* error) const {
    Component* c = target.get();
    if (!c) {
        if (error) *error = "the bound object is gone (" + op + ")";
        return false;
    }
    const OpInfo* info = c->type() ? c->type()->Op(op) : nullptr;
    if (!info) {
        if (error) *error = "no operation " + op + " on " + std::string(c->typeName());
        return false;
    }
    // An operation without parameters leaves this empty, and arg is then ignored even if it holds
    // text.
    std::vector<Value> args;
    if (info->params.size() == 1) {
        Value v;
        // The text is read as the kind the parameter declares, so "3" gives an int or a float as
        // needed. Kinds ParseValue does not handle, such as references, fail here.
        if (!ParseValue(arg, info->params[0], v)) {
            if (error) *error = op + ": argument \"" + arg + "\" is not a " + KindName(info->params[0]);
            return false;
        }
        args.push_back(std::move(v));
    } else if (info->params.size() > 1) {
        if (error) *error = op + " takes more than one argument and cannot be bound";
        return false;
    }
    // No result pointer is passed, so a value the operation returns is dropped.
    return CallOperation(*c, op, args, error);
}

}  // namespace engine
