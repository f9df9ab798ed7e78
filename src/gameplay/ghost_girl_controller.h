// The ghost girl of the axe fight: her health bar (emptying it completes the level) and her strike
// on the player.
#pragma once
#include "component.h"
#include "instance.h"
#include "widgets.h"

class GhostGirlController : public engine::Component {
public:
    engine::ObjectRef ghostHealthParent;
    engine::Ref<engine::Image> ghostHealth;

    static constexpr float kStrikeDamage = 0.35f;  // of the player's bar
    static constexpr float kAxeHitDamage = 0.25f;  // of her own bar

    static GhostGirlController* Instance() { return engine::Singleton<GhostGirlController>::Get(); }

    void OnCreate() override;

    void EnableHealth();
    void DisableHealth();
    void DecreaseHealth();
    void EnableAttack();

    static void Describe(engine::TypeBuilder<GhostGirlController>& t);

private:
    void ShowHit(bool defeated);
};
