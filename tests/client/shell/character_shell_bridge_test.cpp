/*
 * Runs character events against the shell and checks what they leave in the lobby, the GUI and the
 * creation screen. One fixture executes hand-made events directly; the other sends commands
 * through a server session and executes the events its peer received. Both share a template that
 * registers the GUI and lobby managers and clears the shell's static state afterwards, because
 * that state outlives a test. In the session tests a server change reaches the lobby only after
 * Deliver has run.
 */
#include "client/shell/canvas_controller.h"
#include "client/shell/creation_preloader.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "core/character_services.h"
#include "core/managers_container.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions_manager.h"
#include "core/messages/characters.h"
#include "core/messages/progression.h"
#include "core/messages/sign_in.h"
#include "platform/log/log.h"
#include "tests/support/character_session.h"

#include <gtest/gtest.h>

using Code = Definitions::AttributeCode;

namespace {

// Game data with one attribute definition and its name.
std::unique_ptr<Managers::Definitions> ArmourDefinitions() {
    auto document = std::make_shared<Models::DefinitionsHolder>();
    Definitions::Attribute armour;
    // The ID ties the definition to its name: the text is stored under attribute_prototype_name_
    // followed by this number.
    armour.ID = 22;
    armour.Key = Code::PhysicalResistance;
    // The cap is lower than the values sent in the attribute test, so a capped reading differs
    // from a raw one.
    armour.MaxValue = 50;
    armour.Fixed = true;
    document->Attributes.push_back(armour);
    Definitions::Lang name;
    name.Key = "attribute_prototype_name_22";
    name.Text = "Armour";
    document->Lang.push_back(name);
    auto definitions = std::make_unique<Managers::Definitions>();
    definitions->SetLoaded(document);
    return definitions;
}

// A list entry carries the class as its number, 10 or 11, and not as the name a character model
// holds.
std::shared_ptr<CompactEquip> Entry(const std::string& name, int cls) {
    auto e = std::make_shared<CompactEquip>();
    e->name = name;
    e->Class = cls;
    return e;
}

// The shell's managers and its class-wide state, fresh for each test.
template <class Base>
class ShellFixture : public Base {
protected:
    // The base runs first, then the two managers are registered. The pointers are borrowed from
    // the container and serve the tests as shortcuts.
    void SetUp() override {
        Base::SetUp();
        ManagersContainer::RegisterManager(std::make_shared<Managers::GUI>());
        ManagersContainer::RegisterManager(std::make_shared<Managers::Lobby>());
        gui = ManagersContainer::Get<Managers::GUI>();
        lobby = ManagersContainer::Get<Managers::Lobby>();
    }
    // These members are static and would carry over into the next test: a Screen left at Lobby
    // would let a check for the switch pass by itself. Assigning new controllers also resets what
    // is shown and the back button.
    void TearDown() override {
        CanvasController::Screen.clear();
        CreationPreloader::chars.clear();
        CreationPreloader::equips.clear();
        CreationPreloader::selectionControl = CharSelectionController();
        CreationPreloader::creationControl = CharCreationController();
        Base::TearDown();
    }
    Managers::GUI* gui = nullptr;
    Managers::Lobby* lobby = nullptr;
};

class CharacterShellBridge : public ShellFixture<EngineFixture> {
protected:
    // Adds the one-attribute game data, so the lobby finds a definition for PhysicalResistance and
    // none for Strength.
    void SetUp() override {
        ShellFixture::SetUp();
        ManagersContainer::RegisterManager(ArmourDefinitions());
    }
    // The managers go first, while the base fixture is still set up.
    void TearDown() override {
        ManagersContainer::UnregisterAll();
        ShellFixture::TearDown();
    }
};

// A server over the in-memory transport whose events the shell takes in.
class ShellCharacterSession : public ShellFixture<CharacterSessionFixture> {
protected:
    // Runs on the client side every event the peer received, in order.
    void Deliver() {
        for (auto& e : Events<IEvent>()) e->Execute();
        // Without this the next call would execute the old events again on top of the new ones.
        peer->events.clear();
    }
    // The lobby holds the server's values of every attribute but the parked power.
    void ExpectAttributesOf(const Entites::Character& character) {
        for (const auto& a : character.Attributes) {
            // Power takes another way: the lobby remembers its last value and does not store it as
            // an attribute, which the two checks after the loop confirm.
            if (a->Code == Code::Power) continue;
            EXPECT_EQ(lobby->Attribute(a->Code), a->Value.Value()) << static_cast<int>(a->Code);
        }
        EXPECT_EQ(lobby->FindAttribute(Code::Power), nullptr);
        EXPECT_EQ(lobby->lastPowerValue, character.Find(Code::Power)->Value.Value());
    }
};

}  // namespace

