/*
 * Checks the rematch window's two player cards, the list from which skills and items are swapped,
 * and the commands these send. The own card is filled from the abilities window and the lobby's
 * items, while the opponent's is filled from data put on the card itself followed by a call to
 * FillStuff. A tap on the own card opens the selector, whose rows offer what is learnt or in the
 * bag; a row's swap then sends its commands and changes the card. Helpers turn positions and rows
 * into short strings, so a whole card or list can be compared at once. The window has to be shown
 * before the cards can be looked up.
 */
#include "client/widgets/loadout_items.h"

#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/panel_widget_controller.h"
#include "client/windows/backpack_window_controller.h"
#include "client/windows/rematch_window_controller.h"
#include "client/widgets/property_widget_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/library.h"
#include "platform/ui/driver.h"
#include "tests/support/shell_fixture.h"
#include "tests/support/widget_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace WidgetData;

// Skills of the sample classes: actives 201 to 206 and passives 301, 302 of
// the warrior (301 turns 202 into 207); actives 211, 212 and passive 311 of
// the warlock (311 turns 211 into 215).
void AddSkills(Models::DefinitionsHolder& d) {
    // The returned reference is to the newest entry, so use it before the next call adds another
    // skill, which may move it.
    auto skill = [&](int id, int cls, bool passive) -> Definitions::Skill& {
        Definitions::Skill s;
        s.ID = id;
        s.Class = cls;
        s.Passive = passive;
        s.Icon = "skill_" + std::to_string(id);
        d.Skills.push_back(s);
        return d.Skills.back();
    };
    // 207 is added as an ordinary active of the class although it is meant as the replacement for
    // 202.
    for (int id = 201; id <= 207; ++id) skill(id, 10, false);
    skill(301, 10, true).SkillChange = {Definitions::SkillChange()};
    // 301 is still the last entry here, so back() reaches the change just given to it. Adding a
    // skill in between would alter the wrong one.
    d.Skills.back().SkillChange[0].FromSkill = 202;
    d.Skills.back().SkillChange[0].ToSkill = 207;
    skill(302, 10, true);
    skill(211, 11, false);
    skill(212, 11, false);
    skill(215, 11, false);
    skill(311, 11, true).SkillChange = {Definitions::SkillChange()};
    d.Skills.back().SkillChange[0].FromSkill = 211;
    d.Skills.back().SkillChange[0].ToSkill = 215;
}

