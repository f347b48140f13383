#pragma once
// The window that closes every battle: the outcome, the experience counted
// up on the level bar, the reward cards with two more for an arena ticket
// after a won PvP battle, the duel robbery, the town and mercenary notes,
// and the way back to the lobby.

#include "battle/messages/result_events.h"
#include "client/shell/ui_controller.h"
#include "client/windows/reward_card.h"
#include "core/extended_value.h"
#include "platform/media/skeleton_components.h"
#include "platform/routine/task.h"
#include "platform/scene/ref.h"
#include "platform/scene/render.h"
#include "platform/ui/widgets.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Windows {

class BattleFinishWindowView : public WindowView {
public:
    Scene::Ref<Scene::Node> keys, rewardPrefab, Items;
    Scene::Ref<Scene::Node> BackgroundWin, BackgroundDefeat, HeaderWin, HeaderDefeat;
    Scene::Ref<Scene::Node> ExpWidget, GloryWidget, DefeatWidget;
    Scene::Ref<UI::Image> Hundreds, Tens, Ones;
    std::array<Scene::SpritePtr, 10> GoldNumbers, CyanNumbers;
    Scene::Ref<UI::Image> ExpProgress, GloryProgress, NewProgress, Regress;
    Scene::Ref<UI::Text> ExpText, GloryText;
    Scene::Ref<Media::SkeletonGraphic> Wings;
    std::vector<Scene::Ref<UI::Button>> LeftButtons, RightButtons;
    Scene::Ref<UI::Button> ToLobbyButton, TakeOneButton, UnlockTwoButton;
    Scene::Ref<UI::Button> enabledVip, disabledVip, addFriend;
    Scene::Ref<Scene::Node> grabej;
    Scene::Ref<UI::Text> money1;
    std::array<Scene::SpritePtr, 2> robStates;
    Scene::Ref<UI::Image> muno;
    // A new fill stops the level bar of the one before.
    int barRun = 0;

    void Read(const nlohmann::json& fields) override;
    void Bind() override;
    // A press anywhere closes the shared hint.
    void Update() override;

    static Task ShowBottomButtonsCoroutine(Scene::Ref<BattleFinishWindowView> self, bool winner);
    static Task TestWidgetCoroutine(Scene::Ref<BattleFinishWindowView> self, int add, bool isGlory, bool isWinner);
    static Task ShowRightButtonsCoroutine(bool newLevel, bool newGlory);
    void SetWidgetNumbers(bool gold, int number);
    // The text in a header's first child.
    static UI::Text* HeaderText(Scene::Node* header);
};

class BattleFinishWindowModel : public WindowModel {
public:
    ExtendedValue<bool> IsWinner, IsAllWinners;
    ExtendedValue<int> Exp, Glory;
    ExtendedValue<bool> IsBestDamage, IsBestProtection, IsBestHeal;
    ExtendedValue<bool> IsLevelUp, IsRangUp;
};

class BattleFinishWindowController : public WindowController<BattleFinishWindowView, BattleFinishWindowModel> {
public:
    using Reward = RewardCard;

    std::vector<std::shared_ptr<Reward>> rewards;
    int place = 0;
    std::shared_ptr<TBattle> tbat;
    bool lastGlor = false;
    bool lastWinner = false;

    void Start() override;
    void Show() override;
    void Clear() override;
    void SetContent(bool glory, int add, bool winner, std::vector<EndBattleEvent::RewardItem> items, int g1,
                    bool allWin, bool bestHeal, bool bestProtection, bool bestDamage, int gold1, int gold2, int place,
                    std::shared_ptr<TBattle> tbat);
    void ReceiveKeys(int num);
    void ReceiveStones(int stoneItemIdentifier, int stones);
    void UnlockTwo();
    void ToLobby();
    void AddFriends();
    void ShowHint(const std::string& hint);

    bool IsHidden() const { return isHidden; }
    // The attackers line of a town note; also logged.
    std::string GetEnemies() const;

private:
    void TownFollowUps(bool winner, const std::vector<EndBattleEvent::RewardItem>& items);
    void AddCard(const EndBattleEvent::RewardItem& item, bool locked);
    void VipPopup(bool enabled);
    static Task DoReview();
};

}  // namespace Windows
