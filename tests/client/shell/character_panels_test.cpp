// The character screen's two panels: the selection cards, the preview order,
// Play and deletion; the creation choices, the name filter, the locked-class
// hint and the creation record.

#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/char_creation_controller.h"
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
#include "tests/support/client_shell.h"
#include "tests/support/engine_fixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

// Sets up the managers that both panels need and offers helpers for building characters and
// checking the preview. The base fixture supplies the engine and the frame stepping.
class CharacterPanelsTest : public EngineFixture {
protected:
    // The engine comes first, then the shell, then the client and visualizers managers. The lobby
    // is fetched last, when the registrations are done.
    void SetUp() override {
        EngineFixture::SetUp();
        ClientShell::Register();
        ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
        ManagersContainer::RegisterManager(std::make_shared<Managers::Visualizers>());
        lobby = App::Manager<Managers::Lobby>();
    }
    // Undoes SetUp in reverse: the managers go while the engine is still up, then the shell's
    // state is reset. From here on the lobby pointer must not be used.
    void TearDown() override {
        ManagersContainer::UnregisterAll();
        ClientShell::Reset();
        EngineFixture::TearDown();
    }
    // Fills in name, gender and class; everything else keeps the model's defaults. The power
    // checks count on that, since attributes other than zero would raise the card totals.
    static std::shared_ptr<Models::Character> Chr(const std::string& name, int gender, const std::string& cls) {
        auto c = std::make_shared<Models::Character>();
        c->Name = name;
        c->Gender = gender;
        c->CharacterClass = cls;
        return c;
    }
    // Thirty of these steps make one second, so the frame counts in the tests turn into times
    // directly: 27 frames are 0.9 seconds.
    static constexpr float Frame = 1.0f / 30.0f;
    // The preview figure is unit 0, of the shown gender. Without the game
    // data it has no scene objects; the journeys see it dressed and scaled.
    static void ExpectPreview(int gender) {
        // The assertion leaves this helper and not the calling test, so a missing unit is reported
        // and the test goes on.
        auto* unit = App::Manager<Managers::Visualizers>()->GetUnit(0);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->Gender, gender);
    }
    // A borrowed pointer; the container owns the manager.
    Managers::Lobby* lobby = nullptr;
};

TEST_F(CharacterPanelsTest, CardsPreviewInReverseAndSelectTheFirst) {
    Scene::Scenes::Instance().Load("Creation");
    // The scene gets two frames before the preloader's instance is looked up.
    Frames(2, Frame);
    ASSERT_NE(CreationPreloader::instance, nullptr);
    Scene::Node* panel = CreationPreloader::instance->GetNode()->Find("CharSelection");
    ASSERT_NE(panel, nullptr);
    // The slots are numbered from 0, like the characters, so card(0) is the first character's.
    auto card = [&](int i) {
        Scene::Node* slot = panel->Find(fmt::format("Content/Slot{}", i));
        return slot ? slot->GetComponent<OneCharSelect>() : nullptr;
    };
    struct Case {
        int count;
        bool deletes, newButton;
    };
    // The two flags change at different counts: deletion starts with the second character, and the
    // button for a new one goes with the third.
    for (const Case& c : {Case{1, false, true}, Case{2, true, true}, Case{3, true, false}}) {
        SCOPED_TRACE(c.count);
        CharSelectionController selection;
        // Without the view the local controller would not be tied to the loaded panel. The
        // preloader's own controller is left alone.
        selection.View = CreationPreloader::selectionControl.View;
        std::vector<std::shared_ptr<Models::Character>> chars;
        std::vector<std::shared_ptr<CompactEquip>> equips;
        for (int i = 0; i < c.count; ++i) {
            // Each character of another gender than the one before, so each
            // portrait shows which look it was given.
            chars.push_back(Chr(std::string(1, static_cast<char>('a' + i)) + "nna", i % 2, i ? "Knight" : "warlock"));
            equips.push_back(std::make_shared<CompactEquip>());
            equips.back()->power = 450 + i;
        }
        selection.SetChars(chars, equips);
        selection.Show(true);
        EXPECT_EQ(panel->Find("NewCharacter")->ActiveSelf(), c.newButton);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            OneCharSelect* shown = card(i);
            ASSERT_NE(shown, nullptr);
            // A slot without a character is present but inactive, which is why the pointer is
            // asserted for all three and the contents only below the count.
            ASSERT_EQ(shown->GetNode()->ActiveSelf(), i < c.count);
            if (i >= c.count) continue;
            EXPECT_EQ(shown->charName->text, std::string(1, static_cast<char>('A' + i)) + "nna");
            // The characters have default attributes, so the sum is the record's 450 + i plus the
            // fixed 300: 750, 751 and 752.
            EXPECT_EQ(shown->power->text, std::to_string(750 + i));
            EXPECT_EQ(shown->deleteButton->GetNode()->ActiveSelf(), c.deletes);
            // Every card was previewed (its portrait dressed in its own
            // gender), and only the first ends selected.
            Scene::Node* avatar = shown->GetNode()->Find("Character/Character/Aver");
            ASSERT_NE(avatar, nullptr);
            // With i = 1 child 1 must be active and child 0 not; with i = 2 the roles are back as
            // for the first card.
            EXPECT_TRUE(avatar->Child(static_cast<std::size_t>(i % 2))->ActiveSelf());
            EXPECT_FALSE(avatar->Child(static_cast<std::size_t>(1 - i % 2))->ActiveSelf());
            EXPECT_EQ(shown->activeName->ActiveSelf(), i == 0);
        }
        // Show picks the first character by itself; the test makes no SelectChar call here.
        EXPECT_EQ(selection.lastSelect, 0);
        // The reverse order ends on the first character: the preview is hers.
        ExpectPreview(0);
        // The card's capital is not carried over: the character's name is still anna, and this
        // text is its first letter.
        EXPECT_EQ(panel->Find("First")->GetComponent<UI::Text>()->text, "a");
    }
}

