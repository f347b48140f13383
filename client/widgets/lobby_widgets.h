#pragma once
// The lobby widgets that the GUI manager creates, as far as the shell calls
// them. Pending: their contents come with the lobby widgets.

#include "client/shell/ui_triple.h"

#include <string>
#include <vector>

namespace Widgets {

UI_WIDGET_TRIPLE(BattleChatMiniWidget)
UI_WIDGET_TRIPLE(MapWidget)
UI_WIDGET_TRIPLE(AchievementsWidget)
UI_WIDGET_TRIPLE(ChestsWidget)
UI_WIDGET_TRIPLE(MainMenuWidget)
UI_WIDGET_TRIPLE(ResourcesWidget)
UI_WIDGET_TRIPLE(NicknameWidget)
UI_WIDGET_TRIPLE(BattleChatTabWidget)
UI_WIDGET_TRIPLE(FriendsWidget)
UI_WIDGET_TRIPLE(BattleDialogueWidget)
UI_WIDGET_TRIPLE(RewardsBarWidget)
UI_WIDGET_TRIPLE(BattleChatAlwaysWidget)

// The character card, as far as the daily gift reaches it.
class CharacterWidgetView : public UIView {};
class CharacterWidgetModel : public UIModel {};
class CharacterWidgetController : public UIController<CharacterWidgetView, CharacterWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}
    // The pending gift and when it may be taken; item 0: none.
    void SetDailyGift(int item, int timestamp) {
        dailyGift = item;
        dailyGiftTime = timestamp;
    }
    int dailyGift = 0;
    int dailyGiftTime = 0;
};

// The VIP tab: its countdown to the next free lot (-1: one is free now).
class VipWidgetView : public UIView {};
class VipWidgetModel : public UIModel {};
class VipWidgetController : public UIController<VipWidgetView, VipWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}
    float timeUpdate = 0;
};

class BaseAttributesWidgetView : public UIView {
public:
    // The format of the used-points line, in the client's language.
    std::string UsedPointsFormat;
};
class BaseAttributesWidgetModel : public UIModel {};
class BaseAttributesWidgetController : public UIController<BaseAttributesWidgetView, BaseAttributesWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}
};

// The tab bar of the character screen; the tab last open.
class TabsWidgetView : public UIView {};
class TabsWidgetModel : public UIModel {};
class TabsWidgetController : public UIController<TabsWidgetView, TabsWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}
    int PreviousTabType = 0;
};

class AchievementLevelWidgetView : public UIView {
public:
    int prevPower = 0;
};
class AchievementLevelWidgetModel : public UIModel {};
class AchievementLevelWidgetController
    : public UIController<AchievementLevelWidgetView, AchievementLevelWidgetModel> {
public:
    void Start() override {}
    void Clear() override {}
};

}  // namespace Widgets
