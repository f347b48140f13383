#pragma once
// The battle HUD on the sample templates and game data, with the client
// connected over the in-memory transport to a far end that decodes each
// command as the server decodes it. The client steps at 30 frames a second.

#include "battle/messages/battle_commands.h"
#include "client/battle/hold_attack.h"
#include "client/battle/usable_panel_widget.h"
#include "client/battle/visualizer_controller.h"
#include "client/shell/gui.h"
#include "client/shell/input.h"
#include "client/shell/lobby.h"
#include "client/widgets/battle_controls.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "platform/loop/engine.h"
#include "platform/ui/driver.h"
#include "tests/support/battle_scene.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

class BattleHudFixture : public BattleSceneFixture {
protected:
    void SetUp() override {
        BattleSceneFixture::SetUp();
        if (HasFatalFailure()) return;
        ManagersContainer::RegisterManager(std::make_shared<Managers::Input>());
        input = App::Manager<Managers::Input>();
        gui = App::GUI();
        ASSERT_NE(gui, nullptr);
        skills = gui->BattleSkillsWidget.get();
        items = gui->BattleItemsWidget.get();
        // As the battle screen shows them on entering a battle.
        skills->Show();
        items->Show();
        // The client manager registered, as the client graph has it, so the
        // bars reach it.
        ASSERT_TRUE(ConnectRegistered());
        Widgets::UsableElementWidgetView::ResetStatics();
        Movable::ResetStatics();
        HoldAttack::ResetStatics();
        // The cells carry the held use: no cell presses itself unless a
        // test turns the automatic mode on.
        HoldAttack::autoOn = false;
    }
    void TearDown() override {
        Widgets::UsableElementWidgetView::ResetStatics();
        Movable::ResetStatics();
        HoldAttack::ResetStatics();
        BattleSceneFixture::TearDown();
    }

    // An inventory item in a slot of the client's lobby.
    void Item(int slot, int prototype) {
        Models::Property item;
        item.Slot = slot;
        item.Prototype = prototype;
        item.Amount = 1;
        App::Manager<Managers::Lobby>()->Properties.push_back(item);
    }
    // A figure in the battle scene's list, as the battle messages add them.
    std::shared_ptr<Entites::EntityVisualizer> Unit(std::int16_t id, std::uint8_t relation, float x) {
        auto unit = Character(id, 10, 0, x, false, false, relation);
        visuals->Units.push_back(unit);
        return unit;
    }
    // The commands the far end decoded since the last look; the joystick's
    // position report, which comes every 0.3 s while the own hero stands in
    // the battle, only when asked for.
    std::vector<std::string> Sent(bool positions = false) {
        Step(3);
        std::vector<std::string> out;
        for (const auto& object : commands) {
            if (!positions && std::dynamic_pointer_cast<SyncMoveCommand>(object)) continue;
            if (auto c = std::dynamic_pointer_cast<UseSkillCommand_Skill>(object))
                out.push_back(fmt::format("Skill {} -> {}", c->Skill, c->TargetID));
            else if (auto i = std::dynamic_pointer_cast<UseSkillCommand>(object))
                out.push_back(fmt::format("Item {} -> {}", i->Skill, i->TargetID));
            else if (auto u = std::dynamic_pointer_cast<UltimateSkillCommand>(object))
                out.push_back(fmt::format("Ultimate {}", u->activ));
            else if (auto r = std::dynamic_pointer_cast<UseSkillCommand_Room>(object))
                out.push_back(fmt::format("Room {} -> {}", r->Skill, r->TargetID));
            else if (auto n = std::dynamic_pointer_cast<UseSkillCommand_Interact>(object))
                out.push_back(fmt::format("Interact {} -> {}", n->Skill, n->TargetID));
            else if (auto p = std::dynamic_pointer_cast<UseSkillToPointCommand>(object))
                out.push_back(fmt::format("Point {} at {},{}", p->Skill, p->PosX, p->PosY));
            else
                out.push_back(object->GetClass().fullName);
        }
        commands.clear();
        return out;
    }
    static std::vector<Widgets::UsableElementWidgetController*> Shown(Widgets::UsablePanelWidgetController* bar) {
        std::vector<Widgets::UsableElementWidgetController*> cells;
        for (auto& cell : bar->elements)
            if (cell->IsShown()) cells.push_back(cell.get());
        return cells;
    }
    static std::string CellDump(Widgets::UsableElementWidgetController* cell) { return UI::Driver::Dump(cell->ViewNode()); }
    static bool Tap(Widgets::UsableElementWidgetController* cell) {
        if (!cell->View || !cell->View->Button || !cell->View->Button->IsInteractable()) return false;
        UI::PointerEventData click;
        cell->View->Button->OnPointerClick(click);
        return true;
    }

    Managers::Input* input = nullptr;
    Managers::GUI* gui = nullptr;
    Widgets::UsablePanelWidgetController* skills = nullptr;
    Widgets::UsablePanelWidgetController* items = nullptr;
};
