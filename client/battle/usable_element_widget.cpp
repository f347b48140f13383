/*
 * Runs one cell of a usable skill or item: its picture, amount, cooldown and markers. The
 * controller takes commands addressed by ID and writes start and end times into the view; the
 * view's Update compares them with the engine clock and draws the result. When a cooldown ends,
 * Update calls back into the handlers that Start installed. Start must run first, as it binds the
 * children and connects the click. The ID is held in both controller and view, and most commands
 * for another ID are ignored.
 */
#include "client/battle/usable_element_widget.h"

#include "client/battle/usable_panel_widget.h"
#include "client/battle/visualizers.h"
#include "client/shell/gui.h"
#include "client/widgets/lobby_widgets.h"
#include "core/app.h"
#include "persistence/library.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"

#include <algorithm>

namespace Widgets {

namespace {

float Clock() { return Engine::Instance().TimeF(); }

void ShowNode(const Scene::Ref<Scene::Node>& node, bool show) {
    if (node) node->SetActive(show);
}

// The skills bar keeps the IDs whose cooldown runs, for its log line.
std::vector<int>* Cds() {
    auto* gui = App::GUI();
    return gui && gui->BattleSkillsWidget ? &gui->BattleSkillsWidget->cds : nullptr;
}

}  // namespace

// SkillImage and Button are two components of the same "Image" node, and the other parts are its
// children.
void UsableElementWidgetView::Bind() {
    UIView::Bind();
    BindChild(SkillImage, "Image");
    BindChild(Button, "Image");
    BindChild(AmountText, "Image/Amount");
    BindChild(CooldownImage, "Image/Cooldown");
    BindChild(FreezedImage, "Image/Freezed");
    BindChild(arrowCD, "Image/Arrow");
    BindChild(ActiveBorder, "Image/Active");
    BindChild(UnactiveBorder, "Image/Unactive");
    BindChild(Marker, "Image/Marker");
    BindChild(MarkerBack, "Image/MarkerBack");
    BindChild(CDready, "Image/Ready");
    BindChild(usingSkl, "Image/Using");
    BindChild(nextSkl, "Image/Next");
    BindChild(rangeSkl, "Image/Range");
}

void UsableElementWidgetView::SetLastSelected() {
    lastSelId = ID;
    // Remaining seconds at the moment of selection; negative if the end time has already passed.
    // Update keeps it current while the cooldown runs.
    lastCDtime = cooldownEndTime - Clock();
}

void UsableElementWidgetView::UnsetLastSelected() {
    // Only the cell last selected may reset the record, so a late call from another cell cannot
    // wipe a newer selection.
    if (ID != lastSelId) return;
    lastSelId = -1;
    lastCDtime = 100000;
}

void UsableElementWidgetView::OnDisable() {
    ShowNode(usingSkl, false);
    ShowNode(nextSkl, false);
    ShowNode(rangeSkl, false);
}

void UsableElementWidgetView::Update() {
    const float clock = Clock();
    const bool interactable = !WaitingForSrart && (!OutOfBattle || CanUseInOutOfBattle);
    if (Button) Button->interactable = interactable;
    if (!interactable) {
        // Called directly as a plain way to hide the three highlights. The full overlay set next
        // also matters later: once the cell is usable again, a fill above 0 sends Update through
        // the end branch, which clears it.
        OnDisable();
        if (CooldownImage) CooldownImage->fillAmount = 1;
        ShowNode(arrowCD, false);
        return;
    }
    if (clock < cooldownEndTime) {
        const float span = cooldownEndTime - CooldownStartTime;
        // From 10 to 18 at clock 12, t is 0.25, so the fill is 0.75 and the arrow stands at 270
        // degrees. An empty span counts as finished, which avoids a division by zero.
        const float t = span > 0 ? std::clamp((clock - CooldownStartTime) / span, 0.0f, 1.0f) : 1.0f;
        const float fill = 1 - t;
        if (CooldownImage) CooldownImage->fillAmount = fill;
        if (FreezedImage) FreezedImage->fillAmount = fill;
        if (arrowCD) {
            arrowCD->SetActive(true);
            arrowCD->SetLocalRotation(fill * 360);
        }
        if (SkillImage) SkillImage->color = {0.65f, 0.65f, 0.65f, 1};
        if (ID == lastSelId) lastCDtime = cooldownEndTime - clock;
        return;
    }
    // The overlay's fill doubles as the sign that an end is still to be handled. The branch below
    // sets it to 0, so the callbacks run once per cooldown and not on every idle frame.
    if (!CooldownImage || CooldownImage->fillAmount <= 0) return;
    if (OnEndCooldown) OnEndCooldown();
    if (SkillImage) SkillImage->color = {1, 1, 1, 1};
    CooldownImage->fillAmount = 0;
    if (FreezedImage) FreezedImage->GetNode()->SetActive(false);
    // Zeroed times let the next StartCooldown with a positive end be accepted.
    CooldownStartTime = cooldownEndTime = 0;
    ShowNode(CDready, true);
    ShowNode(arrowCD, false);
    if (ID == lastSelId) {
        lastCDtime = 0;
        if (OnEndCooldownSelected) OnEndCooldownSelected();
    }
}

Task UsableElementWidgetView::MarkerRoutine(float time) {
    Log::Info("triggered {}", time);
    // A time of 0 or less hides both marker images at once instead of showing them.
    const bool show = time > 0;
    ShowNode(Marker, show);
    ShowNode(MarkerBack, show);
    co_await Seconds(time);
    ShowNode(Marker, false);
    ShowNode(MarkerBack, false);
}

void UsableElementWidgetController::Start() {
    auto* view = View.Get();
    if (view) {
        // A cell made under a hidden bar has not woken yet.
        view->Bind();
        if (view->Button) {
            // The button can outlast this controller, so the handler checks the weak reference
            // before it touches this.
            std::weak_ptr<UIControllerBase> self = weak_from_this();
            view->Button->onClick.AddListener([this, self] {
                if (self.lock()) OnClickHandler();
            });
        }
        view->OnEndCooldownSelected = [] {
            if (auto* visuals = App::Manager<Managers::Visualizers>()) visuals->SetTargets();
        };
        // The raw pointer is held by a callback stored in the view itself, so it is used only
        // while that view runs its own Update.
        view->OnEndCooldown = [view] {
            Log::Info("cooldown ended:{}", view->ID);
            // Removes every entry with this ID, including repeats from several starts of one
            // cooldown.
            if (auto* cds = Cds()) std::erase(*cds, view->ID);
        };
    }
    Clear();
}

// Returns the cell to empty: ID 0 on both sides, marks off and node hidden. The controller's ID is
// reset even without a view.
void UsableElementWidgetController::Clear() {
    auto* view = View.Get();
    ID = 0;
    if (!view) return;
    if (view->FreezedImage) view->FreezedImage->GetNode()->SetActive(false);
    ShowNode(view->ActiveBorder, false);
    ShowNode(view->Marker, false);
    ShowNode(view->MarkerBack, false);
    view->ID = 0;
    view->GetNode()->SetActive(false);
}

void UsableElementWidgetController::OnClickHandler() {
    auto* view = View.Get();
    Log::Info("using itemo");
    Log::Info("ID: {} {} {}", ID, view ? view->cooldownEndTime : 0.0f, Clock());
    auto* gui = App::GUI();
    const bool dialogue = gui && gui->BattleDialogueWidget && gui->BattleDialogueWidget->View &&
                          gui->BattleDialogueWidget->IsShown();
    // An open dialogue swallows the click. A missing interface or dialogue widget counts as no
    // dialogue.
    if (OnClick.HasSubscribers() && !dialogue) OnClick(ID, true);
}

void UsableElementWidgetController::SetSkill(int id, const std::string& image, bool canUseOutOfbattle,
                                             bool canUseInBattle) {
    auto* view = View.Get();
    // Stored before the view test, so the controller answers to the ID even when there is nothing
    // to draw.
    ID = id;
    if (!view) return;
    view->GetNode()->SetActive(true);
    view->ID = id;
    view->CanUseInOutOfBattle = canUseOutOfbattle;
    view->CanUseInBattle = canUseInBattle;
    if (auto* library = App::Manager<Managers::Library>(); library && view->SkillImage) {
        library->SetImageSprite(view->SkillImage.Get(), image);
    }
}

void UsableElementWidgetController::SetAmount(int id, int amount) {
    auto* view = View.Get();
    if (id != ID || !view) return;
    if (amount == 0) {
        view->GetNode()->SetActive(false);
        return;
    }
    if (!view->AmountText) return;
    // The number appears only from 2 upwards; a single item shows its picture alone, and an amount
    // of 0 hides the whole cell above.
    view->AmountText->GetNode()->SetActive(amount > 1);
    view->AmountText->text = std::to_string(amount);
}

// An id of -1 addresses every cell and is not logged in the list of running cooldowns; another id
// must match this cell. With reduc set, end is an amount of seconds to take off and start is not
// used.
void UsableElementWidgetController::StartCooldown(int id, float start, float end, bool reduc) {
    auto* view = View.Get();
    if (id != -1) {
        if (id != ID) return;
        if (auto* cds = Cds()) cds->push_back(id);
    }
    if (!view) return;
    if (reduc) {
        view->cooldownEndTime -= end;
        // The end never moves before the start: with start 10 and end 18, taking off 3 gives 15,
        // and taking off 20 gives 10.
        if (view->CooldownStartTime > view->cooldownEndTime) view->cooldownEndTime = view->CooldownStartTime;
        return;
    }
    // A running cooldown gives way only to a later end, so a short shared one cannot cut a long
    // one. If the running one came from id -1, the next call replaces it even with an earlier end.
    if (view->cooldownEndTime < end || gcd) {
        gcd = id == -1;
        view->cooldownEndTime = end;
        view->CooldownStartTime = start;
    }
}

void UsableElementWidgetController::SetFreeze(int id, float duration) {
    auto* view = View.Get();
    if (id != ID || !view) return;
    if (view->FreezedImage) view->FreezedImage->GetNode()->SetActive(duration > 0);
    // The freeze runs as a cooldown from now, so a longer one stays: at clock 20 a freeze of 5
    // does not change an end at 30.
    StartCooldown(id, Clock(), Clock() + duration, false);
}

void UsableElementWidgetController::SkillRecharge(int id) {
    auto* view = View.Get();
    if (id != ID || !view) return;
    view->CooldownStartTime = view->cooldownEndTime = 0;
    // Zeroed times make sure the start is accepted. It ends at the present moment, so the next
    // Update takes the end branch, if the overlay still shows, and fires the usual callbacks.
    StartCooldown(id, Clock(), Clock(), false);
}

void UsableElementWidgetController::MarkSkill(int id, float time) {
    auto* view = View.Get();
    // The routine belongs to the view, so it is started only while the view is active and both
    // marker images exist.
    if (id != ID || !view || !view->IsActiveAndEnabled() || !view->Marker || !view->MarkerBack) return;
    view->StartRoutine(view->MarkerRoutine(time));
}

void UsableElementWidgetController::HighlightSkill(int id, int mode) {
    auto* view = View.Get();
    if (!view || id != view->ID) return;
    // Clears the previous highlight first, so at most one shows; a mode outside 1 to 3 leaves all
    // three hidden.
    view->OnDisable();
    if (mode == 1) ShowNode(view->usingSkl, true);
    if (mode == 2) ShowNode(view->nextSkl, true);
    if (mode == 3) ShowNode(view->rangeSkl, true);
}

}  // namespace Widgets
