/*
 * Checks how character messages move the client between the selection panel, the creation panel
 * and the lobby screen. A list event fills the preloader's static lists and shows one of the two
 * panels. A creation event copies the new character into the lobby manager and switches the
 * screen, and a later selection event overwrites that state. The preloader's lists and panels are
 * static, so the list cases in the first test build on each other and their order matters.
 */
#include "client/shell/creation_preloader.h"

#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/windows/arena_window_controller.h"
#include "core/app.h"
#include "core/managers_container.h"
#include "core/messages/characters.h"
#include "core/messages/sign_in.h"
#include "diagnostics/analytics_controller.h"
#include "platform/log/log.h"
#include "platform/scene/scenes.h"
#include "tests/support/client_shell.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/selection_cards.h"
#include "tests/support/analytics_calls.h"

#include <gtest/gtest.h>

namespace {

// Fills in only the name and the class id; in the list test 10 comes out as "Knight" and 11 as
// "warlock".
std::shared_ptr<CompactEquip> Entry(const std::string& name, int cls) {
    auto e = std::make_shared<CompactEquip>();
    e->name = name;
    e->Class = cls;
    return e;
}

class CreationPreloaderTest : public ClientShellTest {};

}  // namespace

TEST_F(CreationPreloaderTest, TheCharacterListShowsAtMostThreeOrTheCreationPanel) {
    Scene::Scenes::Instance().Load("Creation");
    Frames(2, 1.0f / 30);
    ASSERT_NE(CreationPreloader::instance, nullptr);
    AskForCharactersEvent four;
    for (auto [name, cls] : {std::pair{"Ann", 10}, std::pair{"Bob", 11}, std::pair{"Cid", 10}, std::pair{"Dan", 11}})
        four.equips.push_back(Entry(name, cls));
    four.Execute();
    auto& selection = CreationPreloader::selectionControl;
    // This is an assertion that stops the test, because the elements 1 and 2 are read next.
    ASSERT_EQ(CreationPreloader::chars.size(), 3u);
    EXPECT_EQ(CreationPreloader::chars[1]->CharacterClass, "warlock");
    EXPECT_EQ(CreationPreloader::chars[2]->CharacterClass, "Knight");
    // The cut to three applies to chars only: equips still holds all four entries, Dan included.
    EXPECT_EQ(CreationPreloader::equips.size(), 4u);
    EXPECT_TRUE(selection.IsShown());
    EXPECT_EQ(SelectionCards::Names(), (std::vector<std::string>{"Ann", "Bob", "Cid"}));
    EXPECT_FALSE(CreationPreloader::creationControl.IsShown());

    // The last character deleted: creation, with no way back.
    AskForCharactersEvent().Execute();
    EXPECT_TRUE(CreationPreloader::chars.empty());
    EXPECT_FALSE(selection.IsShown());
    EXPECT_TRUE(CreationPreloader::creationControl.IsShown());
    EXPECT_FALSE(CreationPreloader::creationControl.BackButtonShown);

    // One character is enough to bring the selection back. The empty list had set BackButtonShown
    // to false, and this event must undo that even though the creation panel is hidden.
    AskForCharactersEvent one;
    one.equips.push_back(Entry("Eve", 10));
    one.Execute();
    EXPECT_EQ(SelectionCards::Names(), (std::vector<std::string>{"Eve"}));
    EXPECT_FALSE(CreationPreloader::creationControl.IsShown());
    EXPECT_TRUE(CreationPreloader::creationControl.BackButtonShown);
}

TEST_F(CreationPreloaderTest, ACreatedCharacterBecomesTheLobbysAndTheScreenSwitchesToTheLobby) {
    lobby->AccName = "acc";
    // The capture has to exist before the event runs; it lives to the end of the test and so also
    // sees the line of the later selection.
    Log::Capture log;
    AddCharEvent added;
    added.CharacterId = 42;
    added.CharacterName = "Hero";
    added.CharacterClassId = 11;
    added.CharacterGender = 1;
    added.CharacterLevel = 1;
    added.CharacterPower = 100;
    added.AccountIsStuff = true;
    added.CharacterStrengthCoefficient = 25;
    added.creation = Sys::DateTime::FromUnixSeconds(1700000000);
    added.Execute();

    EXPECT_TRUE(log.Contains(">>>>> add char event"));
    EXPECT_TRUE(log.Contains("set screen lobby!!!!!!"));
    EXPECT_EQ(CanvasController::Screen, "Lobby");
    EXPECT_EQ(lobby->Character, 42);
    EXPECT_EQ(lobby->Name, "Hero");
    EXPECT_EQ(lobby->AccName, "acc");  // the event carries no account name
    EXPECT_EQ(lobby->Class, 11);
    EXPECT_EQ(lobby->Gender, 1);
    EXPECT_EQ(lobby->StrengthCoefficient, 25);
    EXPECT_EQ(lobby->AP, 300);
    EXPECT_TRUE(lobby->Staff);
    // AccountIsStuff feeds Staff alone and must not spill over into Vip.
    EXPECT_FALSE(lobby->Vip);
    EXPECT_EQ(lobby->creation, added.creation);
    // The strength coefficient is the arena window's power text.
    auto* power = App::GUI()->ArenaWindow->View->CharacterPowerText.Get();
    ASSERT_NE(power, nullptr);
    // The event carries a power of 100 and a coefficient of 25; the different numbers show which
    // of them reaches the label.
    EXPECT_EQ(power->text, "25");
    EXPECT_EQ(AnalyticsCalls::Count("Create Character"), 1);
    EXPECT_TRUE(Device::SecondAnalytics::Calls().empty()) << "the server record only, no second service";

    // A later selection replaces it, account name included.
    LoggedCharEvent logged;
    // The values differ from those the creation left (42 becomes 7, "acc" becomes "other", 300
    // becomes 4), so a field that was not replaced would show up.
    logged.Character = 7;
    logged.AccountName = "other";
    logged.Name = "Sage";
    logged.AP = 4;
    logged.Vip = true;
    logged.Execute();
    EXPECT_TRUE(log.Contains("Account получен other"));
    EXPECT_EQ(lobby->Character, 7);
    EXPECT_EQ(lobby->AccName, "other");
    EXPECT_EQ(lobby->Name, "Sage");
    EXPECT_EQ(lobby->AP, 4);
    EXPECT_TRUE(lobby->Vip);
}

TEST_F(CreationPreloaderTest, WithoutALobbyACreationStillLeavesForTheLobbyScreen) {
    ManagersContainer::UnregisterAll();
    AddCharEvent added;
    added.CharacterName = "Hero";
    added.Execute();
    EXPECT_EQ(CanvasController::Screen, "Lobby");
    // Nothing is checked afterwards: the test passes when a selection with no lobby manager to
    // fill simply returns.
    LoggedCharEvent().Execute();
}
