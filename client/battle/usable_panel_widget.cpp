/*
 * Fills a usable bar with cells and turns a tap on one of them into a use command. SetSkill finds
 * the icon for the bar's type and puts it into a cell, and later changes reach the cells through
 * the multicasts wired in AddElement. A tap arrives in OnItemClickHandler, which ends any running
 * selection and then either sends the use or lets BeginSelection set up the shared input manager.
 * The pick comes back through InputPicks to SetTarget or SetPoint. Between tap and pick, usedSkill
 * holds the ID, and allowSelectTarget tells whether this bar answers.
 */
#include "client/battle/usable_panel_widget.h"

#include "battle/messages/battle_commands.h"
#include "client/battle/entity_visualizer.h"
#include "client/battle/room_skills_panel_widget.h"
#include "client/battle/visualizer_controller.h"
#include "client/battle/visualizers.h"
#include "client/shell/gui.h"
#include "client/shell/input.h"
#include "client/shell/lobby.h"
#include "client/widgets/battle_controls.h"
#include "core/app.h"
#include "core/client.h"
#include "diagnostics/analytics_controller.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/ui/controls.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

namespace Widgets {

namespace {

using Code = Definitions::TargetCode;

float Clock() { return Engine::Instance().TimeF(); }

// With activeOnly a passive skill counts as not found: SetSkill asks that way, the click handler
// does not. The result points into the definitions' own list, so it must not outlive it.
const Definitions::Skill* FindSkill(int id, bool activeOnly) {
    auto* defs = App::Definitions();
    if (!defs) return nullptr;
    for (const auto& skill : defs->Skills)
        if (skill.ID == id && (!activeOnly || !skill.Passive)) return &skill;
    return nullptr;
}

// Matches the slot and not an item ID, so the usable ID of a consumable bar is a slot number.
const Models::Property* FindProperty(int slot) {
    auto* lobby = App::Manager<Managers::Lobby>();
    if (!lobby) return nullptr;
    for (const auto& item : lobby->Properties)
        if (item.Slot == slot) return &item;
    return nullptr;
}

// The empty static list lets callers loop over the result when there is no visualizers manager.
const std::vector<std::shared_ptr<Entites::EntityVisualizer>>& Units() {
    static const std::vector<std::shared_ptr<Entites::EntityVisualizer>> none;
    auto* visuals = App::Manager<Managers::Visualizers>();
    return visuals ? visuals->Units : none;
}

void TintUnit(Entites::EntityVisualizer& unit, bool state) {
    if (auto* controller = unit.VisualizerController.Get()) controller->TintYellow(state);
}

// The use command of a bar's kind; false for a kind without one.
bool SendUse(Entites::UsableType type, int skill, std::int16_t target) {
    auto* client = App::Client();
    // Each command declares its own type for Skill, so the ID is cast to whatever that type is.
    // The true result says that the bar's type has a command; it is returned even when there is no
    // client to send it.
    auto send = [&](auto command) {
        command.Skill = static_cast<decltype(command.Skill)>(skill);
        command.TargetID = target;
        if (client) client->Send(command);
        return true;
    };
    switch (type) {
        case Entites::UsableType::Skill:
            return send(UseSkillCommand_Skill());
        case Entites::UsableType::Consumable:
            return send(UseSkillCommand());
        case Entites::UsableType::RoomEffect:
            return send(UseSkillCommand_Room());
    }
    return false;
}

}  // namespace

// {Self} and {Enemies, Instantly} give true. {Self, Friends} gives false, and so does an empty
// list, which then goes on to a selection that matches no unit.
bool UsedAtOnce(const std::vector<Definitions::TargetCode>& targets) {
    return (targets.size() == 1 && targets.front() == Code::Self) ||
           std::find(targets.begin(), targets.end(), Code::Instantly) != targets.end();
}

// The state is complete before the forced picks at the end: SetTarget and SetPoint read
// allowSelectTarget and usedSkill, so a pick reported during those calls must find both already
// set.
void BeginSelection(const std::vector<Definitions::TargetCode>& targets, int id, bool doubleClick,
                    bool& allowSelectTarget, int& usedSkill, Multicast<int>& onSetActive) {
    const auto has = [&targets](Code code) { return std::find(targets.begin(), targets.end(), code) != targets.end(); };
    std::vector<std::uint8_t> relations;
    for (Code code : targets) {
        // These numbers are compared with a unit's Relation: 2 enemy, 1 friend, 0 self. Targets
        // {Enemies, Self} become {2, 0}.
        if (code == Code::Enemies) relations.push_back(2);
        if (code == Code::Friends) relations.push_back(1);
        if (code == Code::Self) relations.push_back(0);
    }
    allowSelectTarget = true;
    auto* input = App::Manager<Managers::Input>();
    if (input) {
        input->TargetRelations = relations;
        // {Point} alone asks for a point, {Point, Enemies} for either kind, and a list without
        // Point for a unit.
        if (has(Code::Point)) {
            input->TargetType = targets.size() > 1 ? Managers::Input::Type::All : Managers::Input::Type::Point;
        } else {
            input->TargetType = Managers::Input::Type::Target;
        }
    }
    for (const auto& unit : Units())
        if (unit && std::find(relations.begin(), relations.end(), unit->Relation) != relations.end())
            TintUnit(*unit, true);
    onSetActive(id);
    usedSkill = id;
    if (doubleClick && input) {
        // A double click picks without waiting for a second tap: a Point selection skips the unit
        // pick and a Target selection skips the point pick.
        if (input->TargetType != Managers::Input::Type::Point) input->GetTarget({0, 0, 0}, true, false);
        if (input->TargetType != Managers::Input::Type::Target) input->GetPoint({0, 0, 0}, true);
    }
}

void UsablePanelWidgetView::Read(const nlohmann::json& fields) {
    UIView::Read(fields);
    PrefabPath = fields.value("PrefabPath", std::string());
    contentPath = fields.value("Content", std::string());
    dlt = fields.value("dlt", 0.0f);
    scl = fields.value("scl", 0.1f);
    reverse = fields.value("reverse", false);
}

void UsablePanelWidgetView::Bind() {
    UIView::Bind();
    // A Content that is already set is kept. With an empty path the cells hang directly under the
    // widget's own node.
    if (!Content) Content = contentPath.empty() ? GetNode() : GetNode()->Find(contentPath);
}

void UsablePanelWidgetView::Update() {
    Scene::Node* node = GetNode();
    // The test on the sign keeps this from being written each frame, yet mirrors the bar again if
    // its x scale turns positive.
    if (reverse && node->LocalScale().x > 0) node->SetLocalScale({-1, 1, 1});
    // Cells are shown and hidden while the bar may be hidden, when its row
    // cannot be laid out: each change of the shown cells lays it out again.
    if (!Content) return;
    std::size_t shown = 0;
    for (std::size_t i = 0; i < Content->ChildCount(); ++i)
        if (Content->Child(i)->ActiveSelf()) ++shown;
    // laidOut_ starts at 0, so a row without shown cells causes no layout work until the first one
    // appears.
    if (shown == laidOut_) return;
    laidOut_ = shown;
    UI::LayoutRebuilder::ForceRebuildLayoutImmediate(UI::RectTransform::Of(Content.Get()));
}

// The first pass finds the selected index, because the second needs it to know on which side a
// neighbour lies. With scl 0.1, dlt 5 and the middle of three cells selected, the scales are 1,
// 1.1, 1 and the images shift by -5, 0, 5. An ID that no cell has, such as the -1 sent by
// Unselect, puts all cells back to scale 1 and shift 0. Bars whose prefab path contains "Item"
// keep their look.
void SelectCell(const std::string& prefabPath, const std::vector<Scene::Node*>& cells, int id, float scl, float dlt) {
    if (prefabPath.find("Item") != std::string::npos) return;
    std::optional<std::size_t> selected;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        auto* cell = cells[i] ? cells[i]->GetComponent<UsableElementWidgetView>() : nullptr;
        if (cell && cell->ID == id) selected = i;
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        Scene::Node* child = cells[i];
        if (!child) continue;
        Scene::Node* image = child->Find("Image");
        float shift = 0;
        float scale = 1;
        if (selected && i == *selected) {
            scale = 1 + scl;
        } else if (selected) {
            shift = i > *selected ? dlt : -dlt;
        }
        child->SetLocalScale({scale, scale, scale});
        // The shift goes to the image inside the cell, so the cell keeps the place the row's
        // layout gave it.
        if (image) image->SetLocalPosition({shift, 0, 0});
    }
}