class LoadoutTest : public WidgetShellTest {
protected:
    void SetUp() override {
        WidgetShellTest::SetUp();
        AddSkills(*App::Definitions());
        auto* cache = App::Manager<Managers::Library>();
        // Shows reports an icon by its sprite's name, so each skill gets a blank sprite named
        // after its icon.
        for (const auto& s : App::Definitions()->Skills) cache->sprites[s.Icon] = Scene::Sprite::Blank(s.Icon);
        lobby->Character = 7;
        lobby->Class = 10;
        rematch = gui->Rematch.get();
        rematch->Show();
        ClientFrames(1);
        ASSERT_TRUE(rematch->View && rematch->View->players && rematch->View->selector);
        own = Card("Card0");
        opponent = Card("Card1");
        ASSERT_TRUE(own && opponent);
        // The identities are set by hand: 7 matches the lobby's character and 8 does not. FindMe
        // has to pick the own card before a test relies on it.
        own->who = 7;
        own->me = true;
        opponent->who = 8;
        ASSERT_EQ(rematch->FindMe(), own);
    }
    OnePerc* Card(const char* name) const {
        Scene::Node* card = rematch->View->players->Find(name);
        return card ? card->GetComponent<OnePerc>() : nullptr;
    }
    static Scene::Node* SkillAt(OnePerc* card, int child) { return card->contSkills->Child(static_cast<std::size_t>(child)); }
    static Scene::Node* ItemAt(OnePerc* card, int child) { return card->contItems->Child(static_cast<std::size_t>(child)); }
    // "alpha id level icon" of a position, as the player sees it.
    static std::string Shows(Scene::Node* position) {
        std::string out = UI::CanvasGroup::AlphaOf(position) == 0 ? "hidden" : "shown";
        out += " " + std::to_string(position->GetComponent<OneNum>()->numo);
        if (Scene::Node* text = position->Find("SkillLevel/Text")) out += " " + text->GetComponent<UI::Text>()->text;
        auto* icon = position->Child(0)->GetComponent<UI::Image>();
        out += " " + (icon->Enabled() && icon->sprite ? icon->sprite->name : std::string("-"));
        return out;
    }
    Scene::Node* Button(OnePerc* card, const char* path) const { return card->GetNode()->Find(path); }
    ItemSelector* Selector() const { return rematch->View->selector.Get(); }
    // Rows are reused and leftovers are merely switched off, so inactive children are skipped. An
    // index into this result therefore counts visible rows.
    std::vector<OneChose*> Rows() const {
        std::vector<OneChose*> rows;
        Scene::Node* cont = Selector()->cont.Get();
        for (std::size_t i = 0; i < cont->ChildCount(); ++i)
            if (cont->Child(i)->ActiveSelf()) rows.push_back(cont->Child(i)->GetComponent<OneChose>());
        return rows;
    }
    static std::string RowName(OneChose* row) {
        // A row without a skill is taken to be an item row, so its property must be set.
        if (row->skl) return "skill " + std::to_string(row->skl->ID) + (row->activ ? " on" : " off");
        return "item " + std::to_string(row->property->Prototype) + (row->activ ? " on" : " off");
    }
    // Asks for the whole chain of parents, so a node inside a closed selector counts as hidden
    // even if its own switch is on.
    static bool Shown(Scene::Node* node) { return node && node->ActiveInHierarchy(); }
    // Own loadout: 201 and 203 equipped, 302 passive, 204 and 205 learnt in
    // the bag, 206 unlearnt; a potion in slot 101 and one in the bag.
    void EquipOwn() {
        // The window's lists are set before the lobby calls below, because those refill the open
        // card from them.
        auto* abilities = gui->AbilitiesWindow.get();
        const auto* d = App::Definitions();
        auto entry = [&](int id) {
            auto slot = std::make_shared<Windows::SelectedSkill>();
            // Id 0 makes an entry without a skill, which stands for an empty position.
            slot->Skill = id ? d->Skills.Get(id) : nullptr;
            return slot;
        };
        abilities->activeSkills = {entry(201), entry(203), entry(0), entry(0)};
        abilities->passiveSkills = {entry(302), entry(0), entry(0), entry(0)};
        abilities->skills.clear();
        // The list keeps pointers into the definitions, so no skill may be added to them after
        // this.
        for (const auto& s : d->Skills)
            if (s.Class == 10) abilities->skills.push_back(&s);
        // The arguments are skill, level and slot, with slot 0 for learnt but not worn. 206 and
        // 207 are absent, so they count as unlearnt although the window lists them.
        lobby->SetSkillsInfo({Learnt(201, 3, 1), Learnt(203, 1, 2), Learnt(302, 2, 1), Learnt(204, 2, 0),
                              Learnt(205, 1, 0)});
        lobby->SetProperty(Item(1, Potion, 101));
        lobby->SetProperty(Item(2, Potion, 0));
        lobby->SetProperty(Item(3, Mixed, 0));
        lobby->SetProperty(Item(4, 999, 0));
        ClientFrames(1);
    }
    Models::Property Item(int index, int prototype, int slot) const {
        Models::Property p;
        // ID and Index differ on purpose: item 3 has ID 103, so a command that carried the wrong
        // one would show it.
        p.ID = 100 + index;
        p.Index = index;
        p.Prototype = prototype;
        p.Amount = 2;
        p.Slot = slot;
        p.Character = lobby->Character;
        return p;
    }

    Windows::RematchWindowController* rematch = nullptr;
    OnePerc* own = nullptr;
    OnePerc* opponent = nullptr;
};

