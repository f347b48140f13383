// The character screen's selection panel: the cards, the preview order, the
// card powers, Play and deletion.

#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/char_selection_controller.h"
#include "client/shell/creation_preloader.h"
#include "client/shell/lobby.h"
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
    struct Case {
        int count;
        bool deletes, newButton;
        std::vector<int> order;
    };
    for (const Case& c : {Case{1, false, true, {0}}, Case{2, true, true, {1, 0}}, Case{3, true, false, {2, 1, 0}}}) {
        SCOPED_TRACE(c.count);
        CharSelectionController selection;
        std::vector<std::shared_ptr<Models::Character>> chars;
        std::vector<std::shared_ptr<CompactEquip>> equips;
        for (int i = 0; i < c.count; ++i) {
            chars.push_back(Chr(std::string(1, static_cast<char>('a' + i)) + "nna", i % 2, i ? "Knight" : "warlock"));
            equips.push_back(std::make_shared<CompactEquip>());
            equips.back()->power = 450;
        }
        selection.SetChars(chars, equips);
        selection.Show(true);
        EXPECT_EQ(selection.deleteButtons, c.deletes);
        EXPECT_EQ(selection.newCharacterShown, c.newButton);
        EXPECT_EQ(selection.previewed, c.order);
        EXPECT_EQ(selection.lastSelect, 0);
        EXPECT_EQ(selection.Cards[0], "Anna");
        EXPECT_EQ(selection.Powers[0], "750");
        ExpectPreview(0);
    }
}

TEST_F(CharacterPanelsTest, EachCardsPortraitWearsItsCharactersLook) {
    Scene::Scenes::Instance().Load("Creation");
    Frames(2, Frame);
    ASSERT_NE(CreationPreloader::instance, nullptr);
    auto anna = Chr("Anna", 1, "Knight");
    anna->Facetype = 2;
    anna->Facecolor = 3;
    anna->Hairtype = 0;
    anna->Haircolor = 4;
    anna->Level = 7;
    auto bob = Chr("Bob", 0, "warlock");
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
    selection.SetChars({anna, bob}, {annas});
    selection.Show(true);
    struct Case {
        const char* name;
        int shown;
        std::vector<std::string> slots;
        std::string power, level;
    };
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
        ASSERT_EQ(avatar->ChildCount(), 2u);
        Scene::Node* portrait = avatar->Child(c.shown);
        EXPECT_TRUE(portrait->ActiveSelf());
        EXPECT_FALSE(avatar->Child(1 - c.shown)->ActiveSelf());
        const std::string dump = UI::Driver::Dump(portrait);
        EXPECT_NE(dump.find("skeleton=portrait"), std::string::npos) << dump;
        for (const auto& slot : c.slots) EXPECT_NE(dump.find(slot), std::string::npos) << slot << " in " << dump;
        EXPECT_EQ(portrait->Find("power")->GetComponent<UI::Text>()->text, c.power);
        EXPECT_EQ(portrait->Find("level")->GetComponent<UI::Text>()->text, c.level);
    }
}

TEST_F(CharacterPanelsTest, ANameSplitsIntoItsFirstLetterAndTheRest) {
    CharSelectionController selection;
    for (auto [name, first, second] : {std::tuple{"Z", "Z", ""}, std::tuple{"Борис", "Б", "орис"}}) {
        selection.SetChars({Chr(name, 1, "Knight")}, {});
        selection.SelectChar(0);
        EXPECT_EQ(selection.first, first);
        EXPECT_EQ(selection.second, second);
    }
    ExpectPreview(1);
}

TEST_F(CharacterPanelsTest, PlaySendsTheSelectionAndLeavesForTheLobbyASecondLater) {
    CharSelectionController selection;
    selection.SetChars({Chr("Anna", 0, "warlock"), Chr("Bob", 0, "Knight")}, {});
    selection.Show(true);
    selection.SelectChar(1);
    UI::Driver::Commands sent;
    selection.Play();
    EXPECT_EQ(sent.Sent(), std::vector<std::string>{"SelectCharCommand"});
    Frames(27, Frame);
    EXPECT_NE(CanvasController::Screen, "Lobby");
    Frames(5, Frame);
    EXPECT_EQ(CanvasController::Screen, "Lobby");

    selection.DeleteChar(0);
    EXPECT_EQ(selection.deleteIndex, 0);
    EXPECT_NE(selection.deleteQuestion.find(" Anna "), std::string::npos);
    selection.DeleteCharComfirmed(0);
    EXPECT_TRUE(sent.Contains("DeleteCharCommand"));
}

TEST_F(CharacterPanelsTest, CardPowers) {
    Models::Character chr;
    chr.Strength = 5;
    chr.Constitution = 7;
    chr.Intelligence = 3;
    CompactEquip equip;
    equip.power = 450;
    EXPECT_EQ(CharSelectionController::CardPower(chr, &equip), 765);
    EXPECT_EQ(CharSelectionController::CardPower(Models::Character(), nullptr), 300);
}

}  // namespace
