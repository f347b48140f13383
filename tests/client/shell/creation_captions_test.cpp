// The creation panel's option captions on the sample game data: every value
// the choices can reach has its text, in both languages.

#include "tests/persistence/definitions/sample.h"
#include "client/shell/char_creation_controller.h"
#include "client/shell/lobby.h"
#include "core/app.h"
#include "core/managers_container.h"
#include "tests/support/shell_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {
class CreationCaptionsTest : public ShellFixture {};
}  // namespace

TEST_F(CreationCaptionsTest, EveryReachableCreationChoiceHasItsCaptionInBothLanguages) {
    auto definitions = std::make_shared<Managers::Definitions>();
    definitions->SetLoaded(Managers::Definitions::Load(SampleDocument::Text()));
    ManagersContainer::RegisterManager(definitions);
    auto* lobby = App::Manager<Managers::Lobby>();
    for (const char* language : {"ru", "en"}) {
        lobby->SetLanguage(language);
        CharCreationController creation;
        creation.Show(true);
        for (int gender = 0; gender < 2; ++gender) {
            // The first value is the gender, counted from 0; the four looks after it count from 1,
            // so the walk below begins at the first value of each.
            creation.prefs = {gender, 1, 1, 1, 1};
            creation.FillFromPrefs();
            // A caption equal to its own key means that no text was found, so the inequality is
            // the proof.
            EXPECT_NE(creation.captions[0], creation.DictKey(0)) << language;
            for (int choice = 1; choice < 5; ++choice) {
                // Next walks every look value once: 1 .. m-1.
                std::set<std::string> seen;
                // The maximum is exclusive: with m = 6 the loop makes five steps over the values 1
                // to 5, and five different captions must end up in the set.
                const int m = creation.maxPrefs[static_cast<std::size_t>(choice)];
                for (int step = 0; step < m - 1; ++step) {
                    // This is a reference into the controller, so the text has to be copied into
                    // the set before ClickNext changes it.
                    const auto& caption = creation.captions[static_cast<std::size_t>(choice)];
                    EXPECT_FALSE(caption.empty());
                    EXPECT_NE(caption, creation.DictKey(choice)) << language << " has no text";
                    seen.insert(caption);
                    creation.ClickNext(choice);
                }
                EXPECT_EQ(seen.size(), static_cast<std::size_t>(m - 1)) << language << " " << creation.DictKey(choice);
            }
        }
        // Look values enter the key unchanged (5 gives "_5"), while the gender is shifted by one
        // (1 gives "_2").
        creation.prefs = {1, 1, 1, 5, 1};
        EXPECT_EQ(creation.DictKey(3), "create_female_hairstyle_5");
        EXPECT_EQ(creation.DictKey(0), "create_gender_2");
    }
}
