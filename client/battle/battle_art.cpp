/*
 * Makes the battle's art in code: node trees for figures, panels, projectiles, area effects and
 * room objects, the skeleton data they animate with, and the battle scene itself. Register hands
 * Scene::Resources a factory per path, and each factory returns a detached root whose component
 * fields already point at the nodes made with it. Strings are what tie the parts together:
 * template paths, node names, bones, slots and animation names must match wherever they are used.
 * BuildBattleScene, registered as "Battle", creates its nodes directly and first calls
 * MakeContainers, which reuses containers that already exist. RegisterTypes stands apart: it
 * teaches the component registry to fill a SkeletonGraphic from JSON fields with the shared
 * portrait or wings skeleton.
 */
#include "client/battle/battle_art.h"

#include "client/battle/area_effect_controller.h"
#include "client/battle/billboard.h"
#include "client/battle/camera_controller.h"
#include "client/battle/pool_control.h"
#include "client/battle/projectile_controller.h"
#include "client/battle/room_controller.h"
#include "client/battle/room_object_animation.h"
#include "client/battle/root_sorter.h"
#include "client/battle/sfx_controller.h"
#include "client/battle/sound_art.h"
#include "client/battle/visualizer_controller.h"
#include "core/app_controller.h"
#include "core/visual_codes.h"
#include "platform/media/curves.h"
#include "platform/log/log.h"
#include "platform/media/skeleton_components.h"
#include "platform/scene/resources.h"
#include "platform/scene/scenes.h"
#include "platform/scene/templates.h"

#include <fmt/format.h>

#include <array>
#include <memory>

