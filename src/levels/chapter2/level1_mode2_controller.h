// Chapter two, level 1: bats. The action button strikes down the targeted bat; enough of them
// completes the level, and one bat reaching the player fails it.
#pragma once
#include <string>
#include <vector>

#include "instance.h"
#include "levels/level_script.h"
#include "widgets.h"

class Level1Mode2Controller : public LevelScript {
public:
    engine::Ref<engine::Image> pickupImg;  // the picture of the action button
    std::string attackSprite;               // put on the action button in this level
    engine::ObjectRef bloodParticles;       // template, copied where a bat is struck down
    std::vector<engine::ObjectRef> bats;
    int batsToKill = 0;
    int batsKillCount = 0;

    static constexpr float kBloodHeight = 1.5f;  // above the struck bat
    static constexpr float kBatBite = 2.5f;      // more than a full health bar

    static Level1Mode2Controller* Instance() { return engine::Singleton<Level1Mode2Controller>::Get(); }

    void OnFirstFrame() override;

    void StartLevel();  // end of the opening cutscene
    void KillBat(engine::ObjectRef bat);
    void DamagePlayer(engine::ObjectRef batObject);  // a bat reached the player

    static void Describe(engine::TypeBuilder<Level1Mode2Controller>& t);

protected:
    LevelRows Rows() const override;
};
