/*
 * Checks the battle's scene templates against the node paths, components, bones and clip names
 * that the tests spell out or derive from the definitions and the VisualCodes enums. The first
 * test spawns figures, the second spawns the unit panel, effects and room objects, and the third
 * mostly loads by path without spawning. Pointers that later lines depend on are mostly asserted,
 * which ends the test, while independent parts use expectations, so one run can report several
 * gaps. Counts such as 72, 37 or 11 are written out, so a change to an enum must be matched both
 * here and in the templates.
 */
#include "client/battle/battle_art.h"

#include "client/battle/area_effect_controller.h"
#include "client/battle/billboard.h"
#include "client/battle/pool_control.h"
#include "client/battle/room_object_animation.h"
#include "client/battle/sfx_controller.h"
#include "client/battle/visualizer_controller.h"
#include "core/app.h"
#include "core/transform_deep_child.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/scene/resources.h"
#include "platform/ui/driver.h"
#include "tests/support/battle_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

// Adds nothing to the fixture, which supplies the root whose containers the second test compares.
class BattleArtTest : public BattleSceneFixture {};

Scene::Node* Spawn(const std::string& path) { return Scene::Resources::Instance().Spawn(path); }

// Matches "Idle" anywhere in the name, so a body with Idle, Idle2 and Idle3 counts 3.
int Idles(const Media::SkeletonData& data) {
    return static_cast<int>(std::count_if(data.animations.begin(), data.animations.end(),
                                          [](const auto& a) { return a.name.find("Idle") != std::string::npos; }));
}

}  // namespace

TEST_F(BattleArtTest, EveryFigureOfTheSampleDataHasATemplateWithWhatTheVisualsRead) {
    // A set, so monsters that share a template path have it checked once.
    std::set<std::string> paths;
    for (const auto& c : App::Definitions()->Classes) {
        // Each class key yields two paths, one per gender, and both must exist.
        for (const char* gender : {"Male", "Female"}) paths.insert("Battle/Units/" + std::string(gender) + "/" + c.Key);
    }
    for (const auto& m : App::Definitions()->MapMonsters) paths.insert(m.TemplatePath());
    std::set<int> idleCounts;
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        Scene::Node* figure = Spawn(path);
        ASSERT_NE(figure, nullptr);
        EXPECT_NE(figure->GetComponent<UsedPool>(), nullptr);
        // The player node is taken by index, so it has to stay the first child of the figure.
        Scene::Node* player = figure->Child(0);
        ASSERT_EQ(player->Name(), "Player");
        auto* body = player->GetComponent<Media::SkeletonAnimation>();
        ASSERT_NE(body, nullptr);
        const Media::SkeletonData& data = *body->skeleton.Data();
        // Only collected here; the counts are judged after the loop, over all figures together.
        idleCounts.insert(Idles(data));
        // Codes 0 to 71 are turned into clip names. Idle2 and Idle3 are exempt because a body may
        // have a single idle; every other name must be present in each skeleton.
        for (int i = 0; i < 72; ++i) {
            const auto name = VisualCodes::Name(static_cast<VisualCodes::Animations>(i));
            if (name != "Idle2" && name != "Idle3") {
                EXPECT_NE(data.FindAnimation(name), nullptr) << name;
            }
        }
        for (const char* bone : {"stars_controller", "magica03", "l_hand", "spine2"}) EXPECT_NE(data.FindBone(bone), nullptr);
        EXPECT_NE(player->GetComponent<VisualizerController>(), nullptr);
        // The node is tested before its component is read, so a missing "Effects" fails at the
        // assertion below instead of dereferencing null.
        auto* effects = player->Find("Effects") ? player->Find("Effects")->GetComponent<Media::SkeletonAnimation>() : nullptr;
        ASSERT_NE(effects, nullptr);
        for (int i = 0; i < 18; ++i)
            EXPECT_NE(effects->skeleton.Data()->FindAnimation(VisualCodes::Name(static_cast<VisualCodes::SpineEffects>(i))), nullptr);
        // The floor node may sit at any depth and may be absent. In that case "Effects" stands in,
        // and its skeleton then has to hold the 13 floor clips as well as the 18 checked above.
        Scene::Node* floorNode = TransformDeepChildExtension::FindDeepChild(player, "FloorEffects");
        auto* floor = (floorNode ? floorNode : player->Find("Effects"))->GetComponent<Media::SkeletonAnimation>();
        for (int i = 0; i < 13; ++i)
            EXPECT_NE(floor->skeleton.Data()->FindAnimation(VisualCodes::Name(static_cast<VisualCodes::FloorSpineEffects>(i))), nullptr);
        // A figure carries its weapons under one of two parents; either satisfies the check, for
        // step 10 and separately for step 30.
        EXPECT_TRUE(player->Find("Weapon/Frost/10") || player->Find("WeaponLong/Frost/10"));
        EXPECT_TRUE(player->Find("Weapon/Frost/30") || player->Find("WeaponLong/Frost/30"));
        for (const char* child : {"RightHand/Container", "Death"}) EXPECT_NE(player->Find(child), nullptr) << child;
        // These hang from the figure itself, not from the player node, so moving one under
        // "Player" would fail here.
        for (const char* child : {"BillboardRoot", "Frozen", "Burning", "Bleeding", "GiftOfLightAura", "GiftOfDarkAura", "Floor/Blood"})
            EXPECT_NE(figure->Find(child), nullptr) << child;
        auto* sfx = figure->GetComponent<SfxController>();
        ASSERT_NE(sfx, nullptr);
        EXPECT_TRUE(sfx->WeaponTrail);
        for (int code = 0; code < 17; ++code) {
            // Victim is the one code of the 17 that must have no group on the figure; its effect
            // is a template of its own, spawned in the next test.
            const bool victim = code == static_cast<int>(VisualCodes::ParticleEffects::Victim);
            EXPECT_EQ(sfx->Group(code) != nullptr, !victim) << code;
        }
        // The dressing of every look finds its attachments.
        for (const char* attachment : {"body/r_glove04", "body/mantle2_03", "hair/hair08_05", "face/face_h3_07"}) {
            bool found = false;
            // Attachments are grouped by slot, so each slot of the default skin is searched and a
            // hit in one is enough.
            for (const auto& [slot, names] : data.skins.at("default")) found = found || names.count(attachment);
            EXPECT_TRUE(found) << attachment;
        }
        EXPECT_TRUE(data.HasSkin("monster"));
    }
    // Bodies with one, two and three idles occur.
    EXPECT_EQ(idleCounts, (std::set<int>{1, 2, 3}));
    // Class paths start with "Battle/Units/", so this entry can only come from a map monster row.
    EXPECT_TRUE(paths.count("Battle/Monsters/FireBat"));
}

