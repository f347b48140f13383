/*
 * Drives the level timer, goal text, effect icons and next-room button of the battle screen. The
 * controller keeps the last values handed to it and pushes them into the view, checking for a
 * missing view each time, while the progress bar advances its own clock every frame between
 * pushes. Effect rows are created on demand and hidden instead of destroyed, so later lists reuse
 * them. Definition pointers held here are borrowed and must outlive the rows and the controller's
 * use of them.
 */
#include "client/battle/pve_widget.h"

#include "client/battle/usable_element_widget.h"
#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/shell_widgets.h"
#include "client/widgets/lobby_widgets.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/client.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/library.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/resources.h"
#include "pve/messages/room_events.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace Widgets {

namespace {

// Accepts an unset reference, so a template may leave out the part.
void ShowNode(const Scene::Ref<Scene::Node>& node, bool shown) {
    if (node) node->SetActive(shown);
}

template <class T>
void ShowPart(const Scene::Ref<T>& part, bool shown) {
    if (part) part->GetNode()->SetActive(shown);
}

// Game-data texts are filled by plain replacement, never used as format
// templates: a stray brace shows as written.
std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    // The search resumes behind the inserted text, so a replacement that itself contains the
    // pattern cannot loop. The pattern must not be empty, since an empty one matches at every
    // position.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

const Definitions::RoomEffect* Effect(int id) {
    auto* defs = App::Definitions();
    return defs ? defs->MapLevelEffects.Get(id) : nullptr;
}

}  // namespace

// Runs from 1 at the start to 0 at the good time and goes negative after it: start 0, good 120 and
// current 30 give 0.75.
double PveWidgetProgressView::Ratio() const {
    const Sys::Decimal span = Good - StartTime;
    if (span.IsZero()) return 0;
    return (Good - Current).ToDouble() / span.ToDouble();
}

void PveWidgetProgressView::Bind() {
    UIView::Bind();
    BindChild(timero, "Timer");
    BindChild(pauso, "Pause");
    BindChild(burning, "Burning");
    BindChild(lo, "Lo");
    BindChild(high, "High");
    BindChild(fillActive, "FillActive");
    BindChild(fillPaused, "FillPaused");
    // The child number is also the index into the passed flags in Update, so the template's order
    // decides which marker stands for which threshold.
    for (std::size_t i = 0; i < rewards.size(); ++i) BindChild(rewards[i], "Rewards/" + std::to_string(i));
}

void PveWidgetProgressView::Update() {
    const float dt = Engine::Instance().DeltaTime();
    const double ratio = Ratio();
    // Only the bar's fill is clamped; the markers below compare the raw ratio.
    const float fill = std::clamp(static_cast<float>(ratio), 0.0f, 1.0f);
    if (fillActive) fillActive->fillAmount = fill;
    if (fillPaused) fillPaused->fillAmount = fill;
    ShowPart(timero, !Paused);
    ShowNode(pauso, Paused);
    ShowPart(fillActive, !Paused);
    ShowPart(fillPaused, Paused);
    ShowNode(burning, !Paused);
    if (!Paused && burning && lo && high) {
        const Scene::Vec3 at = burning->LocalPosition();
        // Slides the flame between the Lo and High nodes in step with the fill, keeping its own y
        // and z.
        burning->SetLocalPosition({lo->LocalPosition().x + (high->LocalPosition().x - lo->LocalPosition().x) * fill, at.y, at.z});
    }
    // Marker 0 lasts until the good time itself, the others until their share of the span is used
    // up. With checkpoints 0.1667 and 0.375, a ratio of 0.3 has lost marker 2 but still holds 0
    // and 1.
    const bool passed[3] = {ratio <= 0, ratio < checkpoints[0].ToDouble(), ratio < checkpoints[1].ToDouble()};
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        Scene::Node* marker = rewards[i].Get();
        if (!marker) continue;
        const std::size_t look = Paused ? 2 : (passed[i] ? 1 : 0);
        for (std::size_t c = 0; c < marker->ChildCount(); ++c) marker->Child(c)->SetActive(c == look);
    }
    const int left = std::max((Good - Current).ToInt32(), 0);
    if (timero) timero->text = fmt::format("{:02}:{:02}", left / 60, left % 60);
    // isMoving acts as a latch: without it the flight would restart every frame at zero. Clear and
    // SetTimer release it for the next level.
    if (left <= 0 && !isMoving) {
        isMoving = true;
        flyLeft_ = 1;
    }
    if (flyLeft_ > 0) {
        // The bar rises for about one second at spdUp units per second, some 10 units by default,
        // even while paused.
        flyLeft_ -= dt;
        const Scene::Vec3 at = GetNode()->LocalPosition();
        GetNode()->SetLocalPosition({at.x, at.y + spdUp * dt, at.z});
    }
    // Comes last so that a paused bar still refreshes its look and text; only the clock stands
    // still. A Total of zero, as before the first SetTimer, also stops it.
    if (Total <= Sys::Decimal() || Paused) return;
    if (Current < Good) Current += Sys::Decimal::FromFloat(dt);
}