TEST(OnePerc, ThePositionRulePutsActivesAtTheOuterAndPassivesAtTheInnerChildren) {
    const int actives[] = {0, 1, 4, 5};
    const int passives[] = {2, 3, 6, 7};
    // For example, the third active (i = 2) sits at child 4 and the third passive at child 6.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(OnePerc::GetIndex(true, i), actives[i]) << i;
        EXPECT_EQ(OnePerc::GetIndex(false, i), passives[i]) << i;
    }
    // The empty entry checks that the search steps over nulls. Skill 6 is not in the list and
    // gives level 0.
    const std::vector<std::shared_ptr<Models::SkillInfo>> skills = {Learnt(5, 3, 1), nullptr};
    EXPECT_EQ(OnePerc::GetSkillLevel(5, skills), 3);
    EXPECT_EQ(OnePerc::GetSkillLevel(6, skills), 0);
}

TEST_F(LoadoutTest, TheOpponentsCardShowsItsEquippedSkillsBlanksAndItems) {
    struct Case {
        const char* cls;
        std::vector<std::shared_ptr<Models::SkillInfo>> skills;
        // The eight skill positions by child.
        std::vector<std::string> shows;
    };
    // A slot counts from 1 within its kind and maps to a child through GetIndex: 212 in slot 4 is
    // active number 3 and lands at child 5, while 302 in passive slot 1 lands at child 2. The
    // class may come as a name in either case or as its number.
    const Case cases[] = {
        // Two actives: two blank active places with level "0"; slot 5 and
        // an unknown skill are left out, as is the other class's skill.
        {"Knight",
         {Learnt(201, 3, 1), Learnt(203, 2, 2), Learnt(204, 9, 5), Learnt(999, 1, 3), Learnt(211, 1, 3),
          Learnt(302, 4, 1)},
         {"shown 201 3 skill_201", "shown 203 2 skill_203", "shown 302 4 skill_302", "shown 0 0 -",
          "shown 0 0 -", "shown 0 0 -", "shown 0 0 -", "shown 0 0 -"}},
        // The warlock's passive shows 215 in 211's place, at 211's level.
        {"warlock",
         {Learnt(211, 4, 1), Learnt(212, 1, 2), Learnt(311, 1, 1)},
         {"shown 215 4 skill_215", "shown 212 1 skill_212", "shown 311 1 skill_311", "shown 0 0 -",
          "shown 0 0 -", "shown 0 0 -", "shown 0 0 -", "shown 0 0 -"}},
        {"11",
         {Learnt(212, 2, 4), Learnt(201, 1, 1)},
         {"shown 0 0 -", "shown 0 0 -", "shown 0 0 -", "shown 0 0 -", "shown 0 0 -", "shown 212 2 skill_212",
          "shown 0 0 -", "shown 0 0 -"}},
    };
    UI::Driver::Logs logs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls);
        opponent->charo.CharacterClass = c.cls;
        opponent->charo.Skills = c.skills;
        // Slots 101 and 103 end up at children 3 and 4, next to each other, so items are packed in
        // list order and the gap at 102 is not kept.
        opponent->items = {Item(1, Potion, 101), Item(2, Mixed, 103)};
        opponent->FillStuff();
        for (int child = 0; child < 8; ++child) EXPECT_EQ(Shows(SkillAt(opponent, child)), c.shows[child]) << child;
        EXPECT_EQ(Shows(ItemAt(opponent, 3)), "shown 6 icon_6");
        EXPECT_EQ(Shows(ItemAt(opponent, 4)), "shown 10 icon_10");
        EXPECT_EQ(UI::CanvasGroup::AlphaOf(ItemAt(opponent, 5)), 0);
        EXPECT_EQ(UI::CanvasGroup::AlphaOf(ItemAt(opponent, 6)), 0);
    }
    EXPECT_TRUE(logs.Contains("Loadout: no skill 999"));
    EXPECT_TRUE(logs.Contains("-------------warlock"));
    // An item type the game data lacks keeps its place without an icon.
    opponent->items = {Item(1, 999, 101)};
    opponent->FillStuff();
    EXPECT_EQ(Shows(ItemAt(opponent, 3)), "shown 999 -");
    EXPECT_TRUE(logs.Contains("Loadout: no item type 999"));
}

