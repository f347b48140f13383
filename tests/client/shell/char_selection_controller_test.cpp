// The character screen's selection panel: the cards, the preview order, the
// card powers, Play and deletion.

#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/char_selection_controller.h"
#include "client/shell/creation_preloader.h"
#include "client/shell/lobby.h"
#include "client/shell/one_char_select.h"
#include "client/widgets/confirmation.h"
#include "core/app.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "core/messages/characters.h"
#include "platform/scene/scenes.h"
#include "platform/ui/driver.h"
#include "platform/ui/widgets.h"
#include "tests/support/character_panels.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

using CharacterPanelsTest = CharacterPanelsFixture;

TEST_F(CharacterPanelsTest, CardsPreviewInReverseAndSelectTheFirst) {
    // The panel under test is part of this scene. The preloader's instance is expected to be set
    // once two frames have run.
    Scene::Scenes::Instance().Load("Creation");
    Frames(2, Frame);
    ASSERT_NE(CreationPreloader::instance, nullptr);
    Scene::Node* panel = CreationPreloader::instance->GetNode()->Find("CharSelection");
    ASSERT_NE(panel, nullptr);
    // Gives null for a missing slot as well as for a slot without the component, so the caller's
    // one assertion covers both.
    auto card = [&](int i) {
        Scene::Node* slot = panel->Find(fmt::format("Content/Slot{}", i));
        return slot ? slot->GetComponent<OneCharSelect>() : nullptr;
    };
    // What the panel shows for a number of characters: a single one cannot be deleted, and three
    // leave no button for a new one.
    struct Case {
        int count;
        bool deletes, newButton;
    };
    for (const Case& c : {Case{1, false, true}, Case{2, true, true}, Case{3, true, false}}) {
        SCOPED_TRACE(c.count);
        CharSelectionController selection;
        // The local controller borrows the view of the preloader's own one, so it draws on the
        // loaded scene while its selection state starts fresh in every case.
        selection.View = CreationPreloader::selectionControl.View;
        std::vector<std::shared_ptr<Models::Character>> chars;
        std::vector<std::shared_ptr<CompactEquip>> equips;
        for (int i = 0; i < c.count; ++i) {
            // Each character of another gender than the one before, so each
            // portrait shows which look it was given.
            chars.push_back(Chr(std::string(1, static_cast<char>('a' + i)) + "nna", i % 2, i ? "Knight" : "warlock"));
            equips.push_back(std::make_shared<CompactEquip>());
            // A different power per card shows that records are matched to characters by position.
            equips.back()->power = 450 + i;
        }
        selection.SetChars(chars, equips);
        selection.Show(true);
        EXPECT_EQ(panel->Find("NewCharacter")->ActiveSelf(), c.newButton);
        // All three slots are checked in every case, so a card left over from a longer list would
        // be noticed.
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            OneCharSelect* shown = card(i);
            ASSERT_NE(shown, nullptr);
            ASSERT_EQ(shown->GetNode()->ActiveSelf(), i < c.count);
            if (i >= c.count) continue;
            // The names go in as anna, bnna and cnna; the card shows them with a capital.
            EXPECT_EQ(shown->charName->text, std::string(1, static_cast<char>('A' + i)) + "nna");
            // The card adds 300 to the record's power, so 450 becomes 750; see CardPowers for the
            // sum.
            EXPECT_EQ(shown->power->text, std::to_string(750 + i));
            EXPECT_EQ(shown->deleteButton->GetNode()->ActiveSelf(), c.deletes);
            // Every card was previewed (its portrait dressed in its own
            // gender), and only the first ends selected.
            Scene::Node* avatar = shown->GetNode()->Find("Character/Character/Aver");
            ASSERT_NE(avatar, nullptr);
            // The avatar's children are indexed by gender: child 0 for gender 0, child 1 for
            // gender 1.
            EXPECT_TRUE(avatar->Child(static_cast<std::size_t>(i % 2))->ActiveSelf());
            EXPECT_FALSE(avatar->Child(static_cast<std::size_t>(1 - i % 2))->ActiveSelf());
            EXPECT_EQ(shown->activeName->ActiveSelf(), i == 0);
        }
        EXPECT_EQ(selection.lastSelect, 0);
        // The reverse order ends on the first character: the preview is hers.
        ExpectPreview(0);
        // The large name of the panel keeps the letter as it was given, unlike the card, which
        // shows a capital A.
        EXPECT_EQ(panel->Find("First")->GetComponent<UI::Text>()->text, "a");
    }
}

