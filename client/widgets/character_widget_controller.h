#pragma once
// The character card of the lobby: portrait, name, level and power, the
// marker that asks for a visit to the character screen, the daily gift
// with its countdown, and the rating strip of the daily-wins board.

#include "client/shell/ui_controller.h"
#include "client/windows/ratings_records.h"
#include "core/extended_value.h"
#include "core/models/attribute.h"
#include "economy/models/reward_item.h"
#include "platform/routine/routines.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <string>
#include <vector>

namespace Widgets {

class CharacterWidgetView : public UIView {
public:
    Scene::Ref<UI::Image> Avatar;
    Scene::Ref<UI::Text> FirstText;
    Scene::Ref<UI::Text> SecondText;
    Scene::Ref<UI::Text> Level;
    Scene::Ref<UI::Text> Level1;
    Scene::Ref<UI::Text> Level2;
    Scene::Ref<UI::Text> PowerText;
    Scene::Ref<Scene::Node> spendAP;
    Scene::Ref<UI::Button> CharacterButton;
    Scene::Ref<UI::Button> GiftButton;
    Scene::Ref<Scene::Node> RootContainer;
    Scene::Ref<Scene::Node> TimerContainer;
    Scene::Ref<Scene::Node> Glow;
    Scene::Ref<UI::Image> Item;
    // Its parent is the amount badge.
    Scene::Ref<UI::Text> Amount;
    Scene::Ref<UI::Text> Timer;
    Scene::Ref<UI::Button> RankGiftButton;
    Scene::Ref<Scene::Node> RankRootContainer;
    Scene::Ref<Scene::Node> RankTimerContainer;
    Scene::Ref<Scene::Node> RankGlow;
    Scene::Ref<UI::Image> RankItem;
    Scene::Ref<UI::Text> RankAmount;
    // Child 0: the place got worse; child 1: better.
    Scene::Ref<Scene::Node> RankCompare;
    Scene::Ref<UI::Text> RankDelta;
    Scene::Ref<UI::Text> RankTimer;
    Scene::Ref<Scene::Node> spAva;
    float NearestGiftTime = 0;
    // Engine unscaled time at which the gift may be taken.
    double GiftTime = 0;

    void Bind() override;
    // Asks the arena window for its ratings a second after the card starts.
    void Start() override;
    void Update() override;

    // "MM:SS" below an hour, else "HH:MM:SS"; days are not shown.
    static std::string GiftCountdown(double seconds);
    // "HH:MM:SS" below a day, else the days and their word.
    static std::string RankCountdown(double seconds);
};

class CharacterWidgetModel : public UIModel {
public:
    // Unix time from which the gift may be taken; 0 after a claim.
    ExtendedValue<int> GiftTimestamp;
    ExtendedValue<std::string> Nickname;
    ExtendedValue<int> Gender;
    ExtendedValue<int> Level;
    ExtendedValue<int> Power;
    // Nothing writes the free points here, so the marker reads 0.
    ExtendedValue<int> AP;
    ExtendedValue<bool> Unequiped;
};

class CharacterWidgetController : public UIController<CharacterWidgetView, CharacterWidgetModel> {
public:
    void Start() override;
    void Clear() override {}
    void Show() override;

    // The points argument is not stored: character creation passes a fixed value there.
    void SetContent(const std::string& nickname, int gender, int level, int power, int points);
    void SetAva();
    void UpdateAttr(const Models::Attribute& attribute);
    void ApChanged(int value);
    void EquipChanged(bool value);
    void SetDailyGift(int reward, int timestamp);
    void CheckRewards();
    void TakeReward();
    // What the ratings window is handed for these pending rewards: each of
    // them, then an entry with id -1 for every source that has none.
    std::vector<Windows::RewardItem> ForRatingsWindow(const std::vector<Windows::RewardItem>& rewards) const;

    std::string rewardHint;
    RoutineHandle tick;
    float requestTime = 0;
    std::vector<Windows::RewardItem> savedItems;
    // A ratings request is under way.
    bool inProcess = false;
    // Added to every period end time of the ratings; nothing changes it.
    static inline float deltaFake = 0;
    std::vector<std::string> check{"wins", "strength", "rank"};

private:
    void ClaimGift();
    void AskRatings();
    void RatingsAnswer(const Windows::RatingsHolder& answer);
    void RewardsAnswer(const std::vector<Windows::RewardItem>& rewards);
    void CheckMarker();
    // The character whose ratings were last asked for.
    int askedFor = 0;
};

}  // namespace Widgets