// WireCell adds one onSetActive handler per cell, so a single broadcast runs this once for each
// cell. That gives the same result each time, because SelectCell writes absolute scales and
// positions.
void UsablePanelWidgetView::SelectOne(int id) {
    if (!Content) return;
    std::vector<Scene::Node*> cells;
    for (std::size_t i = 0; i < Content->ChildCount(); ++i) cells.push_back(Content->Child(i));
    SelectCell(PrefabPath, cells, id, scl, dlt);
}

InputPicks::~InputPicks() {
    auto* input = App::Manager<Managers::Input>();
    // listened_ is compared and not dereferenced, since the manager it points to may already be
    // gone.
    if (!input || input != listened_) return;
    input->OnUnitSelected.Remove(unitSub_);
    if (pointSub_) input->OnPointSelected.Remove(pointSub_);
}

// A repeated call with the same manager returns early, so it can run on each tap without a second
// subscription. The handlers capture the bar's raw pointer; the weak pointer is what stops them
// once the bar is destroyed.
void InputPicks::Listen(std::weak_ptr<UIControllerBase> bar, std::function<void(std::int16_t)> onUnit,
                        std::function<void(Scene::Vec2)> onPoint) {
    auto* input = App::Manager<Managers::Input>();
    if (!input || input == listened_) return;
    listened_ = input;
    unitSub_ = input->OnUnitSelected.Add([bar, onUnit = std::move(onUnit)](std::int16_t id) {
        if (bar.lock()) onUnit(id);
    });
    pointSub_ = 0;
    if (!onPoint) return;
    pointSub_ = input->OnPointSelected.Add([bar, onPoint = std::move(onPoint)](Scene::Vec2 point) {
        if (bar.lock()) onPoint(point);
    });
}