void PveWidgetView::Read(const nlohmann::json& fields) {
    UIView::Read(fields);
    EffectPrefab = fields.value("EffectPrefab", std::string());
}

void PveWidgetView::Bind() {
    UIView::Bind();
    BindChild(Button, "Button");
    BindChild(SkipButton, "Skip");
    BindChild(RewardEffectsContainer, "Rewards");
    BindChild(RoomEffectsContainer, "Rooms");
    BindChild(Goal, "Goal/Text");
    if (!Progress) {
        if (Scene::Node* bar = GetNode()->Find("Progress")) {
            Progress = bar->GetComponent<PveWidgetProgressView>();
            // The resting place is recorded only when the bar is first found, so binding again
            // cannot store the position of a bar that has flown out.
            progressAncor = bar->LocalPosition();
        }
    }
}

void PveWidgetView::Update() {
    if (isSet) return;
    auto* lobby = App::Manager<Managers::Lobby>();
    // Decided once, on the first update; isSet then blocks further checks, so a later change of
    // Staff has no effect on the button.
    if (SkipButton && !(lobby && lobby->Staff)) SkipButton->GetNode()->SetActive(false);
    isSet = true;
}

// A null object leaves all parts unset, and Fill and Describe cope with such a row.
PveWidgetController::EffectWidget::EffectWidget(Scene::Node* object) : root(object) {
    if (!object) return;
    button = object->GetComponent<UI::Button>();
    if (Scene::Node* icon = object->Find("Image/Icon")) image = icon->GetComponent<UI::Image>();
    if (Scene::Node* text = object->Find("Image/Level/Text")) level = text->GetComponent<UI::Text>();
}

// A null effect empties and hides the row but keeps its object for reuse; ID keeps its last value.
void PveWidgetController::EffectWidget::Fill(const Definitions::RoomEffect* effect, int lv) {
    definition = effect;
    if (!effect) {
        lvl = 0;
        skillLevel = nullptr;
        ShowNode(root, false);
        return;
    }
    ID = effect->ID;
    lvl = lv;
    skillLevel = nullptr;
    if (auto* defs = App::Definitions()) {
        for (const auto& entry : defs->MapLevelEffectLevels) {
            if (entry.Skill != effect->ID) continue;
            // Each entry of this effect is remembered until the exact level turns up, so an
            // unknown level falls back to the last one in table order: with levels 1, 2 and 3
            // listed, level 5 uses the entry for 3. The pointer leads into the definitions and is
            // not owned.
            skillLevel = &entry;
            if (entry.Level == lv) break;
        }
    }
    ShowNode(root, true);
    if (level) {
        // The badge is the parent of the level text and shows from level 2 on.
        if (Scene::Node* badge = level->GetNode()->Parent()) badge->SetActive(lv > 1);
        level->text = std::to_string(lv);
    }
    if (auto* library = App::Manager<Managers::Library>(); library && image)
        library->SetImageSprite(image.Get(), effect->IconSmall);
}

std::string PveWidgetController::EffectWidget::DescriptionText() const {
    if (!definition || !skillLevel) return {};
    // This pass leaves {value%} untouched, because the percent sign stands before its closing
    // brace.
    std::string text = ReplaceAll(definition->Description, "{value}", std::to_string(skillLevel->Value));
    if (text.find("{value%}") == std::string::npos) return text;
    // Attribute code 1 is used when the definitions hold no attribute for this effect's
    // Characteristic.
    auto key = static_cast<Definitions::AttributeCode>(1);
    if (auto* defs = App::Definitions())
        if (const auto* attribute = defs->Attributes.Get(definition->Characteristic)) key = attribute->Key;
    auto* lobby = App::Manager<Managers::Lobby>();
    const int attribute = lobby ? lobby->Attribute(key, true) : 0;
    const Sys::Decimal hundredth = *Sys::Decimal::Parse("0.01");
    // The entry's value is a percentage of the player's attribute: 15 with an attribute of 200
    // gives 30. Without a lobby the attribute counts as 0.
    const Sys::Decimal value = Sys::Decimal::FromInt(skillLevel->Value) * hundredth * Sys::Decimal::FromInt(attribute);
    return ReplaceAll(text, "{value%}", value.ToString());
}

