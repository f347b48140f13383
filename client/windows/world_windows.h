#pragma once
// The character and world windows that the GUI manager creates, as far as
// the shell calls them. Pending: their contents come with the character and
// world windows.

#include "battle/models/skill_info.h"
#include "client/shell/ui_triple.h"
#include "client/windows/property_window_controller.h"
#include "client/windows/replace_window_controller.h"
#include "client/windows/sintez_window_controller.h"
#include "core/models/character_statistic.h"
#include "core/models/compact_equip.h"
#include "economy/models/achievement_progress.h"
#include "economy/models/promo.h"
#include "economy/models/property.h"
#include "persistence/models/pve_progress.h"
#include "platform/routine/task.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TBattle;

namespace Definitions {
class MapLevel;
class Quest;
class Skill;
}

namespace Managers {
class LocResponse;
}

namespace Windows {

// The world map, as far as the map's events reach it, with the cloud cover
// of its locations. Pending: its quests and towers come with the world
// windows; it keeps each location given.
class MapWindowView : public UIView {
public:
    // The map's scroll view, as the development press log reads it.
    Scene::Ref<UI::ScrollRect> scroll;
    // One cloud group (`Otvod`) per location, in location order.
    Scene::Ref<Scene::Node> clouds;

    void Bind() override;
    // Each showing asks the web back end for the location progress.
    void OnEnable() override;
};
class MapWindowModel : public UIModel {};
// One town of the world map. Pending: its scene object; it keeps the
// holders, the conquest date and what its avatar and info texts show.
class UnoTown {
public:
    std::string townName;
    std::vector<std::shared_ptr<CompactEquip>> units;
    Sys::DateTime conqDate;
    std::shared_ptr<CompactEquip> avatar;  // the holder drawn on the avatar child
    std::string infoName;                  // "info/name"
    std::string infoPower;                 // "info/power"
};

class MapWindowController : public UIController<MapWindowView, MapWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
    // Each cloud group i takes digit i + 1 of the progress as its state and
    // is redrawn; groups without a digit keep theirs.
    void Paint();
    // The progress answer last read; its data may be missing.
    std::shared_ptr<Managers::LocResponse> lastMap;
    // Reads the location progress into lastMap, then paints a frame later.
    static Task RequestRegions();
    void SetLocation(int id, std::shared_ptr<Models::Location> location) { Locations[id] = std::move(location); }
    std::map<int, std::shared_ptr<Models::Location>> Locations;
    // The towers of the map, by town name.
    std::map<std::string, std::shared_ptr<UnoTown>> towers;
};

// The four frame sprites the skill tree cells read; the rest is pending.
class AbilitiesWindowView : public WindowView {
public:
    Scene::SpritePtr passImgDisAct, passImgDisDis, actImgDisAct, actImgDisDis;
};
class AbilitiesWindowModel : public WindowModel {};
// One equipped-skill slot of the skill tree window. Pending: its image, and
// filling the skill card when called.
class SelectedSkill {
public:
    // The skill shown, possibly a variant; null while the slot is empty.
    const Definitions::Skill* Skill = nullptr;
    // Opens the skill card for the slot's skill.
    void Call();
};
class AbilitiesWindowController : public WindowController<AbilitiesWindowView, AbilitiesWindowModel> {
public:
    using SelectedSkill = Windows::SelectedSkill;

    void Start() override {}
    void Clear() override {}
    // The equipped slots by slot index and the class's skills. Pending: the
    // window fills them from the lobby copy's skills.
    std::vector<std::shared_ptr<SelectedSkill>> activeSkills, passiveSkills;
    std::vector<const Definitions::Skill*> skills;
    // Pending: the skill tree and the rune slots; the lobby copy pushes here.
    void SetContent(const std::vector<std::shared_ptr<Models::SkillInfo>>&) {}
    void SetRuneProperty(const Models::Property&) {}
};

