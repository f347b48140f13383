// The battle figures in host mode through the game's own graphs: the
// client's managers register the art and the "Battle" scene, and figures
// are built from the game data the client downloaded.

#include "client/battle/animation_events.h"
#include "client/battle/pool_control.h"
#include "client/battle/visualizers.h"
#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/scene/scenes.h"
#include "platform/ui/driver.h"
#include "tests/support/host_fixture.h"

#include <gtest/gtest.h>

namespace {

// Starts the host graphs on top of the database, then builds a hero and a monster directly and
// checks their parent node, look, label and facing. The graphs start after the database set-up and
// stop before its teardown. The test waits first for the downloaded definitions, which supply the
// monster, and then for the active scene, before it reads the root nodes.
class BattleSceneHostTest : public HostFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        // A fatal assertion in the base call returns only from that call, so without this check
        // the graphs would start after a failed set-up.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(StartGraphs("battle-scene"));
    }
    void TearDown() override {
        StopGraphs();
        DatabaseFixture::TearDown();
    }
};

}  // namespace

TEST_F(BattleSceneHostTest, TheClientBuildsFiguresInTheBattleSceneFromItsGameData) {
    ASSERT_NE(App::Manager<Managers::AnimationEvents>(), nullptr);
    ASSERT_NE(App::Manager<Managers::Visualizers>(), nullptr);
    ASSERT_TRUE(RunUntil([] { return App::Definitions() && !App::Definitions()->MapMonsters.empty(); }));
    Scene::Scenes::Instance().Load("Battle");
    ASSERT_TRUE(RunUntil([] { return Scene::Scenes::Instance().ActiveSceneName() == "Battle"; }));
    AppController& root = process->Root();
    ASSERT_TRUE(root.UnitsRoot && root.ProjectilesRoot && root.AreaEffectsRoot);
    ASSERT_NE(PoolControl::Instance, nullptr);

    Entites::UnitVisualizer hero(1, {-3, 0, 0}, {-3, 0, 0}, 11, 1, false, true, 1);
    ASSERT_TRUE(hero.Root);
    EXPECT_EQ(hero.Root->Parent(), root.UnitsRoot.Get());
    Entites::UnitViewSettings look;
    look.Gender = 1;
    look.HairType = 3;
    look.HairColor = 2;
    hero.SetView(look);
    // Type 3 and colour 2 are each padded to two digits, giving hair03_02.
    EXPECT_NE(UI::Driver::Dump(hero.Root.Get()).find("hair=hair/hair03_02"), std::string::npos);
    hero.ChangeName("Ser");
    hero.ChangeHealth(400, 100, 0);
    // 400 less 100 leaves 300, shown against the full 400 after the new name.
    EXPECT_EQ(hero.BillboardController->Name->text, "Ser 300/400");

    const Definitions::Monster* bat = nullptr;
    // Iterates by reference because bat keeps pointing into MapMonsters after the loop; a copy
    // would leave it dangling.
    for (const auto& m : App::Definitions()->MapMonsters)
        if (m.Skin == "Fire Bat") bat = &m;
    ASSERT_NE(bat, nullptr);
    Entites::MonsterVisualizer monster(2, *bat, {3, 0, 0}, {3, 0, 0}, false, false);
    ASSERT_TRUE(monster.Root);
    EXPECT_EQ(monster.playerPrefabPath, "Battle/Monsters/FireBat");
    // Facing the hero from the right.
    EXPECT_NE(UI::Driver::Dump(monster.Root.Get()).find(" flip"), std::string::npos);
}
