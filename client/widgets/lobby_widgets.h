#pragma once
// The lobby widgets that the GUI manager creates, as far as the shell calls
// them. Pending: their contents come with the lobby widgets.

#include "client/shell/stream_video.h"
#include "client/widgets/battle_dialogue_widget_controller.h"
#include "client/widgets/rewards_bar_widget_controller.h"
#include "core/models/attribute.h"
#include "client/shell/ui_triple.h"
#include "client/widgets/achievement_level_widget_controller.h"
#include "client/widgets/base_attributes_widget_controller.h"
#include "client/widgets/character_widget_controller.h"
#include "client/widgets/chat_widgets.h"
#include "client/widgets/tabs_widget_controller.h"
#include "core/extended_value.h"
#include "persistence/models/chapters.h"
#include "platform/media/video.h"
#include "platform/routine/task.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <memory>

#include <string>
#include <utility>
#include <vector>

namespace Widgets {

// The lobby's map button: it opens the world map.
class MapWidgetView : public UIView {
public:
    Scene::Ref<UI::Button> MapButton;
    void Bind() override {
        UIView::Bind();
        BindChild(MapButton, "MapButton");
    }
};
class MapWidgetModel : public UIModel {};
class MapWidgetController : public UIController<MapWidgetView, MapWidgetModel> {
public:
    // A tap switches to "Map" unless the map is the active scene already.
    void Start() override;
    void Clear() override {}
};
// The chests button of the lobby, with its mark while a chest is in the bag.
class ChestsWidgetView : public UIView {
public:
    Scene::Ref<UI::Button> ArenaButton;
    Scene::Ref<Scene::Node> hasUnopened;
    bool done1 = false;
    bool done2 = false;
    void Bind() override;
    void Update() override;
};
class ChestsWidgetModel : public UIModel {};
class ChestsWidgetController : public UIController<ChestsWidgetView, ChestsWidgetModel> {
public:
    void Start() override;
    void Clear() override {}
};

// Four lobby buttons of one shape; the GUI's table does not create them.
class ShopWidgetView : public UIView {
public:
    Scene::Ref<UI::Button> ArenaButton;
    void Bind() override {
        UIView::Bind();
        BindChild(ArenaButton, "ArenaButton");
    }
};
class ShopWidgetModel : public UIModel {};
class ShopWidgetController : public UIController<ShopWidgetView, ShopWidgetModel> {
public:
    void Start() override;
    void Clear() override {}
};

class BlacksmithWidgetView : public ShopWidgetView {};
class BlacksmithWidgetModel : public UIModel {};
class BlacksmithWidgetController : public UIController<BlacksmithWidgetView, BlacksmithWidgetModel> {
public:
    void Start() override;
    void Clear() override {}
};

class AbilitiesWidgetView : public UIView {
public:
    Scene::Ref<UI::Button> AbilitiesButton;
    void Bind() override {
        UIView::Bind();
        BindChild(AbilitiesButton, "AbilitiesButton");
    }
};
class AbilitiesWidgetModel : public UIModel {};
class AbilitiesWidgetController : public UIController<AbilitiesWidgetView, AbilitiesWidgetModel> {
public:
    void Start() override;
    void Clear() override {}
};

class ArenaWidgetView : public UIView {
public:
    Scene::Ref<UI::Button> ArenaButton;
    Scene::Ref<UI::Text> gloryLeft;
    Scene::Ref<UI::Text> timer;
    void Bind() override {
        UIView::Bind();
        BindChild(ArenaButton, "ArenaButton");
        BindChild(gloryLeft, "ArenaButton/gloryLeft");
        BindChild(timer, "ArenaButton/timer");
    }
};
class ArenaWidgetModel : public UIModel {};
class ArenaWidgetController : public UIController<ArenaWidgetView, ArenaWidgetModel> {
public:
    void Start() override;
    void Clear() override {}
};

class MainMenuWidgetView : public UIView {
public:
    Scene::Ref<UI::Button> ResourcesButton;
    void Bind() override {
        UIView::Bind();
        BindChild(ResourcesButton, "ResourcesButton");
    }
};
class MainMenuWidgetModel : public UIModel {};
class MainMenuWidgetController : public UIController<MainMenuWidgetView, MainMenuWidgetModel> {
public:
    // Its resources button does nothing.
    void Start() override;
    void Clear() override {}
};

// The gold and crystal counters of the lobby.
class ResourcesWidgetView : public UIView {
public:
    Scene::Ref<UI::Button> MoneyButton;
    Scene::Ref<UI::Text> GoldText;
    Scene::Ref<UI::Text> CrystalText;
    Scene::Ref<UI::Button> crystalButton;
    void Bind() override {
        UIView::Bind();
        BindChild(MoneyButton, "MoneyButton");
        BindChild(GoldText, "GoldText");
        BindChild(CrystalText, "CrystalText");
        BindChild(crystalButton, "crystalButton");
    }
};
class ResourcesWidgetModel : public UIModel {
public:
    ExtendedValue<int> Money;
};
class ResourcesWidgetController : public UIController<ResourcesWidgetView, ResourcesWidgetModel> {
public:
    // The crystal button opens the VIP shop at its first page.
    void Start() override;
    void Clear() override {}
    void SetGold(int gold);
    // The synthesis window shows the same crystals.
    void SetCrystal(int crystals);
    void UpdateResource(int) {}
};

// The currency counters of a scene of its own (outside the GUI manager's
// rows); the one enabled is the one the lobby copy reaches.
class ResourcesWidgetScene : public Scene::Component {
public:
    static inline ResourcesWidgetScene* instance = nullptr;
    Scene::Ref<UI::Text> gold;
    Scene::Ref<UI::Text> crystals;
    std::string goldPath = "Gold";
    std::string crystalsPath = "Crystals";
    void Start() override;
    void OnEnable() override { instance = this; }
    void OnDisable() override {
        if (instance == this) instance = nullptr;
    }
    void SetCurrencies(int goldValue, int crystalValue) {
        SetGold(goldValue);
        SetCrystal(crystalValue);
    }
    void SetGold(int value);
    void SetCrystal(int value);
};

// The character's name on the character screen; staff see the strength
// coefficient after it.
class NicknameWidgetView : public UIView {
public:
    Scene::Ref<UI::Text> FirstText;
    Scene::Ref<UI::Text> SecondText;
    void Bind() override {
        UIView::Bind();
        BindChild(FirstText, "FirstText");
        BindChild(SecondText, "SecondText");
    }
};
class NicknameWidgetModel : public UIModel {
public:
    ExtendedValue<std::string> Nickname;
};
class NicknameWidgetController : public UIController<NicknameWidgetView, NicknameWidgetModel> {
public:
    // The first character upper case, the rest as typed.
    void Start() override;
    void Clear() override {}
    void SetContent(const std::string& name, int coefficient);
};

// The VIP tab: its countdown to the next free lot (-1: one is free now).
// The lobby's VIP button, with its badge while a free product waits.
class VipWidgetView : public UIView {
public:
    Scene::Ref<UI::Button> vipButton;
    Scene::Ref<Scene::Node> newObj;
    void Bind() override {
        UIView::Bind();
        BindChild(vipButton, "VipButton");
        BindChild(newObj, "VipButton/New");
    }
};
class VipWidgetModel : public UIModel {};
class VipWidgetController : public UIController<VipWidgetView, VipWidgetModel> {
public:
    void Start() override;
    void Clear() override {}
    // The first showing for a chosen character asks when a free product is due.
    void Show() override;
    bool isNew = false;
    bool started = false;
    bool ticking = false;
    // Seconds until a free product is ready; below 0 it is.
    float timeUpdate = -1;

private:
    static Task Badge(std::weak_ptr<UIControllerBase> self);
    int startedFor_ = 0;
};

// The lobby's achievements button, with its marker of a claimable reward.
class AchievementsWidgetView : public UIView {
public:
    Scene::Ref<UI::Button> AchievementsButton;
    Scene::Ref<UI::Image> RedPoint;
    bool isFirst = false;
    void Bind() override {
        UIView::Bind();
        BindChild(AchievementsButton, "AchievementsButton");
        BindChild(RedPoint, "AchievementsButton/RedPoint");
    }
};
class AchievementsWidgetModel : public UIModel {};
class AchievementsWidgetController : public UIController<AchievementsWidgetView, AchievementsWidgetModel> {
public:
    // The button opens the achievements window at its current category.
    void Start() override;
    void Clear() override {}
    // Shows or hides the red point.
    void SetNew(bool value);
    bool isNew = false;
};

}  // namespace Widgets