TEST_F(CharacterPanelsTest, EachCardsPortraitWearsItsCharactersLook) {
    Scene::Scenes::Instance().Load("Creation");
    Frames(2, Frame);
    ASSERT_NE(CreationPreloader::instance, nullptr);
    // Anna's numbers can be followed into the slot names below: face type 2 gives h2, face colour
    // 3 gives 03, and hair type 0 leaves the hair slot empty.
    auto anna = Chr("Anna", 1, "Knight");
    anna->Facetype = 2;
    anna->Facecolor = 3;
    anna->Hairtype = 0;
    anna->Haircolor = 4;
    anna->Level = 7;
    auto bob = Chr("Bob", 0, "warlock");
    // Bob's face type 5 comes out as h3 and his face colour 0 as 01. His hair type 2 and hair
    // colour 4 give hair02_04.
    bob->Facetype = 5;
    bob->Facecolor = 0;
    bob->Hairtype = 2;
    bob->Haircolor = 4;
    bob->Level = 3;
    auto annas = std::make_shared<CompactEquip>();
    annas->bodySet = 9;
    annas->handsSet = 2;
    annas->power = 450;
    // Bob has no compact record: his sets count as 0, shown as set 01.
    CharSelectionController selection;
    selection.View = CreationPreloader::selectionControl.View;
    // The list of records may be shorter than the list of characters; Anna takes the one record by
    // position.
    selection.SetChars({anna, bob}, {annas});
    selection.Show(true);
    // The slots are fragments that must occur in the portrait's dump, not the whole of it.
    struct Case {
        const char* name;
        int shown;
        std::vector<std::string> slots;
        std::string power, level;
    };
    // The eyebrows follow a different colour for each gender: Anna's end in 03, her face colour,
    // and Bob's in 04, his hair colour.
    const std::vector<Case> cases{
        {"Anna", 1, {"head=face/face_h2_03", "neck=face/neck_03", "eyebrow=face/eyebrow_h2_03", "hair=-",
                     "t_mantle=body/mantle04", "b_mantle=body/mantle2_04", "r_glove=body/r_glove02"}, "450", "7"},
        {"Bob", 0, {"face=face/face_h3_01", "eyebrow=hair/eyebrow_h3_04", "hair=hair/hair02_04", "eyelid=face/eyelid_h3_01"},
         "0", "3"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        Scene::Node* avatar =
            CreationPreloader::instance->GetNode()->Find(fmt::format("CharSelection/Content/Slot{}/Character/Character/Aver", i));
        ASSERT_NE(avatar, nullptr);
        // One portrait per gender. The count is asserted first because the index 1 - shown below
        // relies on exactly two.
        ASSERT_EQ(avatar->ChildCount(), 2u);
        Scene::Node* portrait = avatar->Child(c.shown);
        EXPECT_TRUE(portrait->ActiveSelf());
        EXPECT_FALSE(avatar->Child(1 - c.shown)->ActiveSelf());
        const std::string dump = UI::Driver::Dump(portrait);
        EXPECT_NE(dump.find("skeleton=portrait"), std::string::npos) << dump;
        for (const auto& slot : c.slots) EXPECT_NE(dump.find(slot), std::string::npos) << slot << " in " << dump;
        // The portrait shows the record's bare power, 450 for Anna and 0 for Bob without a record,
        // and not the card's total with the 300 added.
        EXPECT_EQ(portrait->Find("power")->GetComponent<UI::Text>()->text, c.power);
        EXPECT_EQ(portrait->Find("level")->GetComponent<UI::Text>()->text, c.level);
    }
}

TEST_F(CharacterPanelsTest, ANameSplitsIntoItsFirstLetterAndTheRest) {
    Scene::Scenes::Instance().Load("Creation");
    Frames(2, Frame);
    ASSERT_NE(CreationPreloader::instance, nullptr);
    Scene::Node* panel = CreationPreloader::instance->GetNode()->Find("CharSelection");
    ASSERT_NE(panel, nullptr);
    CharSelectionController selection;
    selection.View = CreationPreloader::selectionControl.View;
    // The split goes by letter and not by byte: Б takes two bytes in UTF-8, so cutting after one
    // byte would break it. A name of one letter leaves the second text empty.
    for (auto [name, first, second] : {std::tuple{"Z", "Z", ""}, std::tuple{"Борис", "Б", "орис"}}) {
        selection.SetChars({Chr(name, 1, "Knight")}, {});
        // SelectChar is called without Show, so the name texts and the preview must come from the
        // selection itself.
        selection.SelectChar(0);
        EXPECT_EQ(panel->Find("First")->GetComponent<UI::Text>()->text, first);
        EXPECT_EQ(panel->Find("Second")->GetComponent<UI::Text>()->text, second);
    }
    ExpectPreview(1);
}

TEST_F(CharacterPanelsTest, PlaySendsTheSelectionAndLeavesForTheLobbyASecondLater) {
    Scene::Scenes::Instance().Load("Creation");
    Frames(2, Frame);
    ASSERT_NE(CreationPreloader::instance, nullptr);
    Scene::Node* popup = CreationPreloader::instance->GetNode()->Find("CharSelection/DeletePerc");
    ASSERT_NE(popup, nullptr);
    CharSelectionController selection;
    selection.View = CreationPreloader::selectionControl.View;
    // Two characters, with the second one selected, so that Play does not act on a default choice.
    selection.SetChars({Chr("Anna", 0, "warlock"), Chr("Bob", 0, "Knight")}, {});
    selection.Show(true);
    selection.SelectChar(1);
    // The exact comparison below also proves that Play sends nothing besides the selection.
    UI::Driver::Commands sent;
    selection.Play();
    EXPECT_EQ(sent.Sent(), std::vector<std::string>{"SelectCharCommand"});
    // 27 frames end short of the second and five more pass it, which leaves room for rounding. The
    // first check needs a Screen that an earlier test has not left at Lobby.
    Frames(27, Frame);
    EXPECT_NE(CanvasController::Screen, "Lobby");
    Frames(5, Frame);
    EXPECT_EQ(CanvasController::Screen, "Lobby");

    EXPECT_FALSE(popup->ActiveSelf());
    // Deletion takes two steps: DeleteChar opens the question, and the confirmed call sends the
    // command.
    selection.DeleteChar(0);
    EXPECT_TRUE(popup->ActiveSelf());
    auto* question = popup->GetComponent<Confirmation>();
    ASSERT_NE(question, nullptr);
    ASSERT_NE(question->Text(), nullptr);
    // The blanks around the name are part of the check, so the name must stand as a word of its
    // own inside the sentence.
    EXPECT_NE(question->Text()->text.find(" Anna "), std::string::npos) << question->Text()->text;
    selection.DeleteCharComfirmed(0);
    EXPECT_TRUE(sent.Contains("DeleteCharCommand"));
    EXPECT_NE(sent.Fields("DeleteCharCommand").find("Anna"), std::string::npos) << sent.Fields("DeleteCharCommand");
}

TEST_F(CharacterPanelsTest, CardPowers) {
    Models::Character chr;
    chr.Strength = 5;
    chr.Constitution = 7;
    chr.Intelligence = 3;
    CompactEquip equip;
    equip.power = 450;
    // The total is 450 from the record, 5 + 7 + 3 = 15 from the attributes and a fixed 300, which
    // makes 765. A null record counts as 0, so a default character has the bare 300.
    EXPECT_EQ(CharSelectionController::CardPower(chr, &equip), 765);
    EXPECT_EQ(CharSelectionController::CardPower(Models::Character(), nullptr), 300);
}

}  // namespace
