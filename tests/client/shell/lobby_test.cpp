/*
 * Tests how received events change the client's lobby state and what follows from it: attributes,
 * currencies, skills, inventory, promotions, language, the sign-in window and the rematch notices.
 * An event is filled and executed, finds the registered managers itself, and the test then reads
 * the lobby, a widget or the log. Power takes a slower path and stays parked until frames have
 * passed. The screen name, device language and preferences are shared state, so tests set them
 * before the step that reads them.
 */
#include "client/shell/lobby.h"

#include "client/battle/battle_side_panels.h"
#include "client/battle/unit_visualizer.h"
#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/loby.h"
#include "client/shell/login_window_controller.h"
#include "client/shell/video_window_controller.h"
#include "client/widgets/achievement_level_widget_controller.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "client/widgets/promo_container_widget_controller.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/rematch_window_controller.h"
#include "core/app.h"
#include "core/app_controller.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "core/messages/characters.h"
#include "core/messages/progression.h"
#include "core/messages/session_notices.h"
#include "core/messages/sign_in.h"
#include "economy/messages/items.h"
#include "persistence/definitions/battles.h"
#include "platform/device/platform_info.h"
#include "platform/device/preferences.h"
#include "platform/log/log.h"
#include "platform/ui/driver.h"
#include "tests/support/client_shell.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/sample_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

using Code = Definitions::AttributeCode;

namespace {

// The client's managers as the client graph registers them, with game data.
class LobbyTest : public ClientShellTest {
protected:
    LobbyTest() : ClientShellTest(true) {}
};

}  // namespace

// Four sets give three attributes, because the second resistance updates the first in place.
// Values and definition data are read back first, followed by the battle list, the delayed power
// and a change of language.
TEST_F(LobbyTest, AttributesAreCreatedOnceFromTheirDefinitionAndPowerIsNeverStale) {
    SetAttributeEvent(Code::PhysicalResistance, 70).Execute();
    SetAttributeEvent(Code::Strength, 12).Execute();
    SetAttributeEvent(Code::PhysicalResistance, 80).Execute();
    SetAttributeEvent(Code::Glory, 5).Execute();
    ASSERT_EQ(lobby->Attributes.size(), 3u);
    const auto* armour = lobby->FindAttribute(Code::PhysicalResistance);
    ASSERT_NE(armour, nullptr);
    // The game data's name and hint in the client's language.
    EXPECT_EQ(armour->Name, "Броня");
    EXPECT_EQ(armour->Hint, "Защита от ударов");
    EXPECT_TRUE(armour->Fixed);
    EXPECT_EQ(lobby->Attribute(Code::PhysicalResistance), 80);
    // The stored value stays 80, as the plain read shows; passing true gives 50 for the same
    // attribute, so the reduction belongs to the read and not to the set.
    EXPECT_EQ(lobby->Attribute(Code::PhysicalResistance, true), 50);
    const auto* strength = lobby->FindAttribute(Code::Strength);
    ASSERT_NE(strength, nullptr);
    EXPECT_EQ(strength->Name, "");  // a definition without a text
    const auto* glory = lobby->FindAttribute(Code::Glory);
    ASSERT_NE(glory, nullptr);
    EXPECT_EQ(glory->MaxValue, 0);  // no definition: bare
    // Each set reaches the battle's attribute list, which keeps health and
    // the battle attributes among them, with their latest value.
    gui->BattleAttributesWidget->Show();
    // Two sets for one code: the dump must hold 320 and no trace of 300, and the list's count must
    // stay at 1, so the second set updates the entry instead of adding one.
    SetAttributeEvent(Code::Health, 300).Execute();
    SetAttributeEvent(Code::Health, 320).Execute();
    Frames(1);
    const std::string list = UI::Driver::Dump(gui->BattleAttributesWidget->ViewNode());
    EXPECT_NE(list.find("Максимальное здоровье"), std::string::npos) << list;
    EXPECT_NE(list.find("320"), std::string::npos) << list;
    EXPECT_EQ(list.find("300"), std::string::npos) << list;
    EXPECT_EQ(gui->BattleAttributesWidget->Model->BattleAttributes.Count(), 1) << list;
    // Health was the last attribute created, so this takes it off again and leaves the three from
    // the start.
    lobby->Attributes.pop_back();

    // Power updates are parked; the pop-up queue applies the last one 0.1 s
    // after it came, and only that one.
    gui->AchievementLevel->Show();
    // 15 frames of 1/30 s are half a second, run before any power is parked so that they don't
    // count towards its 0.1 s.
    Frames(15, 1.0f / 30.0f);
    SetAttributeEvent(Code::Power, 300).Execute();
    SetAttributeEvent(Code::Power, 310).Execute();
    EXPECT_EQ(lobby->Attribute(Code::Power), 0) << "parked";
    EXPECT_EQ(lobby->lastPowerValue, 310);
    // 2 frames are about 0.067 s, short of 0.1 s; the 3 after them bring the total to about 0.167
    // s, past it.
    Frames(2, 1.0f / 30.0f);
    EXPECT_EQ(lobby->Attribute(Code::Power), 0) << "not yet 0.1 s";
    Frames(3, 1.0f / 30.0f);
    EXPECT_EQ(lobby->Attribute(Code::Power), 310);
    EXPECT_EQ(lobby->lastPowerTime, -1) << "nothing stays parked";
    EXPECT_TRUE(lobby->noUpdate);

    // An English client names a new attribute in English.
    lobby->SetLanguage("en");
    // The name is filled in when an attribute is created, so the old entry has to go before the
    // English one can appear.
    lobby->Attributes.clear();
    SetAttributeEvent(Code::PhysicalResistance, 1).Execute();
    EXPECT_EQ(lobby->FindAttribute(Code::PhysicalResistance)->Name, "Armour");
}