namespace BattleArt {

namespace {

using Scene::Node;
using NodePtr = std::shared_ptr<Node>;
using Media::SkeletonData;

// The victim marker goes by itself after a while.
class TimedLife : public Scene::Component {
public:
    // The delay that Start passes to Scene::Destroy. The whole node goes then, not just this
    // component.
    float seconds = 1.5f;
    void Start() override { Scene::Destroy(GetNode(), seconds); }
};

// Finds or creates each link and returns the last one, so paths with a common beginning share
// nodes: "Weapon/Frost/10" and "Weapon/Frost/20" end up as two children of one Frost. Calling it
// again with the same path gives the same node.
Node* Child(Node* parent, const std::string& path) {
    // "a/b/c" makes the missing links of the path.
    Node* at = parent;
    std::size_t start = 0;
    // For "a/b" the first pass takes "a" and moves start to 2. The second finds no slash, so min
    // turns npos into the size 3, takes "b" and sets start to 4, which ends the loop. The `<=`
    // means that an empty path or a trailing slash still makes a pass, with an empty name.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, end - start);
        Node* next = at->Find(name);
        at = next ? next : Node::Create(name, at);
        start = end + 1;
    }
    return at;
}

// Returns the component so that the caller can set its starting animation. The data is held by
// shared pointer: nodes given the same pointer, as in AreaTemplate, use one set of animations, and
// a change to it reaches all of them.
Media::SkeletonAnimation* Skeleton(Node* node, Media::SkeletonDataPtr data) {
    auto* skeleton = node->AddComponent<Media::SkeletonAnimation>();
    skeleton->skeletonData = std::move(data);
    return skeleton;
}

// Walks the codes 0 to N-1 of the enum E, so a code added at N or above gets no animation until N
// is raised at the call. Codes without a name are skipped, and a name already in the data is left
// as it is, which lets two enums fill one skeleton.
template <class E, int N>
void EffectAnimations(SkeletonData& data) {
    for (int i = 0; i < N; ++i) {
        const auto name = VisualCodes::Name(static_cast<E>(i));
        if (!name.empty() && !data.FindAnimation(name)) data.Animation(std::string(name), EffectLength);
    }
}

// Every attachment the dressing formats, the fixed figures and the knight
// skins may name, each under its slot; the odd names some fixed figures
// hide ("face/jaw_b " with its blank, a boot on the hair) are not art.
void Attachments(SkeletonData& d) {
    // Everything goes into the "default" skin. An attachment belongs to its slot, so a picture
    // that two slots may show has to be added once for each of them.
    auto add = [&d](const std::string& slot, const std::string& attachment) { d.Attachment("default", slot, attachment); };
    struct Equip {
        const char* slot;
        const char* prefix;
        bool underscore;
    };
    // Slot and picture names do not always agree: r_boots shows body/r_boot, t_mantle shows
    // body/mantle. The flag puts an underscore before the set number where the prefix itself ends
    // in a digit, as in body/mantle2_01.
    const Equip equipment[] = {
        {"r_glove", "body/r_glove", false},   {"r_weapon", "body/r_weapon", false}, {"r_scapular", "body/r_scapular", false},
        {"r_shoulder", "body/r_shoulder", false}, {"t_mantle", "body/mantle", false}, {"armor", "body/armor", false},
        {"b_mantle", "body/mantle2", true},   {"r_boots", "body/r_boot", false},    {"r_pantleg", "body/r_pantleg", false},
        {"pants", "body/pants", false},       {"l_boots", "body/l_boot", false},    {"l_pantleg", "body/l_pantleg", false},
        {"l_glove", "body/l_glove", false},   {"l_weapon", "body/l_weapon", false}, {"l_scapular", "body/l_scapular", false},
        {"l_shoulder", "body/l_shoulder", false},
    };
    for (const auto& e : equipment) {
        // The number is padded to two digits: set 3 gives body/r_glove03 for r_glove and
        // body/mantle2_03 for b_mantle.
        for (int set = 1; set <= 4; ++set) add(e.slot, fmt::format("{}{}{:02d}", e.prefix, e.underscore ? "_" : "", set));
        for (const char* style : {"05", "06"}) add(e.slot, std::string(e.prefix) + style);
    }
    for (const char* suffix : {"_fire", "_knight", "_rat"}) {
        // For these slots the picture is named after the slot, so one pattern serves them all:
        // l_glove with "_rat" gives body/l_glove_rat.
        for (const char* slot : {"r_scapular", "l_scapular", "r_shoulder", "l_shoulder", "r_glove", "l_glove", "r_weapon",
                                 "l_weapon", "pants", "r_pantleg", "l_pantleg"}) {
            add(slot, std::string("body/") + slot + suffix);
        }
        add("helmet", std::string("body/helmet") + suffix);
        add("armor", std::string("body/armor") + suffix);
        // The boots cannot join the loop above, since their slots end in an "s" that the picture
        // names lack.
        add("r_boots", std::string("body/r_boot") + suffix);
        add("l_boots", std::string("body/l_boot") + suffix);
    }
    add("b_mantle", "body/mantle2_knight");
    add("t_mantle", "body/mantle_knight");
    // Eight types in five colours make 40 entries, from hair/hair01_01 to hair/hair08_05.
    for (int type = 1; type <= 8; ++type)
        for (int colour = 1; colour <= 5; ++colour) add("hair", fmt::format("hair/hair{:02d}_{:02d}", type, colour));
    for (int type = 1; type <= 3; ++type) {
        for (int colour = 1; colour <= 7; ++colour) {
            add("face", fmt::format("face/face_h{}_{:02d}", type, colour));
            // The same face picture is added for the head slot as well, because DressSlots starts
            // both slots with face/face_h1_01. The eyebrows below likewise come under two folders,
            // and the first look takes the one in hair/.
            add("head", fmt::format("face/face_h{}_{:02d}", type, colour));
            add("eyelid", fmt::format("face/eyelid_h{}_{:02d}", type, colour));
            add("eyebrow", fmt::format("face/eyebrow_h{}_{:02d}", type, colour));
            add("eyebrow", fmt::format("hair/eyebrow_h{}_{:02d}", type, colour));
        }
    }
    for (int colour = 1; colour <= 7; ++colour) add("neck", fmt::format("face/neck_{:02d}", colour));
    for (const char* commander : {"commander", "commander2"}) {
        add("face", fmt::format("face/face_{}", commander));
        add("eyebrow", fmt::format("face/eyebrow_{}", commander));
        add("eyelid", fmt::format("face/eyelid_{}", commander));
    }
    add("face", "face/face_knight");
    add("jaw1", "face/jaw_t");
    add("jaw2", "face/jaw_b");
    // jaw3 and jaw4 can show the pictures of jaw1 and jaw2 and, beyond those, a commander's jaw.
    // The first look uses jaw3 and jaw4.
    add("jaw3", "face/jaw_t");
    add("jaw3", "face/jaw_t_commander");
    add("jaw4", "face/jaw_b");
    add("jaw4", "jaw_b_commander");
    for (const char* helmet : {"body/helmet", "body/bandit_mask", "body/crown"}) add("helmet", helmet);
}

// The dressable slots with their first look, and every attachment.
void DressSlots(SkeletonData& d) {
    // The size has to equal the number of entries. A larger size would leave pairs of null
    // pointers for the loop below to pass on, and a smaller one does not compile.
    const std::array<std::pair<const char*, const char*>, 31> slots{{
        {"r_glove", "body/r_glove01"},   {"r_weapon", "body/r_weapon01"}, {"r_scapular", "body/r_scapular01"},
        {"r_shoulder", "body/r_shoulder01"}, {"t_mantle", "body/mantle01"}, {"armor", "body/armor01"},
        {"b_mantle", "body/mantle2_01"}, {"r_boots", "body/r_boot01"},   {"r_pantleg", "body/r_pantleg01"},
        {"pants", "body/pants01"},       {"l_boots", "body/l_boot01"},   {"l_pantleg", "body/l_pantleg01"},
        {"l_glove", "body/l_glove01"},   {"l_weapon", "body/l_weapon01"}, {"l_scapular", "body/l_scapular01"},
        {"l_shoulder", "body/l_shoulder01"}, {"hair", "hair/hair01_01"}, {"face", "face/face_h1_01"},
        {"neck", "face/neck_01"},        {"head", "face/face_h1_01"},    {"eyelid", "face/eyelid_h1_01"},
        {"eyebrow", "hair/eyebrow_h1_01"}, {"jaw1", ""},                {"jaw2", ""},
        {"jaw3", "face/jaw_t"},          {"jaw4", "face/jaw_b"},         {"helmet", ""},
        {"l_magic", ""},                 {"r_hand", ""},                 {"spine", ""},
        {"shadow", ""},
    }};
    // Every slot hangs on the bone spine2, named only by its string. Both callers add that bone
    // before they call this function.
    for (const auto& [slot, attachment] : slots) d.Slot(slot, "spine2", attachment);
    Attachments(d);
}

}  // namespace

// Makes fresh data on each call, unlike PortraitSkeleton, so one figure's skeleton can be changed
// without touching another's. `idles` says how many idle animations the figure has, from 1 to 3 in
// Figures.
Media::SkeletonDataPtr BodySkeleton(int idles) {
    auto data = std::make_shared<SkeletonData>();
    data->name = fmt::format("body{}", idles);
    for (int i = 0; i < 72; ++i) {
        const auto a = static_cast<VisualCodes::Animations>(i);
        // Leaves out the idles the figure lacks, so that a search for them by name finds nothing.
        // With idles = 2, Idle2 stays and Idle3 is dropped; with 1, both are dropped.
        if ((a == VisualCodes::Animations::Idle2 && idles < 2) || (a == VisualCodes::Animations::Idle3 && idles < 3)) continue;
        std::vector<Media::TimedEvent> events;
        // Attack is the one animation that carries an event, "hit", 0.3 s after its start.
        if (a == VisualCodes::Animations::Attack) events.push_back({0.3f, {"hit", 0, 0, ""}});
        data->Animation(std::string(VisualCodes::Name(a)), AnimationLength, std::move(events));
    }
    // These bones are looked up by name elsewhere: the chain rig in FigureTemplate follows l_hand,
    // and the slots added next hang on spine2.
    data->Bone("stars_controller", {0, 3.2f}).Bone("magica03", {0.4f, 2.1f}).Bone("l_hand", {0.6f, 1.6f}).Bone("spine2", {0, 1.8f});
    DressSlots(*data);
    // Indexing is enough to create the skin, which stays empty, so "monster" exists as a name
    // although it holds no attachment.
    data->skins["monster"];
    return data;
}

