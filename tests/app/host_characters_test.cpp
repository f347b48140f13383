// Characters end to end: the game's own graphs in host mode (the server and
// a client in one process over the in-memory transport), the stand-in web
// back end and the database.

#include "battle/bots.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/creation_preloader.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/video_window_controller.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "client/widgets/character_widget_controller.h"
#include "client/windows/arena_window_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/messages/characters.h"
#include "core/messages/progression.h"
#include "core/messages/sign_in.h"
#include "core/players.h"
#include "core/roles.h"
#include "economy/properties.h"
#include "economy/statistics.h"
#include "platform/log/log.h"
#include "pve/pve.h"
#include "platform/scene/scenes.h"
#include "tests/support/client_shell.h"
#include "tests/support/host_fixture.h"
#include "tests/support/received_events.h"
#include "tests/support/selection_cards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using Code = Definitions::AttributeCode;

// What the client's lobby took in, in the order the events arrived: each
// notice snapshots what the events before it had already set.
struct Seen {
    int characterSets = 0, currencySets = 0, attributeSets = 0, skillSets = 0;
    // At the first character set, currency, attribute and skill set of a round.
    std::optional<std::int16_t> lockAtCharacter, lockAtCurrencies;
    std::optional<int> tutorAtCharacter, tutorAtSkills;
    bool currenciesBeforeAttributes = false, attributesBeforeSkills = false, skillsBeforeAttributes = false;
    bool firstWasCharacter = false;
    void Round() { *this = Seen(); }
};

class HostCharactersTest : public HostFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(StartGraphs("host-game"));
        // The client graph registers the client shell's managers.
        lobby = App::Manager<Managers::Lobby>();
        gui = App::GUI();
        ASSERT_NE(lobby, nullptr);
        ASSERT_NE(gui, nullptr);
        ASSERT_TRUE(SignInGuest("Guest_chars"));
        Watch();
    }
    void TearDown() override {
        received.reset();
        StopGraphs();
        ClientShell::Reset();
        DatabaseFixture::TearDown();
    }

    void Create(const std::string& name, const std::string& cls = "warlock") {
        AddCharCommand add;
        add.chr = std::make_shared<Models::Character>();
        add.chr->Name = name;
        add.chr->CharacterClass = cls;
        add.chr->Facecolor = 1;
        add.chr->Hairtype = 2;
        add.chr->Haircolor = 3;
        App::Client()->Send(add);
    }
    // Asks for the list and waits until the character screen shows it.
    void List() {
        // The character screen's scene holds the cards the list fills.
        if (!CreationPreloader::instance) {
            Scene::Scenes::Instance().Load("Creation");
            ASSERT_TRUE(RunUntil([] { return CreationPreloader::instance != nullptr; }));
        }
        CreationPreloader::selectionControl.Show(false);
        CreationPreloader::creationControl.Show(false);
        App::Client()->Send(AskForCharactersCommand());
        ASSERT_TRUE(RunUntil([] {
            return CreationPreloader::selectionControl.IsShown() || CreationPreloader::creationControl.IsShown();
        }));
    }
    // The server's live character of the signed-in account.
    std::shared_ptr<Entites::Character> ServerCharacter(const std::string& name) {
        auto* players = App::Manager<Managers::Players>();
        for (auto& player : players->players)
            if (player->Account)
                for (auto& c : player->Account->Characters)
                    if (c->Name == name) return c;
        return nullptr;
    }
    // The lobby holds the server's values of every attribute, power included.
    void ExpectAttributesOf(const Entites::Character& character) {
        using Code = Definitions::AttributeCode;
        for (const auto& a : character.Attributes) {
            // Power waits parked until the lobby's pop-up queue applies it.
            const bool parked = a->Code == Code::Power && lobby->lastPowerTime > 0;
            EXPECT_EQ(parked ? lobby->lastPowerValue : lobby->Attribute(a->Code), a->Value.Value()) << static_cast<int>(a->Code);
        }
    }
    // Each event the client takes in, with the state that the events before
    // it had already set.
    void Watch() {
        received = std::make_unique<ReceivedEvents>([this](const IEvent& event) {
            const auto name = event.GetClass().ShortName();
            if (name == "AddCharEvent" || name == "LoggedCharEvent") {
                if (++seen.characterSets > 1) return;
                seen.firstWasCharacter = seen.currencySets + seen.attributeSets + seen.skillSets == 0;
                seen.lockAtCharacter = gui->contentLocked;
                seen.tutorAtCharacter = gui->VideoWindow->tutor;
            } else if (name == "SetCurrenciesEvent") {
                if (++seen.currencySets == 1) seen.lockAtCurrencies = gui->contentLocked;
            } else if (name == "SetAttributeEvent" || name == "CharacterPowerChanged") {
                if (++seen.attributeSets > 1) return;
                seen.currenciesBeforeAttributes = seen.currencySets > 0;
                seen.skillsBeforeAttributes = seen.skillSets > 0;
            } else if (name == "SetSkillsInfoEvent") {
                if (++seen.skillSets > 1) return;
                seen.attributesBeforeSkills = seen.attributeSets > 0;
                seen.tutorAtSkills = gui->VideoWindow->tutor;
            }
        });
    }
    // Before a round: a lock and a tutorial variant no event sends, so the
    // snapshots tell whether their events had arrived.
    void Round() {
        seen.Round();
        gui->contentLocked = -1;
        gui->VideoWindow = std::make_shared<Windows::VideoWindowController>();
        gui->VideoWindow->tutor = 0;
    }

    Managers::Lobby* lobby = nullptr;
    Managers::GUI* gui = nullptr;
    Seen seen;
    std::unique_ptr<ReceivedEvents> received;
    Log::Capture log;
};