TEST_F(LoadoutTest, TheOwnCardRepeatsTheAbilitiesWindowAndTheBattlePanel) {
    EquipOwn();  // the lobby copy refills the open card
    EXPECT_EQ(Shows(SkillAt(own, 0)), "shown 201 3 skill_201");
    EXPECT_EQ(Shows(SkillAt(own, 1)), "shown 203 1 skill_203");
    EXPECT_EQ(Shows(SkillAt(own, 2)), "shown 302 2 skill_302");
    // Empty positions on the own card are fully transparent, whereas the opponent's card shows
    // blanks with level 0.
    for (int child : {3, 4, 5, 6, 7}) EXPECT_EQ(UI::CanvasGroup::AlphaOf(SkillAt(own, child)), 0) << child;
    EXPECT_EQ(Shows(ItemAt(own, 3)), "shown 6 icon_6");
    EXPECT_EQ(UI::CanvasGroup::AlphaOf(ItemAt(own, 4)), 0);
    EXPECT_NE(UI::Driver::Dump(SkillAt(own, 0)).find("numo=201"), std::string::npos) << UI::Driver::Dump(SkillAt(own, 0));
}

TEST_F(LoadoutTest, TheReadyToggleSendsOneThenZeroAndTheOpponentsCardIgnoresTaps) {
    UI::Driver::Commands sent;
    // The four marks are split between the cards: the own card uses 0 and 1, the opponent's 2 and
    // 3. State 0 is therefore mark 0 on one and mark 2 on the other.
    own->SetState(0);
    opponent->SetState(0);
    EXPECT_TRUE(Shown(own->states[0].Get()));
    EXPECT_TRUE(Shown(opponent->states[2].Get()));
    EXPECT_EQ(own->states[0]->Child(0)->GetComponent<UI::Text>()->text, "hard_battle_text_159");
    EXPECT_EQ(own->states[3]->Child(0)->GetComponent<UI::Text>()->text, "hard_battle_text_161");

    ASSERT_TRUE(Tap(Button(own, "Ready")));
    EXPECT_EQ(sent.Fields("PlayerReadyCommand"), "{\"state\":1}");
    EXPECT_TRUE(Shown(own->states[1].Get()));
    EXPECT_FALSE(Shown(own->states[0].Get()));
    ASSERT_TRUE(Tap(Button(own, "Ready")));
    // Fields now gives the later of the two commands, so the 0 belongs to the second tap.
    EXPECT_EQ(sent.Fields("PlayerReadyCommand"), "{\"state\":0}");
    EXPECT_EQ(sent.Sent(), (std::vector<std::string>{"PlayerReadyCommand", "PlayerReadyCommand"}));

    // Tap has to succeed on each button, so it is the card that ignores it and not a button that
    // could not be hit.
    for (const char* path : {"Ready", "ClickAct", "ClickPas", "ClickTroph", "ClickItm"}) ASSERT_TRUE(Tap(Button(opponent, path)));
    EXPECT_EQ(sent.Sent().size(), 2u) << "the opponent's card sends nothing";
    EXPECT_EQ(opponent->state, 0);
    EXPECT_TRUE(Shown(opponent->states[2].Get()));
    EXPECT_FALSE(Shown(Selector()->GetNode()));

    // The duel window marks the opponent ready: its second mark.
    opponent->SetState(1);
    EXPECT_TRUE(Shown(opponent->states[3].Get()));
    EXPECT_FALSE(Shown(opponent->states[2].Get()));
    opponent->SetState(7);  // a state past the marks shows none
    for (auto& mark : opponent->states) EXPECT_FALSE(Shown(mark.Get()));
}

