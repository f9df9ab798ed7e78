// A float field that only holds 0..1: fills, slider values and volumes clamp on every write path.
#pragma once
#include <algorithm>
#include <cmath>

#include "reflection.h"

namespace engine {

// A float that can only hold 0..1 (NaN reads as 0). Used as a field type so that every write path
// (scene files, the console, copies, plain assignments) clamps, not only the operation setters.
class Fraction {
public:
    Fraction(float v = 0.0f) : v_(Clamp(v)) {}
    Fraction& operator=(float v) {
        v_ = Clamp(v);
        return *this;
    }
    operator float() const { return v_; }
    float get() const { return v_; }

    static float Clamp(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

private:
    float v_;
};

template <> struct FieldTraits<Fraction> {
    static constexpr Kind kind = Kind::Float;
    static Value To(const Fraction& f) { return Value(f.get()); }
    static bool From(const Value& v, Fraction& out) {
        float f = 0.0f;
        if (!FieldTraits<float>::From(v, f)) return false;
        out = f;
        return true;
    }
};

}  // namespace engine
