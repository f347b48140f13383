#pragma once
// The character and world windows that the GUI manager creates, as far as
// the shell calls them. Pending: their contents come with the character and
// world windows.

#include "client/shell/ui_triple.h"
#include "platform/ui/controls.h"

#include <memory>
#include <string>

namespace Definitions {
class Quest;
}

namespace Windows {

UI_WIDGET_TRIPLE(MapWindow)
UI_WINDOW_TRIPLE(AbilitiesWindow)
UI_WINDOW_TRIPLE(SintezWindow)
UI_WINDOW_TRIPLE(DungeonWindow)
UI_WINDOW_TRIPLE(FriendSelectWindow)
UI_WINDOW_TRIPLE(ReplaceWindow)
UI_WINDOW_TRIPLE(PropertyWindow)
UI_WINDOW_TRIPLE(SelectSkillWindow)

class ShopWindowView : public UIView {};
class ShopWindowModel : public UIModel {};
class ShopWindowController : public UIController<ShopWindowView, ShopWindowModel> {
public:
    void Start() override {
        if (View) rewardWindow = View->GetNode()->Find("RewardWindow");
    }
    void Clear() override {}
    // The panel that shows a bought reward.
    Scene::Ref<Scene::Node> rewardWindow;
};

class SkillDescriptionWindowView : public WindowView {
public:
    // Format texts of the requirement lines, in the client's language.
    std::string RequiredLevelFormat;
    std::string DependencyFormat;
};
class SkillDescriptionWindowModel : public WindowModel {};
class SkillDescriptionWindowController
    : public WindowController<SkillDescriptionWindowView, SkillDescriptionWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
};

class AchievementsWindowView : public WindowView {
public:
    // The staff's reset button; hidden outside development builds.
    Scene::Ref<Scene::Node> DebugSetNull;
};
class AchievementsWindowModel : public WindowModel {};
class AchievementsWindowController : public WindowController<AchievementsWindowView, AchievementsWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
};

class PromoWindowView : public WindowView {
public:
    // Engine time of the window's last action; far in the past at first.
    static inline float lastActProm = -1000.0f;
};
class PromoWindowModel : public WindowModel {};
class PromoWindowController : public WindowController<PromoWindowView, PromoWindowModel> {
public:
    void Start() override {}
    void Clear() override {}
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
};

}  // namespace Windows
