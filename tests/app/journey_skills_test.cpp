// A player's skills through the real client against the real server over
// TCP: the skill tree from the lobby, a skill card, an upgrade and a swap
// through the picker, and a refused upgrade; only taps and frames.

#include "tests/support/journey.h"

#include "platform/db/db.h"
#include "platform/random/random.h"
#include "tests/support/database_fixture.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>
#include <string>

namespace {

constexpr const char* Popup = "AppController/Canvas/System/Popup";
constexpr const char* Login = "AppController/Canvas/System/Login";
constexpr const char* Creation = "Creation/CharCreation";
constexpr const char* Selection = "Creation/CharSelection";
constexpr const char* Tree = "AppController/Canvas/Windows/Abilities";
constexpr const char* Card = "AppController/Canvas/Overlay/SkillDescription";
constexpr const char* Picker = "AppController/Canvas/Overlay/SelectSkill";
constexpr const char* Buttons = "AppController/Canvas/Overlay/SkillDescription/Image/Bottom";

std::string At(const char* root, const std::string& rest) { return std::string(root) + "/" + rest; }

// One column of the named character's row as text ("" when not found).
std::string Stored(const std::string& character, const char* column) {
    auto sql = TestDb::GameServerDatabase();
    std::string value;
    if (sql)
        sql->Execute(std::string("SELECT ") + column + " FROM character_character WHERE name = ?", {Db::Value{character}},
                     [&](const Db::Row& row) { value = Db::ToText(row.At(0)); });
    return value;
}

// "level/slot" of a stored skill ("" when the character lacks it).
std::string StoredSkill(const std::string& character, int skill) {
    auto sql = TestDb::GameServerDatabase();
    std::string value;
    if (sql)
        sql->Execute("SELECT s.level, s.slot FROM character_characterskills s JOIN character_character c ON "
                     "c.id = s.character_id WHERE c.name = ? AND s.skill_id = ?",
                     {Db::Value{character}, Db::Value{std::int64_t{skill}}},
                     [&](const Db::Row& row) { value = Db::ToText(row.At(0)) + "/" + Db::ToText(row.At(1)); });
    return value;
}

void Seed(const std::string& sql, const std::vector<Db::Value>& values) {
    std::string why;
    auto db = TestDb::GameServerDatabase(&why);
    ASSERT_TRUE(db) << why;
    ASSERT_TRUE(db->Execute(sql, values).Ok) << sql;
}

class SkillJourney : public Journey {
protected:
    // A knight past the tutorial with gold and a learnt skill in the bag
    // (19, at the tree's first column, second row), back in its town.
    void ReachTheTown(int gold, const std::function<void()>& seedMore = {}) {
        StartClient();
        ASSERT_TRUE(Tap(At(Popup, "Yes")));
        ASSERT_TRUE(Tap(At(Login, "ConfirmAsGuest")));
        ASSERT_TRUE(WaitFor(Creation));
        ASSERT_TRUE(Tap(At(Creation, "Classes/Class1")));
        name = FreshName("Skill");
        ASSERT_TRUE(Type(At(Creation, "InputField"), name));
        ASSERT_TRUE(Tap(At(Creation, "Create")));
        ASSERT_TRUE(Tap("AppController/Canvas/Overlay/Video/ButtonClose"));
        StopClient();
        ASSERT_EQ(Stored(name, "clas_id"), "10") << "a knight";
        GrantStatistic(name, "G1", 8);
        Seed("UPDATE character_character SET gold = ?, experience = 2500 WHERE name = ?",
             {Db::Value{std::int64_t{gold}}, Db::Value{name}});
        Seed("INSERT INTO character_characterskills (slot, skill_id, character_id, level) "
             "SELECT 0, 19, id, 1 FROM character_character WHERE name = ?",
             {Db::Value{name}});
        // A player who has opened the first level's chest: the lobby tutorial's
        // chest step, which dims the town and takes every tap, is behind it.
        GrantStatistic(name, "totalChestsOpened", 1);
        Seed("DELETE FROM item_item WHERE character_id IN (SELECT id FROM character_character WHERE name = ?)",
             {Db::Value{name}});
        if (seedMore) seedMore();
        // The server keeps signed-in accounts in memory: the seed reaches it through a restart.
        EXPECT_EQ(server.Stop(), 0);
        std::string why;
        ASSERT_TRUE(server.Start(why)) << why;
        StartClient();
        CardHintFollowed();
        ASSERT_TRUE(Tap(At(Login, "ConfirmAsGuest")));
        ASSERT_TRUE(Tap(At(Selection, "Play")));
        ASSERT_TRUE(WaitFor("Lobby/LayerFront/Blacksmith"));
    }
    // The skill tree's building in the town.
    void OpenTree(const char* level = "5") {
        // The building unlocks once the character's level has arrived.
        ASSERT_TRUE(WaitText("AppController/Canvas/Widgets/Character/CharacterButton/LevelBadge/Level", level, 20));
        ASSERT_TRUE(WaitUntil(
            [] {
                auto* plate = UI::Driver::Find("Lobby/LayerFrontFront/Abilities/Cont/Image");
                return plate && UI::Driver::Dump(plate).find("plate_active") != std::string::npos;
            },
            "the skill building open", 20));
        // The town may still be settling its locks: a player taps again.
        for (int attempt = 0; attempt < 5 && !Active(Tree); ++attempt) {
            ASSERT_TRUE(Tap("Lobby/LayerFrontFront/Abilities/Collider"));
            Run(1);
        }
        ASSERT_TRUE(WaitFor(Tree, 10));
    }
    // The tree's cell of a column and row (0 top, 1 middle, 2 bottom).
    static std::string Cell(int column, int row) {
        static const char* rows[] = {"TopSkill", "MiddleSkill", "BottomSkill"};
        return At(Tree, "Tree/Content/Column" + std::to_string(column) + "/" + rows[row]);
    }
    std::string name;
};

}  // namespace

