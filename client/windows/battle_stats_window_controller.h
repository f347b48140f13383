/*
 * Three windows, each split into a view that holds scene references, a model and a controller
 * joined by the WindowController template. Only the statistics model carries a value, a flag for
 * the end of the battle; the other two models are empty. The statistics controller also owns three
 * widget controllers, while the banner controller takes its content through one call per round.
 */
#pragma once
// The battle screen's small windows: the banner after a round of a duel
// or a tournament match, the statistics with its concede button, and the
// plain concede window.

#include "battle/messages/result_events.h"
#include "client/shell/ui_controller.h"
#include "core/extended_value.h"
#include "platform/routine/task.h"
#include "platform/scene/ref.h"
#include "platform/ui/widgets.h"

#include <memory>
#include <vector>

namespace Widgets {
// The forward declaration is enough here because the header only holds shared pointers to this
// type; code that uses its members needs the full definition.
class BattleStatsWidgetController;
}

namespace Windows {

class BattleFinishRoundWindowView : public WindowView {
public:
    Scene::Ref<UI::Text> roundNumWin, roundNumLose;
    Scene::Ref<Scene::Node> win, lose;
    bool tour = false;

    void Bind() override;
    // Closes the banner 2 s later.
    void Done(bool tourRound);
    void End();

private:
    // A static coroutine gets the banner as a Ref instead of using this, so what it needs travels
    // in its own parameter.
    static Task EndLater(Scene::Ref<BattleFinishRoundWindowView> self);
};
class BattleFinishRoundWindowModel : public WindowModel {};

class BattleFinishRoundWindowController
    : public WindowController<BattleFinishRoundWindowView, BattleFinishRoundWindowModel> {
public:
    // Start and Clear do nothing for the banner; its number, its win or lose side and its
    // tournament flag come in together through SetNum.
    void Start() override {}
    void Clear() override {}
    void SetNum(int num, bool win, bool tour);
};

class BattleStatsWindowView : public WindowView {
public:
    Scene::Ref<Scene::Node> Parent;
    Scene::Ref<UI::Button> EndBattleButton;
    Scene::Ref<UI::Text> EndBattleButtonText;
    void Bind() override;
};
class BattleStatsWindowModel : public WindowModel {
public:
    ExtendedValue<bool> IsBattleEnd;
};

class BattleStatsWindowController : public WindowController<BattleStatsWindowView, BattleStatsWindowModel> {
public:
    std::shared_ptr<Widgets::BattleStatsWidgetController> AttackResult, ProtectionResult, HealingResult;

    void Start() override;
    void Show() override;
    void Close() override;
    void Clear() override;
    void SetContent(std::vector<Models::PlayerScore> playerScores, bool isBattleEnd);
    void Call();

private:
    void IsBattleEndChanged(bool ended);
};

class BattleWindowView : public WindowView {
public:
    Scene::Ref<UI::Button> ConcedeButton;
    void Bind() override;
};
class BattleWindowModel : public WindowModel {};

class BattleWindowController : public WindowController<BattleWindowView, BattleWindowModel> {
public:
    void Start() override;
    void Clear() override {}
    void OnConcedeClickHandler();
};

}  // namespace Windows