std::int64_t IntOf(const Db::Row& row, const char* column) {
    const auto* v = row.Find(column);
    return v && std::holds_alternative<std::int64_t>(*v) ? std::get<std::int64_t>(*v) : -1;
}

std::string TextOf(const Db::Row& row, const char* column) {
    const auto* v = row.Find(column);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string();
}

}  // namespace


TEST_F(HostCharactersTest, ListCreateRefuseAndDelete) {
    List();
    EXPECT_TRUE(CreationPreloader::chars.empty());
    // No character yet: the creation panel, without a way back.
    EXPECT_TRUE(CreationPreloader::creationControl.IsShown());
    EXPECT_FALSE(CreationPreloader::creationControl.BackButtonShown);

    auto* bots = App::Manager<Managers::Bots>();
    ASSERT_TRUE(RunUntil([&] { return bots && bots->Loaded(); }));
    Round();
    Create("aNNA");
    // A new character's content lock shows the map instead of the lobby.
    ASSERT_TRUE(RunUntil([&] { return CanvasController::Screen == "Map" && seen.attributeSets > 0; }));
    auto rows = Rows("SELECT id, name, facecolor_id, hairtype_id, haircolor_id, fix FROM character_character");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(TextOf(rows[0], "name"), "Anna");
    EXPECT_EQ(IntOf(rows[0], "facecolor_id"), 1 + 3);
    EXPECT_EQ(IntOf(rows[0], "hairtype_id"), 2 + 10);
    EXPECT_EQ(IntOf(rows[0], "haircolor_id"), 3 + 22);
    EXPECT_EQ(IntOf(rows[0], "fix"), 100);
    auto id = IntOf(rows[0], "id");
    auto skills = Rows("SELECT skill_id, slot, level FROM character_characterskills WHERE character_id = ? ORDER BY slot",
                       {id});
    ASSERT_EQ(skills.size(), 3u);
    int expected[] = {65, 40, 54};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(IntOf(skills[i], "skill_id"), expected[i]);
        EXPECT_EQ(IntOf(skills[i], "slot"), i + 1);
        EXPECT_EQ(IntOf(skills[i], "level"), 1);
    }
    // The four default items, each one stack of its amount, stored once.
    const char* items = "SELECT prototype_id, amount FROM item_item WHERE character_id = ? ORDER BY prototype_id";
    ASSERT_TRUE(RunUntil([&] { return Rows(items, {id}).size() >= 4; }));
    RunUntil([] { return false; }, 100);
    auto stored = Rows(items, {id});
    ASSERT_EQ(stored.size(), 4u);
    std::pair<int, int> expectedItems[] = {{43, 5}, {385, 3}, {403, 1}, {448, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(IntOf(stored[i], "prototype_id"), expectedItems[i].first);
        EXPECT_EQ(IntOf(stored[i], "amount"), expectedItems[i].second);
    }
    // The order of arrival: the lock, the new character, the tutorial
    // variant, the skills, the attributes; the video at some point.
    EXPECT_EQ(seen.lockAtCharacter, 1);
    EXPECT_EQ(seen.tutorAtCharacter, 0);
    EXPECT_EQ(seen.tutorAtSkills, 1);
    EXPECT_TRUE(seen.skillsBeforeAttributes);
    EXPECT_TRUE(gui->VideoWindow->IsShown());
    EXPECT_TRUE(gui->VideoWindow->CloseButtonShown());

    // The new character is the lobby's, with the server's values.
    auto created = ServerCharacter("Anna");
    ASSERT_NE(created, nullptr);
    // The bot roster holds its own copy under the bot mark; the character
    // keeps its name.
    auto bot = bots->GetExactBot(created->ID);
    ASSERT_NE(bot, nullptr);
    EXPECT_EQ(bot->Name, "#Anna");
    EXPECT_EQ(created->Name, "Anna");
    EXPECT_EQ(created->GetModel()->Name, "Anna");
    EXPECT_EQ(lobby->Character, created->ID);
    EXPECT_EQ(lobby->Name, "Anna");
    EXPECT_EQ(lobby->Class, 11);
    EXPECT_EQ(lobby->StrengthCoefficient, 25);
    EXPECT_EQ(lobby->AP, 300);
    EXPECT_EQ(lobby->Skills.size(), 3u);
    ExpectAttributesOf(*created);
    EXPECT_EQ(gui->contentLocked, 1);
    EXPECT_EQ(gui->VideoWindow->tutor, 1);
    // Later changes of the server's character reach the lobby copy.
    const int gold = created->Gold.Value();
    created->ChangeGold(40);
    created->Set(Code::Glory, 12);
    ASSERT_TRUE(RunUntil([&] { return lobby->Gold == gold + 40 && lobby->Attribute(Code::Glory) == 12; }));

    // A refused name shows the game data's text of its code on the character screen.
    Create("Abcdefghijklm");
    ASSERT_TRUE(RunUntil([] { return !CreationPreloader::LastError.empty(); }));
    EXPECT_EQ(CreationPreloader::LastError, "Текст «create_namealert_3»");

    Create("Boris");
    Create("Clara");
    ASSERT_TRUE(RunUntil([&] { return Scalar("SELECT COUNT(*) FROM character_character") == 3; }));
    List();
    EXPECT_EQ(SelectionCards::Names(), (std::vector<std::string>{"Anna", "Boris", "Clara"}));
    Create("Dora");
    RunUntil([] { return false; }, 150);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM character_character"), 3);

    for (const char* name : {"Anna", "Boris", "Clara"}) {
        DeleteCharCommand del;
        del.charName = name;
        CreationPreloader::selectionControl.Show(false);
        CreationPreloader::creationControl.Show(false);
        App::Client()->Send(del);
        ASSERT_TRUE(RunUntil([] {
            return CreationPreloader::selectionControl.IsShown() || CreationPreloader::creationControl.IsShown();
        })) << name;
    }
    EXPECT_TRUE(CreationPreloader::chars.empty());
    EXPECT_TRUE(CreationPreloader::creationControl.IsShown());
}