TEST_F(CharacterShellBridge, TheCharacterListShowsAtMostThreeOrTheCreationPanel) {
    AskForCharactersEvent four;
    for (auto [name, cls] : {std::pair{"Ann", 10}, std::pair{"Bob", 11}, std::pair{"Cid", 10}, std::pair{"Dan", 11}})
        four.equips.push_back(Entry(name, cls));
    // The list replaces whatever the panel held, so the same controllers serve all three lists of
    // this test.
    four.Execute();
    auto& selection = CreationPreloader::selectionControl;
    ASSERT_EQ(CreationPreloader::chars.size(), 3u);
    // The class number of an entry is turned back into a name: 11 gives warlock and 10 gives
    // Knight.
    EXPECT_EQ(CreationPreloader::chars[1]->CharacterClass, "warlock");
    EXPECT_EQ(CreationPreloader::chars[2]->CharacterClass, "Knight");
    // The cut to three applies to the characters; the records keep all four, so the two lists can
    // differ in length.
    EXPECT_EQ(CreationPreloader::equips.size(), 4u);
    EXPECT_TRUE(selection.IsShown());
    EXPECT_EQ(selection.Cards, (std::vector<std::string>{"Ann", "Bob", "Cid"}));
    EXPECT_FALSE(CreationPreloader::creationControl.IsShown());

    // The last character deleted: creation, with no way back.
    AskForCharactersEvent().Execute();
    EXPECT_TRUE(CreationPreloader::chars.empty());
    EXPECT_FALSE(selection.IsShown());
    EXPECT_TRUE(CreationPreloader::creationControl.IsShown());
    EXPECT_FALSE(CreationPreloader::creationControl.BackButtonShown);

    AskForCharactersEvent one;
    one.equips.push_back(Entry("Eve", 10));
    one.Execute();
    EXPECT_EQ(selection.Cards, (std::vector<std::string>{"Eve"}));
    EXPECT_FALSE(CreationPreloader::creationControl.IsShown());
    // The back button, hidden by the empty list, must return once there is a character to go back
    // to.
    EXPECT_TRUE(CreationPreloader::creationControl.BackButtonShown);
}

TEST_F(CharacterShellBridge, ACreatedCharacterBecomesTheLobbysAndTheScreenSwitchesToTheLobby) {
    // Set beforehand so that the check below can tell a name left alone from one overwritten with
    // an empty text.
    lobby->AccName = "acc";
    std::vector<std::string> coefficients;
    lobby->OnStrengthCoefficientShown.Add([&](const std::string& text) { coefficients.push_back(text); });
    std::vector<std::pair<int, int>> shown;
    // Collected in a list and not a single variable, so a second notification would fail the
    // comparison.
    lobby->OnCharacterSet.Add([&](int level, int power) { shown.emplace_back(level, power); });
    Log::Capture log;
    AddCharEvent added;
    added.CharacterId = 42;
    added.CharacterName = "Hero";
    added.CharacterClassId = 11;
    added.CharacterGender = 1;
    added.CharacterLevel = 1;
    added.CharacterPower = 100;
    // This flag arrives in the lobby as Staff.
    added.AccountIsStuff = true;
    added.CharacterStrengthCoefficient = 25;
    added.creation = Sys::DateTime::FromUnixSeconds(1700000000);
    added.Execute();

    EXPECT_TRUE(log.Contains("set screen lobby!!!!!!"));
    EXPECT_EQ(CanvasController::Screen, "Lobby");
    EXPECT_EQ(lobby->Character, 42);
    EXPECT_EQ(lobby->Name, "Hero");
    EXPECT_EQ(lobby->AccName, "acc");  // the event carries no account name
    EXPECT_EQ(lobby->Class, 11);
    EXPECT_EQ(lobby->Gender, 1);
    EXPECT_EQ(lobby->StrengthCoefficient, 25);
    // The test puts no AP into the event, yet the lobby ends at 300; the selection further down
    // brings its own value, 4.
    EXPECT_EQ(lobby->AP, 300);
    EXPECT_TRUE(lobby->Staff);
    EXPECT_FALSE(lobby->Vip);
    EXPECT_EQ(lobby->creation, added.creation);
    // Listeners get the coefficient as text, while the lobby's field holds the number.
    EXPECT_EQ(coefficients, (std::vector<std::string>{"25"}));
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{1, 100}}));

    // A later selection replaces it, account name included.
    LoggedCharEvent logged;
    // The same lobby object takes the new values, so whatever the first event left must give way
    // here.
    logged.Character = 7;
    logged.AccountName = "other";
    logged.Name = "Sage";
    logged.AP = 4;
    logged.Vip = true;
    logged.Execute();
    EXPECT_EQ(lobby->Character, 7);
    EXPECT_EQ(lobby->AccName, "other");
    EXPECT_EQ(lobby->Name, "Sage");
    EXPECT_EQ(lobby->AP, 4);
    EXPECT_TRUE(lobby->Vip);
}

