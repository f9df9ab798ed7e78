// Character selection: buying characters with coins, choosing an owned one (which starts the game
// at once), and the selected character's animation. Ownership is "PlayerUnlocked<i>" = 3.
#pragma once
#include <vector>

#include "component.h"
#include "instance.h"
#include "tween.h"

class PlayerSelectionController : public engine::Component {
public:
    // All by character index; the number of characters is the length of buyButtons.
    std::vector<engine::Ref<engine::LoopTween>> playersAnimations;
    std::vector<engine::ObjectRef> buyButtons;
    std::vector<int> playerPrices;
    std::vector<engine::ObjectRef> selectText;
    std::vector<engine::ObjectRef> lockedText;
    std::vector<engine::ObjectRef> lockIcons;

    static PlayerSelectionController* Instance() { return engine::Singleton<PlayerSelectionController>::Get(); }

    void OnFirstFrame() override;

    void LoadPlayers();
    void SelectPlayer(int playerIndex);
    void BuyPlayer(int playerIndex);
    void AnimateSelectedPlayer(int playerIndex);
    void LoadGameplay();

    static void Describe(engine::TypeBuilder<PlayerSelectionController>& t);
};
