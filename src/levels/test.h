// Shatters its own object a few seconds after the object starts: the object's mesh burst, then the
// object is destroyed. For props that break on their own; it needs a mesh burst on the same object.
#pragma once
#include "component.h"
#include "sequence.h"

class Test : public engine::Component {
public:
    static constexpr float kShatterDelaySeconds = 3.0f;

    void OnFirstFrame() override;

    static void Describe(engine::TypeBuilder<Test>& t);

private:
    engine::Sequence Shatter();
};