TEST_F(CharacterShellBridge, AttributesAreCreatedOnceFromTheirDefinitionAndPowerIsParked) {
    std::vector<std::pair<Code, int>> pushed;
    // Records what listeners are told, in order, which can differ from what the lobby stores.
    lobby->OnAttributeSet.Add([&](const Models::Attribute& a) { pushed.emplace_back(a.Code, a.Value.Value()); });

    SetAttributeEvent(Code::PhysicalResistance, 70).Execute();
    SetAttributeEvent(Code::Strength, 12).Execute();
    // The second value for the same code must update the entry made by the first: three events,
    // two attributes.
    SetAttributeEvent(Code::PhysicalResistance, 80).Execute();
    ASSERT_EQ(lobby->Attributes.size(), 2u);
    const auto* armour = lobby->FindAttribute(Code::PhysicalResistance);
    ASSERT_NE(armour, nullptr);
    EXPECT_EQ(armour->Name, "Armour");
    EXPECT_TRUE(armour->Fixed);
    EXPECT_EQ(lobby->Attribute(Code::PhysicalResistance), 80);
    // The second argument asks for the capped value: 80 is stored, and the definition's maximum of
    // 50 is returned.
    EXPECT_EQ(lobby->Attribute(Code::PhysicalResistance, true), 50);
    const auto* strength = lobby->FindAttribute(Code::Strength);
    ASSERT_NE(strength, nullptr);
    EXPECT_EQ(strength->Name, "");  // no definition: bare
    EXPECT_EQ(strength->MaxValue, 0);
    // Listeners see the raw 70 and 80, not the cap, and the update is announced like the creation.
    EXPECT_EQ(pushed, (std::vector<std::pair<Code, int>>{
                          {Code::PhysicalResistance, 70}, {Code::Strength, 12}, {Code::PhysicalResistance, 80}}));

    // Power updates are only remembered, the last one with its time.
    Frames(5);
    SetAttributeEvent(Code::Power, 300).Execute();
    SetAttributeEvent(Code::Power, 310).Execute();
    EXPECT_EQ(lobby->lastPowerValue, 310);
    EXPECT_FLOAT_EQ(lobby->lastPowerTime, static_cast<float>(engine().Time()));
    EXPECT_GT(lobby->lastPowerTime, 0);
    EXPECT_EQ(lobby->FindAttribute(Code::Power), nullptr);
    // Still the three from before: neither Power value was announced to the listeners.
    EXPECT_EQ(pushed.size(), 3u);

    // Once released, a Power value is stored like any other.
    lobby->noUpdate = false;
    lobby->SetAttribute(Code::Power, lobby->lastPowerValue);
    EXPECT_EQ(lobby->Attribute(Code::Power), 310);
}