TEST_F(LoadoutTest, TheListReusesItsRowsAndHidesTheLeftovers) {
    EquipOwn();
    ASSERT_TRUE(Tap(Button(own, "ClickAct")));
    ASSERT_TRUE(Shown(Selector()->GetNode()));
    std::vector<std::string> names;
    for (auto* row : Rows()) names.push_back(RowName(row));
    // Worn skills come first, then the learnt ones in the bag. 206 and 207 are not learnt and get
    // no row.
    EXPECT_EQ(names, (std::vector<std::string>{"skill 201 on", "skill 203 on", "skill 204 off", "skill 205 off"}));
    auto rows = Rows();
    EXPECT_TRUE(Shown(rows[0]->GetNode()->Find("Body/Meaning")));
    // A worn row carries the mark and no use button; an offered row is the other way round.
    EXPECT_FALSE(Shown(rows[0]->use->GetNode()));
    EXPECT_FALSE(Shown(rows[2]->GetNode()->Find("Body/Meaning")));
    EXPECT_TRUE(Shown(rows[2]->use->GetNode()));
    EXPECT_FALSE(Shown(rows[2]->discard->GetNode()));
    EXPECT_FALSE(Shown(rows[2]->GetNode()->Find("Body/Ava/Image")));
    // Row numbers start at 0, so the fourth row is 3, and any row can report the highest number in
    // the list.
    EXPECT_EQ(rows[3]->selectNum, 3);
    EXPECT_EQ(rows[0]->GetMaxSelected(), 3);
    EXPECT_EQ(rows[3]->GetLastActive(), rows[0]);
    Scene::Node* cont = Selector()->cont.Get();
    // Four children is the figure the item list is compared with below: it needs three rows, so
    // one is left over and none is added.
    ASSERT_EQ(cont->ChildCount(), 4u);

    ASSERT_TRUE(Tap(Selector()->btnClose->GetNode()));
    EXPECT_FALSE(Shown(Selector()->GetNode()));
    ASSERT_TRUE(Tap(Button(own, "ClickItm")));
    names.clear();
    for (auto* row : Rows()) names.push_back(RowName(row));
    // The worn potion, then the bag items that fit the first battle slot;
    // an unknown item type is left out.
    EXPECT_EQ(names, (std::vector<std::string>{"item 6 on", "item 6 off", "item 10 off"}));
    EXPECT_EQ(cont->ChildCount(), 4u) << "rows are reused";
    EXPECT_FALSE(cont->Child(3)->ActiveSelf()) << "the skill list's last row is hidden";
    EXPECT_TRUE(Shown(Rows()[0]->discard->GetNode()));
    // 205 was in the fourth row of the skill list, which still exists but is switched off.
    EXPECT_EQ(Rows()[0]->FindBySkill(205), nullptr) << "a hidden row is not found";

    ASSERT_TRUE(Tap(Selector()->btnClose->GetNode()));
    ASSERT_TRUE(Tap(Button(own, "ClickTroph")));
    EXPECT_TRUE(Rows().empty());
}

TEST_F(LoadoutTest, ASkillSwapSendsBothCommandsAndTurnsTheOwnCardsPosition) {
    EquipOwn();
    ASSERT_TRUE(Tap(Button(own, "ClickAct")));
    OneChose* offered = Rows()[2];  // 204, learnt and not worn
    ASSERT_TRUE(Tap(offered->use->GetNode()));
    EXPECT_TRUE(gui->SelectSkillWindow->IsShown());

    // Created after the tap on the use button, so the list below holds what the swap itself sends.
    UI::Driver::Commands sent;
    // The row supplies the offered skill and the call names the worn one, hence 203 as the first
    // skill and 204 as the second.
    offered->Swaps(0, 203);  // the picker's choice: the worn 203
    EXPECT_EQ(sent.Sent(), (std::vector<std::string>{"SwapSkillsCommand", "ShowSwapCommand"}));
    EXPECT_EQ(sent.Fields("SwapSkillsCommand"), "{\"skill1\":203,\"skill2\":204}");
    EXPECT_EQ(sent.Fields("ShowSwapCommand"), "{\"from1\":203,\"to1\":204,\"itemIco\":\"\"}");
    EXPECT_TRUE(offered->activ);
    EXPECT_FALSE(Shown(offered->use->GetNode()));
    EXPECT_FALSE(Rows()[1]->activ) << "203's row";
    EXPECT_TRUE(Shown(Rows()[1]->use->GetNode()));
    // 203 was worn in slot 2, which is child 1. The position turns to 204 straight away, with no
    // new skill data set on the lobby.
    EXPECT_EQ(SkillAt(own, 1)->GetComponent<OneNum>()->numo, 204);
    EXPECT_EQ(SkillAt(own, 1)->Child(0)->GetComponent<UI::Image>()->sprite->name, "skill_204");
}

