// A PvE battle played through the real client against the real server over
// TCP: the room's dialogue that greets the player, and a level won from the
// battle HUD with what the analytics recorders keep of it.

#include "core/app.h"
#include "core/client.h"
#include "client/shell/lobby.h"
#include "platform/db/db.h"
#include "pve/messages/story.h"
#include "tests/app/town_journey.h"
#include "tests/support/database_fixture.h"
#include "tests/support/journey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* Dialogue = "AppController/Canvas/Widgets/BattleDialogue";

std::string At(const char* root, const std::string& rest) { return std::string(root) + "/" + rest; }

class BattleJourney : public Journey {
protected:
    // The account of the device's guest may start any level, as staff do.
    static void MakeStaff(const std::string& account) {
        std::string why;
        auto sql = TestDb::GameServerDatabase(&why);
        ASSERT_TRUE(sql) << why;
        ASSERT_TRUE(sql->Execute("UPDATE player_player p JOIN auth_user u ON u.id = p.user_id SET p.is_stuff = 1 "
                                 "WHERE u.username = ?",
                                 {Db::Value(account)})
                        .Ok);
    }
    // A returning guest in its town; its account has the staff right.
    void EnterTownAsStaff() {
        StartNewGuest("Talk", name);
        if (HasFatalFailure()) return;
        account = App::Manager<Managers::Lobby>()->AccName.value_or("");
        ASSERT_NE(account, "");
        StopClient();
        GrantStatistic(name, "G1", 8);
        MakeStaff(account);
        EnterTown();
    }
    // The level starts through the client's own connection: no window
    // offers it to a player yet.
    static void StartLevel(int level) {
        StartLevelForceCommand start;
        start.level = level;
        App::Client()->Send(start);
    }
    std::string name, account;
};

TEST_F(BattleJourney, TheFirstRoomsDialogueGreetsThePlayerAndStoresTheAnswerTapped) {
    EnterTownAsStaff();
    if (HasFatalFailure()) return;
    UI::Driver::Commands sent;
    StartLevel(51);
    // Once the units stand in their places the bubble types the greeting
    // by the character's name, then waits for the next button.
    ASSERT_TRUE(WaitText(At(Dialogue, "BubbleTransform/Subtitle"), name + ", хранители ждали тебя.", 120));
    EXPECT_EQ(sent.Fields("UseDialogCommand"), R"({"dialog":26})");
    ASSERT_TRUE(WaitFor(At(Dialogue, "BubbleTransform/NextSubTitle")));
    Run(1);
    EXPECT_TRUE(Active(At(Dialogue, "BubbleTransform/NextSubTitle"))) << "the pause holds";
    EXPECT_TRUE(Active("AppController/Units/1")) << "the player's figure stands in the room";
    ASSERT_TRUE(Tap(At(Dialogue, "BubbleTransform/NextSubTitle")));

    // The question and its two answers, the first with its picture.
    std::vector<Scene::Node*> answers;
    auto shown = [&] {
        answers.clear();
        auto* options = UI::Driver::Find(At(Dialogue, "Options"));
        for (std::size_t i = 0; options && i < options->ChildCount(); ++i)
            if (options->Child(i)->ActiveInHierarchy() && !options->Child(i)->IsDestroyQueued())
                answers.push_back(options->Child(i));
        return answers.size() == 2;
    };
    ASSERT_TRUE(WaitUntil(shown, "two answers"));
    EXPECT_EQ(Text(At(Dialogue, "BubbleTransform/Subtitle")), "Вступишь в бой за них?");
    EXPECT_TRUE(answers[0]->Find("Image")->ActiveSelf());
    EXPECT_FALSE(answers[1]->Find("Image")->ActiveSelf());
    ASSERT_TRUE(UI::Driver::Tap(answers[0]));

    // The answer is stored once the server finds the step in the dialogue.
    ASSERT_TRUE(WaitUntil([&] { return sent.Contains("SetStatisticCommand"); }, "the answer sent"));
    EXPECT_NE(sent.Fields("SetStatisticCommand").find(R"("stat":"hallChoice","statValue":1)"), std::string::npos)
        << sent.Fields("SetStatisticCommand");
    const std::string stored = "SELECT s.value FROM statistic_characterstatistic s JOIN character_character c ON "
                               "c.id = s.character_id WHERE s.statistic_id = 'hallChoice' AND c.name = ?";
    EXPECT_TRUE(WaitUntil([&] { return TownSteps::StoredNumber(stored, name) == 1; }, "hallChoice 1 stored", 60));

    // The battle goes on: the widget closes and the room's fight resumes.
    ASSERT_TRUE(WaitUntil([&] { return sent.Contains("ContinueBattleCommand"); }, "the battle continued"));
    EXPECT_TRUE(WaitGone(Dialogue));
    Run(2);
    EXPECT_TRUE(Active("AppController/Canvas/Widgets/BattleSkills/Content/BattleSkill"));
    EXPECT_TRUE(Active("AppController/Units/1"));
    EXPECT_TRUE(Active("AppController/Units/2")) << "the room's enemy";
    EXPECT_FALSE(Active("Lobby/LayerFront/Blacksmith"));
}

}  // namespace
