/*
 * Covers the effects shown on a unit's body, which are the weapon glow, the fading flash and the
 * pulsing outline, and the named events that its animations send. Flash and outline run over time,
 * so they are read right after the call and again after Run. Events go from the body to a manager
 * that keeps handlers by name and passes on the unit's ID. Each figure takes one step before its
 * effects are used.
 */
#include "client/battle/visualizer_controller.h"

#include "client/battle/animation_events.h"
#include "core/app.h"
#include "tests/support/battle_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class VisualizerControllerTest : public BattleSceneFixture {
protected:
    // The flash is written to the renderer's property block and the outline to its material, so
    // each needs a reader of its own.
    static float Fill(const VisualizerController& body) { return body.meshRenderer->Block().GetFloat("_FillPhase"); }
    static float Inline(const VisualizerController& body) { return body.meshRenderer->material()->GetFloat("_InlinePhase"); }
};

}  // namespace

TEST_F(VisualizerControllerTest, TheWeaponGlowShowsTheLevelOfItsForce) {
    struct Case {
        int characterClass;
        std::vector<int> forces;  // shown in turn; the last decides
        std::string shown;        // the glow object left on, "" for none
    };
    // The force is taken down to the ten below it and stops at 30: 9 shows nothing, 15 shows 10,
    // 27 shows 20 and 45 shows 30. Cases with two forces check that the level shown first goes off
    // again. Class 11 carries its glow under "WeaponLong".
    const std::vector<Case> cases{
        {10, {9}, ""},
        {10, {15}, "Weapon/Frost/10"},
        {10, {27}, "Weapon/Frost/20"},
        {10, {45}, "Weapon/Frost/30"},
        {10, {45, 15}, "Weapon/Frost/10"},
        {10, {27, 9}, ""},
        {11, {27}, "WeaponLong/Frost/20"},
    };
    std::int16_t id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.forces));
        auto figure = Character(id++, c.characterClass);
        Step();
        for (int force : c.forces) figure->VisualizerController->ShowWeaponGlow("Frost", force);
        Scene::Node* player = figure->Root->Find("Player");
        // Every level of both weapons is looked at, not just the expected one, so a glow wrongly
        // left on fails too.
        for (const char* weapon : {"Weapon", "WeaponLong"}) {
            for (int level : {10, 20, 30}) {
                const std::string path = std::string(weapon) + "/Frost/" + std::to_string(level);
                Scene::Node* glow = player->Find(path);
                // A figure need not have both weapon nodes; skipping here also keeps the lookup of
                // the parent below from giving null.
                if (!glow) continue;
                const bool on = path == c.shown;
                EXPECT_EQ(Line(player->Find(std::string(weapon) + "/Frost"), std::to_string(level)),
                          std::to_string(level) + (on ? "" : " (inactive)"))
                    << path;
            }
        }
    }
}

TEST_F(VisualizerControllerTest, AFlashFadesWithinAQuarterSecondWhateverItsStrength) {
    for (float intensity : {1.0f, 2.0f}) {
        SCOPED_TRACE(intensity);
        auto figure = Character(1);
        Step();
        VisualizerController& body = *figure->VisualizerController;
        figure->Tint(Scene::Color::Red(), intensity);
        EXPECT_FLOAT_EQ(Fill(body), 1.2f * intensity);
        EXPECT_EQ(body.meshRenderer->Block().GetColor("_FillColor"), Scene::Color::Red());
        Run(0.2f);
        EXPECT_GT(Fill(body), 0.0f);
        // The bound grows with the strength, so a flash of 2 has to fade twice as fast as one of
        // 1. An even fall over a quarter second would leave 1.2 * 0.2 = 0.24 at strength 1.
        EXPECT_LT(Fill(body), 0.25f * intensity);
        Run(0.1f);
        EXPECT_EQ(Fill(body), 0.0f);
        // Both rounds use unit ID 1, so the first figure goes before the second is made.
        Scene::DestroyImmediate(figure->Root.Get());
    }
    // A hidden figure is not flashed.
    auto hidden = Character(2);
    Step();
    hidden->Root->SetActive(false);
    hidden->Tint(Scene::Color::White(), 1);
    // Asking whether the value exists is stricter than comparing it with zero: the flash must not
    // have written anything.
    EXPECT_FALSE(hidden->VisualizerController->meshRenderer->Block().HasFloat("_FillPhase"));
}

TEST_F(VisualizerControllerTest, TheOutlinePulsesAlongItsCurveUntilItIsCleared) {
    auto figure = Character(1);
    Step();
    VisualizerController& body = *figure->VisualizerController;
    body.TintYellow(true);
    EXPECT_FLOAT_EQ(Inline(body), 0.4f);
    Run(0.5f);
    // The stand-in curve rises from 0 to 1 over a second.
    EXPECT_NEAR(Inline(body), 0.2f, 0.02f);
    body.TintYellow(false);
    EXPECT_EQ(Inline(body), 0.0f);
    // Clearing works at once; this run makes sure that the pulse does not write the value again
    // afterwards.
    Run(0.5f);
    EXPECT_EQ(Inline(body), 0.0f);
    // The pulse time is never reset: the next selection goes on from 0.5 s.
    body.TintYellow(true);
    Step();
    // That is about 0.23 at 30 frames a second. A pulse starting again from zero would be under
    // 0.03, well outside the tolerance.
    EXPECT_NEAR(Inline(body), 0.4f * (0.5f + 2 * Frame), 0.02f);
}

TEST_F(VisualizerControllerTest, AnimationEventsGoToTheFirstHandlerOfTheirName) {
    auto* events = App::Manager<Managers::AnimationEvents>();
    std::vector<std::string> heard;
    events->RegisterHandler("hit", [&](std::int16_t id) { heard.push_back("first " + std::to_string(id)); });
    events->RegisterHandler("hit", [&](std::int16_t id) { heard.push_back("second " + std::to_string(id)); });
    // A name without a handler is ignored.
    events->DispatchEvent("miss", 3);
    events->DispatchEvent("hit", 3);
    EXPECT_EQ(heard, std::vector<std::string>{"first 3"});
    // A body animation's named event arrives with the unit's ID.
    auto figure = Character(7);
    Step();
    figure->SetAnimation(Entites::EntityVisualizer::Animations::Attack, false);
    Run(0.4f);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 3", "first 7"}));
    events->UnregisterHandler("hit");
    events->DispatchEvent("hit", 3);
    events->RegisterHandler("hit", [&](std::int16_t id) { heard.push_back("again " + std::to_string(id)); });
    events->Uninit();
    events->DispatchEvent("hit", 3);
    // The count stays at 2, so neither the event after UnregisterHandler nor the one after Uninit
    // was heard. No handler is left holding a reference to the local list either.
    EXPECT_EQ(heard.size(), 2u);
}
