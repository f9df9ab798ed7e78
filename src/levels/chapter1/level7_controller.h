// Chapter one, level 7: the friend vanishes at the first destination; the second one plays the
// closing cutscene.
#pragma once
#include "instance.h"
#include "levels/level_script.h"
#include "sequence.h"

class Level7Controller : public LevelScript {
public:
    // "friend" in the scene; the word is taken in C++.
    engine::ObjectRef friendCharacter;
    engine::ObjectRef light;  // goes out while the friend vanishes

    static constexpr float kVanishSeconds = 1.0f;

    static Level7Controller* Instance() { return engine::Singleton<Level7Controller>::Get(); }

    void OnFirstFrame() override;

    // The first destination reached; run by whoever calls it (the trigger zones).
    engine::Sequence DisappearFriend();
    void EndCutScene();  // the second destination reached

    static void Describe(engine::TypeBuilder<Level7Controller>& t);

protected:
    LevelRows Rows() const override;
};