TEST_F(LoadoutTest, AnItemSwapEquipsTheBagItemAndSendsItsIcon) {
    EquipOwn();
    ASSERT_TRUE(Tap(Button(own, "ClickItm")));
    OneChose* offered = Rows()[2];  // the ring-and-potion item in the bag
    ASSERT_TRUE(Tap(offered->use->GetNode()));
    EXPECT_TRUE(gui->BackpackWindow->IsShown());

    UI::Driver::Commands sent;
    // Takes the slot and not the item. The equip command then names the bag item by its Index, 3,
    // while the swap shown to the other side names prototypes, 6 to 10.
    offered->SwapsItem(101);  // the backpack's choice: the potion worn in 101
    EXPECT_FALSE(gui->BackpackWindow->IsShown());
    EXPECT_EQ(sent.Sent(), (std::vector<std::string>{"EquipCommand", "ShowSwapCommand"}));
    EXPECT_EQ(sent.Fields("EquipCommand"), "{\"propertyIndex\":3,\"slot\":101}");
    EXPECT_EQ(sent.Fields("ShowSwapCommand"), "{\"from1\":6,\"to1\":10,\"itemIco\":\"icon_10\"}");
    EXPECT_FALSE(Rows()[0]->activ);
    EXPECT_TRUE(offered->activ);
    EXPECT_TRUE(Shown(offered->discard->GetNode()));
    // Child 3 is the first item position, the one filled from slot 101.
    EXPECT_EQ(Shows(ItemAt(own, 3)), "shown 10 icon_10");
}

TEST_F(LoadoutTest, ATapOnAPositionDescribesWhatItShows) {
    EquipOwn();
    opponent->charo.Skills = {Learnt(201, 3, 1)};
    opponent->items = {Item(5, Potion, 101)};
    // Setting the fields alone does not redraw the opponent's card, so it is filled by hand.
    opponent->FillStuff();
    auto* description = gui->SkillDescriptionWindow.get();
    auto* card = gui->PropertyWindow.get();

    ASSERT_TRUE(Tap(SkillAt(opponent, 0)->Find("Button")));
    EXPECT_TRUE(description->IsShown());
    // Closed first, so that the check after the blank place cannot pass or fail on the window
    // opened by the tap before.
    description->Close();
    ASSERT_TRUE(Tap(SkillAt(opponent, 1)->Find("Button")));  // a blank place
    EXPECT_FALSE(description->IsShown());
    ASSERT_TRUE(Tap(ItemAt(opponent, 3)->Find("Button")));
    EXPECT_TRUE(card->IsShown());
    // The opponent's item opens the same card as an own one, so the prototype is checked and not
    // just that the card is open.
    EXPECT_EQ(card->property->Model->Item.Value(), Potion);
    card->Close();

    // The own skill opens the skill card through the skill tree's slot, without
    // the upgrade and shop buttons.
    ASSERT_TRUE(Tap(SkillAt(own, 0)->Find("Button")));
    EXPECT_TRUE(description->IsShown());
    // Checked through the whole parent chain while the window is open, so it is the buttons
    // themselves that are off.
    EXPECT_FALSE(Shown(description->View->UpgradeButton->GetNode()));
    EXPECT_FALSE(Shown(description->View->ToshopButton->GetNode()));
    description->Close();
    // The own worn potion: the battle panel's place opens the item card; an
    // empty place the backpack.
    ASSERT_TRUE(Tap(ItemAt(own, 3)->Find("Button")));
    EXPECT_TRUE(card->IsShown());
    EXPECT_EQ(card->property->Model->Item.Value(), Potion);
    EXPECT_TRUE(card->property->View->Equipped->ActiveSelf());
    card->Close();
    // Only slot 101 is worn, so the next item position is empty even though it is invisible on the
    // card, and it still takes the tap.
    ASSERT_TRUE(Tap(ItemAt(own, 4)->Find("Button")));
    EXPECT_TRUE(gui->BackpackWindow->IsShown());
}

}  // namespace
