/*
 * Small components that run the tutorial's moving parts on scene nodes. TutScale shrinks a marker
 * into place and then forwards its tap to the real lobby button; TutSkill shows a marker while its
 * room, quest or preference condition holds; TutAdd attaches a TutSkill once a child appears.
 * StatChecker and StickTo adjust visibility and position every frame from TutControl's stages and
 * a target node. RegisterTypes lets templates create the components by name, with JSON fields
 * filling their settings.
 */
#include "client/shell/tut_parts.h"

#include "client/battle/pve_widget.h"
#include "client/battle/room_controller.h"
#include "client/shell/arena_building_controller.h"
#include "client/shell/gui.h"
#include "client/shell/loby.h"
#include "client/shell/tut_control.h"
#include "client/shell/tutorial_widget.h"
#include "client/widgets/lobby_widgets.h"
#include "client/widgets/map_quest_widget.h"
#include "client/widgets/pve_widget_controller.h"
#include "core/app.h"
#include "diagnostics/analytics_controller.h"
#include "platform/device/preferences.h"
#include "platform/loop/engine.h"
#include "platform/scene/templates.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <nlohmann/json.hpp>

namespace {

float Dt() { return Engine::Instance().DeltaTime(); }

// Runs the button's click listeners as a tap would; a null button is ignored.
void Press(UI::Button* button) {
    if (button) button->onClick.Invoke();
}

void HideStep(int index) {
    auto* gui = App::GUI();
    if (!gui || !gui->TutorialWidget->View) return;
    if (auto* step = gui->TutorialWidget->View->StepNode(index)) step->SetActive(false);
}

// Without a GUI this is an empty string, which the checks below read as no next room.
std::string NextRoom() {
    auto* gui = App::GUI();
    return gui ? gui->PveWidget->nextRoom : std::string();
}

const std::string& LevelName() { return AnalyticsController::lastGlobal.levelName; }

}  // namespace

// ---- TutScale ----

void TutScale::OnEnable() {
    if (!finger && !fingerPath.empty()) finger = GetNode()->Find(fingerPath);
    // Each enabling replays the whole sequence from the one-second wait.
    wait_ = 0;
    shrinking_ = false;
    done_ = false;
}

void TutScale::Update() {
    if (done_) return;
    Scene::Node* node = GetNode();
    if (!shrinking_) {
        wait_ += Dt();
        if (wait_ < 1.0f) return;
        shrinking_ = true;
    }
    Scene::Vec3 scale = node->LocalScale();
    if (scale.x > 1) {
        const float step = 3 * Dt();
        // Width and height shrink by 3 per second, so a marker at scale 2.5 takes half a second.
        // Only x is tested; z keeps its value until the end.
        scale = {scale.x - step, scale.y - step, scale.z};
        node->SetLocalScale(scale);
        if (scale.x > 1) return;
    }
    // Removes the overshoot of the last step. A marker that starts at 1 or smaller comes here
    // straight after the wait.
    node->SetLocalScale({1, 1, 1});
    done_ = true;
    if (finger) finger->SetActive(true);
    if (auto* button = node->GetComponent<UI::Button>()) {
        // The tap is connected only once the marker has settled. Clearing the listeners first
        // keeps replays from stacking up several Perform calls.
        button->onClick.RemoveAllListeners();
        Scene::Ref<TutScale> self(this);
        button->onClick.AddListener([self] {
            if (self) self->Perform();
        });
    }
}

// Each case hides its own step before pressing the real button, so the window that opens is not
// covered by the marker. An unknown num does nothing.
void TutScale::Perform() {
    auto* gui = App::GUI();
    if (!gui) return;
    auto& preferences = Device::Preferences::Shared();
    using Step = Widgets::TutorialWidgetView;
    switch (num) {
        case 0:
            // DoReceive reads this value: 1 still allows the step after the chests, while the 2
            // stored in the next case ends it.
            preferences.SetInt("lobby_time", 1);
            HideStep(Step::Chests);
            if (gui->ChestsWidget->View) Press(gui->ChestsWidget->View->ArenaButton.Get());
            break;
        case 1:
            preferences.SetInt("lobby_time", 2);
            HideStep(Step::CharacterCard);
            if (gui->CharacterWidget->View) Press(gui->CharacterWidget->View->CharacterButton.Get());
            break;
        case 2:
            if (finger) finger->SetActive(false);
            HideStep(Step::MapStep);
            if (gui->MapWidget->View) Press(gui->MapWidget->View->MapButton.Get());
            break;
        case 3:
            if (finger) finger->SetActive(false);
            HideStep(Step::AbilitiesStep);
            if (auto* town = App::Manager<Managers::Loby>(); town && town->Abilities && town->Abilities->View)
                Press(town->Abilities->View->Button.Get());
            break;
        default:
            break;
    }
}