// The bar stays hidden as the GUI manager made it; the battle screen shows
// it on entering a battle.
void UsablePanelWidgetController::Start() {
    // Four cells stand ready before the first usable arrives; SetSkill adds more when they are
    // taken.
    for (int i = 0; i < 4; ++i) AddElement();
    Listen();
}

void UsablePanelWidgetController::Listen() {
    // weak_from_this needs the bar to be owned by a shared_ptr. Otherwise the weak pointer is
    // empty and no pick gets through.
    picks_.Listen(
        weak_from_this(), [this](std::int16_t id) { SetTarget(id); }, [this](Scene::Vec2 point) { SetPoint(point); });
}

std::shared_ptr<UsableElementWidgetController> UsablePanelWidgetController::AddElement() {
    auto* view = View.Get();
    if (!view || !view->Content) return nullptr;
    auto cell = Managers::GUI::Create<UsableElementWidgetController>(view->PrefabPath, view->Content.Get(), false);
    // The handlers keep this raw pointer for as long as the bar's multicasts exist, so the cell
    // must stay in elements, which owns it.
    UsableElementWidgetController* c = cell.get();
    WireCell(*this, c);
    // WireCell does not cover the recharge broadcast. Besides reaching the cell, it lets the bar
    // answer picks again.
    onSkillRecharge.Add([this, c](int id) {
        c->SkillRecharge(id);
        allowSelectTarget = true;
    });
    elements.push_back(cell);
    return cell;
}

// The cells stay in elements for reuse. Each is recharged directly, not through onSkillRecharge,
// and Unselect comes last so that the bar ends up ignoring picks.
void UsablePanelWidgetController::Clear() {
    Skills.clear();
    for (auto& cell : elements) {
        cell->Clear();
        cell->SkillRecharge(cell->ID);
    }
    cds.clear();
    Unselect();
}