// The dungeon map of a level. Pending: its grid, its direction presses and
// the current room's marks come with the world windows; the automatic
// battle mode reads the tiles and presses the buttons.
class DungeonWindowView : public WindowView {
public:
    Scene::Ref<UI::Button> ToTop, ToBottom, ToLeft, ToRight;
    // A pointer whose first child shows while it points.
    Scene::Ref<Scene::Node> finger;

    void Bind() override {
        WindowView::Bind();
        BindChild(ToTop, "Buttons/ToTop");
        BindChild(ToBottom, "Buttons/ToBottom");
        BindChild(ToLeft, "Buttons/ToLeft");
        BindChild(ToRight, "Buttons/ToRight");
        BindChild(finger, "Finger");
    }
};
class DungeonWindowModel : public WindowModel {};
class DungeonWindowController : public WindowController<DungeonWindowView, DungeonWindowModel> {
public:
    // One tile of the map with the marks that tell a neighbour and its kind.
    class Room {
    public:
        Scene::Ref<Scene::Node> Root;
        Scene::Ref<UI::Image> avaliableBg, simpleIcon, activeIcon;
        Scene::Ref<Scene::Node> ActiveQuestion;
    };
    void Start() override {}
    void Clear() override {}
    // In grid order, row by row.
    std::vector<std::shared_ptr<Room>> rooms;
    std::shared_ptr<Room> current;
    void BuildMap(const Definitions::MapLevel* level) { BuiltLevel = level; }
    const Definitions::MapLevel* BuiltLevel = nullptr;
    // The room graph row the party stands in.
    void SetCurrentRoom(int room) { CurrentRoom = room; }
    int CurrentRoom = 0;
};
// The ally selection for towns and quests. Pending: its contents; it keeps
// the line-up the server last completed.
class FriendSelectWindowView : public WindowView {};
class FriendSelectWindowModel : public WindowModel {};
class FriendSelectWindowController : public WindowController<FriendSelectWindowView, FriendSelectWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
    std::shared_ptr<TBattle> lastBattle;
};

UI_WINDOW_TRIPLE(SelectSkillWindow)

// The shop window as far as the shop's events reach it. Pending: the
// window's contents come with the character and world windows.
class ShopWindowView : public UIView {};
class ShopWindowModel : public UIModel {};
class ShopWindowController : public UIController<ShopWindowView, ShopWindowModel> {
public:
    struct Product {
        int ID = 0, Item = 0, Amount = 0, Cost = 0;
        bool Bought = false;
        std::string Rarity;
    };
    void Start() override {
        if (View) rewardWindow = View->GetNode()->Find("RewardWindow");
    }
    void Clear() override {}
    void Reset() { products.clear(); }
    void SetResetTime(double time) { resetTime = time; }
    void SetLuckyTime(float time) { luckyTime = time; }
    void SetSettings(float coinsTime, float crystalsTime, int crystalsCost, int coinsCost, bool needUpdate) {
        luckyCoinsTime = coinsTime;
        luckyCrystalsTime = crystalsTime;
        luckyCrystalsCost = crystalsCost;
        luckyCoinsCost = coinsCost;
        this->needUpdate = needUpdate;
    }
    void SetProduct(int id, int item, int amount, int cost, bool bought, const std::string& rarity);
    void ShowReward(int id, int item) { rewards.push_back({id, item}); }
    // Pending: the counters; the lobby copy pushes here.
    void SetCurrencies(int, int, int) {}
    // Pending: the coin counter, set after shop coins were claimed in the chat.
    void SetCoins(int) {}

    std::vector<Product> products;
    std::vector<std::pair<int, int>> rewards;
    double resetTime = 0;
    float luckyTime = 0, luckyCoinsTime = 0, luckyCrystalsTime = 0;
    int luckyCrystalsCost = 0, luckyCoinsCost = 0;
    bool needUpdate = false;
    // The panel that shows a bought reward.
    Scene::Ref<Scene::Node> rewardWindow;
};