// ---- TutSkill ----

void TutSkill::Update() {
    if (done) return;
    // Acts on changes only: Activate runs when the condition starts to hold and Deactivate when it
    // stops. Once `done` is set, neither runs again from here.
    const bool c = Check();
    if (c && !playing) {
        Activate();
    } else if (playing && !c) {
        Deactivate();
    }
    // Deactivate leaves a lone child visible, so the two room conditions hide their first child
    // here.
    if ((cond1Room || cond2Room) && !playing)
        if (auto* child = GetNode()->Child(0)) child->SetActive(false);
}

void TutSkill::Activate() {
    Scene::Node* node = GetNode();
    const auto count = node->ChildCount();
    if (count > 1) {
        // With several children the last one is the marker, and the button is sought on the node
        // itself or on its first child. With a single child, that child is the marker and no tap
        // is bound.
        node->Child(count - 1)->SetActive(true);
        Scene::Node* holder = selfy ? node : node->Child(0);
        auto* button = holder->GetComponent<UI::Button>();
        // A HUD cell carries its button on its picture, the first child.
        if (!button && selfy) button = node->Child(0)->GetComponent<UI::Button>();
        // bound_ keeps one listener across repeated activations; the `playing` test in it ignores
        // taps made while the marker is down.
        if (button && !bound_) {
            bound_ = true;
            Scene::Ref<TutSkill> self(this);
            button->onClick.AddListener([self] {
                if (self && self->playing) self->OnDone();
            });
        }
    } else if (count == 1) {
        node->Child(0)->SetActive(true);
    }
    playing = true;
}

void TutSkill::Deactivate() {
    Scene::Node* node = GetNode();
    if (node->ChildCount() > 1) node->Child(node->ChildCount() - 1)->SetActive(false);
    playing = false;
}

void TutSkill::OnDone() {
    // The key must be stored while Check still holds. Once it exists, Check returns false for
    // every component that uses the same prefCheck.
    if (Check() && !prefCheck.empty()) Device::Preferences::Shared().SetInt(prefCheck, 1);
    done = true;
    Deactivate();
}

// Decides by level and next room. `first` settles the answer alone; otherwise a matching comp is
// enough, and an empty comp matches when there is no next room.
bool TutSkill::Smallo() const {
    const std::string next = NextRoom();
    if (first) return LevelName() == "G0L1" && next.empty();
    if (comp == next) return true;
    // The escape in the room name is the Cyrillic Te, not a Latin T. The comparison is byte for
    // byte, so it has to stay.
    return secBtlObj && (LevelName() == "G1L2vMara" || LevelName() == "G1L2vSolo") &&
           (next.empty() || next == "G1L1R4\u04220Ship(1)");
}

bool TutSkill::Check() {
    Scene::Node* node = GetNode();
    // The settings are tried in a fixed order and the first one present decides: with prefCheck
    // set, the quest and room conditions are not looked at.
    if (!prefCheck.empty()) return !Device::Preferences::Shared().HasKey(prefCheck);
    if (questClick) {
        if (node->ChildCount() <= 1) return false;
        // Moves the marker behind the card, so that child 0 is the quest card and Activate finds
        // the marker last.
        if (node->Child(0)->Name() == "tutor") node->Child(0)->SetSiblingIndex(1);
        Scene::Node* card = node->Child(0);
        auto* quest = card->GetComponent<Widgets::MapQuestWidgetView>();
        return card->ActiveInHierarchy() && quest && (quest->ID == 33 || quest->ID == 75);
    }
    if (cond1Room) return NextRoom().empty() && LevelName() == "G1L1";
    if (cond2Room) return NextRoom() == "AllShipEmptyChestStart2" && LevelName() == "G1L1";
    if (!Smallo() || node->ChildCount() <= 1) return false;
    // Index 1 is valid because fewer than two children has already returned. endBattle overrides
    // the other two flags.
    const std::size_t tested = endBattle ? 0 : first ? 1 : selfy ? 1 : 0;
    if (!node->Child(tested)->ActiveInHierarchy()) return false;
    // A locked room holds the marker back; with no room controller the room counts as unlocked.
    return !(RoomController::Instance && RoomController::Instance->locked);
}

