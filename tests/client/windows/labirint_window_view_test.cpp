// The arena window's labyrinth face against the stand-in web back end: the
// progress posted through "/labprogess/set/" fills the stage cards.

#include "client/windows/labirint_window_view.h"

#include "client/shell/dict_correction.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/reset_window_controller.h"
#include "client/windows/arena_window_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/models/direct_answers.h"
#include "platform/http/http.h"
#include "platform/routine/routines.h"
#include "platform/ui/driver.h"
#include "tests/support/database_fixture.h"
#include "tests/support/sample_document.h"
#include "tests/support/shell_fixture.h"
#include "tests/support/test_folder.h"
#include "tests/support/webapi_stand_in.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using Sent = std::vector<std::string>;

class LabyrinthTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        std::string why;
        ASSERT_TRUE(db.Create(why)) << why;
        folder = OwnTestFolder("labyrinth");
        db.WriteSettingsFile((folder / "db.env").string());
        webapi = std::make_unique<WebApiStandIn>("", (folder / "db.env").string());
        ASSERT_TRUE(webapi->Running());
        root = std::make_unique<AppController>();
        root->Config.ApiAddress = webapi->Address();
        auto document = SampleDocument::Make();
        document->MapCheckoutAtlases.clear();
        const struct {
            int requirement;
        } stages[] = {{0}, {0}, {3}, {4}, {20}, {30}};
        // Stage i gets ID i + 1 and Level 41 + i, so the fourth card, Stage(3), has ID 4, needs 4
        // keys and carries Level 44, which the battle command later sends as its state.
        for (int i = 0; i < 6; ++i) {
            Definitions::MapCheckoutAtlas stage;
            stage.ID = i + 1;
            stage.LevelNumber = i + 1;
            stage.Level = 41 + i;
            stage.Requirement = stages[i].requirement;
            stage.Reward = 403;
            document->MapCheckoutAtlases.push_back(stage);
        }
        SampleDocument::Register(document);
        ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
        lobby = App::Manager<Managers::Lobby>();
        lobby->Character = 4242;
        lobby->SetCurrencies(0, 1000, 0);
        arena = gui->ArenaWindow.get();
        view = arena->View.Get();
        face = view->labirint.Get();
        ASSERT_TRUE(face);
    }
    void TearDown() override {
        Routines::Shared().StopAll();
        Http::Client::Shared().CancelAll();
        ShellFixture::TearDown();
        root.reset();
        webapi.reset();
        std::filesystem::remove_all(folder);
    }
    // Sends over a blocking httplib client of its own, so the post does not count in the game
    // client's InFlight, which Open waits on. The ASSERT leaves only this helper: after a failed
    // post the test goes on and fails at its later checks.
    void Post(int character, int stage, int value) const {
        httplib::Client client("127.0.0.1", webapi->Port());
        auto r = client.Post("//labprogess/set/", httplib::Params{{"character_id", std::to_string(character)},
                                                                  {"level_id", std::to_string(stage)},
                                                                  {"value", std::to_string(value)}});
        ASSERT_TRUE(r && r->status == 200);
    }
    // Opens the labyrinth face and waits until the answers have filled it.
    void Open() {
        // Set before Show, since the window has to know which face to show; being static, the
        // value outlives the test.
        Windows::ArenaWindowController::mode = 1;
        arena->Show();
        const int before = webapi->Requests("labprogess/get/");
        // Waits for the request to start. Both signs are needed: InFlight catches one still
        // running, and the request counter catches one that began and ended within a single frame.
        // After 600 frames the loop gives up silently, leaving the test's own checks to fail.
        for (int i = 0; i < 600 && Http::Client::Shared().InFlight() == 0 && webapi->Requests("labprogess/get/") == before; ++i)
            ClientFrames(1);
        for (int i = 0; i < 600 && Http::Client::Shared().InFlight() > 0; ++i) {
            ClientFrames(1);
            // The answer crosses a real socket, so each frame also yields a millisecond of real
            // time; frames alone could use up all 600 turns before it arrives.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ClientFrames(1);
    }
    // Cards are taken by position, counted from 0, while posted level ids count from 1: Stage(4)
    // is the stage posted as level 5.
    Scene::Node* Stage(int i) const { return face->content->Child(static_cast<std::size_t>(i)); }
    Windows::OneLab* Lab(int i) const { return Stage(i)->GetComponent<Windows::OneLab>(); }
    // A key counts as filled when its first child is active, so a stage with value 2 reads as
    // true, true, false.
    std::vector<bool> Keys(int i) const {
        std::vector<bool> filled;
        for (auto& key : Lab(i)->keys) filled.push_back(key->Child(0)->ActiveSelf());
        return filled;
    }

    TestDb::Database db;
    std::filesystem::path folder;
    std::unique_ptr<WebApiStandIn> webapi;
    std::unique_ptr<AppController> root;
    // These four are borrowed pointers set in SetUp; the fixture does not delete them.
    Managers::Lobby* lobby = nullptr;
    Windows::ArenaWindowController* arena = nullptr;
    Windows::ArenaWindowView* view = nullptr;
    Windows::LabirintWindowView* face = nullptr;
};

