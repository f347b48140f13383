// The character screen's creation panel: the class names, the look choices,
// the name filter, the locked-class hint and the creation record; and on the
// sample game data, a caption in both languages for every value the choices
// can reach.

#include "tests/persistence/definitions/sample.h"
#include "client/shell/char_creation_controller.h"
#include "client/shell/lobby.h"
#include "core/app.h"
#include "core/managers_container.h"
#include "platform/ui/driver.h"
#include "tests/support/character_panels.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {
// The empty subclass gives this test a suite of its own: GoogleTest wants one fixture class per
// suite name, and the panel tests below use another fixture.
class CreationCaptionsTest : public ShellFixture {};
using CharacterPanelsTest = CharacterPanelsFixture;
}  // namespace

TEST_F(CreationCaptionsTest, EveryReachableCreationChoiceHasItsCaptionInBothLanguages) {
    // The captions are looked up in the game data, so the sample is loaded and registered before
    // any controller is built.
    auto definitions = std::make_shared<Managers::Definitions>();
    definitions->SetLoaded(Managers::Definitions::Load(SampleDocument::Text()));
    ManagersContainer::RegisterManager(definitions);
    auto* lobby = App::Manager<Managers::Lobby>();
    for (const char* language : {"ru", "en"}) {
        // The language is switched before the controller exists, so Show and FillFromPrefs already
        // work in it.
        lobby->SetLanguage(language);
        CharCreationController creation;
        creation.Show(true);
        for (int gender = 0; gender < 2; ++gender) {
            // The slots are gender, face type, face colour, hair type and hair colour, as the
            // record test below shows. Assigning them does not touch the captions, hence the
            // FillFromPrefs call after it.
            creation.prefs = {gender, 1, 1, 1, 1};
            creation.FillFromPrefs();
            // A caption equal to its own key counts as a missing text.
            EXPECT_NE(creation.captions[0], creation.DictKey(0)) << language;
            for (int choice = 1; choice < 5; ++choice) {
                // Next walks every look value once: 1 .. m-1.
                std::set<std::string> seen;
                // The bound is exclusive: with m = 4 the values are 1, 2 and 3. Three steps read
                // them all, and the third click wraps back to 1, which leaves this choice at its
                // start for the next one.
                const int m = creation.maxPrefs[static_cast<std::size_t>(choice)];
                for (int step = 0; step < m - 1; ++step) {
                    const auto& caption = creation.captions[static_cast<std::size_t>(choice)];
                    EXPECT_FALSE(caption.empty());
                    EXPECT_NE(caption, creation.DictKey(choice)) << language << " has no text";
                    // The set takes a copy, because caption refers to the controller's own string
                    // and the click below changes it.
                    seen.insert(caption);
                    creation.ClickNext(choice);
                }
                // A smaller set means that two values share a caption or that the cycle missed
                // one.
                EXPECT_EQ(seen.size(), static_cast<std::size_t>(m - 1)) << language << " " << creation.DictKey(choice);
            }
        }
        // DictKey works from prefs, so no refill is needed. Gender is stored from 0 but numbered
        // from 1 in its key, while a look value goes in unchanged: gender 1 gives create_gender_2
        // and hair type 5 ends in _5.
        creation.prefs = {1, 1, 1, 5, 1};
        EXPECT_EQ(creation.DictKey(3), "create_female_hairstyle_5");
        EXPECT_EQ(creation.DictKey(0), "create_gender_2");
    }
}

TEST_F(CharacterPanelsTest, ClassNames) {
    // An unknown name and an empty one give the same 11 as warlock.
    for (auto [name, cls] : {std::pair{"Knight", 10}, std::pair{"warlock", 11}, std::pair{"Rogue", 11}, std::pair{"", 11}})
        EXPECT_EQ(CharCreationController::GetClassByName(name), cls) << name;
}

TEST_F(CharacterPanelsTest, LookChoicesCycleAndOnlyGenderRebuildsThePreview) {
    CharCreationController creation;
    creation.Show(true);
    creation.prefs = {0, 1, 1, 1, 1};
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
        const int before = creation.previewBuilds;
        s.next ? creation.ClickNext(s.index) : creation.ClickPrev(s.index);
        EXPECT_EQ(creation.prefs[static_cast<std::size_t>(s.index)], s.value) << s.index;
        EXPECT_EQ(creation.previewBuilds - before, s.rebuilds ? 1 : 0) << s.index;
    }
    creation.prefs = {1, 2, 3, 5, 4};
    EXPECT_EQ(creation.DictKey(0), "create_gender_2");
    EXPECT_EQ(creation.DictKey(3), "create_female_hairstyle_5");
    creation.prefs[0] = 0;
    EXPECT_EQ(creation.DictKey(2), "create_male_bodycolor_3");
    EXPECT_EQ(creation.DictKey(0), "create_gender_1");
}

TEST_F(CharacterPanelsTest, TheNameFilterKeepsRussianAndLatinLettersDigitsAndBlanks) {
    // The letters Ё and ё go too: in Unicode they lie outside the run from А to я. Quotes,
    // backslash, semicolon and dashes are dropped, and an empty name stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"Hero_1!", "Hero1"}, {"Ёжик ёж", "жик ж"}, {"Воин 7", "Воин 7"}, {"a\\'b\"c;--", "abc"}, {"", ""}};
    for (auto [typed, kept] : cases) EXPECT_EQ(CharCreationController::Filtered(typed), kept) << typed;
}

TEST_F(CharacterPanelsTest, ALockedClassShowsItsHintForFiveSecondsAndChangesNothing) {
    CharCreationController creation;
    creation.Show(true);
    const int selected = creation.selectedClass;
    creation.ClickClass(2);
    EXPECT_TRUE(creation.hintShown);
    EXPECT_EQ(creation.selectedClass, selected);
    // These steps stop just short of the five seconds and the double step below goes past them, so
    // rounding in the summed time cannot decide the result.
    for (int i = 0; i < 149; ++i) creation.Update(Frame);
    EXPECT_TRUE(creation.hintShown);
    creation.Update(Frame * 2);
    EXPECT_FALSE(creation.hintShown);
    // Released early: the hint goes at once.
    creation.ClickClass(3);
    creation.CloseHint();
    EXPECT_FALSE(creation.hintShown);
}

TEST_F(CharacterPanelsTest, CreateSendsTheRecordOfTheChoices) {
    CharCreationController creation;
    creation.Show(true);
    creation.ClickClass(1);
    // Five different values, so two swapped fields in the record would show up.
    creation.prefs = {1, 3, 7, 8, 5};
    creation.charName = "Hero";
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
