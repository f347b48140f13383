#include "client/battle/room_skills_panel_widget.h"

#include "battle/messages/battle_commands.h"
#include "client/battle/entity_visualizer.h"
#include "client/battle/pve_widget.h"
#include "client/battle/usable_panel_widget.h"
#include "client/battle/visualizer_controller.h"
#include "client/battle/visualizers.h"
#include "client/shell/gui.h"
#include "client/shell/input.h"
#include "client/widgets/pve_widget_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace Widgets {

namespace {

float Clock() { return Engine::Instance().TimeF(); }

const Definitions::RoomEffect* ActiveEffect(int id) {
    auto* defs = App::Definitions();
    if (!defs) return nullptr;
    for (const auto& effect : defs->MapLevelEffects)
        if (effect.ID == id && !effect.Passive) return &effect;
    return nullptr;
}

bool Has(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

template <class Command>
void Send(int skill, std::int16_t target) {
    Command command;
    command.Skill = static_cast<decltype(command.Skill)>(skill);
    command.TargetID = target;
    if (auto* client = App::Client()) client->Send(command);
}

void ShowCell(UsableElementWidgetController& cell, bool shown) {
    if (auto* node = cell.ViewNode()) node->SetActive(shown);
}

// The PvE widget's next-room button, which an interaction holds off.
Scene::Node* NextRoomButton() {
    auto* gui = App::GUI();
    auto* view = gui && gui->PveWidget ? gui->PveWidget->View.Get() : nullptr;
    return view && view->Button ? view->Button->GetNode() : nullptr;
}

}  // namespace

void RoomSkillsPanelWidgetView::Read(const nlohmann::json& fields) {
    UIView::Read(fields);
    PrefabPath = fields.value("PrefabPath", std::string());
    slotPaths_ = fields.value("Content", std::vector<std::string>());
    dlt = fields.value("dlt", 0.0f);
    scl = fields.value("scl", 0.1f);
}

void RoomSkillsPanelWidgetView::Bind() {
    UIView::Bind();
    if (!Content.empty()) return;
    for (const auto& path : slotPaths_)
        if (Scene::Node* slot = GetNode()->Find(path)) Content.emplace_back(slot);
}

void RoomSkillsPanelWidgetView::SelectOne(int id) {
    std::vector<Scene::Node*> cells;
    for (const auto& slot : Content) cells.push_back(slot && slot->ChildCount() > 0 ? slot->Child(0) : nullptr);
    SelectCell(PrefabPath, cells, id, scl, dlt);
}

void RoomSkillsPanelWidgetController::Start() {
    if (auto* view = View.Get()) {
        view->Bind();
        for (std::size_t i = 0; i < view->Content.size(); ++i) AddElement(i);
    }
    Listen();
    Reset();
}

void RoomSkillsPanelWidgetController::Listen() {
    picks_.Listen(weak_from_this(), [this](std::int16_t id) { SetTarget(id); });
}

void RoomSkillsPanelWidgetController::AddElement(std::size_t slot) {
    auto* view = View.Get();
    Scene::Node* parent = view ? view->Content[slot].Get() : nullptr;
    if (!parent) return;
    auto cell = Managers::GUI::Create<UsableElementWidgetController>(view->PrefabPath, parent, false);
    UsableElementWidgetController* c = cell.get();
    WireCell(*this, c);
    if (Scene::Node* node = cell->ViewNode()) node->SetSiblingIndex(0);
    elements.push_back(cell);
}

void RoomSkillsPanelWidgetController::Clear() {
    Reset();
}

void RoomSkillsPanelWidgetController::Reset() {
    interactSkill.reset();
    interactObject.reset();
    for (auto& cell : elements) cell->Clear();
}

void RoomSkillsPanelWidgetController::SetSkill(int id, int amount) {
    const Definitions::RoomEffect* effect = ActiveEffect(id);
    if (!effect) return;
    auto it = std::find_if(elements.begin(), elements.end(), [id](const auto& cell) { return cell->CheckForFree(id); });
    if (it == elements.end()) {
        Log::Error("NOT FOUND");
        return;
    }
    UsableElementWidgetController& cell = **it;
    ShowCell(cell, true);
    cell.SetSkill(id, effect->IconBig, true, true);
    cell.SetAmount(id, amount);
    cell.usesLeft = amount;
}

void RoomSkillsPanelWidgetController::SetInteractSkill(const Definitions::RoomObject* roomObject, int amount) {
    if (roomObject) {
        interactObject = *roomObject;
    } else {
        interactObject.reset();
    }
    if (!roomObject || roomObject->Skill == 0) {
        interactSkill.reset();
        return;
    }
    const int skill = roomObject->Skill;
    if (!interactSkill || interactSkill->ID != skill) {
        const Definitions::RoomEffect* effect = ActiveEffect(skill);
        if (!effect || effect->IconBig.empty()) return;
        const int freeFor = interactSkill ? interactSkill->ID : skill;
        auto it = std::find_if(elements.begin(), elements.end(),
                               [freeFor](const auto& cell) { return cell->CheckForFree(freeFor); });
        if (it == elements.end()) return;
        interactSkill = *it;
        interactSkill->SetSkill(skill, effect->IconBig, Has(roomObject->UsableStates, "outOfBattle"),
                                Has(roomObject->UsableStates, "inBattle"));
        interactSkill->SetAmount(skill, amount);
    }
    interactSkill->usesLeft = amount;
    if (amount <= 0) {
        interactSkill->ForceClose();
    } else {
        interactSkill->Show();
    }
}

void RoomSkillsPanelWidgetController::UpdateInteractSkill(int amount) {
    if (!interactSkill) return;
    interactSkill->SetAmount(interactSkill->ID, amount);
    interactSkill->usesLeft = amount;
    if (amount < 1) {
        interactSkill->ForceClose();
    } else {
        interactSkill->Show();
    }
}

void RoomSkillsPanelWidgetController::CheckVisibility(std::int16_t state, std::int16_t enemies) {
    for (auto& cell : elements) {
        auto* view = cell->View.Get();
        if (!view || cell->usesLeft == 0 || cell->ID == 0 || cell->ID == 34) continue;
        const bool outOfBattle = view->CanUseInOutOfBattle;
        const bool inBattle = view->CanUseInBattle;
        if (state == 1 && outOfBattle) ShowCell(*cell, false);
        if ((state == 1 && enemies == 0 && outOfBattle) || (state == 0 && outOfBattle)) {
            ShowCell(*cell, true);
            if (view->SkillImage) view->SkillImage->SetEnabled(true);
            const Definitions::RoomEffect* effect = ActiveEffect(cell->ID);
            if (!effect) continue;
            cell->SetSkill(cell->ID, effect->IconBig, true, inBattle);
        }
        if (state == 1 && inBattle) ShowCell(*cell, true);
    }
}

void RoomSkillsPanelWidgetController::SetCooldown(int id, float currentTime, float totalTime) {
    Log::Info("target cd {}", id);
    onCooldown(id, Clock() + currentTime, Clock() + totalTime, false);
}

void RoomSkillsPanelWidgetController::SetGlobalCooldown(float currentTime, float totalTime) {
    onCooldown(-1, Clock() + currentTime, Clock() + totalTime, false);
}

void RoomSkillsPanelWidgetController::FreezeSkill(int id, float duration) {
    onFreezed(id, duration);
}

void RoomSkillsPanelWidgetController::FreezeObjectSkill(float duration) {
    if (interactSkill) interactSkill->SetFreeze(interactSkill->ID, duration);
}

void RoomSkillsPanelWidgetController::HighlightSkill(int id, int mode) {
    onSkillHighlight(id, mode);
}

void RoomSkillsPanelWidgetController::MarkSkill(int id, float time) { onMarkSkill(id, time); }

void RoomSkillsPanelWidgetController::UpdateAmount(int id, int amount) { onUpdateAmount(id, amount); }

void RoomSkillsPanelWidgetController::ClearSkill(int id) {
    for (auto& cell : elements)
        if (cell->ID == id) {
            cell->Clear();
            return;
        }
}

void RoomSkillsPanelWidgetController::OnItemClickHandler(int id, bool doubleClick) {
    ClearTarget();
    Listen();
    auto* defs = App::Definitions();
    const Definitions::RoomEffect* effect = defs ? defs->MapLevelEffects.Get(id) : nullptr;
    if (!effect || effect->Targets.empty()) return;
    const bool interaction = IsInteraction(id);
    if (UsedAtOnce(effect->Targets) || (interaction && interactObject && interactObject->UsingType != "target")) {
        if (interaction) {
            Send<UseSkillCommand_Interact>(id, 0);
            AppController::Run(UseRoom());
        } else {
            Send<UseSkillCommand_Room>(id, 0);
        }
        return;
    }
    BeginSelection(effect->Targets, id, doubleClick, allowSelectTarget, usedSkill, onSetActive);
}

void RoomSkillsPanelWidgetController::SetTarget(std::int16_t id) {
    if (!allowSelectTarget) return;
    if (IsInteraction(usedSkill)) {
        Send<UseSkillCommand_Interact>(usedSkill, id);
    } else {
        Send<UseSkillCommand_Room>(usedSkill, id);
    }
    ClearTarget();
}

// Leaves the units' target marks as they are.
void RoomSkillsPanelWidgetController::ClearTarget() {
    if (auto* visuals = App::Manager<Managers::Visualizers>())
        for (const auto& unit : visuals->Units)
            if (auto* controller = unit ? unit->VisualizerController.Get() : nullptr) controller->TintYellow(false);
    if (auto* input = App::Manager<Managers::Input>()) input->TargetType = Managers::Input::Type::None;
    if (auto* gui = App::GUI()) {
        gui->BattleItemsWidget->Unselect();
        gui->BattleSkillsWidget->Unselect();
    }
    ClearSelect();
}

void RoomSkillsPanelWidgetController::ClearSelect() {
    allowSelectTarget = false;
    onSetActive(-1);
}

// The next-room button waits while the interaction plays out.
Task RoomSkillsPanelWidgetController::UseRoom() {
    if (inUseRoobObj) co_return;
    inUseRoobObj = true;
    Scene::Node* button = NextRoomButton();
    const bool wasShown = button && button->ActiveSelf();
    if (button) button->SetActive(false);
    co_await Seconds(1.5);
    inUseRoobObj = false;
    button = NextRoomButton();
    if (wasShown && button && !button->ActiveSelf()) button->SetActive(true);
}

}  // namespace Widgets