// Look attributes that arrive after the figure is drawn have to reach it while the character
// screen is open, and on another screen they must not create a figure. The own figure is unit 0 of
// the visualizers.
TEST_F(LobbyTest, TheOwnFigureOnTheCharacterScreenTakesTheLookThatArrivesAfterIt) {
    ManagersContainer::RegisterManager(std::make_shared<Managers::Visualizers>());
    auto* visualizers = App::Manager<Managers::Visualizers>();
    lobby->Class = 10;
    lobby->Gender = 1;
    // A player on the character screen before the look has arrived.
    CanvasController::Screen = "Character";
    lobby->ShowUnit(-1, -5, -3.5f, -1, 1.4f, false);
    // Looks the figure up anew on each call and returns a copy of its settings, so no pointer is
    // kept across a look change. Without a figure it gives default settings, so the check below
    // that one exists is needed before a face type of 0 proves anything.
    auto view = [&] {
        auto* unit = dynamic_cast<Entites::UnitVisualizer*>(visualizers->GetUnit(0));
        return unit ? unit->View : Entites::UnitViewSettings();
    };
    ASSERT_NE(dynamic_cast<Entites::UnitVisualizer*>(visualizers->GetUnit(0)), nullptr);
    EXPECT_EQ(view().FaceType, 0);
    SetAttributeEvent(Code::FaceType, 2).Execute();
    SetAttributeEvent(Code::HairColor, 4).Execute();
    SetAttributeEvent(Code::Chest, 3).Execute();
    // Glory is no part of the look; the values set before it must survive.
    SetAttributeEvent(Code::Glory, 9).Execute();
    EXPECT_EQ(view().FaceType, 2);
    EXPECT_EQ(view().HairColor, 4);
    EXPECT_EQ(view().BodySet, 3);
    EXPECT_EQ(view().Gender, 1);
    // Elsewhere a look change draws no figure.
    visualizers->RemoveCharacter(0, false);
    CanvasController::Screen = "Lobby";
    SetAttributeEvent(Code::FaceType, 3).Execute();
    EXPECT_EQ(visualizers->GetUnit(0), nullptr);
    // The screen name is static, so a value left here would reach later tests.
    CanvasController::Screen.clear();
}