Media::SkeletonDataPtr PortraitSkeleton() {
    // Built on the first call and then shared by every caller, so nobody may alter it for a single
    // portrait. It has the same slots as a body but just the Idle animation.
    static const Media::SkeletonDataPtr portrait = [] {
        auto data = std::make_shared<SkeletonData>();
        data->name = "portrait";
        data->Bone("spine2", {0, 1.8f});
        data->Animation("Idle", AnimationLength);
        DressSlots(*data);
        return data;
    }();
    return portrait;
}

// The results window's wings: a win and a defeat skin, a swing and an idle.
Media::SkeletonDataPtr WingsSkeleton() {
    // Built once and shared. Both pictures sit on the same slot in different skins, so the choice
    // of skin decides which one shows. The defeat skin is spelled "loose" and has to be requested
    // that way.
    static const Media::SkeletonDataPtr wings = [] {
        auto data = std::make_shared<SkeletonData>();
        data->name = "wings";
        data->Bone("root", {0, 0});
        data->Slot("wings", "root", "");
        data->Attachment("win", "wings", "wings_win");
        data->Attachment("loose", "wings", "wings_loose");
        data->Animation("swing", 1.0f);
        data->Animation("idle", 2.0f);
        return data;
    }();
    return wings;
}

void RegisterTypes() {
    // Makes a repeated call harmless. It also means that a further type registered below would be
    // skipped whenever SkeletonGraphic is already known.
    if (Scene::ComponentTypes::Has("SkeletonGraphic")) return;
    Scene::ComponentTypes::Register("SkeletonGraphic", [](Scene::Node& node, const nlohmann::json& f) {
        auto* graphic = node.AddComponent<Media::SkeletonGraphic>();
        // Only "portrait" and "wings" are known. Another name, or a missing field, is logged and
        // the set-up carries on with no skeleton assigned. The other fields may be left out too
        // and then take the defaults given here, but a field of the wrong JSON type makes value()
        // throw.
        const std::string data = f.value("skeletonData", std::string());
        if (data == "portrait")
            graphic->skeletonData = PortraitSkeleton();
        else if (data == "wings")
            graphic->skeletonData = WingsSkeleton();
        else
            Log::Error("Template: no skeleton \"{}\" on \"{}\"", data, node.Name());
        graphic->initialSkinName = f.value("initialSkinName", std::string());
        graphic->startingAnimation = f.value("startingAnimation", std::string());
        graphic->startingLoop = f.value("loop", false);
        // Awake ran when the component was added, before its data was known.
        graphic->Initialize(node.Name());
    });
}

// The path does three jobs: it is the template's key, its last part names the root node, and its
// beginning tells monsters from units. "Battle/Units/Male/Knight" and "Battle/Monsters/Knight"
// therefore both give a root called Knight. The number feeds BodySkeleton. The flags are
// positional, so a new field in the middle of Figure would shift them in each row that sets them.
const std::vector<Figure>& Figures() {
    static const std::vector<Figure> figures{
        {"Battle/Units/Male/Knight", 3},
        {"Battle/Units/Female/Knight", 2},
        {"Battle/Units/Male/warlock", 1, true},
        {"Battle/Units/Female/warlock", 3, true},
        {"Battle/Monsters/Rat", 1, false, false, true},
        {"Battle/Monsters/Crab", 2, false, true, true},
        {"Battle/Monsters/FireBat", 1, false, false, false, true},
        {"Battle/Monsters/SkeletonArcher", 3},
        {"Battle/Monsters/IceWraith", 2},
        {"Battle/Monsters/Banshee", 1, false, false, false, false, true},
        {"Battle/Monsters/JungleMother", 3, false, true, false, true},
        {"Battle/Monsters/Knight", 2},
        {"Battle/Monsters/KnightFemale", 1},
        {"Battle/Monsters/Robot", 1, false, true, false, false, false, true},
        {"Battle/Monsters/TotemShaman", 2, false, true},
    };
    return figures;
}

