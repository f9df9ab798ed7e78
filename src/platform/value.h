// A dynamically typed value: what scene files, bound operations, delayed calls and the console pass
// to and read from components by name.
#pragma once
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "handles.h"

namespace engine {

struct Value;
using ValueList = std::vector<Value>;

struct Value {
    using Storage = std::variant<std::monostate, bool, int, float, std::string, glm::vec3, ObjectRef,
                                 ComponentRef, std::shared_ptr<ValueList>>;
    Storage v;

    Value() = default;
    Value(bool b) : v(b) {}
    Value(int i) : v(i) {}
    Value(float f) : v(f) {}
    Value(double d) : v(static_cast<float>(d)) {}
    Value(const char* s) : v(std::string(s)) {}
    Value(std::string s) : v(std::move(s)) {}
    Value(glm::vec3 p) : v(p) {}
    Value(ObjectRef o) : v(std::move(o)) {}
    Value(ComponentRef c) : v(std::move(c)) {}
    Value(ValueList list) : v(std::make_shared<ValueList>(std::move(list))) {}

    bool isNone() const { return std::holds_alternative<std::monostate>(v); }
    template <class T> bool is() const { return std::holds_alternative<T>(v); }
    template <class T> const T* as() const { return std::get_if<T>(&v); }
    const ValueList* list() const {
        auto p = std::get_if<std::shared_ptr<ValueList>>(&v);
        return p && *p ? p->get() : nullptr;
    }
};

// Kinds of reflected fields and parameters.
enum class Kind { None, Bool, Int, Float, String, Vec3, Object, Component, List, Sequence, Binding };

const char* KindName(Kind k);

// Shortest text of a number, as the console prints it ("300", "0.5").
std::string FormatNumber(double d);
// Text of a value as the console prints it (objects as their path, "none" when empty).
std::string FormatValue(const Value& v);

}  // namespace engine