// The same message goes to a stranger, 41, and then to the lobby's own character, 42; the first
// must leave no attribute at all. The totals 10, 20 and 30 make a power of 60, and the item shares
// 1, 2 and 3 make 6.
TEST_F(LobbyTest, PowerTotalsReachOnlyTheLobbysCharacter) {
    lobby->Character = 42;
    CharacterPowerChanged changed;
    changed.Who = 41;
    changed.Amount = {10, 20, 30};
    changed.FromItems = {1, 2, 3};
    changed.Execute();
    EXPECT_TRUE(lobby->Attributes.empty());

    changed.Who = 42;
    gui->AchievementLevel->Show();
    Frames(2, 1.0f / 30.0f);
    changed.Execute();
    // The power itself arrives through the pop-up queue's deferred step.
    Frames(5, 1.0f / 30.0f);
    EXPECT_EQ(lobby->Attribute(Code::Power), 60);
    // The codes with a leading underscore take the shares from items, the plain ones take the
    // totals, and FromItems takes the sum of the shares.
    for (auto [code, value] : {std::pair{Code::_strength, 1}, std::pair{Code::_intelligence, 2},
                               std::pair{Code::_constitution, 3}, std::pair{Code::Strength, 10},
                               std::pair{Code::Intelligence, 20}, std::pair{Code::Constitution, 30},
                               std::pair{Code::FromItems, 6}})
        EXPECT_EQ(lobby->Attribute(code), value) << static_cast<int>(code);
    EXPECT_EQ(lobby->lastPowerValue, 60);

    // The coefficient is the arena window's power text.
    StrengthCoefChanged coef;
    coef.Value = 31;
    coef.Execute();
    auto* text = UI::Driver::Find("Canvas/Windows/Arena/CharacterPowerText");
    // The path is made of node names and finds nothing if one of them changes, so the test stops
    // here before it uses the result.
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetComponent<UI::Text>()->text, "31");
}

// A later event replaces the earlier one entirely: gold is set to 150, not added to 100, and
// skills 65 and 40 are gone once the list holding 54 arrives.
TEST_F(LobbyTest, CurrenciesAndSkillsReplaceTheLobbysCopy) {
    SetCurrenciesEvent(100, 5, 9).Execute();
    SetCurrenciesEvent(150, 5, 0).Execute();
    EXPECT_EQ(lobby->Gold, 150);
    EXPECT_EQ(lobby->Crystal, 5);
    // Coins follow the inventory, never the event.
    EXPECT_EQ(lobby->Jetoni, 0);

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
    SetSkillsInfoEvent second;
    second.skills = {skill(54, 3, 1)};
    second.Execute();
    ASSERT_EQ(lobby->Skills.size(), 1u);
    EXPECT_EQ(lobby->Skills[0]->Skill, 54);
    EXPECT_EQ(lobby->Skills[0]->Level, 3);
}

// The lock follows the event's number both ways, and the tutor choice is 1 until an event changes
// it. For the video, an amount of -1 hides the close button while 0 and 3 show it.
TEST_F(LobbyTest, ContentLockTutorAndTheVideoWindow) {
    UnlockContentEvent unlock;
    unlock.locked = 1;
    unlock.Execute();
    EXPECT_EQ(gui->contentLocked, 1);
    unlock.locked = 0;
    unlock.Execute();
    EXPECT_EQ(gui->contentLocked, 0);

    EXPECT_EQ(gui->VideoWindow->tutor, 1);
    TutorABEvent tutor;
    tutor.tutor = 2;
    tutor.Execute();
    EXPECT_EQ(gui->VideoWindow->tutor, 2);

    for (auto [amount, closeButton] : {std::pair{-1, false}, std::pair{0, true}, std::pair{3, true}}) {
        // A new controller for each amount, so neither the shown state nor the button can be left
        // over from the one before.
        gui->VideoWindow = std::make_shared<Windows::VideoWindowController>();
        VideoEvent video;
        video.amount = amount;
        video.Execute();
        EXPECT_TRUE(gui->VideoWindow->IsShown()) << amount;
        EXPECT_EQ(gui->VideoWindow->CloseButtonShown(), closeButton) << amount;
    }
}

