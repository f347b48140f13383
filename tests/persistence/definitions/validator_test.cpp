/*
 * Runs the validator over the sample document and over damaged copies of it. The sample must yield
 * exactly two known problems and contain the rows that other code looks up by fixed IDs. The last
 * test then takes one copy per case, breaks a single rule in it and expects a message naming the
 * place. Its cases depend on the sample's IDs and record positions, so editing the sample can
 * require new numbers here.
 */
#include "persistence/definitions/validator.h"
#include "tests/persistence/definitions/sample.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Searches for a part of a message, so a case may leave out the list name and record number at its
// front.
bool Mentions(const std::vector<std::string>& problems, const std::string& part) {
    return std::any_of(problems.begin(), problems.end(), [&](const std::string& p) { return p.find(part) != std::string::npos; });
}

std::string Joined(const std::vector<std::string>& problems) {
    std::string all;
    for (auto& p : problems) all += p + "\n";
    return all;
}

}  // namespace

TEST(SampleDocument, LoadsCompleteAndPassesTheValidator) {
    auto holder = SampleDocument::Holder();
    ASSERT_TRUE(holder);
    EXPECT_FALSE(holder->Loading);
    auto problems = Definitions::Validate(*holder);
    // One VIP condition and one quest category condition are broken on
    // purpose, so the sample shows that they never hold.
    for (const std::string kept : {"VipProperties record 6 (ID 7): condition \"between\" never holds",
                                   "MapQuestsCategories record 7 (ID 8): condition \"between\" never holds"}) {
        // The two known problems are compared as whole messages and removed one occurrence at a
        // time. Whatever remains, a repeated message included, fails the check for emptiness
        // below.
        auto at = std::find(problems.begin(), problems.end(), kept);
        EXPECT_NE(at, problems.end()) << kept;
        if (at != problems.end()) problems.erase(at);
    }
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST(SampleDocument, CarriesTheRowsTheGameReliesOn) {
    auto h = SampleDocument::Holder();
    ASSERT_TRUE(h);
    EXPECT_EQ(h->Classes.Get(10)->Key, "Knight");
    EXPECT_EQ(h->Classes.Get(11)->Key, "warlock");
    EXPECT_EQ(h->Attributes.Get(1)->Key, Definitions::AttributeCode::Strength);
    EXPECT_EQ(h->FindLang("item_prototype_name_89")->Text, "Золото");
    // The escape is the Cyrillic capital that looks like a Latin C. It takes exactly four
    // hexadecimal digits, so the following "ontract" stays ordinary text.
    const Definitions::Effect* contract = h->EffectByUID("Bloody\u0421ontractEffect");
    ASSERT_NE(contract, nullptr);
    EXPECT_EQ(h->EffectByUID("BloodyContractEffect"), nullptr);  // the Latin spelling names nothing
    // Equal sizes alone do not prove that the rows match the behaviours one by one; the validator
    // reports a behaviour without a row.
    EXPECT_EQ(h->Effects.size(), Definitions::EffectBehaviourUIDs().size());
    // Rating tables by position (strength, wins, rank) and by ID (3, 2, 1).
    ASSERT_GE(h->RatingRewards.size(), 3u);
    EXPECT_EQ(h->RatingRewards[0].ID, 3);
    EXPECT_EQ(h->RatingRewards[2].ID, 1);
    // A text with no English to show the missing fallback.
    EXPECT_EQ(h->FindLang("hard_test_no_english")->EnText, "");
    EXPECT_EQ(h->Battleconfig.Get(4)->SpawnPoints(2).size(), 3u);
    EXPECT_EQ(h->Battleconfig.Get(1)->SpawnPoints(1).size(), 1u);
}

TEST(SampleDocument, TheValidatorNamesBrokenReferences) {
    // The lambdas capture nothing, which lets them convert to plain function pointers. Each gets a
    // copy of the sample and changes it in place. In the room wave case {1, 777} is one wave
    // entry, and 777 is the wave that does not exist.
    struct Case {
        const char* what;
        void (*breakIt)(Models::DefinitionsHolder&);
        const char* expected;
    } cases[] = {
        {"skill effect", [](Models::DefinitionsHolder& h) { h.Skills.Get(5)->Effect = 9999; },
         "(ID 5): Effect 9999 names no Effects record"},
        {"room wave", [](Models::DefinitionsHolder& h) { h.MapRooms.Get(3)->RoomWaves2 = {{1, 777}}; },
         "(ID 3): RoomWaves.Wave 777 names no MapWaves record"},
        {"vip product", [](Models::DefinitionsHolder& h) { h.VipCategories[0].Products.push_back(55); },
         "VipCategories record 0 (ID 1): Products 55 names no VipProducts record"},
        {"statistic", [](Models::DefinitionsHolder& h) { h.Promo[0].Conditions[0].Statistic = "noSuchStat"; },
         "Promo record 0 (ID 1): Conditions.Statistic \"noSuchStat\" names no statistic"},
        {"bot rule", [](Models::DefinitionsHolder& h) { h.Skills.Get(5)->Trigger[0].Target = "Nobody"; },
         "Trigger.Target \"Nobody\" names no TriggerTargets record"},
        {"missing text", [](Models::DefinitionsHolder& h) {
             // This key belongs to a record, skill 40, so the message gives that ID.
             auto& lang = h.Lang;
             lang.erase(std::remove_if(lang.begin(), lang.end(), [](auto& l) { return l.Key == "skill_prototype_name_40"; }), lang.end());
         },
         "(ID 40): no text \"skill_prototype_name_40\""},
        {"a caption of the client", [](Models::DefinitionsHolder& h) {
             // This caption is not tied to a definition record, so the message names the Lang list
             // itself. The same holds for the other caption cases below.
             auto& lang = h.Lang;
             lang.erase(std::remove_if(lang.begin(), lang.end(), [](auto& l) { return l.Key == "hard_arena_header_66"; }), lang.end());
         },
         "Lang: no text \"hard_arena_header_66\""},
        {"a text of a system dialog", [](Models::DefinitionsHolder& h) {
             auto& lang = h.Lang;
             lang.erase(std::remove_if(lang.begin(), lang.end(), [](auto& l) { return l.Key == "hard_options_button_104"; }), lang.end());
         },
         "Lang: no text \"hard_options_button_104\""},
        {"a text of the refuel view", [](Models::DefinitionsHolder& h) {
             auto& lang = h.Lang;
             lang.erase(std::remove_if(lang.begin(), lang.end(), [](auto& l) { return l.Key == "card_purchase_popup"; }), lang.end());
         },
         "Lang: no text \"card_purchase_popup\""},
        {"fixed prototype", [](Models::DefinitionsHolder& h) { h.ItemTypes.Get(385)->ID = 386; },
         "ItemTypes: no item prototype 385"},
        {"effect uid", [](Models::DefinitionsHolder& h) { h.Effects.Get(184)->UID = "InteractWithObject"; },
         "Effects: no row for the behaviour \"InteractWithObjectEffect\""},
        {"empty list", [](Models::DefinitionsHolder& h) { h.Npc.clear(); }, "Npc: empty list"},
        {"registered behaviour without a carrier",
         [](Models::DefinitionsHolder& h) {
             // Carriers of the stun are moved to another existing effect, not to an invented
             // number, so no broken reference is added to the problem under test. The ID is taken
             // from the sample by UID, so renumbering the effects does no harm here.
             const int stun = h.EffectByUID("StunEffect")->ID;
             for (auto& s : h.Skills)
                 if (s.Effect == stun) s.Effect = h.EffectByUID("BaseHitEffect")->ID;
             // Monster skills have to be moved as well, because one remaining carrier would
             // satisfy the rule. Room effects are left alone, so the case also relies on the
             // sample having none with this effect.
             for (auto& s : h.MapMonsterSkills)
                 if (s.Effect == stun) s.Effect = h.EffectByUID("BaseHitEffect")->ID;
         },
         "the behaviour \"StunEffect\" has no skill, monster skill or room effect carrying it"},
        // The shield punch's rows as the first sample had them: a stun of no frame.
        {"zero duration of a lasting behaviour",
         [](Models::DefinitionsHolder& h) {
             // Sets every level of skill 23 to zero; the expected message picks one of them, the
             // level with ID 21 at zero-based position 20.
             for (auto& l : h.SkillLevels)
                 if (l.Skill == 23) l.Duration = 0;
         },
         "SkillLevels record 20 (ID 21): Duration 0 leaves \"ShieldPunchEffect\" nothing to last"},
        {"zero duration of a monster's status",
         [](Models::DefinitionsHolder& h) { h.MapMonsterSkillLevels.Get(29)->Duration = 0; },
         "(ID 29): Duration 0 leaves"},
        {"chance above 100 percent",
         [](Models::DefinitionsHolder& h) {
             // Which field holds the chance depends on the behaviour: SecondValue for this one,
             // Value for the grave effect in the next case. 130 breaks the upper limit there and
             // -5 the lower one here after.
             for (auto& l : h.SkillLevels)
                 if (l.Skill == 111 && l.Level == 2) l.SecondValue = 130;
         },
         "SecondValue 130 is the chance in percent of \"WeaponsDarknessEffect\" and lies outside 0..100"},
        {"negative chance",
         [](Models::DefinitionsHolder& h) {
             for (auto& l : h.MapLevelEffectLevels)
                 if (l.Skill == 16) l.Value = -5;
         },
         "Value -5 is the chance in percent of \"RipGraveEffect\" and lies outside 0..100"},
        {"an attribute no monster can give",
         [](Models::DefinitionsHolder& h) {
             // One behaviour reads an attribute that another has to supply. With every monster
             // skill carrying the darkness effect gone, nothing gives WeaponsDarknessChance to the
             // unit whose skill burns. Record 42 is the position in the shortened list, as the
             // validator runs after the removal.
             const int darkness = h.EffectByUID("WeaponsDarknessEffect")->ID;
             auto& skills = h.MapMonsterSkills;
             skills.erase(std::remove_if(skills.begin(), skills.end(), [&](auto& s) { return s.Effect == darkness; }),
                          skills.end());
         },
         "MapMonsterSkills record 42 (ID 43): \"BurnsSkinEffect\" reads WeaponsDarknessChance, which no usable of "
         "the same unit gives"},
        {"a caption of the loadout card", [](Models::DefinitionsHolder& h) {
             auto& lang = h.Lang;
             lang.erase(std::remove_if(lang.begin(), lang.end(), [](auto& l) { return l.Key == "hard_battle_text_160"; }), lang.end());
         },
         "Lang: no text \"hard_battle_text_160\""},
        {"a rarity without a frame", [](Models::DefinitionsHolder& h) { h.ItemTypes.Get(1940)->Rarity = "epic"; },
         "(ID 1940): no frame \"Icons/Rarities/epic\""},
        {"an item type without an icon", [](Models::DefinitionsHolder& h) { h.ItemTypes.Get(1941)->Icon.clear(); },
         "(ID 1941): no icon"},
        {"too few peaceful item types", [](Models::DefinitionsHolder& h) { h.ItemTypes.Get(1942)->Slots = {8}; },
         "ItemTypes: 4 item types for slot 200, fewer than five"},
        {"a place without a picture",
         [](Models::DefinitionsHolder& h) { h.Slots.Get(3)->Capability = static_cast<Definitions::AttributeCode>(250); },
         "Slots record 2 (ID 3): no picture \"Icons/Slots/\" for capability 250"},
        {"an attribute no knight can give",
         [](Models::DefinitionsHolder& h) {
             // Skill 168 is put in class 10, the knight, and skills 22 and 103 in class 11, the
             // warlock. The attribute must come from the same unit, so a source in the other class
             // does not help, and the beam is left without LifestealValue.
             for (auto& s : h.Skills)
                 if (s.ID == 168 || s.ID == 22 || s.ID == 103) s.Class = s.ID == 168 ? 10 : 11;
         },
         "(ID 168): \"DestructiveBeamEffect\" reads LifestealValue, which no usable of the same unit gives"},
    };
    for (auto& c : cases) {
        // Works on a copy because the sample holder is shared: damage done to it would carry over
        // into the following cases and tests.
        auto copy = *SampleDocument::Holder();
        c.breakIt(copy);
        auto problems = Definitions::Validate(copy);
        // Looks for the expected message among possibly several, since one change can break more
        // than one rule. On failure the full list is printed.
        EXPECT_TRUE(Mentions(problems, c.expected)) << c.what << "\n" << Joined(problems);
    }
}