void PveWidgetController::EffectWidget::Describe() const {
    if (!definition || !skillLevel) return;
    if (auto* gui = App::GUI()) gui->HintWidget->SetContent(DescriptionText(), 5);
}

void PveWidgetController::Start() {
    if (auto* view = View.Get()) {
        // The listener can outlive the controller, so it holds a weak pointer and touches this
        // only after locking it. A shared pointer would let the button keep the controller alive.
        std::weak_ptr<UIControllerBase> self = weak_from_this();
        if (view->SkipButton)
            view->SkipButton->onClick.AddListener([this, self] {
                if (self.lock()) Skip();
            });
        if (view->Button)
            view->Button->onClick.AddListener([] {
                if (auto* gui = App::GUI()) gui->DungeonWindow->Show();
            });
    }
    ShowArrow(false);
}

void PveWidgetController::Clear() {
    for (auto& row : rewardWidgets) row->Fill(nullptr, 0);
    for (auto& row : roomWidgets) row->Fill(nullptr, 0);
    if (auto* view = View.Get(); view && view->Progress) {
        view->Progress->GetNode()->SetActive(false);
        // The bar may have flown upwards, so it goes back to its recorded place, ready for the
        // next level.
        view->Progress->GetNode()->SetLocalPosition(view->progressAncor);
        view->Progress->isMoving = false;
    }
    ShowArrow(false);
    SetGoalType(nullptr);
}

// Records the raw values at once, waits out the delay and only then fills the bar. Since level is
// read after the wait, both it and the controller must stay alive until then.
Task PveWidgetController::SetTimer(const Definitions::MapLevel* level, Sys::Decimal excellent, Sys::Decimal perfect,
                                   Sys::Decimal good, Sys::Decimal start, Sys::Decimal current) {
    TimerLevel = level;
    Timer = {excellent, perfect, good, start, current};
    excellent += delay;
    perfect += delay;
    good += delay;
    // Goals and current time move by the same delay, so the time left is unchanged: good 60 and
    // current 0 become 68 and 8 with the default delay.
    current += delay;
    co_await Seconds(delay.ToDouble());
    // The view is looked up only after the wait, because it may have changed or gone in the
    // meantime.
    auto* view = View.Get();
    auto* bar = view ? view->Progress.Get() : nullptr;
    const bool limited = level && level->LimitedTime;
    if (bar) bar->GetNode()->SetActive(limited);
    Log::Info("DEBUG TIMER {} - {} - {} - {}", limited ? "True" : "False", excellent.ToString(), good.ToString(),
              current.ToString());
    if (!bar) co_return;
    bar->Total = excellent;
    bar->Excellent = excellent;
    bar->Perfect = perfect;
    bar->Good = good;
    bar->StartTime = start;
    bar->Current = current;
    // Fixed shares of the span still left, compared with Ratio; they do not depend on the
    // excellent and perfect values.
    bar->checkpoints = {*Sys::Decimal::Parse("0.1667"), *Sys::Decimal::Parse("0.375")};
    bar->isMoving = false;
    bar->GetNode()->SetLocalPosition(view->progressAncor);
}

// Sets the clock directly, without adding the delay. A SetTimer still waiting will overwrite the
// bar's value when it resumes.
void PveWidgetController::HardCastTimer(Sys::Decimal time) {
    Timer[4] = time;
    if (auto* view = View.Get(); view && view->Progress) view->Progress->Current = time;
    Log::Info("DEBUG TIMERS ---");
}

void PveWidgetController::Pause() {
    // The controller's flag changes even without a view; the bar has its own flag, which is what
    // stops its clock.
    Paused = true;
    if (auto* view = View.Get(); view && view->Progress) view->Progress->Paused = true;
}

void PveWidgetController::Resume() {
    Paused = false;
    if (auto* view = View.Get(); view && view->Progress) view->Progress->Paused = false;
}

void PveWidgetController::SetGoalType(const Definitions::MapLevelGoal* goal) {
    Goal = goal;
    if (auto* view = View.Get(); view && view->Goal)
        if (Scene::Node* frame = view->Goal->GetNode()->Parent()) frame->SetActive(goal != nullptr);
    // The format has to be in place before SetGoalProgress, which builds the text from it. A null
    // goal counts as an amount of 0 and has its frame hidden.
    goalFormat = goal && !goal->Description.empty() ? goal->Description : "~{0}~";
    SetGoalProgress(goal ? goal->Amount : 0);
}