TEST_F(LabyrinthTest, TheKeysUnlockTheStagesAndACardIsBoughtBeforeTheVote) {
    Post(4242, 1, 5);
    Post(4242, 2, 2);
    Post(4242, 3, 0);
    Open();
    EXPECT_TRUE(face->GetNode()->ActiveSelf());
    EXPECT_EQ(face->cardAmount->text, "0");
    EXPECT_EQ(Windows::ArenaWindowController::sum, 5) << "5, 2 and 0 count 3 + 2 + 0";
    EXPECT_EQ(Keys(0), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(Keys(1), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(Lab(3)->locked, 0) << "needs 4 of 5";
    EXPECT_FALSE(Lab(3)->needMore->GetNode()->ActiveSelf());
    EXPECT_EQ(Lab(4)->locked, 1);
    const std::string need = Lab(4)->needMore->text;
    // The number is what is still missing: 20 needed less the 5 held gives 15.
    EXPECT_EQ(need, "<color=#aeacb0>" + DictCorrection::GetStr("hard_labyrinth_text_197") + "</color> 15");
    EXPECT_EQ(Keys(4), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(Lab(4)->rewardPic->sprite, Lab(4)->noReward);
    EXPECT_EQ(Lab(0)->num->text, "1");
    EXPECT_TRUE(Lab(0)->pereg->ActiveSelf());
    EXPECT_TRUE(Lab(4)->pereg->ActiveSelf());
    EXPECT_FALSE(Lab(5)->pereg->ActiveSelf()) << "the last card draws no connector";

    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(Stage(4)));
    EXPECT_TRUE(sent.Sent().empty()) << "a locked stage does nothing";
    ASSERT_TRUE(Tap(Stage(3)));
    EXPECT_TRUE(sent.Sent().empty());
    ASSERT_TRUE(gui->ResetWindow->IsShown()) << "no card: the purchase";
    // The handler is called directly, so this covers what agreeing does and not the button itself.
    // No frame runs before the checks below, so the command and the new card count must both come
    // from this call.
    gui->ResetWindow->YesClickedHandler();
    EXPECT_EQ(sent.Fields("BuyStuffCommand"), R"({"prototype":403,"price":)" + std::to_string(arena->labCardPrc) + "}");
    EXPECT_EQ(face->cardAmount->text, "1");
    EXPECT_FALSE(sent.Contains("RegisterBattleCommand")) << "buying does not start the fight";
    gui->ResetWindow->Close();
    ASSERT_TRUE(Tap(Stage(3)));
    // With a card in hand the same tap now goes straight to the fight. State 44 is the Level of
    // the fourth stage, 41 + 3, and not its ID.
    EXPECT_EQ(sent.Fields("RegisterBattleCommand"), R"({"state":44})");
}

// Drawing and playing follow different rules. Progress on the stage itself is enough to draw it
// open, but a tap is measured against the key sum, here 1 of the 20 needed.
TEST_F(LabyrinthTest, AStageWithProgressOfItsOwnButTooFewKeysIsDrawnOpenYetIgnoresATap) {
    Post(4242, 5, 1);  // the last stage needs 20
    Open();
    ASSERT_EQ(Windows::ArenaWindowController::sum, 1);
    EXPECT_EQ(Lab(4)->locked, 0);
    EXPECT_FALSE(Lab(4)->needMore->GetNode()->ActiveSelf());
    EXPECT_EQ(Keys(4), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(Lab(3)->locked, 1) << "needs 4 and has no row";
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(Stage(4)));
    EXPECT_TRUE(sent.Sent().empty());
    EXPECT_FALSE(gui->ResetWindow->IsShown()) << "without a card a playable stage would offer one";
}

// The player holds 3 + 2 = 5 keys and the companion 1. For the stage that needs 3, the player's
// own sum would do, so the refusal comes from the companion alone.
TEST_F(LabyrinthTest, APartyMemberShortOfKeysMakesTheStageNotReady) {
    Post(4242, 1, 3);
    Post(4242, 2, 2);
    Post(4343, 1, 1);
    std::vector<std::shared_ptr<Models::PartyChar>> party;
    for (int id : {4242, 4343}) {
        auto member = std::make_shared<Models::PartyChar>();
        member->charo = std::make_shared<Models::Character>();
        member->charo->ID = id;
        member->charo->Name = "P" + std::to_string(id);
        member->charo->Power = 700;
        party.push_back(member);
    }
    // The party is handed over before Open, so its members are known when the progress is fetched
    // and the cards are filled.
    arena->ReceiveParty(party, {});
    Open();
    EXPECT_EQ(Windows::ArenaWindowController::partySum[1], 1);
    auto* lines = Stage(2)->Find("notready");
    EXPECT_TRUE(Lab(2)->notReady->ActiveSelf()) << "the stage needs 3; the companion has 1";
    EXPECT_EQ(lines->Child(0)->GetComponent<UI::Text>()->text, "P4343 700");
    EXPECT_TRUE(lines->Child(0)->Child(0)->ActiveSelf());
    // The player has enough keys and is not listed, which leaves the second line blank.
    EXPECT_EQ(lines->Child(1)->GetComponent<UI::Text>()->text, "");
    EXPECT_FALSE(Lab(0)->notReady->ActiveSelf()) << "a stage of 0 keys is ready";
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(Stage(2)));
    EXPECT_TRUE(sent.Sent().empty());
    EXPECT_FALSE(gui->ResetWindow->IsShown());
}

// Stage 1 has one key for 4242 and three for 4343, so the cards alone tell which character's
// answer was painted last.
TEST_F(LabyrinthTest, AnOvertakenRequestFillsNothingWhenItsAnswerComesLast) {
    Post(4242, 1, 1);
    Post(4343, 1, 3);
    Open();
    ASSERT_EQ(Keys(0), (std::vector<bool>{true, false, false}));
    // A request's answer is held back while a newer one, for another
    // character, is answered and fills the cards.
    ASSERT_FALSE(webapi->Control("hold?count=1").empty());
    arena->DoRequest();
    // The second request must not start until the first is really being held; otherwise the single
    // hold could catch the newer one and the order would be reversed.
    for (int i = 0; i < 600 && webapi->Held() == 0; ++i) {
        ClientFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(webapi->Held(), 1);
    lobby->Character = 4343;
    arena->DoRequest();
    // Ends as soon as the newer answer turns one filled key into three, while the older request is
    // still held.
    for (int i = 0; i < 600 && Keys(0) != std::vector<bool>{true, true, true}; ++i) {
        ClientFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(Keys(0), (std::vector<bool>{true, true, true}));
    ASSERT_FALSE(webapi->Control("release").empty());
    for (int i = 0; i < 600 && Http::Client::Shared().InFlight() > 0; ++i) {
        ClientFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Extra frames give the late answer a chance to paint, so that the unchanged keys below mean
    // something. The InFlight check then shows that the wait ended with the answer in and not by
    // running out of turns.
    ClientFrames(3);
    EXPECT_EQ(Http::Client::Shared().InFlight(), 0u);
    EXPECT_EQ(Keys(0), (std::vector<bool>{true, true, true})) << "the older answer is dropped";
    EXPECT_EQ(Windows::ArenaWindowController::sum, 3);
}

// Values are limited one by one before they are added: 5 counts as 3 and -4 as 0, giving 3 and not
// 1. Field names are case sensitive, so an object with "Data" is read as an answer without rows. A
// top-level array, a string under "data" and plain text give null.
TEST(LabAnswer, UnreadableAnswersAreRefusedAndValuesKeptWithinZeroToThree) {
    const struct {
        const char* body;
        bool read;
        int keys;
    } cases[] = {
        {R"({"data":[{"id":1,"character":2,"level":1,"value":5},{"id":2,"character":2,"level":2,"value":-4}],"error":""})",
         true, 3},
        {R"({"data":[],"error":""})", true, 0},
        {R"({"Data":[{"Value":3}]})", true, 0},
        {R"({"data":"x"})", false, 0},
        {R"([1,2])", false, 0},
        {"not json", false, 0},
    };
    for (const auto& c : cases) {
        auto answer = Windows::ReadLabAnswer(c.body);
        EXPECT_EQ(answer != nullptr, c.read) << c.body;
        // A refused body yields null, which must not be dereferenced for the key count.
        if (answer) {
            EXPECT_EQ(Windows::LabKeys(*answer), c.keys) << c.body;
        }
    }
}

}  // namespace
