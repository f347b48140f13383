// A PvE battle played through the real client against the real server over
// TCP: the room's dialogue that greets the player, and a level won from the
// battle HUD with what the analytics recorders keep of it.

#include "core/app.h"
#include "client/shell/lobby.h"
#include "platform/db/db.h"
#include "platform/device/analytics.h"
#include "platform/device/preferences.h"
#include "platform/scene/input.h"
#include "platform/ui/event_system.h"
#include "pve/messages/story.h"
#include "tests/app/town_journey.h"
#include "tests/support/analytics_calls.h"
#include "tests/support/database_fixture.h"
#include "tests/support/hud_fight.h"
#include "tests/support/journey.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr const char* Dialogue = "AppController/Canvas/Widgets/BattleDialogue";
constexpr const char* Finish = "AppController/Canvas/Windows/BattleFinish";
// Two rooms of monsters at half strength: a newcomer's level.
constexpr int ShortLevel = 60;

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
    // The known device signs in again into the town; this player keeps
    // automatic play off and fights from the HUD.
    void EnterTownPlayingByHand() {
        StartClient();
        CardHintFollowed();
        Device::Preferences::Shared().SetInt("auto", 0);
        ASSERT_TRUE(Tap("AppController/Canvas/System/Login/ConfirmAsGuest"));
        ASSERT_TRUE(Tap("Creation/CharSelection/Play"));
        ASSERT_TRUE(WaitFor("Lobby/LayerFront/Blacksmith"));
        account = App::Manager<Managers::Lobby>()->AccName.value_or("");
        ASSERT_NE(account, "");
    }
    // A staff player starts the level from the developer console: the back
    // quote opens it, and the typed line is sent as it is submitted.
    // A pop-up that opens over the console meanwhile takes the tap on its
    // field, as it would a player's: the line is typed again until it goes
    // (twenty tries, for a loaded machine).
    void StartLevel(int level) {
        UI::Driver::Commands sent;
        Scene::Input::Instance().TapKey("`");
        for (int attempt = 0; attempt < 20 && !sent.Contains("StartLevelForceCommand"); ++attempt) {
            Scene::Node* console = WaitFor("AppController/Canvas/Overlay/CheatConsole");
            ASSERT_NE(console, nullptr);
            if (auto* field = console->GetComponent<UI::InputField>(); field && !field->text().empty())
                field->SetTextWithoutNotify("");
            ASSERT_TRUE(UI::Driver::TypeText(console, fmt::format("lvlid={}", level), true));
            if (!sent.Contains("StartLevelForceCommand")) Run(1);
        }
        ASSERT_TRUE(sent.Contains("StartLevelForceCommand")) << State();
    }
    std::string name, account;
};

TEST_F(BattleJourney, TheFirstRoomsDialogueGreetsThePlayerAndStoresTheAnswerTapped) {
    EnterTownAsStaff();
    if (HasFatalFailure()) return;
    UI::Driver::Commands sent;
    StartLevel(51);
    if (HasFatalFailure()) return;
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

    // Each skill cell of the bar has a place of its own, under the finger.
    auto* bar = UI::Driver::Find("AppController/Canvas/Widgets/BattleSkills/Content");
    ASSERT_NE(bar, nullptr);
    std::vector<Scene::Vec2> places;
    for (std::size_t i = 0; i < bar->ChildCount(); ++i) {
        auto* cell = bar->Child(i)->Find("Image");
        if (!bar->Child(i)->ActiveInHierarchy() || !cell) continue;
        const auto at = UI::Driver::ScreenPointOf(cell);
        auto* hit = UI::EventSystem::Raycast(at);
        EXPECT_TRUE(hit && hit->IsChildOf(bar->Child(i))) << "cell " << i << " lies under "
                                                           << (hit ? hit->Name() : "nothing");
        for (const auto& other : places) EXPECT_FALSE(other.x == at.x && other.y == at.y) << "cell " << i;
        places.push_back(at);
    }
    EXPECT_FALSE(places.empty());
}

// The server's analytics rows of an account, oldest first.
struct Row {
    std::string event, level;
    std::int64_t power = 0, completeTime = 0;
};
std::vector<Row> Rows(const std::string& account) {
    std::vector<Row> rows;
    auto db = TestDb::GameServerDatabase();
    if (!db) return rows;
    db->Execute("SELECT event_name, level_name, power, complete_time FROM analytics_table WHERE acc_id = ? ORDER BY id",
                {Db::Value(account)}, [&](const Db::Row& row) {
                    rows.push_back({Db::ToText(row.At(0)), Db::ToText(row.At(1)), std::stoll(Db::ToText(row.At(2))),
                                    std::stoll(Db::ToText(row.At(3)))});
                });
    return rows;
}
std::string Print(const std::vector<Row>& rows) {
    std::string out;
    for (const auto& r : rows) out += fmt::format("{} {} {} {}; ", r.event, r.level, r.power, r.completeTime);
    return out;
}

// The level often starts while the selection's last answers are still on
// their way; their battle reconnect then gives the connection a new proxy
// in the first room, and the second room must still take its strikes.
TEST_F(BattleJourney, AShortLevelWonFromTheHudStoresItsSuccess) {
    CreateGuestCharacter("Hud", name);
    if (HasFatalFailure()) return;
    // Won before, so the player may start it again.
    auto sql = TestDb::GameServerDatabase();
    ASSERT_TRUE(sql);
    ASSERT_TRUE(sql->Execute("INSERT INTO user_levels (char_name, level_name) VALUES (?, ?)",
                             {Db::Value{name}, Db::Value{std::int64_t{ShortLevel}}})
                    .Ok);
    EnterTownPlayingByHand();
    if (HasFatalFailure()) return;
    const std::size_t before = Rows(account).size();
    Device::ProductAnalytics::Reset();
    StartLevel(ShortLevel);
    if (HasFatalFailure()) return;

    HudFight fight;
    const bool won = fight.Until([] { return Active(Finish); }, 600);
    ASSERT_TRUE(won) << fight.Trace() << State();
    EXPECT_GT(fight.cellTaps, 0) << fight.Trace();
    EXPECT_GT(fight.drags, 0) << fight.Trace();
    EXPECT_GE(fight.roomsWalked, 1) << fight.Trace();
    const auto* finish = AnalyticsCalls::Last("Battle_finish_pve");
    ASSERT_NE(finish, nullptr) << testing::PrintToString(AnalyticsCalls::EventNames());
    EXPECT_EQ(AnalyticsCalls::Text(*finish, "result"), "win");

    // The server's row of the success, with the seconds since the start.
    std::vector<Row> rows;
    auto stored = [&] {
        rows = Rows(account);
        rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(std::min(before, rows.size())));
        return !rows.empty() && rows.back().event == "level_success";
    };
    ASSERT_TRUE(WaitUntil(stored, "the level_success row", 30)) << Print(Rows(account));
    // A level started from the console reports no attempt of its own, so
    // its seconds count from the client's last one: only that they are
    // there is checked (the first level's attempt has its own journey).
    EXPECT_GE(rows.back().completeTime, 1) << Print(rows);
}

}  // namespace
