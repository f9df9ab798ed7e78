// Text forms of values, as the console prints them.
#include "value.h"

#include <charconv>
#include <cmath>

#include "component.h"
#include "game_object.h"

namespace engine {

const char* KindName(Kind k) {
    switch (k) {
        case Kind::None: return "nothing";
        case Kind::Bool: return "bool";
        case Kind::Int: return "int";
        case Kind::Float: return "float";
        case Kind::String: return "string";
        case Kind::Vec3: return "vector";
        case Kind::Object: return "object";
        case Kind::Component: return "component";
        case Kind::List: return "list";
        case Kind::Sequence: return "sequence";
        case Kind::Binding: return "binding";
    }
    // Reached only by a number outside the enumerators. The switch has no default, so compilers
    // can warn when a new kind lacks a name.
    return "?";
}

std::string FormatNumber(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    // Negative zero also compares equal to 0, so it prints without a sign.
    if (d == 0) return "0";
    // Shortest text that reads back as the same float: the game's numbers are floats.
    char buf[64];
    // Without the cast, 0.1f widened to double would print its extra digits, as
    // 0.10000000149011612. to_chars writes no terminating zero, so the end comes from r.ptr. The
    // buffer is far longer than any shortest float text, so the error code is not checked.
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(d));
    return std::string(buf, r.ptr);
}

// Visits the stored alternative; a type added to Value::Storage needs an overload here. Strings
// come out without quotes, so the text "none" looks the same as an empty value.
std::string FormatValue(const Value& v) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "none"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return FormatNumber(f); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(const glm::vec3& p) const {
            return FormatNumber(p.x) + " " + FormatNumber(p.y) + " " + FormatNumber(p.z);
        }
        std::string operator()(const ObjectRef& o) const { return o ? o->Path() : "none"; }
        std::string operator()(const ComponentRef& c) const {
            return c ? c->object().Path() + ":" + std::string(c->typeName()) : "none";
        }
        // A null list prints as "[]", like an empty one. Elements go back through FormatValue, so
        // lists nest: 1 and a list of 2 and 0.5 give "[1, [2, 0.5]]".
        std::string operator()(const std::shared_ptr<ValueList>& l) const {
            std::string out = "[";
            if (l)
                for (size_t i = 0; i < l->size(); ++i) {
                    if (i) out += ", ";
                    out += FormatValue((*l)[i]);
                }
            return out + "]";
        }
    };
    return std::visit(Visitor{}, v.v);
}

}  // namespace engine