// Events look their managers up when executed, so with an emptied container they have to find
// nothing and return. There are no expectations; the test passes when all the calls come back.
TEST_F(LobbyTest, WithoutLobbyOrGuiTheEventsChangeNothing) {
    ManagersContainer::UnregisterAll();
    SetAttributeEvent(Code::Strength, 3).Execute();
    SetCurrenciesEvent(1, 2, 3).Execute();
    SetSkillsInfoEvent().Execute();
    UnlockContentEvent().Execute();
    TutorABEvent().Execute();
    VideoEvent().Execute();
    CharacterPowerChanged changed;  // Who 0 against no lobby character
    changed.Execute();
    StrengthCoefChanged().Execute();
    LogoutEvent().Execute();
    ReceiveTimerGloryEvent().Execute();
}

// Logout removes the properties one by one and announces each in list order, 3, 1, 7, not sorted.
// It clears the promotions too but leaves the currencies.
TEST_F(LobbyTest, LogoutEmptiesTheInventoryAndThePromotions) {
    for (int index : {3, 1, 7}) {
        Models::Property property;
        property.Index = index;
        property.Amount = 2;
        lobby->Properties.push_back(property);
    }
    lobby->Promos.push_back(Models::CharacterPromo());
    lobby->Gold = 40;
    // A static flag, raised here so that its reset by the logout can be seen.
    Widgets::BattleChatPanelWidgetView::dod = true;
    std::vector<int> removed;
    lobby->OnRemoveProperty.Add([&](int index) { removed.push_back(index); });
    LogoutEvent().Execute();
    EXPECT_TRUE(lobby->Properties.empty());
    EXPECT_TRUE(lobby->Promos.empty());
    EXPECT_EQ(removed, (std::vector<int>{3, 1, 7}));
    EXPECT_FALSE(Widgets::BattleChatPanelWidgetView::dod);
    // The other fields keep their values.
    EXPECT_EQ(lobby->Gold, 40);
    // Removing an index that is not there announces nothing.
    lobby->RemoveProperty(3);
    EXPECT_EQ(removed.size(), 3u);
}

