// The axe in the player's hands: a swing is its animation trigger "Attack".
#pragma once
#include "animator.h"
#include "component.h"
#include "instance.h"

class AxeController : public engine::Component {
public:
    static AxeController* Instance() { return engine::Singleton<AxeController>::Get(); }

    void OnFirstFrame() override;
    void EnableAttack();

    static void Describe(engine::TypeBuilder<AxeController>& t);

private:
    engine::Ref<engine::Animator> animator_;
};