TEST_F(BattleArtTest, ThePanelEffectAndRoomObjectTemplatesHaveTheirParts) {
    Scene::Node* panelNode = Spawn("Battle/Units/Billboard");
    ASSERT_NE(panelNode, nullptr);
    auto* panel = panelNode->GetComponent<Billboard>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->Name && panel->CurrentHP && panel->LosedHP && panel->BackgroundHP && panel->Shield && panel->CastBar);
    EXPECT_TRUE(panel->Skull && panel->DamagesContainer && panel->cg && panel->Target1 && panel->Target2 && panel->monTiers);
    // The tier marks are identified by position: officer at index 0, general at index 1.
    EXPECT_EQ(panel->monTiers->Child(0)->Name(), "officer");
    EXPECT_EQ(panel->monTiers->Child(1)->Name(), "general");
    EXPECT_NE(TransformDeepChildExtension::FindDeepChild(panelNode, "MyBorder"), nullptr);
    // A template for every kind but None, each with a text.
    std::set<int> kinds;
    for (const auto& prefab : panel->Prefabs) {
        ASSERT_TRUE(prefab.Prefab);
        EXPECT_NE(prefab.Prefab->GetComponentInChildren<UI::Text>(true), nullptr);
        kinds.insert(static_cast<int>(prefab.DamageType));
    }
    // Kinds are gathered in a set, so a duplicated prefab cannot make up for a missing kind; 18
    // distinct values without 0 are required.
    EXPECT_EQ(kinds.size(), 18u);
    EXPECT_FALSE(kinds.count(0));
    for (const char* path : {"Effects/Stars", "Effects/PhoenixDeath", "Battle/Effects/shade", "Effects/Victim", "Effects/bubble"})
        EXPECT_NE(Spawn(path), nullptr) << path;
    Scene::Node* stars = Spawn("Effects/Stars");
    for (const char* a : {"stars01", "stars02"})
        EXPECT_NE(stars->GetComponent<Media::SkeletonAnimation>()->skeleton.Data()->FindAnimation(a), nullptr);
    Scene::Node* bubble = Spawn("Effects/bubble");
    EXPECT_NE(bubble->GetComponent<UI::CanvasGroup>(), nullptr);
    for (const char* child : {"ImageYellow", "ImageGreen", "ImageRed", "ImageRedRip", "Layout/bgYellow", "Layout/bgGreen",
                              "Layout/bgRed", "Layout/Text1", "Layout/Text2", "Layout/Text3", "Layout/Image"})
        EXPECT_NE(bubble->Find(child), nullptr) << child;
    // One room object drawn by pictures, one by a skeleton, for every row.
    bool sprite = false, skeleton = false;
    for (const auto& row : App::Definitions()->MapRoomObjects) {
        SCOPED_TRACE(row.Key);
        Scene::Node* object = Spawn(row.TemplatePath());
        ASSERT_NE(object, nullptr);
        Scene::Node* filled = object->Find("Filled");
        ASSERT_NE(filled, nullptr);
        EXPECT_NE(object->Find("Empty"), nullptr);
        if (filled->GetComponent<Scene::SpriteRenderer>()) sprite = true;
        // Tested separately from the sprite. Only a skeleton object must also have an "End" node,
        // whereas "Filled" and "Empty" are required of every row.
        if (filled->GetComponent<Media::SkeletonAnimation>()) {
            skeleton = true;
            EXPECT_NE(object->Find("End"), nullptr);
        }
    }
    EXPECT_TRUE(sprite && skeleton);
    // The battle scene's containers are where the visuals look.
    EXPECT_EQ(UI::Driver::Find("Units"), root->UnitsRoot.Get());
    // The lookup by name must give the very node that the root holds; another node of the same
    // name found first would fail the comparison.
    EXPECT_EQ(UI::Driver::Find("Projectiles"), root->ProjectilesRoot.Get());
    EXPECT_EQ(UI::Driver::Find("AreaEffects"), root->AreaEffectsRoot.Get());
    EXPECT_NE(root->UnitsRoot->GetComponent<PoolReturn>(), nullptr);
}