TEST_F(CharacterShellBridge, PowerTotalsReachOnlyTheLobbysCharacter) {
    lobby->Character = 42;
    std::vector<int> shown;
    lobby->OnPowerShown.Add([&](int power) { shown.push_back(power); });
    CharacterPowerChanged changed;
    // An event for another character must leave no trace, neither a notification nor an attribute.
    changed.Who = 41;
    changed.Amount = {10, 20, 30};
    changed.FromItems = {1, 2, 3};
    changed.Execute();
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(lobby->Attributes.empty());

    changed.Who = 42;
    changed.Execute();
    // The total is the sum of the three amounts, 10 + 20 + 30; the part from items is not added
    // again.
    EXPECT_EQ(shown, std::vector<int>{60});
    // The amounts come in the order strength, intelligence, constitution. The codes with an
    // underscore take the item shares 1, 2 and 3, and FromItems takes their sum, 6.
    for (auto [code, value] : {std::pair{Code::_strength, 1}, std::pair{Code::_intelligence, 2},
                               std::pair{Code::_constitution, 3}, std::pair{Code::Strength, 10},
                               std::pair{Code::Intelligence, 20}, std::pair{Code::Constitution, 30},
                               std::pair{Code::FromItems, 6}})
        EXPECT_EQ(lobby->Attribute(code), value) << static_cast<int>(code);
    EXPECT_EQ(lobby->lastPowerValue, 60);

    std::vector<std::string> coefficients;
    lobby->OnStrengthCoefficientShown.Add([&](const std::string& text) { coefficients.push_back(text); });
    StrengthCoefChanged coef;
    coef.Value = 31;
    coef.Execute();
    EXPECT_EQ(coefficients, std::vector<std::string>{"31"});
}

TEST_F(CharacterShellBridge, CurrenciesAndSkillsReplaceTheLobbysCopy) {
    std::vector<std::tuple<int, int, int>> counters;
    lobby->OnCurrenciesSet.Add([&](int g, int c, int j) { counters.emplace_back(g, c, j); });
    SetCurrenciesEvent(100, 5, 9).Execute();
    SetCurrenciesEvent(150, 5, 0).Execute();
    // Values are set and not added: 100 followed by 150 leaves 150.
    EXPECT_EQ(lobby->Gold, 150);
    EXPECT_EQ(lobby->Crystal, 5);
    // Coins follow the inventory, never the event.
    EXPECT_EQ(lobby->Jetoni, 0);
    EXPECT_EQ(counters, (std::vector<std::tuple<int, int, int>>{{100, 5, 0}, {150, 5, 0}}));

    auto skill = [](int id, int level, int slot) {
        auto s = std::make_shared<Models::SkillInfo>();
        s->Skill = id;
        s->Level = level;
        s->Slot = slot;
        return s;
    };
    SetSkillsInfoEvent first;
    first.skills = {skill(65, 1, 1), skill(40, 1, 2)};
    first.Execute();
    // The second list has a single skill in a slot that was already used; a merge would leave more
    // than one entry.
    SetSkillsInfoEvent second;
    second.skills = {skill(54, 3, 1)};
    second.Execute();
    ASSERT_EQ(lobby->Skills.size(), 1u);
    EXPECT_EQ(lobby->Skills[0]->Skill, 54);
    EXPECT_EQ(lobby->Skills[0]->Level, 3);
}

TEST_F(CharacterShellBridge, ContentLockTutorAndTheVideoWindow) {
    UnlockContentEvent unlock;
    // The value is passed through as it is, so 1 locks and 0 unlocks in spite of the event's name.
    unlock.locked = 1;
    unlock.Execute();
    EXPECT_EQ(gui->contentLocked, 1);
    unlock.locked = 0;
    unlock.Execute();
    EXPECT_EQ(gui->contentLocked, 0);

    // The starting value is checked first, so the change to 2 is known to come from the event.
    EXPECT_EQ(gui->VideoWindow->tutor, 1);
    TutorABEvent tutor;
    tutor.tutor = 2;
    tutor.Execute();
    EXPECT_EQ(gui->VideoWindow->tutor, 2);

    for (auto [amount, closeButton] : {std::pair{-1, false}, std::pair{0, true}, std::pair{3, true}}) {
        // A new window for each amount: one still shown from the round before would satisfy the
        // check by itself.
        gui->VideoWindow = std::make_shared<Windows::VideoWindowController>();
        VideoEvent video;
        video.amount = amount;
        video.Execute();
        EXPECT_TRUE(gui->VideoWindow->IsShown()) << amount;
        // Of the three amounts, -1 opens the window without a close button, while 0 and 3 open it
        // with one.
        EXPECT_EQ(gui->VideoWindow->CloseButtonShown(), closeButton) << amount;
    }
}