// ---- TutAdd ----

void TutAdd::Update() {
    if (done) return;
    Scene::Node* node = GetNode();
    // Tries again each frame until a child exists, then attaches one TutSkill and stops.
    if (node->ChildCount() == 0) return;
    if (typo != 0 && typo != 1) {
        done = true;
        return;
    }
    auto* skill = node->Child(0)->AddComponent<TutSkill>();
    if (typo == 0) {
        skill->comp = "G0L1R1";
        skill->selfy = true;
        skill->first = true;
    } else {
        // This kind shows until "first_banka" is stored, whatever the level or room.
        skill->prefCheck = "first_banka";
        skill->selfy = true;
    }
    done = true;
}

// ---- StatChecker ----

void StatChecker::Update() {
    const int v = ss ? TutControl::st2.second : TutControl::st1.second;
    Scene::Node* node = GetNode();
    auto* group = node->GetComponent<UI::CanvasGroup>();
    if (!group) group = node->AddComponent<UI::CanvasGroup>();
    // Both bounds are included: with lo 2 and hi 4, stage 4 is visible and stage 5 is not. Hiding
    // by alpha keeps the node active, so Update goes on and can show it again.
    group->alpha = lo <= v && v <= hi ? 1.0f : 0.0f;
    // Repeated every frame, so siblings added later do not end up after this node.
    node->SetAsLastSibling();
}

// ---- StickTo ----

void StickTo::Set(float dx, float dy, float dz, Scene::Node* target) {
    delta = {dx, dy, dz};
    who = target;
}

void StickTo::Update() {
    // Without a target the node keeps its last position.
    if (who) GetNode()->SetPosition(who->Position() + delta);
}

namespace TutParts {

void RegisterTypes() {
    auto add = [](const char* name, auto make) {
        // The check allows RegisterTypes to be called more than once.
        if (!Scene::ComponentTypes::Has(name)) Scene::ComponentTypes::Register(name, make);
    };
    // Missing fields take the defaults given here, but a field of the wrong JSON type makes
    // value() throw.
    add("TutScale", [](Scene::Node& node, const nlohmann::json& fields) {
        auto* scale = node.AddComponent<TutScale>();
        scale->num = fields.value("num", 0);
        scale->fingerPath = fields.value("finger", std::string());
    });
    add("TutAdd", [](Scene::Node& node, const nlohmann::json& fields) {
        node.AddComponent<TutAdd>()->typo = fields.value("typo", 0);
    });
    add("TutSkill", [](Scene::Node& node, const nlohmann::json& fields) {
        auto* skill = node.AddComponent<TutSkill>();
        skill->comp = fields.value("comp", std::string());
        skill->prefCheck = fields.value("prefCheck", std::string());
        skill->selfy = fields.value("selfy", false);
        skill->first = fields.value("first", false);
        skill->cond1Room = fields.value("cond1Room", false);
        skill->cond2Room = fields.value("cond2Room", false);
        skill->endBattle = fields.value("endBattle", false);
        skill->questClick = fields.value("questClick", false);
        skill->secBtlObj = fields.value("secBtlObj", false);
    });
    add("StatChecker", [](Scene::Node& node, const nlohmann::json& fields) {
        auto* checker = node.AddComponent<StatChecker>();
        checker->lo = fields.value("lo", 0);
        checker->hi = fields.value("hi", 0);
        checker->ss = fields.value("ss", false);
    });
    // Takes no fields; the target and offset come later through Set, as TutControl::DoInit does
    // for the pointers.
    add("StickTo", [](Scene::Node& node, const nlohmann::json&) { node.AddComponent<StickTo>(); });
}

}  // namespace TutParts