void UsablePanelWidgetController::ClearSelect() {
    Unselect();
}

// The subscription to the input manager stays; the cleared flag alone makes SetTarget and SetPoint
// ignore its picks.
void UsablePanelWidgetController::Unselect() {
    allowSelectTarget = false;
    onSetActive(-1);
}

void UsablePanelWidgetController::SetSkill(int id, int amount) {
    // Written before the lookups, so the ID is kept even when no cell can be made for it, for
    // example when its definition is not found.
    Skills[id] = amount;
    Log::Info("Setting skill:{}", id);
    std::string icon;
    int over = 0;
    const Definitions::Skill* overSkill = nullptr;
    switch (type) {
        case Entites::UsableType::Skill: {
            overSkill = FindSkill(id, true);
            if (!overSkill) return;
            icon = overSkill->Icon;
            break;
        }
        case Entites::UsableType::Consumable: {
            const Models::Property* item = FindProperty(id);
            if (!item) return;
            const Definitions::ItemType* itemType = item->Definition();
            // A consumable goes from slot to item, to item type, to skill, and takes that skill's
            // icon. An item without an active skill leaves the icon empty and ends at the check
            // below.
            over = itemType ? itemType->Skill : 0;
            overSkill = FindSkill(over, true);
            if (overSkill) icon = overSkill->Icon;
            break;
        }
        case Entites::UsableType::RoomEffect: {
            auto* defs = App::Definitions();
            if (!defs) return;
            const Definitions::RoomEffect* found = nullptr;
            for (const auto& effect : defs->MapLevelEffects)
                if (effect.ID == id && !effect.Passive) {
                    found = &effect;
                    break;
                }
            if (!found) return;
            icon = found->IconBig;
            break;
        }
        default:
            return;
    }
    if (icon.empty()) return;
    std::shared_ptr<UsableElementWidgetController> cell;
    // CheckForFree accepts a cell that already holds this ID or has ID 0. When four cells hold
    // other usables, a fifth gets a new cell.
    for (auto& element : elements)
        if (element->CheckForFree(id)) {
            cell = element;
            break;
        }
    if (!cell) cell = AddElement();
    if (!cell) return;
    if (auto* node = cell->ViewNode()) node->SetActive(true);
    cell->SetSkill(id, icon, true, false);
    cell->SetAmount(id, amount);
    // Written for each type, null and 0 included, so a reused cell does not keep the skill of its
    // former usable.
    if (auto* v = cell->View.Get()) {
        v->over = over;
        v->overSkill = overSkill;
    }
}

void UsablePanelWidgetController::ClearSkill(int id) {
    Skills.erase(id);
    for (auto& cell : elements)
        if (cell->ID == id) {
            cell->Clear();
            return;
        }
}

void UsablePanelWidgetController::UpdateAmount(int id, int amount) {
    // An ID the bar was never given is not added to Skills, but the broadcast still goes out.
    if (auto it = Skills.find(id); it != Skills.end()) it->second = amount;
    onUpdateAmount(id, amount);
}

void UsablePanelWidgetController::SetCooldown(int id, float currentTime, float totalTime, bool reduc) {
    // A reduction passes its two numbers on unchanged, with the flag set. Otherwise they are
    // offsets from now: at clock 100, the values 0 and 8 become 100 and 108.
    if (reduc) {
        onCooldown(id, currentTime, totalTime, true);
    } else {
        onCooldown(id, Clock() + currentTime, Clock() + totalTime, false);
    }
}

void UsablePanelWidgetController::SetGlobalCooldown(float currentTime, float totalTime) {
    // The -1 stands where a usable's ID would be and addresses the broadcast to no single cell.
    onCooldown(-1, Clock() + currentTime, Clock() + totalTime, false);
}

void UsablePanelWidgetController::FreezeSkill(int id, float duration) {
    onFreezed(id, duration);
}

