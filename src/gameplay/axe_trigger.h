// The axe's hit volume: a ghost girl inside it during an open swing takes one hit per swing.
#pragma once
#include "component.h"

class AxeTrigger : public engine::Component {
public:
    void OnVolumeStay(engine::Collider& other) override;

    static void Describe(engine::TypeBuilder<AxeTrigger>& t);
};