// Checks that a received list is a full replacement and not a merge. Indexes found in both lists
// are announced as removed too: in the first case 1 and 2 come back with new contents, yet all of
// 1 to 4 are announced.
TEST_F(LobbyTest, AnInventoryListReplacesTheWholeCopy) {
    // Each entry as "index prototype amount"; the previous character's copy,
    // the list a selection sends, the copy after it and the indexes
    // announced as removed.
    struct Case {
        const char* name;
        std::vector<std::tuple<int, int, int>> before, received, after;
        std::vector<int> removed;
    };
    const Case cases[] = {
        {"a shorter list drops the higher indexes",
         {{1, 1102, 1}, {2, 44, 7}, {3, 1106, 1}, {4, 403, 2}},
         {{1, 1902, 1}, {2, 404, 40}},
         {{1, 1902, 1}, {2, 404, 40}},
         {1, 2, 3, 4}},
        {"an empty list empties the copy", {{1, 1102, 1}, {5, 44, 2}}, {}, {}, {1, 5}},
        {"indexes the new list lacks go, whatever their place",
         {{9, 431, 3}, {2, 44, 7}},
         {{2, 44, 5}, {3, 38, 10}},
         {{2, 44, 5}, {3, 38, 10}},
         {2, 9}},
        {"into an empty copy", {}, {{1, 1102, 1}}, {{1, 1102, 1}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied directly and before the listener is added, so the clean-up between cases isn't
        // counted as a removal.
        lobby->Properties.clear();
        for (auto [index, prototype, amount] : c.before) {
            Models::Property p;
            p.Index = index;
            p.Prototype = prototype;
            p.Amount = amount;
            lobby->Properties.push_back(p);
        }
        std::vector<int> removed;
        auto handle = lobby->OnRemoveProperty.Add([&](int index) { removed.push_back(index); });
        SetProperiesEvent event;
        for (auto [index, prototype, amount] : c.received) {
            auto p = std::make_shared<Models::Property>();
            p->Index = index;
            p->Prototype = prototype;
            p->Amount = amount;
            event.Properties.push_back(p);
        }
        event.Execute();
        // The listener refers to a local of this pass, so it has to be taken off before the pass
        // ends.
        lobby->OnRemoveProperty.Remove(handle);
        std::vector<std::tuple<int, int, int>> after;
        for (const auto& p : lobby->Properties) after.emplace_back(p.Index, p.Prototype, p.Amount);
        // Sorted because the contents matter here and not their order; the table's expected values
        // are written in index order.
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, c.after);
        std::sort(removed.begin(), removed.end());
        EXPECT_EQ(removed, c.removed);
        // A repeat of the same list keeps the copy as it is.
        event.Execute();
        EXPECT_EQ(lobby->Properties.size(), c.after.size());
    }
}

// The first read chooses a language and stores it, and later reads take the stored one. A Russian
// device gives ru; the other two device languages tried without a preference, English and
// Ukrainian, give en.
TEST_F(LobbyTest, TheLanguageIsThePreferenceOrTheDevicesOnce) {
    struct Case {
        Device::SystemLanguage device;
        const char* stored;  // null: no preference yet
        std::string language;
    };
    const std::vector<Case> cases{
        {Device::SystemLanguage::Russian, nullptr, "ru"},
        {Device::SystemLanguage::English, nullptr, "en"},
        {Device::SystemLanguage::Ukrainian, nullptr, "en"},
        {Device::SystemLanguage::English, "ru", "ru"},
        {Device::SystemLanguage::Russian, "en", "en"},
    };
    auto& preferences = Device::Preferences::Shared();
    for (const auto& c : cases) {
        // The preferences are shared between cases, so the key has to be gone before a case can
        // count as a first start.
        preferences.DeleteKey("lang");
        if (c.stored) preferences.SetString("lang", c.stored);
        Device::Platform::systemLanguage = c.device;
        EXPECT_EQ(lobby->Language(), c.language);
        EXPECT_EQ(preferences.GetString("lang"), c.language);
        // Once stored, the device's language is no longer asked.
        Device::Platform::systemLanguage = c.language == "ru" ? Device::SystemLanguage::English
                                                              : Device::SystemLanguage::Russian;
        EXPECT_EQ(lobby->Language(), c.language);
    }
    lobby->SetLanguage("en");
    EXPECT_EQ(preferences.GetString("lang"), "en");
    // The definitions have a current language of their own, which has to change along with the
    // preference.
    EXPECT_EQ(Definitions::Lang::CurrentLanguage(), "en");
}

// The event runs without a town, with a town that lacks an arena, and with both; the first two
// runs just have to return. A negative time is kept as 0, so -3 doesn't reach the window.
TEST_F(LobbyTest, TheGloryTimerReachesTheArenaBuildingOfTheLobbyTown) {
    Log::Capture log;
    ReceiveTimerGloryEvent glory;
    glory.timeNext = 12.5;
    glory.Execute();  // no lobby town yet
    // The line is written even when there is no town to take the time.
    EXPECT_TRUE(log.Contains("DEBUG GLORY12.5"));
    ManagersContainer::RegisterManager(std::make_shared<Managers::Loby>());
    auto* town = App::Manager<Managers::Loby>();
    glory.Execute();  // a town without its arena building
    town->Arena = std::make_shared<Buildings::ArenaBuildingController>();
    for (auto [sent, kept] : {std::pair{12.5, 12.5}, std::pair{-3.0, 0.0}}) {
        glory.timeNext = sent;
        glory.Execute();
        EXPECT_DOUBLE_EQ(App::GUI()->ArenaWindow->TimeLeft, kept) << sent;
    }
}

// The first fill, from 0/0 to 100/5, is silent. After that each currency sounds on its own change,
// downwards too: 150/9 to 0/0 plays both, and a repeat of 150/5 plays none.
TEST_F(LobbyTest, CurrencySoundsSkipTheFirstFillAndFollowEachChange) {
    struct Step {
        int gold, crystal;
        int money, crystals;  // sounds played by this step
    };
    const Step steps[] = {{100, 5, 0, 0}, {150, 5, 1, 0}, {150, 5, 0, 0}, {150, 9, 0, 1}, {0, 0, 1, 1}};
    // The steps depend on each other: each is compared with the amounts that the step before left
    // in the lobby, so their order can't be changed freely.
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.gold) + "/" + std::to_string(s.crystal));
        Log::Capture log;
        lobby->SetCurrencies(s.gold, s.crystal, 777);
        EXPECT_EQ(log.Count("~~~ClickMoney"), s.money);
        EXPECT_EQ(log.Count("~~~ClickCrystal"), s.crystals);
        EXPECT_EQ(lobby->Jetoni, 0) << "the third argument is not the coin count";
    }
    // Crystals from 0 while gold is above 0 play their sound.
    lobby->SetCurrencies(10, 0, 0);
    // Captured from here, so the call that raises gold to 10 isn't counted.
    Log::Capture log;
    lobby->SetCurrencies(10, 5, 0);
    EXPECT_EQ(log.Count("~~~ClickCrystal"), 1);
}