void UsablePanelWidgetController::MarkSkill(int id, float time) {
    onMarkSkill(id, time);
}

void UsablePanelWidgetController::HighlightSkill(int id, int mode) {
    onSkillHighlight(id, mode);
}

void UsablePanelWidgetController::SkillRecharge(int id) {
    Log::Info("SkillRecharge{}", id);
    Listen();
    onSkillRecharge(id);
    // Repeated after the broadcast because a bar without cells has no handler that would set it.
    allowSelectTarget = true;
}

void UsablePanelWidgetController::OnItemClickHandler(int id, bool doubleClick) {
    // Comes before the lookups, so a tap that leads nowhere still ends the selection of whichever
    // bar had one.
    ClearTarget();
    Log::Info("handler handler");
    Listen();
    const std::vector<Code>* targets = nullptr;
    switch (type) {
        case Entites::UsableType::Consumable: {
            const Models::Property* item = FindProperty(id);
            if (!item) return;
            const Definitions::ItemType* itemType = item->Definition();
            if (const auto* skill = itemType ? FindSkill(itemType->Skill, false) : nullptr) targets = &skill->Targets;
            break;
        }
        case Entites::UsableType::Skill: {
            const auto* skill = FindSkill(id, false);
            if (!skill) return;
            targets = &skill->Targets;
            break;
        }
        default: {
            auto* defs = App::Definitions();
            const auto* effect = defs ? defs->MapLevelEffects.Get(id) : nullptr;
            if (!effect) return;
            targets = &effect->Targets;
            break;
        }
    }
    // Null here means a consumable whose item type or skill was not found.
    if (!targets) return;
    Log::Info("WE ARE CLICKING.........");
    if (UsedAtOnce(*targets)) {
        SendUse(type, id, 0);
        return;
    }
    BeginSelection(*targets, id, doubleClick, allowSelectTarget, usedSkill, onSetActive);
    Log::Info("111");
}

// Each subscribed bar receives the pick, and the flag filters out those not selecting. A recharge
// sets the flag too, so a later pick can send the last usedSkill again.
void UsablePanelWidgetController::SetTarget(std::int16_t id) {
    Log::Info("target selection is allowed !!!{} {} {}", id, allowSelectTarget ? "True" : "False", usedSkill);
    if (!allowSelectTarget) return;
    AnalyticsController::lastSkill = usedSkill;
    AnalyticsController::lastSkillResp = Clock();
    for (int cd : cds) Log::Info("cooldown: {}", cd);
    if (type == Entites::UsableType::Skill) Movable::canUse = Movable::canUseMax;
    SendUse(type, usedSkill, id);
    // While lastCDtime is above 0 the selection stays open and a further pick sends another use.
    if (UsableElementWidgetView::lastCDtime <= 0) ClearTarget();
}

void UsablePanelWidgetController::SetPoint(Scene::Vec2 point) {
    if (!allowSelectTarget) return;
    auto* visuals = App::Manager<Managers::Visualizers>();
    // The point is sent as picked, with the scene's mirroring as a separate flag, and the same
    // command serves each bar type.
    UseSkillToPointCommand command(usedSkill, point.x, point.y, visuals && visuals->InvertScene);
    if (auto* client = App::Client()) client->Send(command);
    ClearTarget();
}

void UsablePanelWidgetController::ClearTarget() {
    Log::Info("Cleared target ~~~ !!!");
    for (const auto& unit : Units())
        if (unit) TintUnit(*unit, false);
    // TargetRelations keeps its old value; BeginSelection overwrites it before the next selection.
    if (auto* input = App::Manager<Managers::Input>()) input->TargetType = Managers::Input::Type::None;
    if (auto* gui = App::GUI()) {
        gui->BattleItemsWidget->Unselect();
        gui->BattleSkillsWidget->Unselect();
        gui->BattleRoomSkillsWidget->ClearSelect();
    }
    // The yellow tint and the target mark are separate displays, so each has to be switched off.
    for (const auto& unit : Units())
        if (unit) unit->ShowTarget(false, unit->Relation, 1);
}

}  // namespace Widgets