namespace {

// Both flags give "effects", floor alone gives "floor", and anything else "body_effects". The
// beam's bone is added in every case.
Media::SkeletonDataPtr EffectSkeleton(bool floor, bool body) {
    auto data = std::make_shared<SkeletonData>();
    data->name = floor && body ? "effects" : floor ? "floor" : "body_effects";
    if (body) EffectAnimations<VisualCodes::SpineEffects, 18>(*data);
    // Where a beam strikes the unit.
    data->Bone("sfx_destructive_beam_effect01", {0, 1.2f});
    // Runs after the body effects on the same data, so a floor effect whose name is already taken
    // adds nothing.
    if (floor) EffectAnimations<VisualCodes::FloorSpineEffects, 13>(*data);
    return data;
}

// Builds the whole figure, from body and effects to the chain rig, weapon trail and particle
// groups, and points the fields of its SfxController at the nodes as they are made. The returned
// pointer holds the root; the raw pointers inside are only for wiring.
NodePtr FigureTemplate(const Figure& figure) {
    // Takes what follows the last slash: "Battle/Monsters/Rat" becomes "Rat". Without a slash,
    // npos + 1 wraps to 0 and the whole path is the name.
    const std::string name = figure.path.substr(figure.path.rfind('/') + 1);
    NodePtr root = Node::CreateDetached(name);
    root->AddComponent<UsedPool>();
    // The body first: the officer enlargement scales the first child.
    Node* player = Node::Create("Player", root.get());
    Skeleton(player, BodySkeleton(figure.idles))->startingAnimation = "Idle";
    player->GetComponent<Media::SkeletonAnimation>()->startingLoop = true;
    auto* body = player->AddComponent<VisualizerController>();
    body->OutlineAminationCurve = Media::AnimationCurve::Linear(0, 0, 1, 1);
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test that does not search the rest of the path.
    const bool monster = figure.path.rfind("Battle/Monsters/", 0) == 0;
    // Units and monsters without floorEffects play body and floor effects on this one skeleton. A
    // monster with floorEffects gets body effects only here, and its floor effects play on the
    // separate skeleton under Shadow.
    Skeleton(Node::Create("Effects", player), EffectSkeleton(!monster || !figure.floorEffects, true));
    if (figure.floorEffects) Skeleton(Child(player, "Shadow/FloorEffects"), EffectSkeleton(true, false));
    for (int level : {10, 20, 30}) {
        // One hidden node per frost level, such as WeaponLong/Frost/20. The three share their
        // parents, which stay active, so showing a level means activating that one node.
        Child(player, fmt::format("{}/Frost/{}", figure.longWeapon ? "WeaponLong" : "Weapon", level))->SetActive(false);
    }
    Child(player, "RightHand/Container");
    Child(player, "Death")->SetActive(false);
    Node::Create("BillboardRoot", root.get())->SetLocalPosition({0, 3.2f, 0});
    auto* sfx = root->AddComponent<SfxController>();
    sfx->smallMonster = figure.smallMonster;
    sfx->highMonster = figure.highMonster;
    sfx->isMara = figure.isMara;
    sfx->isCreator = figure.isCreator;
    // The chain rig: the line and the head under the rig root, whose parent
    // rides a bone.
    Node* rig = Node::Create("ChainRig", root.get());
    // The name must be a bone of BodySkeleton, which places l_hand at (0.6, 1.6).
    rig->AddComponent<Media::BoneFollower>()->boneName = "l_hand";
    Node* chain = Node::Create("Chain", rig);
    Node* line = Node::Create("Line", chain);
    sfx->ChainLineRenderer = line->AddComponent<Media::LineRenderer>();
    line->SetActive(false);
    Node* head = Node::Create("Head", chain);
    Node::Create("Sprite", head)->AddComponent<Scene::SpriteRenderer>();
    head->SetActive(false);
    // The sprite sits on a child of the head, so hiding the head hides the picture with it. Line
    // and head are hidden separately and have to be shown separately.
    sfx->ChainAncor = head;
    sfx->ChainAncor1 = Scene::Resources::Instance().LoadSprite("Hooks/chain_fly");
    sfx->ChainAncor2 = Scene::Resources::Instance().LoadSprite("Hooks/chain_hold");
    Node* trail = Node::Create("WeaponTrail", player);
    trail->SetActive(false);
    sfx->WeaponTrail = trail;
    Node* particles = Node::Create("Particles", root.get());
    // Covers the codes 0 to 16. Victim gets no group because Register gives it a template of its
    // own, Effects/Victim.
    for (int code = 0; code < 17; ++code) {
        const auto effect = static_cast<VisualCodes::ParticleEffects>(code);
        if (effect == VisualCodes::ParticleEffects::Victim) continue;
        const std::string group(VisualCodes::Name(effect));
        // The status groups are direct children: the pool's clean-up hides them by name.
        const bool status = group == "Frozen" || group == "Burning" || group == "Bleeding" || group == "GiftOfLightAura" ||
                            group == "GiftOfDarkAura";
        Node* holder = status ? Node::Create(group, root.get()) : Node::Create(group, particles);
        holder->SetActive(false);
        // The glow is a sibling of its holder, not a child, so hiding one leaves the other as it
        // was. That is why the group lists both. For Burning they are Burning and BurningGlow,
        // directly under the root.
        Node* glow = Node::Create(group + "Glow", holder->Parent());
        glow->SetActive(false);
        sfx->SfxGroups.push_back({effect, {holder, glow}});
    }
    Child(root.get(), "Floor/Blood")->SetActive(false);
    return root;
}

// For the bars that show only part of their picture: lost health, shield, current health and cast.
// The health background is a plain image instead.
UI::Image* FilledImage(Node* parent, const std::string& name) {
    auto* image = Node::Create(name, parent)->AddComponent<UI::Image>();
    image->type = UI::ImageType::Filled;
    return image;
}

// Builds the panel over a unit and gives the Billboard component its parts. Cast, Skull, Target1,
// Target2, Tiers and MyBorder start hidden.
NodePtr PanelTemplate() {
    NodePtr root = Node::CreateDetached("Billboard");
    auto* panel = root->AddComponent<Billboard>();
    panel->cg = root->AddComponent<UI::CanvasGroup>();
    Node* name = Node::Create("Name", root.get());
    panel->Name = name->AddComponent<UI::Text>();
    Node* hp = Node::Create("HP", root.get());
    panel->BackgroundHP = Node::Create("BackgroundHP", hp)->AddComponent<UI::Image>();
    panel->LosedHP = FilledImage(hp, "LosedHP");
    panel->Shield = FilledImage(hp, "Shield");
    panel->CurrentHP = FilledImage(hp, "CurrentHP");
    Node* cast = Node::Create("Cast", root.get());
    panel->CastBar = FilledImage(cast, "CastBar");
    // The hidden node is the bar's parent, so the bar appears once Cast is activated, not through
    // the CastBar image itself.
    cast->SetActive(false);
    Node* skull = Node::Create("Skull", root.get());
    skull->SetActive(false);
    panel->Skull = skull;
    Node* damages = Node::Create("Damages", root.get());
    damages->AddComponent<BillboardFix>();
    panel->DamagesContainer = damages;
    Node* target = Node::Create("Target1", root.get());
    for (const char* side : {"Left", "Right"}) Node::Create("Mark", Node::Create(side, target))->AddComponent<UI::Image>();
    target->SetActive(false);
    panel->Target1 = target;
    Node* second = Node::Create("Target2", root.get());
    second->SetActive(false);
    panel->Target2 = second;
    Node* tiers = Node::Create("Tiers", root.get());
    // The tiers are hidden twice, each on its own and through their container. Showing "officer"
    // takes activating both the container and that child.
    for (const char* tier : {"officer", "general"}) Node::Create(tier, tiers)->SetActive(false);
    tiers->SetActive(false);
    panel->monTiers = tiers;
    Node::Create("MyBorder", root.get())->SetActive(false);
    // Codes that FromByte does not know are skipped. The paths are those Register gives to the
    // kinds, and its loop stops at 79, so a code of 80 or more added here needs that bound raised
    // too. Loading happens when a panel is built, by which time the kinds must be registered.
    for (const auto type : {1, 10, 11, 12, 20, 21, 30, 40, 41, 42, 50, 51, 52, 60, 61, 70, 71, 72, 73}) {
        const auto kind = VisualCodes::FromByte<VisualCodes::BillboardType>(type);
        if (!kind) continue;
        const std::string path = "Battle/Units/Billboard/" + std::string(VisualCodes::Name(*kind));
        panel->Prefabs.push_back({*kind, Scene::Resources::Instance().Load(path)});
    }
    return root;
}

NodePtr BubbleTemplate() {
    NodePtr root = Node::CreateDetached("bubble");
    // The bubble starts active but fully transparent, so it stays unseen until the group's alpha
    // is raised.
    root->AddComponent<UI::CanvasGroup>()->alpha = 0;
    for (const char* image : {"ImageYellow", "ImageGreen", "ImageRed", "ImageRedRip"}) {
        Node::Create(image, root.get())->AddComponent<UI::Image>();
    }
    Node* layout = Node::Create("Layout", root.get());
    for (const char* bg : {"bgYellow", "bgGreen", "bgRed", "Image"}) Node::Create(bg, layout)->AddComponent<UI::Image>();
    for (const char* text : {"Text1", "Text2", "Text3"}) Node::Create(text, layout)->AddComponent<UI::Text>();
    return root;
}

NodePtr Sprite(const std::string& name, const std::string& sprite) {
    NodePtr node = Node::CreateDetached(name);
    node->AddComponent<Scene::SpriteRenderer>()->sprite = Scene::Resources::Instance().LoadSprite(sprite);
    return node;
}

// One area effect: the skeletons its play animates, the pictogram's picture
// and second part, the rain's drops with its watcher, the earthquake spray.
NodePtr AreaTemplate(const std::string& name, VisualCodes::AreaSpineEffects effect) {
    using Area = VisualCodes::AreaSpineEffects;
    NodePtr root = Node::CreateDetached(name);
    root->AddComponent<UsedPool>();
    auto* area = root->AddComponent<AreaEffectController>();
    area->Effect = effect;
    // One data object serves all the parts and the earthquake's spray, so each of them knows every
    // animation named here, whatever the kind of area.
    auto data = std::make_shared<SkeletonData>();
    data->name = name;
    data->Animation("rock02", 0.6f).Animation("1", 0.8f).Animation("Boom", 0.5f);
    for (int n = 1; n <= 5; ++n) data->Animation(fmt::format("sword1_{}", n), 0.6f).Animation(fmt::format("sword2_{}", n), 0.6f);
    for (int n = 1; n <= 3; ++n) data->Animation(fmt::format("spray{}", n), 1.0f);
    // Kinds not listed in the switch keep 0: the loop below then adds no part and Components stays
    // empty.
    int skeletons = 0;
    switch (effect) {
    case Area::RiftOfLight: skeletons = 3; break;
    case Area::SeaOfSwords:
    case Area::SkeletonSeaOfSwords: skeletons = 12; break;
    case Area::RainOfArrows: skeletons = 6; break;
    case Area::BombBoom: skeletons = 2; break;
    default: break;
    }
    for (int i = 0; i < skeletons; ++i) {
        // x is i % 3 - 1, so parts 0 to 5 stand at -1, 0, 1, -1, 0, 1. With 12 parts, four share
        // each place. They go into Components in this order, which is the order a play takes them
        // in.
        Node* part = Node::Create(fmt::format("Part{}", i), root.get());
        // Spread over the floor, some left of the area's middle.
        part->SetLocalPosition({static_cast<float>(i % 3) - 1.0f, 0, 0});
        area->Components.emplace_back(Skeleton(part, data));
    }
    if (effect == Area::Pictogramm) {
        Node::Create("Picture", root.get())->AddComponent<Scene::SpriteRenderer>()->sprite =
            Scene::Resources::Instance().LoadSprite("areas/" + name);
        Node::Create("Glow", root.get())->SetActive(false);
    } else if (effect == Area::FireRain) {
        // The count comes from the controller's own field, 100 by default, so the drops made here
        // and the number the area holds agree.
        for (int i = 0; i < area->dropCount; ++i) {
            Node* drop = Node::Create("OneFire", root.get());
            auto* sprite = drop->AddComponent<Scene::SpriteRenderer>();
            sprite->sprite = Scene::Resources::Instance().LoadSprite("areas/fire_drop");
            // A drop is off in two ways, its picture disabled and its node inactive. Activating
            // the node alone lets OneFire run its wait without showing anything yet.
            sprite->SetEnabled(false);
            drop->AddComponent<OneFire>();
            Node::Create("Burst", drop)->SetActive(false);
            drop->SetActive(false);
        }
        root->AddComponent<CheckRain>();
    } else {
        // All kinds but the pictogram and the fire rain get this still picture, including those
        // that also have skeleton parts.
        Node::Create("Sprite", root.get())->AddComponent<Scene::SpriteRenderer>()->sprite =
            Scene::Resources::Instance().LoadSprite("areas/" + name);
    }
    if (effect == Area::EarthQuake) {
        // The spray uses the shared data, with spray1 to spray3 among its animations. It stays
        // hidden and is reached through oneQuake.
        Node* spray = Node::Create("Spray", root.get());
        Skeleton(spray, data);
        spray->SetActive(false);
        area->oneQuake = spray;
    }
    return root;
}

// A container drawn by pictures: "Filled" and "Empty" sprites.
NodePtr SpriteRoomObject(const std::string& key) {
    NodePtr root = Node::CreateDetached(key);
    for (const char* state : {"Filled", "Empty"}) {
        // One word gives both the child's name and the picture's ending: HealingBush has a child
        // Filled showing HealingBush_Filled. Changing the word changes both.
        Node* node = Node::Create(state, root.get());
        node->AddComponent<Scene::SpriteRenderer>()->sprite = Scene::Resources::Instance().LoadSprite(key + "_" + state);
    }
    return root;
}

// A container drawn by a skeleton: "Filled", the emptying "Empty" and the
// final look "End"; optionally driven by the room-object messages.
NodePtr SkeletonRoomObject(const std::string& key, bool installs, bool damages) {
    // The three looks share this data, and each plays its own part of it: Filled loops Idle, while
    // the nodes Empty and End start the animations of the same name.
    auto data = std::make_shared<SkeletonData>();
    data->name = key;
    for (const char* name : {"Idle", "Shooting", "Installation", "damage", "Empty", "End"}) data->Animation(name, AnimationLength);
    NodePtr root = Node::CreateDetached(key);
    Node* filled = Node::Create("Filled", root.get());
    auto* skeleton = Skeleton(filled, data);
    skeleton->startingAnimation = "Idle";
    skeleton->startingLoop = true;
    if (installs) filled->AddComponent<SetAnimation>()->skeleton = skeleton;
    if (damages) filled->AddComponent<ChangeAnimation>()->skeleton = skeleton;
    Skeleton(Node::Create("Empty", root.get()), data)->startingAnimation = "Empty";
    Skeleton(Node::Create("End", root.get()), data)->startingAnimation = "End";
    // Hidden so that the object begins with its filled look. The loop that follows finds these two
    // by name while they are inactive, and Create needs the parent it returns.
    root->Find("Empty")->SetActive(false);
    root->Find("End")->SetActive(false);
    // Each look's further visuals, which the room view's copy hides.
    for (const char* state : {"Filled", "Empty", "End"}) Node::Create("Glow", root->Find(state));
    return root;
}

// An arc that rises to a fifth of the throw's width at half way.
Media::AnimationCurve Arc() { return Media::AnimationCurve({{0, 0, 0.8f, 0.8f}, {0.5f, 0.2f, 0, 0}, {1, 0, -0.8f, -0.8f}}); }

// Selects the controller a projectile's template gets: the basic one for Homing, the advanced one
// for Point and the bursting one for Frag.
enum class Flight { Homing, Point, Frag };

// Codes not listed fall to Homing, so a new projectile flies that way unless it is added to one of
// the groups.
Flight FlightOf(VisualCodes::Projectiles code) {
    using P = VisualCodes::Projectiles;
    switch (code) {
        case P::Grenade: case P::GrenadeBurn: case P::Bomb: case P::Coconut: case P::IceCoconut: return Flight::Frag;
        case P::BoomerangAttack: case P::BoomerangReverse: case P::Saw1: case P::Saw2: case P::Blade1: case P::Blade2:
        case P::SpearOfWrath: return Flight::Point;
        default: return Flight::Homing;
    }
}

// A projectile: the flight on the root, the visible sprite as its child.
NodePtr ProjectileTemplate(const std::string& name, Flight flight) {
    NodePtr root = Node::CreateDetached(name);
    Node* body = Node::Create("Sprite", root.get());
    body->AddComponent<Scene::SpriteRenderer>()->sprite = Scene::Resources::Instance().LoadSprite("projectiles/" + name);
    // Each branch makes a different class, but the flight path and the moving child are fields of
    // their common base and are set once at the end. What belongs to the bursting kind alone is
    // set in its branch, while the exact type is still at hand.
    ProjectileController* controller = nullptr;
    if (flight == Flight::Frag) {
        auto* frag = root->AddComponent<FragProjectileController>();
        Node::Create("Splash", body)->SetActive(false);
        // The burst hangs on the root and the splash on the sprite. The burst can therefore show
        // while the sprite is hidden, and the splash cannot.
        Node* boom = Node::Create("BombBoom", root.get());
        boom->SetActive(false);
        frag->bombBoom = boom;
        controller = frag;
    } else if (flight == Flight::Point) {
        controller = root->AddComponent<AdvancedProjectileController>();
    } else {
        controller = root->AddComponent<ProjectileController>();
    }
    controller->FlightPath = Arc();
    controller->ChildTransform = body;
    return root;
}

NodePtr DropTemplate(const std::string& name) {
    NodePtr root = Node::CreateDetached(name);
    Node* body = Node::Create("Sprite", root.get());
    body->AddComponent<Scene::SpriteRenderer>()->sprite = Scene::Resources::Instance().LoadSprite("drops/" + name);
    // A drop has two curves, one for its jump and one for its flight. Both start as the same arc,
    // but each is its own object and can be tuned alone.
    auto* drop = root->AddComponent<DropItemController>();
    drop->JumpingPath = Arc();
    drop->FlightPath = Arc();
    drop->ChildTransform = body;
    return root;
}

void BattleTemplates(Scene::Resources& resources) {
    // Tries every value a byte can hold. FromByte sorts out the unknown codes and the name test
    // those without art, so a newly named projectile is registered without a change here.
    for (int code = 0; code < 256; ++code) {
        const auto projectile = VisualCodes::FromByte<VisualCodes::Projectiles>(code);
        if (!projectile || VisualCodes::Name(*projectile).empty()) continue;
        const std::string name(VisualCodes::Name(*projectile));
        // A coin has a projectile code but behaves as a drop. The `continue` keeps the general
        // registration below from claiming the same path for an ordinary projectile.
        if (*projectile == VisualCodes::Projectiles::Coin) {
            resources.RegisterTemplate("Battle/Projectiles/Coin", [] { return DropTemplate("Coin"); });
            continue;
        }
        const Flight flight = FlightOf(*projectile);
        // Captured by value, because the factory runs after this pass of the loop has ended and
        // its locals are gone.
        resources.RegisterTemplate("Battle/Projectiles/" + name, [name, flight] { return ProjectileTemplate(name, flight); });
    }
    resources.RegisterTemplate("Battle/Projectiles/Experience", [] { return DropTemplate("Experience"); });
    // It shares the projectiles' path but has no flight controller, just a skeleton on the root
    // with the one animation death01.
    resources.RegisterTemplate("Battle/Projectiles/Death", [] {
        auto data = std::make_shared<SkeletonData>();
        data->name = "death";
        data->Animation("death01", AnimationLength);
        NodePtr root = Node::CreateDetached("Death");
        Skeleton(root.get(), data);
        return root;
    });
    for (int code = 0; code < 256; ++code) {
        const auto area = VisualCodes::FromByte<VisualCodes::AreaSpineEffects>(code);
        if (!area || VisualCodes::Name(*area).empty()) continue;
        const std::string name(VisualCodes::Name(*area));
        const auto effect = *area;
        resources.RegisterTemplate("Battle/AreaEffects/" + name, [name, effect] { return AreaTemplate(name, effect); });
    }
    resources.RegisterTemplate("Battle/RoomObjects/Box", [] {
        NodePtr root = Sprite("Box", "box");
        root->SetTag("Box");
        Node::Create("Body", root.get());
        Node::Create("Burst", root.get())->SetActive(false);
        return root;
    });
}

void BuildBattleScene(Scene::Level&) {
    // Comes first so that the unit, projectile and area containers exist before the scene's own
    // nodes. Those left from an earlier battle are kept.
    MakeContainers();
    Node* pool = Node::Create("Pool");
    // The node is its own pool: the component sits on the very node it refers to.
    pool->AddComponent<PoolControl>()->pool = pool;
    // The room view: two stages with their layers, the backgrounds of the
    // sample rooms' skins and of the kinds with seam rules, the bubbles'
    // canvas, the spikes and the marker under the target.
    Node* view = Node::Create("Room");
    // The view stays inactive until SetActive(true) below, when its backgrounds, stages, canvas,
    // spikes and marker have all been assigned.
    view->SetActive(false);
    auto* rooms = view->AddComponent<RoomController>();
    auto& resources = Scene::Resources::Instance();
    for (const char* name : {"battle_01", "cave_01", "cave_02", "cave_03", "forest_00", "forest_01", "forest_02",
                             "forest_03", "forest_04", "forest_05", "boat_01", "beach_01", "jungle_02", "Ruin_01",
                             "Ruin_03", "necropolis_02", "necropolis_04"}) {
        rooms->Backgrounds.push_back(resources.LoadSprite(name));
        for (const char* layer : {"front", "btw"}) {
            // Several rooms may resolve to the same layer name, so the sprites gathered so far are
            // searched first and each layer is added once. The search reads the name of every
            // entry, so Backgrounds must hold no null.
            const std::string layerName = RoomController::Layer(name, layer);
            bool known = false;
            for (const auto& sprite : rooms->Backgrounds) known = known || sprite->name == layerName;
            if (!known) rooms->Backgrounds.push_back(resources.LoadSprite(layerName));
        }
    }
    // Both stages are built alike: a picture on the node itself and the layers Front and Between
    // as children. The stage's name then decides which field of the controller receives it.
    for (const char* stage : {"Room1", "Room2"}) {
        Node* room = Node::Create(stage, view);
        room->AddComponent<Scene::SpriteRenderer>();
        Node::Create("Front", room)->AddComponent<Scene::SpriteRenderer>();
        Node::Create("Between", room)->AddComponent<Scene::SpriteRenderer>();
        (std::string(stage) == "Room1" ? rooms->Room1 : rooms->Room2) = room;
    }
    // Room2 starts one Width to the right of Room1, at the same depth, so the two lie side by
    // side.
    rooms->Room2->SetLocalPosition({rooms->Width, 0, 2});
    rooms->Room1->SetLocalPosition({0, 0, 2});
    rooms->canvRoot = Node::Create("Canvas", view);
    Node* spikes = Node::Create("Spikes", view);
    spikes->SetActive(false);
    rooms->spikes = spikes;
    // The marker is created without a parent, outside the room view, so hiding the view does not
    // hide it. It is handed to the target before Unset is called, which then works on a target
    // that has its marker.
    Node* marker = Node::Create("Target");
    marker->SetTag("Target");
    marker->AddComponent<Scene::SpriteRenderer>()->sprite = resources.LoadSprite("target");
    rooms->target.marker = marker;
    rooms->target.Unset();
    view->SetActive(true);
    // The main camera with its shake and flash.
    Node* camera = Node::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Scene::Camera>();
    camera->SetLocalPosition({0, 0, -10});
    Node* flash = Node::Create("Flash", camera);
    auto* overlay = flash->AddComponent<UI::CanvasGroup>();
    flash->SetActive(false);
    auto* shaker = camera->AddComponent<CameraController>();
    // The arguments are start time, start value, end time and end value. The shake eases from 0.2
    // sideways and 0.1 upwards down to 0 at time 1. The flash falls in a straight line from 1 to 0
    // at time 0.5, so it is at 0.5 by time 0.25.
    shaker->ShakeAnimationCurveX = Media::AnimationCurve::EaseInOut(0, 0.2f, 1, 0);
    shaker->ShakeAnimationCurveY = Media::AnimationCurve::EaseInOut(0, 0.1f, 1, 0);
    shaker->FlashAnimationCurve = Media::AnimationCurve::Linear(0, 1, 0.5f, 0);
    shaker->FlashLight = overlay;
    SoundArt::AddGroups(camera);
}

}  // namespace

