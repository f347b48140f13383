/*
 * Builds the scene figures of battle units and dresses them by naming skeleton attachments. Both
 * constructors obtain a root object, from the pool, a template or the room, then look up its
 * skeleton, controllers and effects, place it and count its idle clips. A root that cannot be
 * obtained ends construction early, leaving the visual without scene objects. Player figures get
 * their look later through SetView, while the two knight skins are dressed inside the monster
 * constructor; both ways meet in DressEquipment.
 */
#include "client/battle/unit_visualizer.h"

#include "client/battle/battle_art.h"
#include "client/battle/beton_floor.h"
#include "client/battle/billboard.h"
#include "client/battle/hud_widgets.h"
#include "client/battle/overlay_widgets.h"
#include "client/battle/pool_control.h"
#include "client/battle/sfx_controller.h"
#include "client/battle/visualizer_controller.h"
#include "client/shell/gui.h"
#include "client/shell/namero.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/transform_deep_child.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/log/log.h"
#include "platform/scene/resources.h"
#include "platform/scene/world.h"

#include <fmt/format.h>

#include <algorithm>

namespace Entites {

namespace {

// The containers are made before UnitsRoot is read. The result is null while there is no
// AppController.
Scene::Node* UnitsRoot() {
    BattleArt::MakeContainers();
    return AppController::Instance ? AppController::Instance->UnitsRoot.Get() : nullptr;
}

// A free pooled object of that key, taken, placed and shown; or a new copy
// of the template at the position.
Scene::Node* TakeOrCreate(const std::string& key, const std::string& path, Scene::Vec3 position, bool usePool,
                          bool& pooled) {
    // Tells the caller whether the object was reused, and is false on every path but the pooled
    // one. The key finds a free object, while the path is needed only for a new copy.
    pooled = false;
    if (usePool && PoolControl::Instance) {
        if (Scene::Node* free = PoolControl::Instance->GetMePool(key)) {
            // Marks the object as taken. Whatever GetMePool returns must carry a UsedPool, since
            // the component is used without a check.
            free->GetComponent<UsedPool>()->used = true;
            free->SetPosition(position);
            free->SetParent(UnitsRoot());
            // Shown last, once position and parent are set, so that it does not become active at
            // its former place.
            free->SetActive(true);
            pooled = true;
            return free;
        }
    }
    Scene::Node* copy = Scene::Resources::Instance().Spawn(path, UnitsRoot());
    if (copy) copy->SetPosition(position);
    return copy;
}

Media::SkeletonAnimation* SkeletonOf(Scene::Node* node) {
    return node ? node->GetComponent<Media::SkeletonAnimation>() : nullptr;
}

// Counts clips with "Idle" anywhere in the name, case included: "Idle" and "Idle2" count, "idle"
// does not. Without a skeleton or its data the result is 0.
int CountIdles(const Media::SkeletonAnimation* body) {
    const Media::SkeletonData* data = body ? body->skeleton.Data() : nullptr;
    if (!data) return 0;
    return static_cast<int>(std::count_if(data->animations.begin(), data->animations.end(), [](const auto& a) {
        return a.name.find("Idle") != std::string::npos;
    }));
}

// Ties one skeleton slot to the attachment prefix and to the entry of the six sets that fills it.
struct EquipmentSlot {
    const char* slot;
    const char* prefix;
    bool underscore;  // "{0}_{1:d2}" instead of "{0}{1:d2}"
    int set;          // index into right, left, boots, pants, body, hands
};
// Several slots share a set, so one number changes matching pieces together: index 4 dresses seven
// slots, from the armor to the shoulders. The indices must stay in the order in which callers fill
// their arrays.
constexpr EquipmentSlot EquipmentSlots[] = {
    {"r_glove", "body/r_glove", false, 5},       {"r_weapon", "body/r_weapon", false, 0},
    {"r_scapular", "body/r_scapular", false, 4}, {"r_shoulder", "body/r_shoulder", false, 4},
    {"t_mantle", "body/mantle", false, 4},       {"armor", "body/armor", false, 4},
    {"b_mantle", "body/mantle2", true, 4},       {"r_boots", "body/r_boot", false, 2},
    {"r_pantleg", "body/r_pantleg", false, 3},   {"pants", "body/pants", false, 3},
    {"l_boots", "body/l_boot", false, 2},        {"l_pantleg", "body/l_pantleg", false, 3},
    {"l_glove", "body/l_glove", false, 5},       {"l_weapon", "body/l_weapon", false, 1},
    {"l_scapular", "body/l_scapular", false, 4}, {"l_shoulder", "body/l_shoulder", false, 4},
};

}  // namespace

void DressEquipment(EntityVisualizer& figure, const int (&sets)[6]) {
    for (const auto& e : EquipmentSlots) {
        // Out-of-range sets still give a piece: 0 becomes 1 and 9 becomes 4. With set 3 the armor
        // slot gets "body/armor03", and b_mantle, with its underscore, "body/mantle2_03".
        const int set = std::clamp(sets[e.set], 1, 4);
        figure.SetAttachment(e.slot, e.underscore ? fmt::format("{}_{:02d}", e.prefix, set) : fmt::format("{}{:02d}", e.prefix, set),
                             true);
    }
}

// The numbers go into the names unclamped, so the caller has to bring them into range first. Type
// 2, colour 3 and hair colour 5 give "face/face_h2_03" and "hair/eyebrow_h2_05"; the jaws are the
// same for every face.
void DressMaleFace(EntityVisualizer& figure, int faceType, int faceColor, int hairColor) {
    figure.SetAttachment("face", fmt::format("face/face_h{}_{:02d}", faceType, faceColor), true);
    figure.SetAttachment("eyelid", fmt::format("face/eyelid_h{}_{:02d}", faceType, faceColor), true);
    figure.SetAttachment("eyebrow", fmt::format("hair/eyebrow_h{}_{:02d}", faceType, hairColor), true);
    figure.SetAttachment("jaw4", "face/jaw_b", true);
    figure.SetAttachment("jaw3", "face/jaw_t", true);
}

UnitVisualizer::UnitVisualizer(std::int16_t id, Scene::Vec3 position, Scene::Vec3 defaultPosition, int characterClass,
                               int gender, bool invert, bool usePool, std::uint8_t relx)
    : EntityVisualizer(id, relx) {
    mockState = VisualCodes::MockSkillState::Final;
    Gender = gender;
    auto* definitions = App::Definitions();
    const Definitions::Class* row = definitions ? definitions->Classes.Get(characterClass) : nullptr;
    // Without a class row there is neither a key nor a path, so the visual stays empty; callers
    // must expect an unset Root.
    if (!row) return;
    const std::string word = gender != 0 ? "Female" : "Male";
    // The pool key and the template path are built differently. For a row key Abc and gender 0
    // they are "AbcMale" and "Battle/Units/Male/Abc". Any gender other than 0 counts as female
    // here.
    const std::string key = row->Key + word;
    playerPrefabPath = "Battle/Units/" + word + "/" + row->Key;
    Log::Info(key);
    if (!usePool) Log::Info(playerPrefabPath);
    bool pooled = false;
    Scene::Node* root = TakeOrCreate(key, playerPrefabPath, position, usePool, pooled);
    if (!root) return;
    Root = root;
    root->SetName(std::to_string(id));
    PrepareRoot(key);
    // Only a figure with relx 0 is handed to the blood widget, and the latest one built replaces
    // the one before.
    if (relx == 0) {
        if (auto* gui = App::GUI(); gui && gui->BloodWidget->View) {
            gui->BloodWidget->View->uv = this;
            gui->BloodWidget->View->bc = BillboardController;
        }
    }
    Scene::Node* player = root->Find("Player");
    skeletonAnimation = SkeletonOf(player);
    // A figure right of the centre is mirrored through its skeleton, leaving the node's scale
    // alone. An x of exactly 0 is not mirrored.
    if (position.x > 0) {
        Log::Info("FLIPS_a: {}", id);
        if (auto* body = skeletonAnimation.Get()) body->skeleton.scaleX = -1;
    }
    if (player) VisualizerController = player->GetComponent<::VisualizerController>();
    SfxController = root->GetComponent<::SfxController>();
    Media::SkeletonAnimation* effects = SkeletonOf(player ? player->Find("Effects") : nullptr);
    // A player figure has one effects skeleton, which serves for both body and floor effects.
    VisualEffects = effects;
    FloorVisualEffects = effects;
    if (effects) {
        effects->GetNode()->SetActive(false);
        // A pooled figure may already have its BetonFloor from earlier use; the test prevents a
        // second one.
        if (!effects->GetNode()->GetComponent<BetonFloor>()) effects->GetNode()->AddComponent<BetonFloor>();
        // Once as the floor skeleton and once as the body-effect skeleton.
        InstallAutoHide(effects);
        InstallAutoHide(effects);
    }
    // Start and end begin equal at the place where the root really stands, while the default
    // position comes from the caller.
    StartPosition = EndPosition = root->Position();
    DefaultPosition = defaultPosition;
    SubscribeBody();
    invertScene = invert;
    if (auto* body = VisualizerController.Get()) weaponGlow = body->GetNode()->Find("RightHand/Container");
    idleCount = CountIdles(skeletonAnimation.Get());
}

// Stores the whole look, then renames the attachments from it. Numbers are clamped before they
// enter a name, so an out-of-range look still yields names within the known ranges. The face
// follows settings.Gender, not the gender that chose the template in the constructor.
void UnitVisualizer::SetView(const UnitViewSettings& settings) {
    View = settings;
    if (settings.showGlow == 0) {
        if (auto* body = VisualizerController.Get()) {
            // The null pointer only carries the enum type to ReflectEnum and is not read; the name
            // found for the value becomes the glow type.
            const std::string type(ReflectEnum(static_cast<ImprovmentType*>(nullptr))
                                       .NameOf(static_cast<std::int64_t>(settings.WeaponImprovmentType)));
            body->ShowWeaponGlow(type, settings.WeaponImprovmentTier);
        }
    }
    savedWeaponLeft = settings.LeftSet;
    // This order is the one that EquipmentSlot::set indexes: right, left, boots, pants, body,
    // hands.
    const int sets[6] = {settings.RightSet, settings.LeftSet, settings.BootsSet,
                         settings.PantsSet, settings.BodySet, settings.HandsSet};
    DressEquipment(*this, sets);
    const int hairColor = std::clamp<int>(settings.HairColor, 1, 5);
    // Type 9 with colour 0 gives "hair/hair08_01". Type 0 is clamped to 1 for the name, but the
    // last argument is then false.
    SetAttachment("hair", fmt::format("hair/hair{:02d}_{:02d}", std::clamp<int>(settings.HairType, 1, 8), hairColor),
                  settings.HairType != 0);
    const int t = std::clamp<int>(settings.FaceType, 1, 3);
    const int c = std::clamp<int>(settings.FaceColor, 1, 7);
    if (settings.Gender == 0) {
        DressMaleFace(*this, t, c, hairColor);
    } else if (settings.Gender == 1) {
        // Unlike the male face, the eyebrow here takes the face colour and not the hair colour. A
        // gender other than 0 or 1 changes no face slots.
        SetAttachment("neck", fmt::format("face/neck_{:02d}", c), true);
        SetAttachment("head", fmt::format("face/face_h{}_{:02d}", t, c), true);
        SetAttachment("eyelid", fmt::format("face/eyelid_h{}_{:02d}", t, c), true);
        SetAttachment("eyebrow", fmt::format("face/eyebrow_h{}_{:02d}", t, c), true);
    }
}

void UnitVisualizer::ShowConnection(EntityVisualizer* target, float) {
    if (auto* sfx = SfxController.Get()) {
        // The chain routine gets a weak reference, so it does not keep the target alive while it
        // runs. No target is passed on as an empty reference.
        AppController::Run(sfx->PlayChain(target ? target->weak_from_this() : std::weak_ptr<EntityVisualizer>()));
    }
}

// With instMethod the figure is an object already waiting in the room; otherwise it comes from the
// pool or the template. Either way the rest of the setup is the same.
MonsterVisualizer::MonsterVisualizer(std::int16_t id, const Definitions::Monster& definition, Scene::Vec3 position,
                                     Scene::Vec3 defaultPosition, bool invert, bool instMethod)
    : EntityVisualizer(id), Definition(definition) {
    std::string skin = definition.Skin;
    // Spaces are dropped for the template path only: "Big Rat" loads "Battle/Monsters/BigRat". The
    // pool key and the skin tests below use the name as it is.
    skin.erase(std::remove(skin.begin(), skin.end(), ' '), skin.end());
    playerPrefabPath = "Battle/Monsters/" + skin;
    Log::Info(playerPrefabPath + "-xxx");
    Scene::Node* root = nullptr;
    if (instMethod) {
        // A monster placed in the room beforehand.
        Scene::Node* cage = Scene::World::Instance().FindWithTag("Cage");
        // Takes the last child of the cage. Moving it to the units root takes it out of the cage,
        // so a later monster gets another child; an empty cage ends construction.
        root = cage && cage->ChildCount() > 0 ? cage->Child(cage->ChildCount() - 1) : nullptr;
        if (root) {
            root->SetParent(UnitsRoot());
            root->SetName(std::to_string(id));
        }
    } else {
        bool pooled = false;
        root = TakeOrCreate(definition.Skin, playerPrefabPath, position, true, pooled);
        if (root && !pooled) root->SetName(std::to_string(id));
    }
    if (!root) return;
    Root = root;
    PrepareRoot(definition.Skin);
    if (auto* panel = BillboardController.Get()) panel->ShowTier(definition.Type);
    // A pooled object keeps the right size whichever monster reuses it.
    auto* tag = root->GetComponent<Namero>();
    if (Scene::Node* first = root->Child(0); first && tag) {
        const bool officer = definition.Type == "officer";
        // The flag lives on the scene object and says whether the 1.2 is already applied. An
        // officer reusing an officer's object leaves the scale alone, and another monster divides
        // it back, so 1 goes to 1.2 and returns to 1.
        if (officer && !tag->wasScale) {
            first->SetLocalScale(first->LocalScale() * 1.2f);
            tag->wasScale = true;
        } else if (!officer && tag->wasScale) {
            first->SetLocalScale(first->LocalScale() / 1.2f);
            tag->wasScale = false;
        }
    }
    Scene::Node* player = root->Find("Player");
    skeletonAnimation = SkeletonOf(player);
    if (player) VisualizerController = player->GetComponent<::VisualizerController>();
    SfxController = root->GetComponent<::SfxController>();
    Media::SkeletonAnimation* effects = SkeletonOf(player ? player->Find("Effects") : nullptr);
    VisualEffects = effects;
    if (position.x > 0) {
        if (auto* body = skeletonAnimation.Get()) body->skeleton.scaleX = -1;
    }
    Scene::Node* floorNode = TransformDeepChildExtension::FindDeepChild(player, "FloorEffects");
    // Without a "FloorEffects" node the floor falls back to "Effects", in which case both
    // references can name the same skeleton.
    if (!floorNode) floorNode = TransformDeepChildExtension::FindDeepChild(player, "Effects");
    Media::SkeletonAnimation* floor = SkeletonOf(floorNode);
    FloorVisualEffects = floor;
    if (effects) effects->GetNode()->SetActive(false);
    if (floor) {
        floor->GetNode()->SetActive(false);
        if (!floor->GetNode()->GetComponent<BetonFloor>()) floor->GetNode()->AddComponent<BetonFloor>();
        InstallAutoHide(floor);
    }
    if (effects) InstallAutoHide(effects);
    StartPosition = EndPosition = root->Position();
    DefaultPosition = defaultPosition;
    SubscribeBody();
    // Only these two skins are dressed from the row. Its tier fills all six sets, so tier 3 gives
    // body/armor03 and body/r_boot03 alike.
    if (definition.Skin == "KnightFemale" || definition.Skin == "Knight") {
        const int tier = std::clamp(definition.Tier, 1, 4);
        const int sets[6] = {tier, tier, tier, tier, tier, tier};
        DressEquipment(*this, sets);
        if (definition.Skin == "Knight") {
            // One number picks both the face type and its colour, each with its own limit: Face 2
            // gives "face/face_h2_02" and Face 5 "face/face_h3_05".
            SetAttachment("face", fmt::format("face/face_h{}_{:02d}", std::clamp(definition.Face, 1, 3),
                                              std::clamp(definition.Face, 1, 7)),
                          true);
        } else {
            // Neck and head have different limits: Face 6 gives "face/neck_04" with
            // "face/face_h1_06".
            SetAttachment("neck", fmt::format("face/neck_{:02d}", std::clamp(definition.Face, 1, 4)), true);
            SetAttachment("head", fmt::format("face/face_h1_{:02d}", std::clamp(definition.Face, 1, 7)), true);
        }
        Log::Info(definition.Skin);
    }
    invertScene = invert;
    idleCount = CountIdles(skeletonAnimation.Get());
}

}  // namespace Entites