class SkillDescriptionWindowView : public WindowView {
public:
    // Format texts of the requirement lines, in the client's language.
    std::string RequiredLevelFormat;
    std::string DependencyFormat;
    Scene::Ref<Scene::Node> UpgradeButton;
    Scene::Ref<Scene::Node> ToshopButton;
    void Bind() override {
        WindowView::Bind();
        BindChild(UpgradeButton, "Upgrade");
        BindChild(ToshopButton, "Button57");
    }
};
class SkillDescriptionWindowModel : public WindowModel {};
class SkillDescriptionWindowController
    : public WindowController<SkillDescriptionWindowView, SkillDescriptionWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
    // Pending: another player's skill with its level; the card's texts.
    void SetContentNotMine(const Definitions::Skill&, int /*level*/, int /*maxLevel*/) {}
    // Pending: the skill picker offering the equipped active skills, whose
    // pick calls swaps(from, picked).
    void SwapActives(const Definitions::Skill&, std::function<void(int, int)> /*swaps*/) {}
    // The characteristic's name in the genitive, in the client's language.
    static std::string GetDescription(int characteristic);
};

class AchievementsWindowView : public WindowView {
public:
    // The staff's reset button; hidden outside development builds.
    Scene::Ref<Scene::Node> DebugSetNull;
};
class AchievementsWindowModel : public WindowModel {};
// One category tab of the achievements window; its marker shows a claimable reward.
class AchievementsTypeSelectorTab {
public:
    void ChangeNewStatus(bool isNew) { IsNew = isNew; }
    bool IsNew = false;
};
// Pending: the rows and their claim buttons come with the window; it keeps
// what it was given.
class AchievementsWindowController : public WindowController<AchievementsWindowView, AchievementsWindowModel> {
public:
    using Progress = std::vector<std::shared_ptr<Models::AchievementProgress>>;
    using Stats = std::vector<std::shared_ptr<Models::CharacterStatistic>>;
    void Start() override {}
    void Clear() override {}
    void SetContent(const Progress& progress, const Stats& stats) {
        Content = progress;
        ContentStats = stats;
    }
    // One claimed row: replaces the row with the same achievement.
    void SetContentSingle(const Progress& progress, const Stats& stats) {
        Single = progress;
        ContentStats = stats;
    }
    Progress Content, Single;
    Stats ContentStats;
    // Tabs 0 battle, 1 peaceful, 2 epic.
    AchievementsTypeSelectorTab Tabs[3];
    // The category open last; the lobby's button reopens it.
    int currentCategory = 0;
    int GetCategory() const { return currentCategory; }
    std::string TotalText;
};

class PromoWindowView : public WindowView {
public:
    // Engine time of the window's last action; far in the past at first.
    static inline float lastActProm = -1000.0f;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        lastActProm = -1000.0f;
    }
};
class PromoWindowModel : public WindowModel {};
// Pending: the promotion window's contents; a tab hands it the offer it opens for.
class PromoWindowController : public WindowController<PromoWindowView, PromoWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
    void SetContent(const Models::CharacterPromo&) {}
};

class DialogueWindowView : public WindowView {};
class DialogueWindowModel : public WindowModel {};
class DialogueWindowController : public WindowController<DialogueWindowView, DialogueWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
    // Keeps the quest to talk about; the dialogue tree comes with the window.
    void SetContent(const Definitions::Quest* quest, int type) {
        contentQuest = quest;
        contentType = type;
    }
    const Definitions::Quest* contentQuest = nullptr;
    int contentType = 0;
    // The dialogue tree has started.
    bool treeStarted = false;
    // The statistic values the dialogue's text shows.
    void ReplaceVariables(const std::vector<std::pair<std::string, int>>& values) { Variables = values; }
    std::vector<std::pair<std::string, int>> Variables;
    // Pending, as far as the dialogue actions reach the window: each does
    // nothing until the window is built.
    void CompleteQuest() {}
    void StartQuest(int) {}
    void SetBackground(const std::string&) {}
    // A portrait fade; the window reports it in progress meanwhile.
    void Fade(int, bool, std::function<void()>) {}
    void SetNpcImage(const std::string&, int, int) {}
    void SetEmotion(int, int) {}
    void ShowNextButton() {}
    // A portrait operation runs.
    bool inOperation = false;
};

}  // namespace Windows
