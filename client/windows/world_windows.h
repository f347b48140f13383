#pragma once
// The character and world windows that the GUI manager creates, as far as
// the shell calls them. Pending: their contents come with the character and
// world windows.

#include "client/shell/ui_triple.h"
#include "client/windows/abilities_window_controller.h"
#include "client/windows/dungeon_window_controller.h"
#include "client/windows/map_window_controller.h"
#include "client/windows/property_window_controller.h"
#include "client/windows/replace_window_controller.h"
#include "client/windows/select_skill_window_controller.h"
#include "client/windows/shop_window_controller.h"
#include "client/windows/skill_description_window_controller.h"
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
class Quest;
class Skill;
}

namespace Windows {

// The ally selection for towns and quests. Pending: its contents; it keeps
// the line-up the server last completed.
class FriendSelectWindowView : public WindowView {};
class FriendSelectWindowModel : public WindowModel {};
class FriendSelectWindowController : public WindowController<FriendSelectWindowView, FriendSelectWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
    std::shared_ptr<TBattle> lastBattle;
    // Pending, as far as the map quest card reaches it: the location the
    // card hands over, the town assaulted (empty for a quest) and what runs
    // once the allies are chosen.
    static inline int locOpen = 0;
    std::string battleName;
    std::function<void()> overAction;
    // Pending: the town's line-up and the ally list; the tower panel calls them.
    void Prepare(const std::string& /*townName*/, const std::vector<std::shared_ptr<CompactEquip>>& /*units*/) {}
    void ClearSelect() {}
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