TEST_F(BattleArtTest, EveryTemplateTheBattleLoadsByPathIsThere) {
    auto& resources = Scene::Resources::Instance();
    // Every projectile code, and the drops and the death copy.
    std::vector<std::string> paths;
    int projectiles = 0, areas = 0;
    // Trying every byte value finds the codes without assuming that they are contiguous; bytes
    // that are no code give an empty result and are skipped.
    for (int byte = 0; byte < 256; ++byte) {
        if (auto code = VisualCodes::FromByte<VisualCodes::Projectiles>(byte)) {
            paths.push_back("Battle/Projectiles/" + std::string(VisualCodes::Name(*code)));
            ++projectiles;
        }
    }
    // Guards the loop above: if no byte converted, there would be no paths to miss. A new
    // projectile code needs its template and a new count here.
    EXPECT_EQ(projectiles, 37);
    for (const char* path : {"Battle/Projectiles/Coin", "Battle/Projectiles/Experience", "Battle/Projectiles/Death",
                             "Battle/RoomObjects/Bouquet", "Effects/hiter1", "Effects/hiter2", "Effects/hiter3"})
        paths.emplace_back(path);
    // The beam's parts, plain and with "H".
    for (const std::string suffix : {"", "H"}) {
        // The empty suffix gives "Hooks/Storm_start" and "H" gives "Hooks/StormH_start". With the
        // beam itself that makes four paths per suffix, eight in all.
        for (const char* part : {"_start", "_end", "_mid"}) paths.push_back("Hooks/Storm" + suffix + part);
        paths.push_back("Effects/Beam" + suffix);
    }
    for (const auto& path : paths) EXPECT_NE(resources.Load(path), nullptr) << path;
    for (const std::string suffix : {"", "H"}) {
        // Of the three storm parts only the middle one must carry a line renderer.
        const Scene::Node* stream = resources.Load("Hooks/Storm" + suffix + "_mid");
        EXPECT_TRUE(stream && stream->GetComponent<Media::LineRenderer>()) << suffix;
    }
    // Every area kind plays through its controller; the rain brings its drops
    // and its watcher.
    for (int byte = 0; byte < 256; ++byte) {
        auto code = VisualCodes::FromByte<VisualCodes::AreaSpineEffects>(byte);
        if (!code) continue;
        ++areas;
        const std::string path = "Battle/AreaEffects/" + std::string(VisualCodes::Name(*code));
        const Scene::Node* area = resources.Load(path);
        ASSERT_NE(area, nullptr) << path;
        EXPECT_NE(area->GetComponent<AreaEffectController>(), nullptr) << path;
    }
    EXPECT_EQ(areas, 11);
    const Scene::Node* rain = resources.Load("Battle/AreaEffects/FireRain");
    ASSERT_NE(rain, nullptr);
    const auto* controller = rain->GetComponent<AreaEffectController>();
    ASSERT_NE(controller, nullptr);
    // The drop count and the children must agree. Raising dropCount means adding children with
    // OneFire and changing the three uses of 100 here.
    ASSERT_EQ(controller->dropCount, 100);
    // Asserted so that the indexed reads below stay in range. Further children may follow the
    // drops, but the first 100 must be the drops themselves.
    ASSERT_GE(rain->ChildCount(), 100u);
    for (std::size_t i = 0; i < 100; ++i) EXPECT_NE(rain->Child(i)->GetComponent<OneFire>(), nullptr) << i;
    EXPECT_NE(rain->GetComponent<CheckRain>(), nullptr);
    // The box is found by its tag and bursts through its second child.
    const Scene::Node* box = resources.Load("Battle/RoomObjects/Box");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->CompareTag("Box"));
    EXPECT_GE(box->ChildCount(), 2u);
}