TEST_F(HostCharactersTest, SelectionSendsTheLobbyStateAndLaterChangesOnce) {
    // One creation after the other, each taken in by the lobby in full.
    for (auto [name, cls] : {std::pair{"Anna", "warlock"}, std::pair{"Boris", "Knight"}}) {
        Round();
        Create(name, cls);
        ASSERT_TRUE(RunUntil([&] { return lobby->Name == name && seen.attributeSets > 0; })) << name;
        RunUntil([] { return false; }, 100);
    }
    List();
    EXPECT_EQ(SelectionCards::Names(), (std::vector<std::string>{"Anna", "Boris"}));
    // Selecting again must not leave a second set of observers behind.
    for (int round = 0; round < 2; ++round) {
        RunUntil([] { return false; }, 100);
        Round();
        SelectCharCommand select;
        select.charName = "Anna";
        App::Client()->Send(select);
        ASSERT_TRUE(RunUntil([&] { return seen.skillSets > 0; }));
    }
    // The selected character first, then the lock, currencies, attributes, skills.
    EXPECT_TRUE(seen.firstWasCharacter);
    EXPECT_EQ(seen.lockAtCharacter, -1);
    EXPECT_NE(seen.lockAtCurrencies, -1);
    EXPECT_TRUE(seen.currenciesBeforeAttributes);
    EXPECT_TRUE(seen.attributesBeforeSkills);
    auto anna = ServerCharacter("Anna");
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(lobby->Character, anna->ID);
    EXPECT_EQ(lobby->Name, "Anna");
    EXPECT_EQ(lobby->AccName, "Guest_chars");
    EXPECT_EQ(lobby->Class, 11);
    EXPECT_EQ(lobby->Gold, anna->Gold.Value());
    EXPECT_EQ(lobby->Skills.size(), anna->Skills().size());
    ExpectAttributesOf(*anna);

    RunUntil([] { return false; }, 100);
    Round();
    SwapSkillsCommand swap;
    swap.Skill1 = 65;
    swap.Skill2 = 40;
    App::Client()->Send(swap);
    ASSERT_TRUE(RunUntil([&] { return seen.skillSets > 0; }));
    RunUntil([] { return false; }, 100);
    EXPECT_EQ(seen.skillSets, 1);
    auto slots = Rows("SELECT skill_id, slot FROM character_characterskills WHERE character_id = ? ORDER BY skill_id",
                      {std::int64_t(anna->ID)});
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(IntOf(slots[0], "skill_id"), 40);
    EXPECT_EQ(IntOf(slots[0], "slot"), 1);
    EXPECT_EQ(IntOf(slots[2], "skill_id"), 65);
    EXPECT_EQ(IntOf(slots[2], "slot"), 2);

    // A knight selected after her replaces her in the lobby.
    auto boris = ServerCharacter("Boris");
    ASSERT_NE(boris, nullptr);
    Round();
    SelectCharCommand other;
    other.charName = "Boris";
    App::Client()->Send(other);
    ASSERT_TRUE(RunUntil([&] { return seen.skillSets > 0 && lobby->Character == boris->ID; }));
    EXPECT_EQ(lobby->Name, "Boris");
    EXPECT_EQ(lobby->Class, 10);
    EXPECT_EQ(lobby->Gold, boris->Gold.Value());
    ExpectAttributesOf(*boris);
}

