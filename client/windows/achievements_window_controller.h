#pragma once
// The character's achievements of one category (battle, peaceful, epic) as
// rows; a tab asks the server for its category, whose answer fills the rows.

#include "client/shell/ui_controller.h"
#include "economy/models/achievement_progress.h"
#include "core/models/character_statistic.h"
#include "persistence/definitions/enums.h"
#include "platform/routine/task.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CompactAchievement;

namespace Definitions {
class Achievement;
}

namespace Widgets {
class AchievementsElementsSubWidgetController;
}

namespace Windows {

// One category tab; its marks show the selection and a claimable reward.
class AchievementsTypeSelectorTab : public Scene::Component {
public:
    Scene::Ref<UI::Button> button;
    AchievementType type = AchievementType::battle;
    Scene::Ref<UI::Image> isActive, New, isActiveNew;

    // The scene file's component "Windows.AchievementsTypeSelectorTab" {category}.
    static void RegisterType();
    void Awake() override;
    void Start() override;
    void ChangeStatus(bool isSelected, bool isNew);
    void ChangeNewStatus(bool isNew);
};

class AchievementsWindowView : public WindowView {
public:
    using Progress = std::vector<std::shared_ptr<Models::AchievementProgress>>;
    using Stats = std::vector<std::shared_ptr<Models::CharacterStatistic>>;

    Scene::Ref<UI::ScrollRect> contentContainer;
    // The staff's reset button; hidden outside development builds.
    Scene::Ref<UI::Button> DebugSetNull;
    Scene::Ref<UI::Text> Caption, TotalAchievements;
    // Battle, peaceful, epic.
    std::vector<Scene::Ref<AchievementsTypeSelectorTab>> tabs;
    Scene::Ref<UI::Button> Hint;
    float disablePress = 1.0f;
    float timeClickLeft = 0;
    Progress progres;
    Stats stats;
    Scene::Ref<UI::Button> toUnlock;

    void Bind() override;
    void Update() override;
    void ResetTimer() { timeClickLeft = disablePress; }
    void UnlockAfter(UI::Button* button);
    void SetDelayedContent(const Progress& progress, const Stats& statistics);

private:
    static Task Unlock(Scene::Ref<AchievementsWindowView> self, float after);
    static Task Fill(Scene::Ref<AchievementsWindowView> self, float after);
};

class AchievementsWindowModel : public WindowModel {
public:
    std::string Title;
};

class AchievementsWindowController : public WindowController<AchievementsWindowView, AchievementsWindowModel> {
public:
    using Progress = AchievementsWindowView::Progress;
    using Stats = AchievementsWindowView::Stats;
    using Row = Widgets::AchievementsElementsSubWidgetController;

    static inline AchievementsWindowController* current = nullptr;
    static void ResetStatics() { current = nullptr; }

    AchievementType currentCategory = AchievementType::battle;
    std::function<void(AchievementType)> OnGetCategory;
    // Every row made so far, in display order after each fill; never destroyed.
    std::vector<std::shared_ptr<Row>> grantedAchievements;
    std::vector<Definitions::Achievement> achievementsAll;

    ~AchievementsWindowController() override;
    void Start() override;
    void Clear() override {}
    void GetCategory(AchievementType type);
    void SetContent(const Progress& progress, const Stats& stats);
    void SetContentSingle(const Progress& progress, const Stats& stats);
    void SetNotCollectedAndTotal(const CompactAchievement&) {}
    void ShowHint(const std::string& hint);
    void ClampPosition();

private:
    void Reorder();
};

}  // namespace Windows