TEST_F(CharacterPanelsTest, EachCardsPortraitWearsItsCharactersLook) {
    Scene::Scenes::Instance().Load("Creation");
    Frames(2, Frame);
    ASSERT_NE(CreationPreloader::instance, nullptr);
    auto anna = Chr("Anna", 1, "Knight");
    // Face type, face colour, hair type and hair colour differ from each other, so a slot name
    // built from the wrong field would not match.
    anna->Facetype = 2;
    anna->Facecolor = 3;
    anna->Hairtype = 0;
    anna->Haircolor = 4;
    anna->Level = 7;
    auto bob = Chr("Bob", 0, "warlock");
    bob->Facetype = 5;
    bob->Facecolor = 0;
    // Hair type 2 beside Anna's 0 covers a portrait with hair and one with the slot empty.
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
    // Two characters with one record: the second has no partner in the list and must still be
    // drawn.
    selection.SetChars({anna, bob}, {annas});
    selection.Show(true);
    struct Case {
        const char* name;
        int shown;
        std::vector<std::string> slots;
        std::string power, level;
    };
    // The glove of Anna's portrait ends in 02, her hands set. The hair entry with a dash stands
    // for an empty slot.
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
        // The dump is the portrait's state as text, and it is streamed into each failure so that
        // the real slot names can be read there.
        const std::string dump = UI::Driver::Dump(portrait);
        EXPECT_NE(dump.find("skeleton=portrait"), std::string::npos) << dump;
        for (const auto& slot : c.slots) EXPECT_NE(dump.find(slot), std::string::npos) << slot << " in " << dump;
        // A power of 0 for Bob shows that a missing record gives a number and not an empty text.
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
    for (auto [name, first, second] : {std::tuple{"Z", "Z", ""}, std::tuple{"Борис", "Б", "орис"}}) {
        // Each round replaces the whole list on the same controller, so the second name must not
        // leave anything of the first behind.
        selection.SetChars({Chr(name, 1, "Knight")}, {});
        selection.SelectChar(0);
        EXPECT_EQ(panel->Find("First")->GetComponent<UI::Text>()->text, first);
        EXPECT_EQ(panel->Find("Second")->GetComponent<UI::Text>()->text, second);
    }
    // Both characters have gender 1, so the figure must have followed the list and not stayed at a
    // gender of 0.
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
    selection.SetChars({Chr("Anna", 0, "warlock"), Chr("Bob", 0, "Knight")}, {});
    selection.Show(true);
    selection.SelectChar(1);
    // Created after the selection and right before Play, so the list is compared with what Play
    // itself sends.
    UI::Driver::Commands sent;
    selection.Play();
    EXPECT_EQ(sent.Sent(), std::vector<std::string>{"SelectCharCommand"});
    // 27 frames are 0.9 seconds and 32 are about 1.07, so the two checks stand on either side of
    // the one second delay.
    Frames(27, Frame);
    EXPECT_NE(CanvasController::Screen, "Lobby");
    Frames(5, Frame);
    EXPECT_EQ(CanvasController::Screen, "Lobby");

    // The question must be closed beforehand, or the check after DeleteChar would prove nothing.
    EXPECT_FALSE(popup->ActiveSelf());
    selection.DeleteChar(0);
    EXPECT_TRUE(popup->ActiveSelf());
    auto* question = popup->GetComponent<Confirmation>();
    ASSERT_NE(question, nullptr);
    ASSERT_NE(question->Text(), nullptr);
    EXPECT_NE(question->Text()->text.find(" Anna "), std::string::npos) << question->Text()->text;
    // The index is the position in the character list, so 0 means Anna although Bob is the
    // selected one.
    selection.DeleteCharComfirmed(0);
    EXPECT_TRUE(sent.Contains("DeleteCharCommand"));
    EXPECT_NE(sent.Fields("DeleteCharCommand").find("Anna"), std::string::npos) << sent.Fields("DeleteCharCommand");
}