// The next upgrade costs the entry of Costs at the current level: level 1 gives Costs[1], which is
// 20. At level 3 the three entries are used up and the cost is 0. A skill not yet learnt counts as
// level 0 and costs 10.
TEST_F(LobbyTest, SkillUpgradeCostsFollowTheLearntLevel) {
    Definitions::Skill skill;
    skill.ID = 9001;
    skill.Costs = {10, 20, 30};
    ASSERT_NE(App::Definitions(), nullptr);
    App::Definitions()->Skills.push_back(skill);
    // Pairs of level and expected cost, where -1 means the skill is absent from the list.
    const std::pair<int, int> cases[] = {{-1, 10}, {0, 10}, {1, 20}, {2, 30}, {3, 0}};
    for (auto [level, cost] : cases) {
        std::vector<std::shared_ptr<Models::SkillInfo>> skills;
        if (level >= 0) skills.push_back(std::make_shared<Models::SkillInfo>(Models::SkillInfo{9001, level, 0}));
        lobby->SetSkillsInfo(skills);
        EXPECT_EQ(lobby->GetSkillLevel(9001), std::max(level, 0));
        EXPECT_EQ(lobby->GetSkillUpgradeCost(9001), cost) << level;
    }
    EXPECT_EQ(lobby->GetSkillUpgradeCost(424242), 0) << "no definition";
}

// Ids needn't be unique: the update changes both offers with id 1 and leaves id 2 alone. Both
// become sold, so the tabs go from 3 to 1 while the lobby still keeps 3 offers.
TEST_F(LobbyTest, PromoUpdatesReachEveryDuplicateAndSoldOffersLeaveTheView) {
    lobby->AddPromo(1, 10, 60, false);
    lobby->AddPromo(1, 10, 60, false);
    lobby->AddPromo(2, 11, 60, false);
    // The column's tabs, without those a rebuild let go.
    auto tabs = [&] {
        std::vector<Scene::Node*> live;
        Scene::Node* column = gui->PromoContainerWidget->ViewNode()->Find("PromoContainer");
        // A node queued for destruction can still hang under the column, so it is left out of the
        // count. A missing column gives an empty list.
        for (std::size_t i = 0; column && i < column->ChildCount(); ++i)
            if (!column->Child(i)->IsDestroyQueued()) live.push_back(column->Child(i));
        return live;
    };
    EXPECT_EQ(tabs().size(), 3u);
    // Started after the three additions, so the counts belong to the single update.
    Log::Capture log;
    lobby->UpdatePromo(1, 12, 30, true);
    EXPECT_EQ(lobby->Promos.size(), 3u);
    for (const auto& p : lobby->Promos)
        if (p.ID == 1) {
            EXPECT_TRUE(p.Sold && p.Promo == 12 && p.LeftTime == 30);
        }
    EXPECT_EQ(tabs().size(), 1u);
    EXPECT_EQ(log.Count("PROMO: here Models.CharacterPromo"), 1);
    EXPECT_EQ(log.Count("PROMO: 1 - True"), 2);
    EXPECT_EQ(log.Count("PROMO: 2 - False"), 1);
}

