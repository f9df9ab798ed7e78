// The player's side of a fight: the health bar (its fill amount is the health), the damage
// indication, the axe items, the control buttons some levels take away, and the axe's hit window.
#pragma once
#include <vector>

#include "component.h"
#include "instance.h"
#include "sequence.h"
#include "widgets.h"

class PlayerControllers : public engine::Component {
public:
    std::vector<engine::ObjectRef> playerControlButtons;
    std::vector<engine::ObjectRef> axeControllerItems;
    engine::ObjectRef playerHealthParent;
    engine::Ref<engine::Image> playerHealth;
    engine::ObjectRef damageImg;
    engine::ObjectRef lowHealthImg;  // optional: shown while the bar is at kLowHealth or below
    bool attack = false;  // a swing of the axe can still hit

    // How long the damage indication stays up after a hit, in game seconds.
    static constexpr float kDamageShowSeconds = 0.5f;
    static constexpr float kLowHealth = 0.35f;  // of the bar

    static PlayerControllers* Instance() { return engine::Singleton<PlayerControllers>::Get(); }

    void OnCreate() override;

    void DecreaseHealth(float damageAmount);
    void ShowDamage();
    void EnableHealth();
    void DisableHealth();
    void EnableAxeController();
    void DisableAxeController();
    void DisableControlButtons();
    void EnableAttack();
    void DisableAttack();

    static void Describe(engine::TypeBuilder<PlayerControllers>& t);

private:
    engine::Sequence HideDamageLater();
    engine::SequenceHandle hideDamage_;
};
