/*
 * Checks how the text methods of definition records find their words. A record carries just its
 * ID; the method builds a key from the kind of record, the kind of text and that ID, and looks it
 * up in the document of the registered definitions manager. Whether the Russian or the English
 * text comes back depends on the lobby being registered and on the "lang" preference, so the tests
 * switch both between calls.
 */
#include "client/shell/lobby.h"
#include "core/app.h"
#include "core/managers_container.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions_manager.h"
#include "platform/device/preferences.h"

#include <gtest/gtest.h>

using namespace Definitions;

namespace {

// A registered definitions manager holding a small document, and the
// client's lobby with its language preference.
class LangTest : public ::testing::Test {
protected:
    // Several entries are traps. The upgrade text must come from the key with the capital D,
    // although the short description's key is all lower case. The entry ending in name_0 would be
    // found if an achievement used its inherited ID instead of its own 101.
    void SetUp() override {
        auto manager = std::make_shared<Managers::Definitions>();
        auto holder = std::make_shared<Models::DefinitionsHolder>();
        Add(*holder, "skill_prototype_name_5", "Двойной удар", "Double hit");
        Add(*holder, "skill_prototype_name_5", "Второй", "Second");  // the first key wins
        Add(*holder, "skill_prototype_upgradeDescription_5", "Сильнее", "Stronger");
        Add(*holder, "skill_prototype_upgradedescription_5", "не тот ключ", "wrong key");
        Add(*holder, "item_prototype_name_89", "Золото", "Gold");
        Add(*holder, "item_prototype_shortdescription_89", "Валюта", "");
        Add(*holder, "attribute_prototype_hint_1", "Сила удара", "Hit strength");
        Add(*holder, "achievement_prototype_name_101", "Гладиатор", "Gladiator");
        Add(*holder, "achievement_prototype_name_0", "Не то достижение", "Wrong achievement");
        manager->SetLoaded(holder);
        ManagersContainer::RegisterManager(manager);
    }
    void TearDown() override {
        ManagersContainer::UnregisterAll();
        // The preferences are shared by the whole process, so a language left here would reach
        // later tests.
        Device::Preferences::Shared().DeleteKey("lang");
    }
    static void Add(Models::DefinitionsHolder& h, const char* key, const char* ru, const char* en) {
        Lang l;
        l.Key = key, l.Text = ru, l.EnText = en;
        h.Lang.push_back(l);
    }
    // Registers the lobby only if there is none yet, so it can be called repeatedly and after
    // Server().
    static void Speak(const char* language) {
        if (!App::Manager<Managers::Lobby>()) ManagersContainer::RegisterManager(std::make_shared<Managers::Lobby>());
        Device::Preferences::Shared().SetString("lang", language);
    }
    static void Server() { ManagersContainer::UnregisterManager(Managers::Lobby::StaticClass()); }
};

}  // namespace

// The records are made on the spot and belong to no list, which shows that the ID is all a text
// needs.
TEST_F(LangTest, ComputedTextsFollowTheLanguage) {
    Skill skill;
    skill.ID = 5;
    ItemType gold;
    gold.ID = 89;
    Attribute strength;
    strength.ID = 1;
    Achievement achievement;
    achievement.ID = 101;

    // Only the exact value "en" selects English; "de" and "EN" both give Russian, as does a
    // missing lobby.
    struct Case {
        const char* language;  // null: no lobby registered, as on the server
        const char* skillName;
        const char* upgrade;
        const char* goldShort;
    } cases[] = {
        {nullptr, "Двойной удар", "Сильнее", "Валюта"},
        {"ru", "Двойной удар", "Сильнее", "Валюта"},
        {"en", "Double hit", "Stronger", ""},  // no fallback from an empty English text
        {"de", "Двойной удар", "Сильнее", "Валюта"},
        {"EN", "Двойной удар", "Сильнее", "Валюта"},
    };
    for (auto& c : cases) {
        if (c.language) Speak(c.language);
        else Server();
        EXPECT_EQ(skill.Name(), c.skillName) << (c.language ? c.language : "server");
        EXPECT_EQ(skill.UpgradeDescription(), c.upgrade);
        EXPECT_EQ(gold.ShortDescription(), c.goldShort);
    }
    // The last case left a lobby with "EN" behind; removing it returns the rest of the test to the
    // server's state.
    Server();
    EXPECT_EQ(gold.Name(), "Золото");
    EXPECT_EQ(strength.Hint(), "Сила удара");
    EXPECT_EQ(achievement.Name(), "Гладиатор");  // the achievement's own ID, not the inherited 0
    // Keys without a text give the empty text.
    EXPECT_EQ(strength.Name(), "");
    EXPECT_EQ(skill.Description(), "");
}

TEST_F(LangTest, NothingLoadedGivesEmptyTexts) {
    // Removes the manager that the fixture registered, so there is no document to search; the
    // method must answer with an empty text and not fail.
    ManagersContainer::UnregisterAll();
    Skill skill;
    skill.ID = 5;
    EXPECT_EQ(skill.Name(), "");
}