void PveWidgetController::SetGoalProgress(int value) {
    // value is the count still to do, kept even when there is no view. With the format "Left:
    // {0}", 3 shows "Left: 3", while zero or less shows the dictionary text instead.
    GoalLeft = value;
    auto* view = View.Get();
    if (!view || !view->Goal) return;
    view->Goal->text =
        value <= 0 ? DictCorrection::GetStr("hard_battle_text_165") : ReplaceAll(goalFormat, "{0}", std::to_string(value));
}

// Returns a row even when the template or container is missing, so the callers can index their
// lists by count without checking.
std::shared_ptr<PveWidgetController::EffectWidget> PveWidgetController::AddRow(Scene::Node* container) {
    auto* view = View.Get();
    Scene::Node* found = view ? Scene::Resources::Instance().Load(view->EffectPrefab) : nullptr;
    Scene::Node* object = found && container ? Scene::Instantiate(found, container) : nullptr;
    auto row = std::make_shared<EffectWidget>(object);
    if (row->button) {
        // The row refers to the button and the button to this listener; a weak pointer keeps the
        // listener from prolonging the row's life.
        std::weak_ptr<EffectWidget> weak = row;
        row->button->onClick.AddListener([weak] {
            if (auto r = weak.lock()) r->Describe();
        });
    }
    return row;
}

void PveWidgetController::SetRoomEffects(std::vector<int> ids) {
    RoomEffects = ids;
    // RoomEffects keeps the full list; only the drawn copy loses its first 38.
    if (auto at = std::find(ids.begin(), ids.end(), 38); at != ids.end()) ids.erase(at);
    auto* view = View.Get();
    Scene::Node* container = view ? view->RoomEffectsContainer.Get() : nullptr;
    while (roomWidgets.size() < ids.size()) roomWidgets.push_back(AddRow(container));
    // Hiding all rows first takes care of the surplus: with three rows and two ids, the third
    // stays hidden.
    for (auto& row : roomWidgets) row->Fill(nullptr, 0);
    for (std::size_t k = 0; k < ids.size(); ++k) roomWidgets[k]->Fill(Effect(ids[k]), 1);
}

void PveWidgetController::UpdateRoomEffects(std::vector<int> ids) {
    if (ids.empty()) return;
    RoomEffects = ids;
    // Only the first id is applied, though the whole list is recorded.
    const int id = ids.front();
    for (auto& row : roomWidgets) {
        const Definitions::RoomEffect* own = Effect(row->ID);
        // A matching row goes up one level, so a second pick of the same effect turns level 1 into
        // 2 and brings up its badge. If nothing matches, a new row is added at level 1.
        if (row->ID == id && (!own || own->Effect == id)) {
            row->Fill(row->definition, row->lvl + 1);
            return;
        }
    }
    auto* view = View.Get();
    auto row = AddRow(view ? view->RoomEffectsContainer.Get() : nullptr);
    roomWidgets.push_back(row);
    row->Fill(Effect(id), 1);
}

void PveWidgetController::SetRewardEffects(std::map<int, int> effects) {
    RewardEffects = effects;
    auto* view = View.Get();
    Scene::Node* container = view ? view->RewardEffectsContainer.Get() : nullptr;
    while (rewardWidgets.size() < effects.size()) rewardWidgets.push_back(AddRow(container));
    for (auto& row : rewardWidgets) row->Fill(nullptr, 0);
    std::size_t k = 0;
    // The map iterates by ascending id, so the rows appear in that order whatever order the
    // rewards were gained in.
    for (const auto& [id, level] : effects) rewardWidgets[k++]->Fill(Effect(id), level);
}

void PveWidgetController::ShowArrow(bool show) {
    ArrowShown = show;
    if (auto* view = View.Get(); view && view->Button) view->Button->GetNode()->SetActive(show);
}

void PveWidgetController::Skip() {
    auto* gui = App::GUI();
    if (gui) gui->BattleDialogueWidget->Close();
    // The arrow appears only if the battle is already over by the OutOfBattle flag. These local
    // changes happen even without a client to send the command.
    ShowArrow(UsableElementWidgetView::OutOfBattle);
    UsableElementWidgetView::WaitingForSrart = false;
    if (auto* client = App::Client()) client->Send(ContinueBattleCommand());
}

}  // namespace Widgets
