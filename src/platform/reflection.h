// Hand-written reflection: each component type names its public fields and operations in one
// Describe function. Scene files fill fields by those names; buttons, cutscene ends, animation
// events, delayed calls and the console call operations by name through the same tables.
#pragma once
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "value.h"

namespace engine {

class Component;
class Sequence;
struct TypeInfo;

// Starts a timed sequence returned by an operation called by name, on the component it belongs to.
void StartSequenceOn(Component& c, Sequence&& s);

struct FieldInfo {
    std::string name;
    Kind kind = Kind::None;
    Kind element = Kind::None;               // for lists
    // For component references: the wanted type, looked up when used (types register in any order).
    std::type_index refTypeIndex = typeid(void);
    const TypeInfo* RefType() const;
    std::function<Value(const Component&)> get;
    std::function<bool(Component&, const Value&)> set;  // false when the value has the wrong kind
};

struct OpInfo {
    std::string name;
    std::vector<Kind> params;
    Kind result = Kind::None;
    // Calls the operation (false when the arguments do not convert); an operation that returns a
    // timed sequence is started on the target.
    std::function<bool(Component&, std::span<const Value>, Value*)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<Component>()> create;
    std::function<bool(const Component&)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    const FieldInfo* Field(std::string_view n) const;
    const OpInfo* Op(std::string_view n) const;
};

class TypeRegistry {
public:
    static TypeRegistry& Get();
    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index t) const;
    template <class T> const TypeInfo* Of() const { return Find(std::type_index(typeid(T))); }
    TypeInfo& Add(std::string name, std::type_index t);
    std::vector<const TypeInfo*> All() const;

private:
    std::unordered_map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

// ---- conversions between C++ field types and values ----
template <class T> struct FieldTraits;

template <> struct FieldTraits<bool> {
    static constexpr Kind kind = Kind::Bool;
    static Value To(bool b) { return Value(b); }
    static bool From(const Value& v, bool& out) {
        if (auto b = v.as<bool>()) { out = *b; return true; }
        if (auto i = v.as<int>()) { out = *i != 0; return true; }
        return false;
    }
};
template <> struct FieldTraits<int> {
    static constexpr Kind kind = Kind::Int;
    static Value To(int i) { return Value(i); }
    static bool From(const Value& v, int& out);
};
template <> struct FieldTraits<float> {
    static constexpr Kind kind = Kind::Float;
    static Value To(float f) { return Value(f); }
    static bool From(const Value& v, float& out) {
        if (auto f = v.as<float>()) { out = *f; return true; }
        if (auto i = v.as<int>()) { out = static_cast<float>(*i); return true; }
        return false;
    }
};
template <> struct FieldTraits<std::string> {
    static constexpr Kind kind = Kind::String;
    static Value To(const std::string& s) { return Value(s); }
    static bool From(const Value& v, std::string& out) {
        if (auto s = v.as<std::string>()) { out = *s; return true; }
        return false;
    }
};
template <> struct FieldTraits<glm::vec3> {
    static constexpr Kind kind = Kind::Vec3;
    static Value To(const glm::vec3& p) { return Value(p); }
    static bool From(const Value& v, glm::vec3& out) {
        if (auto p = v.as<glm::vec3>()) { out = *p; return true; }
        return false;
    }
};
template <> struct FieldTraits<ObjectRef> {
    static constexpr Kind kind = Kind::Object;
    static Value To(const ObjectRef& o) { return Value(o); }
    static bool From(const Value& v, ObjectRef& out) {
        if (v.isNone()) { out.reset(); return true; }
        if (auto o = v.as<ObjectRef>()) { out = *o; return true; }
        return false;
    }
};

// Component references: Ref<SomeComponent>. Resolution of the exact type happens at the caller.
bool ComponentFromValue(const Value& v, const TypeInfo* want, ComponentRef& out);
const TypeInfo* TypeOfStatic(std::type_index t);

template <class C> struct FieldTraits<Ref<C>> {
    static constexpr Kind kind = Kind::Component;
    static Value To(const Ref<C>& r) { return Value(ComponentRef(r)); }
    static bool From(const Value& v, Ref<C>& out) {
        ComponentRef c;
        if (!ComponentFromValue(v, TypeOfStatic(typeid(C)), c)) return false;
        out = Ref<C>(static_cast<C*>(c.get()));
        return true;
    }
    static const TypeInfo* Type() { return TypeOfStatic(typeid(C)); }
};

template <class E> struct FieldTraits<std::vector<E>> {
    static constexpr Kind kind = Kind::List;
    static constexpr Kind element = FieldTraits<E>::kind;
    static Value To(const std::vector<E>& list) {
        ValueList out;
        out.reserve(list.size());
        for (const auto& e : list) out.push_back(FieldTraits<E>::To(e));
        return Value(std::move(out));
    }
    static bool From(const Value& v, std::vector<E>& out) {
        const ValueList* l = v.list();
        if (!l) return false;
        std::vector<E> tmp(l->size());
        for (size_t i = 0; i < l->size(); ++i)
            if (!FieldTraits<E>::From((*l)[i], tmp[i])) return false;
        out = std::move(tmp);
        return true;
    }
};

// An operation bound by name on a component, with an optional argument written as text: what a
// button press, a cutscene end or an animation event calls. In scene files:
// {"target": "@id", "op": "Name", "arg": "3"}.
struct Binding {
    ComponentRef target;
    std::string op;
    std::string arg;
    // Calls it; false (with a reason) when the target is gone or the operation does not fit.
    bool Call(std::string* error = nullptr) const;
};

template <> struct FieldTraits<Binding> {
    static constexpr Kind kind = Kind::Binding;
    static Value To(const Binding& b) { return Value(ValueList{Value(b.target), Value(b.op), Value(b.arg)}); }
    static bool From(const Value& v, Binding& out) {
        const ValueList* l = v.list();
        if (!l || l->size() != 3) return false;
        auto t = (*l)[0].as<ComponentRef>();
        auto op = (*l)[1].as<std::string>();
        auto arg = (*l)[2].as<std::string>();
        if (!op || !arg) return false;
        out.target = t ? *t : ComponentRef();
        out.op = *op;
        out.arg = *arg;
        return true;
    }
};

// Text to a value of a parameter kind (bool, int, float, text); false when it does not read.
bool ParseValue(std::string_view text, Kind kind, Value& out);

template <class T> struct IsRef : std::false_type {};
template <class C> struct IsRef<Ref<C>> : std::true_type {};
template <> struct IsRef<ObjectRef> : std::false_type {};  // object references are not component ones

// Builder used inside each component's Describe function.
template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F, class B>
    TypeBuilder& field(const char* name, F B::*member) {
        static_assert(std::is_base_of_v<B, C>);
        using Tr = FieldTraits<F>;
        FieldInfo f;
        f.name = name;
        f.kind = Tr::kind;
        if constexpr (Tr::kind == Kind::List) {
            f.element = Tr::element;
            using E = typename F::value_type;
            if constexpr (IsRef<E>::value) f.refTypeIndex = typeid(typename E::element_type);
        }
        if constexpr (IsRef<F>::value) f.refTypeIndex = typeid(typename F::element_type);
        f.get = [member](const Component& c) { return Tr::To(static_cast<const C&>(c).*member); };
        f.set = [member](Component& c, const Value& v) { return Tr::From(v, static_cast<C&>(c).*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class R, class B, class... A>
    TypeBuilder& op(const char* name, R (B::*fn)(A...)) {
        static_assert(std::is_base_of_v<B, C>);
        return AddOp<R, A...>(name, [fn](C& c, A... a) -> R { return (c.*fn)(std::forward<A>(a)...); });
    }
    // Const operations (queries such as IsPlaying) register the same way.
    template <class R, class B, class... A>
    TypeBuilder& op(const char* name, R (B::*fn)(A...) const) {
        static_assert(std::is_base_of_v<B, C>);
        return AddOp<R, A...>(name, [fn](C& c, A... a) -> R { return (c.*fn)(std::forward<A>(a)...); });
    }

private:
    template <class R, class... A, class F>
    TypeBuilder& AddOp(const char* name, F fn) {
        OpInfo o;
        o.name = name;
        o.params = {FieldTraits<std::decay_t<A>>::kind...};
        if constexpr (std::is_same_v<R, void>) o.result = Kind::None;
        else if constexpr (std::is_same_v<R, Sequence>) o.result = Kind::Sequence;
        else o.result = FieldTraits<std::decay_t<R>>::kind;
        o.call = [fn](Component& c, std::span<const Value> args, Value* result) -> bool {
            return CallWith<R, A...>(static_cast<C&>(c), fn, args, result, std::index_sequence_for<A...>{});
        };
        info_.ops.push_back(std::move(o));
        return *this;
    }

    template <class R, class... A, class F, size_t... I>
    static bool CallWith(C& c, const F& fn, std::span<const Value> args, Value* result, std::index_sequence<I...>) {
        std::tuple<std::decay_t<A>...> converted;
        bool ok = args.size() >= sizeof...(A);
        ((ok = ok && FieldTraits<std::decay_t<A>>::From(args[I], std::get<I>(converted))), ...);
        if (!ok) return false;
        if constexpr (std::is_same_v<R, void>) {
            fn(c, std::get<I>(converted)...);
        } else if constexpr (std::is_same_v<R, Sequence>) {
            StartSequenceOn(c, fn(c, std::get<I>(converted)...));
        } else {
            Value v = FieldTraits<std::decay_t<R>>::To(fn(c, std::get<I>(converted)...));
            if (result) *result = std::move(v);
        }
        return true;
    }

    TypeInfo& info_;
};

// Registers component type C under its name; C must have `static void Describe(TypeBuilder<C>&)`.
template <class C>
struct TypeRegistrar {
    explicit TypeRegistrar(const char* name) {
        TypeInfo& info = TypeRegistry::Get().Add(name, typeid(C));
        info.create = [] { return std::shared_ptr<Component>(std::make_shared<C>()); };
        info.isInstance = [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; };
        TypeBuilder<C> b(info);
        C::Describe(b);
    }
};

#define ENGINE_COMPONENT(Type) \
    static const ::engine::TypeRegistrar<Type> engineRegistrar_##Type{#Type};

// Calls an operation by name with arguments; false (and a reason) when it cannot.
bool CallOperation(Component& target, std::string_view op, std::span<const Value> args, std::string* error = nullptr,
                   Value* result = nullptr);

}  // namespace engine