TEST_F(CharacterPanelsTest, ClassNamesAndCardPowers) {
    // The match is exact for Knight alone; the other three inputs share the code 11.
    for (auto [name, cls] : {std::pair{"Knight", 10}, std::pair{"warlock", 11}, std::pair{"Rogue", 11}, std::pair{"", 11}})
        EXPECT_EQ(CharCreationController::GetClassByName(name), cls) << name;
    Models::Character chr;
    chr.Strength = 5;
    chr.Constitution = 7;
    chr.Intelligence = 3;
    CompactEquip equip;
    equip.power = 450;
    // 450 + 5 + 7 + 3 + 300 = 765, and with no record and no attributes the 300 remains.
    EXPECT_EQ(CharSelectionController::CardPower(chr, &equip), 765);
    EXPECT_EQ(CharSelectionController::CardPower(Models::Character(), nullptr), 300);
}

TEST_F(CharacterPanelsTest, LookChoicesCycleAndOnlyGenderRebuildsThePreview) {
    CharCreationController creation;
    creation.Show(true);
    creation.prefs = {0, 1, 1, 1, 1};
    // The direction, the slot in prefs, the value expected after the click and whether the click
    // must rebuild the preview.
    struct Step {
        bool next;
        int index;
        int value;
        bool rebuilds;
    };
    // Look values cycle through 1 .. m-1; gender toggles and rebuilds.
    const Step steps[] = {{true, 1, 2, false}, {true, 1, 3, false}, {true, 1, 1, false}, {false, 1, 3, false},
                          {false, 4, 5, false}, {true, 0, 1, true},  {true, 0, 0, true},  {false, 0, 1, true}};
    for (const auto& s : steps) {
        // Comparing with the count before the click keeps the builds made by Show and by earlier
        // rows out of the check.
        const int before = creation.previewBuilds;
        s.next ? creation.ClickNext(s.index) : creation.ClickPrev(s.index);
        EXPECT_EQ(creation.prefs[static_cast<std::size_t>(s.index)], s.value) << s.index;
        EXPECT_EQ(creation.previewBuilds - before, s.rebuilds ? 1 : 0) << s.index;
    }
    creation.prefs = {1, 2, 3, 5, 4};
    // The key of the gender choice carries gender + 1, and the other keys carry male or female and
    // the plain value.
    EXPECT_EQ(creation.DictKey(0), "create_gender_2");
    EXPECT_EQ(creation.DictKey(3), "create_female_hairstyle_5");
    creation.prefs[0] = 0;
    EXPECT_EQ(creation.DictKey(2), "create_male_bodycolor_3");
    EXPECT_EQ(creation.DictKey(0), "create_gender_1");
}

TEST_F(CharacterPanelsTest, TheNameFilterKeepsRussianAndLatinLettersDigitsAndBlanks) {
    // The Russian cases are cut by letter: Ёжик ёж loses its two Ё letters and keeps the blank
    // between the words.
    const std::pair<const char*, const char*> cases[] = {
        {"Hero_1!", "Hero1"}, {"Ёжик ёж", "жик ж"}, {"Воин 7", "Воин 7"}, {"a\\'b\"c;--", "abc"}, {"", ""}};
    for (auto [typed, kept] : cases) EXPECT_EQ(CharCreationController::Filtered(typed), kept) << typed;
}

TEST_F(CharacterPanelsTest, ALockedClassShowsItsHintForFiveSecondsAndChangesNothing) {
    CharCreationController creation;
    creation.Show(true);
    const int selected = creation.selectedClass;
    // Class 2 is locked: the click raises the hint and leaves the selection where Show put it.
    creation.ClickClass(2);
    EXPECT_TRUE(creation.hintShown);
    EXPECT_EQ(creation.selectedClass, selected);
    // 149 steps are about 4.97 seconds and the double step brings the total to about 5.03, so the
    // limit of five lies between the checks.
    for (int i = 0; i < 149; ++i) creation.Update(Frame);
    EXPECT_TRUE(creation.hintShown);
    creation.Update(Frame * 2);
    EXPECT_FALSE(creation.hintShown);
    // Released early: the hint goes at once.
    creation.ClickClass(3);
    // No time passes between the click and this call, so the hint is closed by the call and not by
    // its timer.
    creation.CloseHint();
    EXPECT_FALSE(creation.hintShown);
}

TEST_F(CharacterPanelsTest, CreateSendsTheRecordOfTheChoices) {
    CharCreationController creation;
    creation.Show(true);
    // Class 1 is open, unlike 2 and 3 in the test above, and stands for Knight in the record.
    creation.ClickClass(1);
    creation.prefs = {1, 3, 7, 8, 5};
    creation.charName = "Hero";
    // Level 1 and power 100 are not among the choices; the record supplies them itself.
    const auto chr = creation.Record();
    EXPECT_EQ(chr.Name, "Hero");
    EXPECT_EQ(chr.CharacterClass, "Knight");
    EXPECT_EQ(chr.Level, 1);
    EXPECT_EQ(chr.Power, 100);
    EXPECT_EQ(std::tuple(chr.Gender, chr.Facetype, chr.Facecolor, chr.Hairtype, chr.Haircolor),
              std::tuple(1, 3, 7, 8, 5));
    UI::Driver::Commands sent;
    creation.CreateChar();
    EXPECT_EQ(sent.Sent(), std::vector<std::string>{"AddCharCommand"});
}

}  // namespace