// With no name the window opens on connection, with an account and a character it stays shut, and
// after a disconnection it stays shut even though the name is gone again. The order matters,
// because the disconnection switches the opening off for what follows.
TEST_F(LobbyTest, TheSignInWindowOpensOnConnectionsUntilTheFirstDisconnection) {
    auto& login = *gui->LoginWindow;
    AppController::OnClientConnected.Invoke(nullptr);
    EXPECT_TRUE(login.IsShown());
    // Closed by hand, so that a window found shown after the next connection would be a new
    // opening.
    login.Close();
    // Signed in with a character: nothing opens.
    lobby->AccName = "Acc";
    lobby->Name = "Hero";
    AppController::OnClientConnected.Invoke(nullptr);
    EXPECT_FALSE(login.IsShown());
    // After a disconnection, a reconnection never opens it, even without a name.
    lobby->Name.reset();
    AppController::OnClientDisconnected.Invoke(nullptr);
    AppController::OnClientConnected.Invoke(nullptr);
    EXPECT_FALSE(login.IsShown());
}

// While the rematch window is shown, a new item or a new skill list sends one swap command, and a
// removal sends none. With the window hidden the same calls change the lobby but send nothing.
TEST_F(LobbyTest, AShownRematchWindowTellsTheOpponentOfEachNewLoadout) {
    ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
    auto item = [](int id, int index) {
        Models::Property p;
        p.ID = id;
        p.Index = index;
        p.Prototype = 1102;
        return p;
    };
    auto skills = [] {
        std::vector<std::shared_ptr<Models::SkillInfo>> list;
        for (int id : {65, 40}) list.push_back(std::make_shared<Models::SkillInfo>(Models::SkillInfo{id, 1, 0}));
        return list;
    };
    struct Case {
        const char* name;
        bool shown;
    };
    // Hidden comes first: nothing closes the window between the passes, so the other order would
    // leave it shown for both.
    for (const Case c : {Case{"window hidden", false}, Case{"window shown", true}}) {
        SCOPED_TRACE(c.name);
        if (c.shown) gui->Rematch->Show();
        lobby->Properties.clear();
        Log::Capture log;
        // Made anew for each pass, like the log capture, so that the counts of the two passes stay
        // apart.
        UI::Driver::Commands sent;
        lobby->SetProperty(item(501, 3));
        // The same index again: the removal it starts tells no one.
        lobby->SetProperty(item(502, 3));
        lobby->RemoveProperty(3);
        lobby->SetSkillsInfo(skills());
        const auto swaps = std::count(sent.Sent().begin(), sent.Sent().end(), "ShowSwapFullCommand");
        // The three are item 501, item 502 and the skill list; neither the removal inside the
        // second set nor the explicit one adds a fourth.
        EXPECT_EQ(swaps, c.shown ? 3 : 0);
        EXPECT_EQ(log.Count("Propo: 501"), c.shown ? 1 : 0);
        EXPECT_EQ(log.Count("Propo: 502"), c.shown ? 1 : 0);
        EXPECT_EQ(log.Count("SKILLO: 2"), c.shown ? 1 : 0);
        EXPECT_TRUE(log.Contains("---- change prop 1102 3 0"));
    }
}