TEST_F(SkillJourney, TheTreeOpensACardThatUpgradesADefaultSkillAndThePickerSwapsASlot) {
    ReachTheTown(5000);
    if (HasFatalFailure()) return;
    ASSERT_EQ(StoredSkill(name, 5), "1/1") << "the knight's first default skill, worn";
    OpenTree();
    if (HasFatalFailure()) return;

    // Skill 5 sits at the first column's top: level 1 of 20 for 200 gold.
    ASSERT_TRUE(Tap(Cell(0, 0)));
    ASSERT_TRUE(WaitFor(Card, 10));
    EXPECT_TRUE(WaitText(At(Card, "Image/Title/Text"), "(1/20)", 5)) << Text(At(Card, "Image/Title/Text"));
    EXPECT_EQ(Text(At(Buttons, "ButtonUpgrade/Price/Text")), "200");
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(At(Buttons, "ButtonUpgrade")));
    EXPECT_EQ(sent.Fields("UpgradeSkillCommand"), "{\"skill\":5}");
    // The server stores level 2 and takes the price; the card follows.
    EXPECT_TRUE(WaitUntil([&] { return StoredSkill(name, 5) == "2/1"; }, "level 2 stored", 20));
    EXPECT_TRUE(WaitUntil([&] { return Stored(name, "gold") == "4800"; }, "200 gold taken", 20));
    EXPECT_TRUE(WaitText(At(Card, "Image/Title/Text"), "(2/20)", 10));
    EXPECT_TRUE(WaitText(At(Buttons, "ButtonUpgrade/Price/Text"), "300", 10)) << "the next price";
    Run(1);
    EXPECT_FALSE(Active(At(Card, "Image/upgradeLock"))) << "the card is free again";

    // Worn with a learnt skill in the bag: unequip opens the picker with it.
    ASSERT_TRUE(Active(At(Buttons, "ButtonUnequip")));
    ASSERT_TRUE(Tap(At(Buttons, "ButtonUnequip")));
    ASSERT_TRUE(WaitFor(Picker, 10));
    EXPECT_FALSE(Active(Card));
    ASSERT_TRUE(Tap(At(Picker, "PlacesContainer/BackpackPlaceButton")));
    EXPECT_EQ(sent.Fields("SwapSkillsCommand"), "{\"skill1\":5,\"skill2\":19}");
    EXPECT_TRUE(WaitGone(Picker, 10));
    EXPECT_TRUE(WaitUntil([&] { return StoredSkill(name, 19) == "1/1" && StoredSkill(name, 5) == "2/0"; },
                          "the slots swapped", 20));
    // The tree's first active slot now shows 19's card, once the skills have come back.
    Run(1);
    ASSERT_TRUE(Tap(At(Tree, "Right/ActiveSkills/Slot0")));
    ASSERT_TRUE(WaitFor(Card, 10));
    EXPECT_TRUE(WaitText(At(Card, "Image/Title/Text"), "(1/", 5));
    EXPECT_EQ(Text(At(Card, "Image/Title/Text")).find("Удар копьём"), 0u) << Text(At(Card, "Image/Title/Text"));
}

TEST_F(SkillJourney, ARefusedUpgradeLeavesTheCardFreeAndTheDatabaseUnchanged) {
    // Skill 21 (first column, bottom) is learnt for free and then paid in
    // item 404, which the client counts and the server does not accept:
    // the server answers the upgrade with nothing.
    ReachTheTown(1000, [this] {
        Seed("UPDATE character_character SET experience = 9800 WHERE name = ?", {Db::Value{name}});
        Seed("INSERT INTO character_characterskills (slot, skill_id, character_id, level) "
             "SELECT 0, 21, id, 1 FROM character_character WHERE name = ?",
             {Db::Value{name}});
        Seed("INSERT INTO item_item (character_id, player_id, prototype_id, amount, slot, shank) "
             "SELECT id, player_id, 404, 500, 0, 0 FROM character_character WHERE name = ?",
             {Db::Value{name}});
    });
    if (HasFatalFailure()) return;
    OpenTree("8");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Tap(Cell(0, 2)));
    ASSERT_TRUE(WaitFor(Card, 10));
    EXPECT_TRUE(WaitText(At(Card, "Image/Title/Text"), "(1/19)", 5)) << Text(At(Card, "Image/Title/Text"));
    EXPECT_EQ(Text(At(Buttons, "ButtonUpgrade/Price/Text")), "200");
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(At(Buttons, "ButtonUpgrade")));
    EXPECT_EQ(sent.Fields("UpgradeSkillCommand"), "{\"skill\":21}");
    EXPECT_TRUE(Active(At(Card, "Image/upgradeLock"))) << "locked while the upgrade plays";
    Run(2);
    EXPECT_FALSE(Active(At(Card, "Image/upgradeLock"))) << "no answer leaves it locked";
    EXPECT_TRUE(Active(At(Buttons, "ButtonUpgrade")));
    EXPECT_EQ(Text(At(Card, "Image/Title/Text")).find("(1/19)") != std::string::npos, true);
    EXPECT_EQ(StoredSkill(name, 21), "1/0");
    EXPECT_EQ(Stored(name, "gold"), "1000");
    // The button answers again: a second press sends a second request.
    ASSERT_TRUE(Tap(At(Buttons, "ButtonUpgrade")));
    EXPECT_EQ(std::count(sent.Sent().begin(), sent.Sent().end(), "UpgradeSkillCommand"), 2);
}
