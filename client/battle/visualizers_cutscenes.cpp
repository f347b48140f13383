// The story cut-scenes of a battle room and the portrait dressing of
// Managers::Visualizers.

#include "client/battle/billboard.h"
#include "client/battle/room_controller.h"
#include "client/battle/room_object_visualizer.h"
#include "client/battle/sfx_controller.h"
#include "client/battle/unit_visualizer.h"
#include "client/battle/visualizers.h"
#include "client/battle/usable_panel_widget.h"
#include "client/shell/gui.h"
#include "client/widgets/lobby_widgets.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/media/skeleton_components.h"
#include "platform/scene/render.h"
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>

namespace Managers {

namespace {

// The descendant of that name at any depth, itself included.
Scene::Node* Descendant(Scene::Node* node, std::string_view name) {
    Scene::Node* found = nullptr;
    node->Walk([&](Scene::Node& n) {
        // The walk does not stop at a match, so the `!found` test keeps the first node visited
        // when several descendants share the name.
        if (!found && n.Name() == name) found = &n;
    });
    return found;
}

// Taking plain ints lets the one-byte view settings be mixed with int limits; std::clamp itself
// needs all three arguments to be of one type.
int Clamp(int value, int lo, int hi) { return std::clamp(value, lo, hi); }

}  // namespace

// Starts a one-second fade on the first active monster with that definition ID. Further monsters
// of the same kind stay as they are, and nothing happens when none matches.
void Visualizers::CutsceneFade(int monster) {
    for (const auto& unit : Units) {
        auto* visual = dynamic_cast<Entites::MonsterVisualizer*>(unit.get());
        Scene::Node* root = unit ? unit->Root.Get() : nullptr;
        // The order of the tests matters: the cast gives null for a null entry or a unit that is
        // not a monster, so Definition is read only after that has been ruled out.
        if (!visual || !root || !root->ActiveInHierarchy() || visual->Definition.ID != monster) continue;
        AppController::Run(FadeObject(root, 1));
        return;
    }
}

// The node comes in as a Ref by value because the coroutine goes on over many frames after its
// caller has returned. The raw pointer is used only before the first wait; afterwards the renderer
// and the panel are looked up through their own Refs each frame, and either may be missing.
Task Visualizers::FadeObject(Scene::Ref<Scene::Node> go, float t) {
    Scene::Node* node = go.Get();
    if (!node || t <= 0) co_return;
    Scene::Ref<Scene::Renderer> body = node->GetComponentInChildren<Scene::Renderer>(true);
    Scene::Ref<Billboard> panel = node->GetComponentInChildren<Billboard>(true);
    const float speed = 1 / t;
    float a = t;
    while (a > 0) {
        a -= Engine::Instance().DeltaTime() * speed;
        // The counter can step below zero on the last pass, so alpha is held at 0. With 0.01 left
        // and a step of 0.016 it becomes -0.006, alpha is written as exactly 0 and the loop ends.
        const float alpha = std::max(a, 0.0f);
        if (auto* billboard = panel.Get(); billboard && billboard->cg.Get()) billboard->cg->alpha = alpha;
        if (auto* renderer = body.Get()) {
            // The colour is read back first so that only its alpha changes and any tint on the
            // material stays.
            auto material = renderer->material();
            Scene::Color color = material->color();
            color.a = alpha;
            material->SetColor("_Color", color);
        }
        co_await NextFrame{};
    }
}

// Two walks chained by callbacks: to the point (0, 1, 0), where the bouquet is made, then back to
// the starting place. The function returns once the first walk is started; inCutscene stays set
// until the second one ends, or is cleared at once when no unit fits.
void Visualizers::CutsceneFlowers() {
    inCutscene = true;
    if (auto* gui = App::GUI(); gui && gui->BattleDialogueWidget) {
        if (auto* view = gui->BattleDialogueWidget->View.Get(); view && view->BubbleTransform)
            view->BubbleTransform->SetActive(false);
    }
    std::shared_ptr<Entites::EntityVisualizer> mara;
    for (const auto& unit : Units) {
        auto* sfx = unit ? unit->SfxController.Get() : nullptr;
        if (sfx && sfx->isMara && unit->Root) {
            mara = unit;
            break;
        }
    }
    if (!mara) {
        inCutscene = false;
        return;
    }
    Scene::Ref<Scene::Node> root = mara->Root;
    mara->SetAnimation(Animations::Run, true);
    Scene::Ref<Scene::Node> hand = Descendant(root.Get(), "FlowerHand");
    if (auto* h = hand.Get()) h->SetActive(true);
    // Saved before the walk begins, since the root's position changes from then on and the way
    // back needs the old one.
    const Scene::Vec3 back = root->Position();
    // The callbacks hold the unit weakly, so a unit removed during the walk is not kept alive by
    // them; the last step locks the pointer and skips the idle animation if the unit is gone.
    std::weak_ptr<Entites::EntityVisualizer> weak = mara;
    AppController::Run(MoveAction(root, {0, 1, 0}, [this, root, hand, back, weak] {
        if (auto* h = hand.Get()) h->SetActive(false);
        if (RoomController::Instance) RoomController::Instance->MakeBouquet();
        // Mirrors the figure by negating its x scale. It runs once before the way back and once on
        // arrival, so a scale of 1 goes to -1 and returns to 1. It captures only the root Ref,
        // which lets the second callback carry its own copy.
        auto flip = [root] {
            if (auto* node = root.Get()) {
                Scene::Vec3 scale = node->LocalScale();
                scale.x = -scale.x;
                node->SetLocalScale(scale);
            }
        };
        flip();
        AppController::Run(MoveAction(root, back, [this, flip, weak] {
            flip();
            if (auto unit = weak.lock()) unit->SetAnimation(Animations::Idle, true);
            inCutscene = false;
        }));
    }));
}

void Visualizers::CutsceneDeadSimetra() {
    Log::Info("DEAD SIMMETRA");
    CutsceneDeadVilke();
}

// Throws a spear from a fixed point to the room object while the last unit in the list plays the
// throw. Without a unit or a room object with a live Prefab nothing is shown.
void Visualizers::CutsceneDeadVilke() {
    Scene::Node* object = RoomObjectVisualizer ? RoomObjectVisualizer->Prefab.Get() : nullptr;
    if (Units.empty() || !Units.back() || !object) return;
    const Scene::Vec3 end = object->Position();
    const Scene::Vec3 start{std::nextafter(2.75f, 3.0f), -0.45f, 0};
    // Measured in x and y only. Dividing it by 40 below gives the flight time, so the speed is the
    // same at any range: a distance of 8 gives 0.2.
    const float distance = std::hypot(end.x - start.x, end.y - start.y);
    auto& last = *Units.back();
    last.ShowParticleEffect(ParticleEffects::SpearOfWrath, true, 0);
    Log::Info("DEAD VILKE");
    if (auto* body = last.skeletonAnimation.Get()) body->state.SetAnimation(0, "SpearOfLight", false);
    AppController::Run(MoveProj(2.5f, start, end, distance / 40, "SpearOfWrath"));
}

namespace {

// Null both for an unknown ID and for a unit of another kind, because dynamic_cast passes null
// through. Callers need a single check.
Entites::UnitVisualizer* Character(const Visualizers& visuals, std::int16_t id) {
    return dynamic_cast<Entites::UnitVisualizer*>(visuals.GetUnit(id));
}

// Leaves z out: depth in this scene follows the height and is not a distance to be covered.
float FlatDistance(Scene::Vec3 a, Scene::Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

// Sea of swords (17) and double hit (5): run up to the unit, strike, come back.
static void MockApproach(Visualizers& visuals, std::int16_t who, std::int16_t whom, int skill) {
    auto* unit = Character(visuals, who);
    if (!unit || unit->currentSkill == skill) return;
    // Set before the Running test on purpose of order: a different skill asked for during the run
    // starts no second run, but MoveEnd reads this field on arrival and so plays the newer skill.
    // Asking for the same skill again is ignored until MoveEnd's last callback resets the field to
    // 0.
    unit->currentSkill = skill;
    if (unit->mockState == VisualCodes::MockSkillState::Running) return;
    unit->mockState = VisualCodes::MockSkillState::Running;
    unit->runC = AppController::Run(visuals.MoveActionToUnit(who, whom, [&visuals, who] { visuals.MoveEnd(who); }));
}

void Visualizers::MockSeaOfSwords(std::int16_t who, std::int16_t whom) { MockApproach(*this, who, whom, 17); }

void Visualizers::MockDoubleHitSkill(std::int16_t who, std::int16_t whom) { MockApproach(*this, who, whom, 5); }

// Runs the character towards the target until it is within Reach, then calls `after`. If either
// unit disappears the task ends without that call; if mockState leaves Running, the movement stops
// but `after` is still called.
Task Visualizers::MoveActionToUnit(std::int16_t who, std::int16_t whom, std::function<void()> after) {
    constexpr float Speed = 2.5f;
    constexpr float Reach = 3.5f;
    bool running = false;
    for (;;) {
        // Both units are looked up again on every pass, because either can be removed while the
        // coroutine waits for the next frame and an older pointer would dangle.
        auto* unit = Character(*this, who);
        auto* target = GetUnit(whom);
        Scene::Node* node = unit ? unit->Root.Get() : nullptr;
        Scene::Node* goal = target ? target->Root.Get() : nullptr;
        if (!node || !goal) co_return;
        if (unit->mockState != MockSkillState::Running) break;
        const Scene::Vec3 at = node->Position();
        const Scene::Vec3 to = goal->Position();
        const float distance = FlatDistance(at, to);
        if (distance <= Reach) {
            if (!running) unit->mockState = MockSkillState::SkillAnim;
            break;
        }
        // The run animation is started once, on the first frame that needs a step; starting it
        // each frame would set it anew all the time.
        if (!running) {
            unit->SetAnimation(Animations::Run, true);
            running = true;
        }
        // The step is capped at the remaining distance so the unit cannot overshoot. At 0.02 s a
        // frame it is 0.05 units. The division below is safe from zero, as distance is greater
        // than Reach here.
        const float step = std::min(Speed * Engine::Instance().DeltaTime(), distance);
        node->SetPosition({at.x + (to.x - at.x) / distance * step, at.y + (to.y - at.y) / distance * step, at.z});
        co_await NextFrame{};
    }
    if (after) after();
}

// Plays the strike chosen by currentSkill, waits 1.5, then sends the character back to
// DefaultPosition. Each callback finds the unit again by ID and stops if it is gone or already
// Final, so a removed unit ends the chain quietly.
void Visualizers::MoveEnd(std::int16_t who) {
    Log::Info("skills: mock sea");
    if (auto* gui = App::GUI(); gui && gui->BattleSkillsWidget) gui->BattleSkillsWidget->cds = {};
    auto* unit = Character(*this, who);
    if (!unit || unit->mockState == MockSkillState::Final) return;
    unit->mockState = MockSkillState::SkillAnim;
    if (unit->currentSkill == 5) {
        unit->SetAnimation(Animations::DoubleHit, false);
    } else {
        Log::Info("skills: set anim sea");
        unit->SetAnimation(Animations::SeaOfSwords, false);
    }
    unit->mock = AppController::Run(MockWaitForEndAnimation(1.5f, [this, who] {
        auto* back = Character(*this, who);
        if (!back || back->mockState == MockSkillState::Final || !back->Root) return;
        back->mockState = MockSkillState::Ended;
        back->mockState = MockSkillState::Comeback;
        back->Flip(true);
        back->SetAnimation(Animations::Run, true);
        back->runC = AppController::Run(MoveAction(back->Root, back->DefaultPosition, [this, who] {
            auto* home = Character(*this, who);
            if (!home || home->mockState == MockSkillState::Final) return;
            home->Flip(false);
            home->mockState = MockSkillState::Final;
            home->SetAnimation(Animations::Idle, true);
            // The skill number goes into the list before currentSkill is cleared on the next line;
            // the other way round, 0 would be added.
            if (auto* gui = App::GUI(); gui && gui->BattleSkillsWidget) gui->BattleSkillsWidget->cds.push_back(home->currentSkill);
            home->currentSkill = 0;
        }));
    }));
}

// Chains of pain and piercing light: only once the strike has ended.
static void MockChain(Visualizers& visuals, std::int16_t who, std::int16_t whom, VisualCodes::Animations animation) {
    auto* unit = Character(visuals, who);
    if (!unit || unit->mockState != VisualCodes::MockSkillState::Ended) return;
    unit->SetAnimation(animation, false);
    visuals.ShowChain(who, whom, 0, -1, true);
}

void Visualizers::MockFrostChainSkill(std::int16_t who, std::int16_t whom) {
    MockChain(*this, who, whom, Animations::ChainsOfPain);
}

void Visualizers::MockLightSkill(std::int16_t who, std::int16_t whom) { MockChain(*this, who, whom, Animations::Piercing); }

// Hiding with an empty name clears the slot whatever it holds. With a name given, the slot is
// changed only if the skeleton has that attachment for it, so an unknown name leaves the current
// look in place.
void Visualizers::SetAttachment(Media::SkeletonGraphic* skeleton, const std::string& slotName,
                                const std::string& attachmentName, bool isVisible) {
    if (!skeleton || !skeleton->HasSkeleton() || !skeleton->skeleton.FindSlot(slotName)) return;
    if (!isVisible && attachmentName.empty()) {
        skeleton->skeleton.SetAttachment(slotName, "");
        return;
    }
    if (!skeleton->skeleton.HasAttachment(slotName, attachmentName)) return;
    skeleton->skeleton.SetAttachment(slotName, isVisible ? attachmentName : std::string());
}

void Visualizers::SetCharacterAvatarView(Scene::Node* avatar, const Entites::UnitViewSettings& settings) {
    // Gender picks the child by index, so both children must exist; a gender above 1 leaves the
    // portrait untouched.
    if (!avatar || avatar->ChildCount() < 2 || settings.Gender > 1) return;
    const bool female = settings.Gender == 1;
    Scene::Node* portrait = avatar->Child(female ? 1 : 0);
    avatar->Child(female ? 0 : 1)->SetActive(false);
    portrait->SetActive(true);
    auto* skeleton = portrait->GetComponentInChildren<Media::SkeletonGraphic>(true);
    // Values outside the ranges are pulled to the nearest limit, so the names built below stay
    // within the expected numbering. Face 0 with face colour 9 becomes 1 and 7, giving
    // "face/face_h1_07".
    const int face = Clamp(settings.FaceType, 1, 3);
    const int faceColor = Clamp(settings.FaceColor, 1, 7);
    const int hairColor = Clamp(settings.HairColor, 1, 5);
    auto set = [&](const char* slot, const std::string& attachment, bool visible = true) {
        SetAttachment(skeleton, slot, attachment, visible);
    };
    // The two skeletons differ in their slots: the female one has a separate neck and head, the
    // male one a single face.
    if (female) {
        set("neck", fmt::format("{0}_{1:02d}", "face/neck", faceColor));
        set("head", fmt::format("{0}{1}_{2:02d}", "face/face_h", face, faceColor));
    } else {
        set("face", fmt::format("{0}_h{1}_{2:02d}", "face/face", face, faceColor));
    }
    struct Piece {
        const char* slot;
        const char* base;
        // A pointer to the settings field that holds the set number, so several slots can follow
        // one piece of equipment: BodySet alone drives the armour, both mantles, the scapulars and
        // the shoulders.
        std::uint8_t Entites::UnitViewSettings::*set;
        // Puts an underscore before the number where the base name itself ends in a digit: set 3
        // gives "body/mantle2_03", but "body/armor03" for the armour.
        bool underscore;
    };
    using S = Entites::UnitViewSettings;
    static constexpr Piece Pieces[] = {
        {"r_glove", "body/r_glove", &S::HandsSet, false},     {"r_weapon", "body/r_weapon", &S::RightSet, false},
        {"r_scapular", "body/r_scapular", &S::BodySet, false}, {"r_shoulder", "body/r_shoulder", &S::BodySet, false},
        {"t_mantle", "body/mantle", &S::BodySet, false},       {"armor", "body/armor", &S::BodySet, false},
        {"b_mantle", "body/mantle2", &S::BodySet, true},       {"r_boots", "body/r_boot", &S::BootsSet, false},
        {"r_pantleg", "body/r_pantleg", &S::PantsSet, false},  {"pants", "body/pants", &S::PantsSet, false},
        {"l_boots", "body/l_boot", &S::BootsSet, false},       {"l_pantleg", "body/l_pantleg", &S::PantsSet, false},
        {"l_glove", "body/l_glove", &S::HandsSet, false},      {"l_weapon", "body/l_weapon", &S::LeftSet, false},
        {"l_scapular", "body/l_scapular", &S::BodySet, false}, {"l_shoulder", "body/l_shoulder", &S::BodySet, false},
    };
    for (const Piece& piece : Pieces) {
        // A set of 0 is raised to 1, so an empty equipment slot shows the first set instead of
        // nothing.
        const int value = Clamp(settings.*piece.set, 1, 4);
        set(piece.slot, piece.underscore ? fmt::format("{0}_{1:02d}", piece.base, value)
                                         : fmt::format("{0}{1:02d}", piece.base, value));
    }
    // Hair type 0 means no hair and takes the clearing branch of SetAttachment. Otherwise type 2
    // with colour 4 gives "hair/hair02_04".
    if (settings.HairType != 0)
        set("hair", fmt::format("{0}{1:02d}_{2:02d}", "hair/hair", Clamp(settings.HairType, 1, 8), hairColor));
    else
        set("hair", "", false);
    set("eyelid", fmt::format("{0}{1}_{2:02d}", "face/eyelid_h", face, faceColor));
    // Female eyebrows are numbered by face colour, male ones by hair colour and under another
    // path.
    if (female)
        set("eyebrow", fmt::format("{0}{1}_{2:02d}", "face/eyebrow_h", face, faceColor));
    else
        set("eyebrow", fmt::format("{0}{1}_{2:02d}", "hair/eyebrow_h", face, hairColor));
    // The labels are found by child name, and a portrait lacking one of them is still dressed.
    for (auto [name, value] : {std::pair<const char*, int>{"power", settings.power}, {"level", settings.level}}) {
        if (Scene::Node* child = portrait->Find(name))
            if (auto* text = child->GetComponent<UI::Text>()) text->text = std::to_string(value);
    }
}

}  // namespace Managers