TEST_F(CharacterShellBridge, WithoutLobbyOrGuiTheEventsChangeNothing) {
    // The fixture has registered its managers by now, so they are taken out again. The gui and
    // lobby pointers must not be used after this.
    ManagersContainer::UnregisterAll();
    SetAttributeEvent(Code::Strength, 3).Execute();
    SetCurrenciesEvent(1, 2, 3).Execute();
    UnlockContentEvent().Execute();
    VideoEvent().Execute();
    CharacterPowerChanged changed;  // Who 0 against no lobby character
    changed.Execute();
    AddCharEvent added;
    added.CharacterName = "Hero";
    added.Execute();
    // The screen still follows the creation.
    EXPECT_EQ(CanvasController::Screen, "Lobby");
}

TEST_F(ShellCharacterSession, ACreationTakesTheClientToTheLobbyWithTheNewCharacter) {
    // The command runs on the server side and its answer waits at the peer until Deliver hands it
    // to the shell. The account has no characters yet, so the creation panel opens.
    AskForCharactersCommand().Execute(connection);
    Deliver();
    EXPECT_TRUE(CreationPreloader::creationControl.IsShown());
    EXPECT_FALSE(CreationPreloader::creationControl.BackButtonShown);

    AddCharCommand add;
    add.chr = std::make_shared<Models::Character>();
    // Sent in lower case on purpose: the lobby must show the server's spelling, Anna, and not the
    // client's.
    add.chr->Name = "anna";
    add.chr->CharacterClass = "warlock";
    add.Execute(connection);
    Deliver();
    // The server's own character is the reference for the checks below, so its ID and attributes
    // need not be written out here.
    auto created = account->CurrentCharacter();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(CanvasController::Screen, "Lobby");
    EXPECT_EQ(lobby->Character, created->ID);
    EXPECT_EQ(lobby->Name, "Anna");
    EXPECT_EQ(lobby->Class, 11);
    EXPECT_EQ(lobby->StrengthCoefficient, 25);
    EXPECT_EQ(lobby->AP, 300);
    // The creation also brings the starting skills, the content lock and the video window, all
    // through the one Deliver above.
    EXPECT_EQ(lobby->Skills.size(), 3u);
    ExpectAttributesOf(*created);
    EXPECT_EQ(gui->contentLocked, 1);
    EXPECT_EQ(gui->VideoWindow->tutor, 1);
    EXPECT_TRUE(gui->VideoWindow->IsShown());
    EXPECT_TRUE(gui->VideoWindow->CloseButtonShown());

    // Later changes of the server's character reach the lobby copy.
    created->ChangeGold(40);
    created->Set(Code::Glory, 12);
    Deliver();
    EXPECT_EQ(lobby->Gold, 40);
    EXPECT_EQ(lobby->Attribute(Code::Glory), 12);
}

TEST_F(ShellCharacterSession, TheListedCharactersAndTheSelectedOne) {
    // Put in on the server before the list is asked for, so the selection panel opens and not the
    // creation one.
    AddCharacter("Anna");
    auto boris = AddCharacter("Boris", "Knight");
    AskForCharactersCommand().Execute(connection);
    Deliver();
    auto& selection = CreationPreloader::selectionControl;
    EXPECT_TRUE(selection.IsShown());
    EXPECT_EQ(selection.Cards, (std::vector<std::string>{"Anna", "Boris"}));

    // The gold changes before the selection, so the lobby must come out with 70 and not with the
    // amount the character started with.
    boris->ChangeGold(70);
    SelectCharCommand select;
    // The selection goes by name. Boris is second in the list, so taking the first entry would be
    // noticed.
    select.charName = "Boris";
    select.Execute(connection);
    Deliver();
    EXPECT_EQ(lobby->Character, boris->ID);
    EXPECT_EQ(lobby->Name, "Boris");
    // The selection carries the account's name, which the event for a new character does not.
    EXPECT_EQ(lobby->AccName, "player");
    EXPECT_EQ(lobby->Class, 10);
    EXPECT_EQ(lobby->Gold, 70);
    // Compared with the server's list, so the test does not depend on how many skills a Knight
    // has.
    EXPECT_EQ(lobby->Skills.size(), boris->Skills().size());
    ExpectAttributesOf(*boris);
}