TEST_F(HostCharactersTest, ASelectedCharacterShowsItsStoredTicketsAndPower) {
    Create("Anna");
    ASSERT_TRUE(RunUntil([&] { return lobby->Name == "Anna" && seen.attributeSets > 0; }));
    auto anna = ServerCharacter("Anna");
    ASSERT_NE(anna, nullptr);
    const std::int64_t id = anna->ID;
    ASSERT_TRUE(RunUntil([&] {
        return Rows("SELECT id FROM item_item WHERE character_id = ? AND prototype_id = 385 AND amount = 3", {id}).size() == 1;
    })) << "the new character's tickets stored";
    // The creation's own power total first, so that the one counted below
    // is the selection's.
    ASSERT_TRUE(RunUntil([&] { return !received->TimesOf("CharacterPowerChanged").empty(); }));
    List();
    RunUntil([] { return false; }, 100);
    // A stale count and power on the client, as a former character leaves them.
    gui->ArenaWindow->ArenaCards = 1;
    gui->CharacterWidget->ApChanged(1);
    const std::size_t powersBefore = received->TimesOf("CharacterPowerChanged").size();
    SelectCharCommand select;
    select.charName = "Anna";
    App::Client()->Send(select);
    // The selection resets the count before the inventory brings the stored one.
    ASSERT_TRUE(RunUntil([&] { return received->TimesOf("CharacterPowerChanged").size() > powersBefore; }));
    EXPECT_EQ(gui->ArenaWindow->ArenaCards, 3);
    ASSERT_NE(gui->CharacterWidget->View.Get(), nullptr);
    const auto shown = [&] { return gui->CharacterWidget->View->PowerText->text; };
    // The recalculated power is written back as it is sent.
    const auto storedPower = [&] {
        auto rows = Rows("SELECT power FROM character_character WHERE id = ?", {id});
        return rows.size() == 1 ? std::to_string(IntOf(rows[0], "power")) : std::string();
    };
    EXPECT_NE(shown(), "1");
    EXPECT_TRUE(RunUntil([&] { return shown() == storedPower(); }))
        << "the town's character card shows " << shown() << ", stored " << storedPower();
}

TEST_F(HostCharactersTest, LogoutDropsTheInventoryStatisticsAndMapHoldersOfTheCharacter) {
    Create("aNNA");
    ASSERT_TRUE(RunUntil([&] { return CanvasController::Screen == "Map"; }, 6000));
    auto rows = Rows("SELECT id FROM character_character");
    ASSERT_EQ(rows.size(), 1u);
    const int characterId = static_cast<int>(IntOf(rows[0], "id"));
    auto* players = App::Manager<Managers::Players>();
    const int accountId = players->GetAccountByCharacter(characterId);
    auto* inventories = App::Manager<Managers::Properties>();
    auto* statistics = App::Manager<Managers::Statistics>();
    auto* pve = App::Manager<Managers::PvE>();
    ASSERT_TRUE(RunUntil([&] { return inventories->GetHolder(accountId, characterId) && !pve->holders.empty(); }));
    ASSERT_TRUE(statistics->GetHolder(accountId, characterId));

    lobby->Promos.push_back(Models::CharacterPromo());
    Widgets::BattleChatPanelWidgetView::dod = true;
    LogoutCommand logout;
    App::Client()->Send(logout);
    ASSERT_TRUE(RunUntil([&] { return !Widgets::BattleChatPanelWidgetView::dod; }));
    EXPECT_TRUE(lobby->Promos.empty());
    EXPECT_TRUE(lobby->Properties.empty());
    EXPECT_EQ(inventories->GetHolder(accountId, characterId), nullptr);
    EXPECT_FALSE(statistics->GetHolder(accountId, characterId));
    EXPECT_TRUE(pve->holders.empty());
    // The rows stay; the next selection loads them again.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM item_item"), 4);
}