// May be called any number of times: containers and components that exist are kept. Without an
// AppController it does nothing, and the roots stay unset.
void MakeContainers() {
    auto* app = AppController::Instance;
    if (!app) return;
    // On the process root, or kept through loads on their own.
    auto make = [app](Scene::Ref<Node>& slot, const char* name) {
        // The slot is a reference into the app, so filling it here is what later calls see. A
        // filled slot is left alone, together with whatever hangs under its node.
        if (slot) return;
        Node* node = Node::Create(name, app->Node);
        if (!app->Node) Scene::DontDestroyOnLoad(node);
        slot = node;
    };
    make(app->UnitsRoot, "Units");
    make(app->ProjectilesRoot, "Projectiles");
    make(app->AreaEffectsRoot, "AreaEffects");
    Node* units = app->UnitsRoot.Get();
    // Units may have survived from an earlier call, so each component is added only if it is
    // missing. Otherwise every new battle would add another pair.
    if (!units->GetComponent<PoolReturn>()) units->AddComponent<PoolReturn>();
    if (!units->GetComponent<RootSorter>()) units->AddComponent<RootSorter>();
}

// Stores factories and builds no tree itself, so the order of the entries matters little. What a
// factory loads in turn, such as the kinds that PanelTemplate asks for, must be registered before
// that factory runs.
void Register() {
    auto& resources = Scene::Resources::Instance();
    for (const auto& figure : Figures()) {
        resources.RegisterTemplate(figure.path, [figure] { return FigureTemplate(figure); });
    }
    for (int type = 0; type < 80; ++type) {
        const auto kind = VisualCodes::FromByte<VisualCodes::BillboardType>(type);
        if (!kind || *kind == VisualCodes::BillboardType::None) continue;
        const std::string name(VisualCodes::Name(*kind));
        // The panel's own path, registered below, is also the beginning of these:
        // "Battle/Units/Billboard" is the panel, and with a kind's name after it, one floating
        // text.
        resources.RegisterTemplate("Battle/Units/Billboard/" + name, [name] {
            NodePtr root = Node::CreateDetached(name);
            Node::Create("Text", root.get())->AddComponent<UI::Text>()->fontSize = 40;
            return root;
        });
    }
    resources.RegisterTemplate("Battle/Units/Billboard", PanelTemplate);
    resources.RegisterTemplate("Effects/Stars", [] {
        auto data = std::make_shared<SkeletonData>();
        data->name = "stars";
        data->Animation("stars01", AnimationLength).Animation("stars02", AnimationLength);
        NodePtr root = Node::CreateDetached("Stars");
        Skeleton(root.get(), data);
        return root;
    });
    resources.RegisterTemplate("Effects/PhoenixDeath", [] { return Sprite("PhoenixDeath", "phoenix"); });
    resources.RegisterTemplate("Battle/Effects/shade", [] { return Sprite("shade", "shade"); });
    resources.RegisterTemplate("Effects/Victim", [] {
        NodePtr root = Sprite("Victim", "victim");
        root->AddComponent<TimedLife>();
        return root;
    });
    resources.RegisterTemplate("Effects/bubble", BubbleTemplate);
    // The loop variable is a std::string because a literal cannot be joined to a plain char
    // pointer with +. Both variants use the same start, end and beam sprites; the middle is a
    // drawn line whose material follows the suffix, Hooks/stormH for the H variant.
    for (const std::string suffix : {"", "H"}) {
        resources.RegisterTemplate("Hooks/Storm" + suffix + "_start", [suffix] { return Sprite("Storm" + suffix + "_start", "storm_start"); });
        resources.RegisterTemplate("Hooks/Storm" + suffix + "_end", [suffix] { return Sprite("Storm" + suffix + "_end", "storm_end"); });
        resources.RegisterTemplate("Hooks/Storm" + suffix + "_mid", [suffix] {
            NodePtr root = Node::CreateDetached("Storm" + suffix + "_mid");
            root->AddComponent<Media::LineRenderer>()->sharedMaterial = Scene::Resources::Instance().LoadMaterial("Hooks/storm" + suffix);
            return root;
        });
        resources.RegisterTemplate("Effects/Beam" + suffix, [suffix] { return Sprite("Beam" + suffix, "beam"); });
    }
    // The translucent boxes of a hit area.
    for (const std::string number : {"1", "2", "3"})
        resources.RegisterTemplate("Effects/hiter" + number, [number] { return Sprite("hiter" + number, "hiter"); });
    resources.RegisterTemplate("Battle/RoomObjects/HealingBush", [] { return SpriteRoomObject("HealingBush"); });
    resources.RegisterTemplate("Battle/RoomObjects/Bouquet", [] { return Sprite("Bouquet", "bouquet"); });
    resources.RegisterTemplate("Battle/RoomObjects/BattleChest", [] { return SpriteRoomObject("BattleChest"); });
    // The flags are `installs` and `damages`. The turret gets SetAnimation, the wreckage
    // ChangeAnimation, and the grave neither, so it has no component that reacts to room-object
    // messages.
    resources.RegisterTemplate("Battle/RoomObjects/Turret", [] { return SkeletonRoomObject("Turret", true, false); });
    resources.RegisterTemplate("Battle/RoomObjects/RipGrave", [] { return SkeletonRoomObject("RipGrave", false, false); });
    resources.RegisterTemplate("Battle/RoomObjects/ShipWreckage", [] { return SkeletonRoomObject("ShipWreckage", false, true); });
    BattleTemplates(resources);
    Scene::Scenes::Instance().Register("Battle", BuildBattleScene);
}

}  // namespace BattleArt
