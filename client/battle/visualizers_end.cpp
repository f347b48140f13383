// The end of a unit and of a battle: deaths, phoenixes, ghosts, tier looks
// and the coin and experience showers before the battle-finish window.

#include "client/battle/battle_side_panels.h"
#include "client/battle/battle_timer_widget.h"
#include "client/battle/beton_floor.h"
#include "client/battle/fake_move.h"
#include "client/battle/hud_widgets.h"
#include "client/battle/overlay_widgets.h"
#include "client/battle/projectile_controller.h"
#include "client/battle/ultimate_skill_widget_view.h"
#include "client/battle/unit_visualizer.h"
#include "client/battle/usable_panel_widget.h"
#include "client/battle/visualizer_controller.h"
#include "client/battle/visualizers.h"
#include "client/shell/gui.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "client/widgets/battle_timer_widget_controller.h"
#include "client/widgets/lobby_widgets.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/random/random.h"
#include "platform/scene/render.h"

#include <algorithm>
#include <cctype>

namespace Managers {

namespace {

std::string Lower(std::string text) {
    // The character passes through unsigned char because std::tolower is undefined for negative
    // values, which a plain char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

float Now() { return Engine::Instance().TimeF(); }

}  // namespace

// Settings of one reward stream: drop is the projectile name handed to ShowReward, spawning the
// seconds during which drops appear, pause the wait between two spawns. Only the stream marked
// experience runs the end callback.
struct Visualizers::Shower {
    const char* drop;
    float spawning;
    float pause;
    bool experience;
};

// Stops whatever still acts on the unit, starts DeathCoroutine, and for a unit with Relation 0
// also closes the battle panels and shows the death fader. An unknown id does nothing at all.
void Visualizers::ShowDeathEvent(std::int16_t id) {
    auto* unit = GetUnit(id);
    if (!unit) return;
    unit->SetAnimation(Animations::Idle, true);
    if (auto* floor = unit->FloorVisualEffects.Get()) {
        if (auto* guard = floor->GetNode()->GetComponent<BetonFloor>()) Scene::Destroy(guard);
        // Indices are gathered first and cleared after the walk, so no track is removed while the
        // list is still being read.
        std::vector<int> stale;
        const auto tracks = floor->state.Tracks();
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            if (!tracks[i]) continue;
            // Names are compared in lower case and by substring, so a track called "Ice01_loop" is
            // caught as well. Empty track slots were skipped above.
            const std::string name = Lower(tracks[i]->Name());
            if (name.find("ice01") != std::string::npos || name.find("cage01") != std::string::npos)
                stale.push_back(static_cast<int>(i));
        }
        for (int track : stale) floor->state.ClearTrack(track);
    }
    if (auto* root = unit->Root.Get()) {
        if (auto* walk = root->GetComponent<FakeMove>()) Scene::Destroy(walk);
    }
    // The coroutine gets the id and not the pointer, since it sleeps and has to look the unit up
    // again afterwards.
    AppController::Run(DeathCoroutine(id));
    // Deaths of units with another Relation leave the panels as they are; everything below touches
    // only the interface.
    if (unit->Relation != 0) return;
    auto* gui = App::GUI();
    if (!gui) return;
    gui->BattleSkillsWidget->Close();
    gui->BattleItemsWidget->Close();
    gui->BattleBackpackTabWidget->Close();
    gui->BattleChatPanelWidget->Close();
    gui->BattleChatTabWidget->Close();
    gui->UltimateSkillWidget->Close();
    gui->DeathFaderWidget->Show();
}

// Tints the body red, waits 0.2 seconds, leaves a separate copy of the unit's death node on the
// scene and then hides the unit itself. A unit without that node is still hidden.
Task Visualizers::DeathCoroutine(std::int16_t id) {
    auto* unit = GetUnit(id);
    if (!unit) co_return;
    if (auto* body = unit->VisualizerController.Get()) body->Tint({1, 0, 0, 1}, 1);
    co_await Seconds(0.2f);
    // The unit may have left the battle meanwhile.
    unit = GetUnit(id);
    if (!unit) co_return;
    Scene::Node* root = unit->Root.Get();
    Scene::Node* death = root ? root->Find("Player/Death") : nullptr;
    // The parent is required because the copy is moved next to the unit's root below.
    if (death && root->Parent()) {
        Scene::Node* copy = Scene::Instantiate(death, death);
        copy->SetLocalScale({1, 1, 1});
        copy->SetLocalPosition({0, 0, 0});
        // Moving the copy out from under the unit keeps it apart from the root, so it does not
        // depend on what HideCharacter does to the unit a moment later.
        copy->SetParent(root->Parent(), true);
        copy->SetActive(true);
        effects.emplace_back(copy);
        if (auto* skeleton = copy->GetComponent<Media::SkeletonAnimation>()) {
            skeleton->state.SetAnimation(0, "death01", false);
            const auto* body = unit->skeletonAnimation.Get();
            // The effect faces by the sign of scaleX, always opposite to the body's. With a stored
            // scale of -0.8 the magnitude is 0.8: a flipped body gives 0.8, an unflipped one -0.8.
            // A missing body skeleton counts as unflipped.
            const bool bodyFlipped = body && body->skeleton.scaleX < 0;
            const float magnitude = skeleton->skeleton.scaleX < 0 ? -skeleton->skeleton.scaleX : skeleton->skeleton.scaleX;
            skeleton->skeleton.scaleX = bodyFlipped ? magnitude : -magnitude;
        }
        Scene::Destroy(copy, 1.0f);
    }
    HideCharacter(id);
}

void Visualizers::ShowPhoenixDeath(std::int16_t id) {
    if (auto* unit = GetUnit(id)) unit->PhoenixDeath();
}

// Works in both directions: true sets the alpha to 0.5, false brings it back to 1. Only the first
// material of the mesh is changed.
void Visualizers::ShowAsGhost(std::int16_t id, bool ghost) {
    Log::Info(std::string("Visualize ShowAsGhost") + (ghost ? "True" : "False"));
    auto* unit = GetUnit(id);
    if (!unit) return;
    auto* body = unit->VisualizerController.Get();
    if (!body) return;
    Log::Info("author.VisualizerController.name" + body->GetNode()->Name());
    auto* mesh = body->GetNode()->GetComponent<Scene::MeshRenderer>();
    if (!mesh || mesh->materials().empty() || !mesh->materials()[0]) return;
    mesh->materials()[0]->SetColor("_Color", {1, 1, 1, ghost ? 0.5f : 1.0f});
}

// Tiers 0 to 9 build a complete look and go through SetCharacterView. Tiers 11, 12 and 13 instead
// switch on one group of attachments over the present look, and the face and hair arguments are
// then ignored. Tier 10 and those above 13 change nothing.
void Visualizers::ShowTier(std::int16_t id, std::uint8_t faceColor, std::uint8_t faceType, std::uint8_t hairColor,
                           std::uint8_t hairType, std::uint8_t tier) {
    auto* unit = GetUnit(id);
    if (!unit) return;
    if (tier <= 9) {
        Entites::UnitViewSettings look;
        look.RightSet = look.LeftSet = look.BootsSet = look.PantsSet = look.BodySet = look.HandsSet = tier;
        look.Tatoo = look.BeardType = tier;
        look.Gender = static_cast<std::uint8_t>(unit->Gender);
        look.FaceType = faceType;
        look.FaceColor = faceColor;
        look.HairType = hairType;
        look.HairColor = hairColor;
        look.WeaponImprovmentType = Entites::ImprovmentType::Light;
        look.WeaponImprovmentTier = 50;
        look.showGlow = 1;
        look.level = 0;
        look.power = 0;
        SetCharacterView(id, look);
        return;
    }
    using Slot = std::pair<const char*, const char*>;
    // Each pair holds the slot and the base of its attachment name. They are listed separately
    // because they do not always match: slot l_boots takes body/l_boot.
    static const std::vector<Slot> weapons{{"l_weapon", "body/l_weapon"}, {"r_weapon", "body/r_weapon"}};
    static const std::vector<Slot> upper{{"l_shoulder", "body/l_shoulder"}, {"l_scapular", "body/l_scapular"},
                                         {"r_scapular", "body/r_scapular"}, {"r_shoulder", "body/r_shoulder"},
                                         {"t_mantle", "body/mantle"},       {"armor", "body/armor"}};
    static const std::vector<Slot> lower{{"r_boots", "body/r_boot"},     {"r_pantleg", "body/r_pantleg"},
                                         {"pants", "body/pants"},        {"l_boots", "body/l_boot"},
                                         {"l_pantleg", "body/l_pantleg"}, {"l_glove", "body/l_glove"},
                                         {"r_glove", "body/r_glove"}};
    const std::vector<Slot>* slots = tier == 11 ? &weapons : tier == 12 ? &upper : tier == 13 ? &lower : nullptr;
    if (!slots) return;
    // The suffix completes the attachment name, so tier 11 puts body/l_weapon06 into l_weapon and
    // body/r_weapon06 into r_weapon.
    for (const auto& [slot, base] : *slots) unit->SetAttachment(slot, std::string(base) + "06", true);
}

// Takes a drop from TakeProjectile, sets its start and goal, and only then activates it. Returns
// null when the name gives no object or the object has no DropItemController, so callers must
// check.
DropItemController* Visualizers::ShowReward(bool isAllWin, const std::string& itemName, Scene::Vec3 startPosition,
                                            Scene::Node* destination) {
    if (auto* gui = App::GUI()) gui->BattleTimerWidget->HideDeath();
    Scene::Node* drop = TakeProjectile(itemName);
    auto* controller = drop ? drop->GetComponent<DropItemController>() : nullptr;
    if (!controller) return nullptr;
    controller->StartPosition = startPosition;
    // Without a destination the drop is passed over by the collecting loop at the end of
    // ShowerCoroutine.
    controller->Destination = isAllWin ? nullptr : destination;
    drop->SetActive(true);
    return controller;
}

// Runs two showers side by side. Only the second receives the callback, so it fires once, roughly
// 1 + 1.6 + 2 = 4.6 seconds after the call.
void Visualizers::ShowEndBattle(bool isWin, bool isAllWin, std::int16_t lastDeadUnitID, std::int16_t lastDeadUnitID2,
                                const std::function<void()>& callback) {
    AppController::Run(ShowerCoroutine({"Coin", 1.0f, 0.2f, false}, isWin, isAllWin, lastDeadUnitID, lastDeadUnitID2, {}));
    AppController::Run(
        ShowerCoroutine({"Experience", 1.6f, 0.1f, true}, isWin, isAllWin, lastDeadUnitID, lastDeadUnitID2, callback));
}

// Parameters are taken by value because the coroutine outlives ShowEndBattle, whose callback is
// only a reference.
Task Visualizers::ShowerCoroutine(Shower shower, bool isWin, bool isAllWin, std::int16_t lastDead,
                                  std::int16_t lastDead2, std::function<void()> callback) {
    co_await Seconds(1.0f);
    // Weak references, since a target may be destroyed during the waits; each is resolved again
    // when a drop is spawned.
    std::vector<Scene::Ref<Scene::Node>> targets;
    for (const auto& unit : Units) {
        Scene::Node* root = unit ? unit->Root.Get() : nullptr;
        if (!root || !root->ActiveInHierarchy()) continue;
        // On a win the targets are units whose Relation is not 2, on a loss those whose Relation
        // is 2.
        if ((unit->Relation != 2) == isWin) targets.emplace_back(root);
    }
    std::vector<Scene::Ref<DropItemController>> drops;
    const float endTime = Now() + shower.spawning;
    // Held for the whole shower: the pool's sweeper may take a hidden dead
    // unit off the list meanwhile; a RemoveAll ends its object.
    std::shared_ptr<Entites::EntityVisualizer> first, second;
    for (const auto& unit : Units) {
        if (unit && unit->ID == lastDead && !first) first = unit;
        if (unit && unit->ID == lastDead2 && !second) second = unit;
    }
    auto spawn = [&](const std::shared_ptr<Entites::EntityVisualizer>& unit) {
        Scene::Node* root = unit ? unit->Root.Get() : nullptr;
        if (!root) return;
        Scene::Node* destination = nullptr;
        if (!targets.empty()) {
            const int pick = Random::Shared().Range(0, static_cast<int>(targets.size()));
            destination = targets[static_cast<std::size_t>(pick)].Get();
        }
        if (auto* drop = ShowReward(isAllWin, shower.drop, root->Position(), destination)) drops.emplace_back(drop);
    };
    while (Now() < endTime) {
        // Ids of zero or below mean no dead unit. The second one sheds drops only when isAllWin is
        // set.
        if (lastDead > 0) spawn(first);
        if (lastDead2 > 0 && isAllWin) spawn(second);
        co_await Seconds(shower.pause);
    }
    co_await Seconds(2.0f);
    // The callback comes before the collecting loop, so drops may still be flying when it runs.
    if (shower.experience && callback) callback();
    for (const auto& ref : drops) {
        auto* drop = ref.Get();
        if (!drop || !drop->GetNode()->ActiveInHierarchy() || !drop->Destination) continue;
        drop->CollectItem();
        // Drops leave one after another: sixteen of them take about 1.6 seconds. Skipped ones cost
        // no time.
        co_await Seconds(0.1f);
    }
    if (shower.experience) co_await Seconds(1.5f);
}

}  // namespace Managers
