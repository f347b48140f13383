#include "core/names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Names, NormalisedToComposedFormAndTrimmed) {
    const std::pair<std::string, std::string> cases[] = {
        {"  Anna ", "Anna"},
        {"\t\xc2\xa0" "Bob\xe3\x80\x80", "Bob"},  // tab, no-break and ideographic spaces
        {"Zoe\xcc\x88", "Zo\xc3\xab"},
        {"Jo Ann", "Jo Ann"},
        // Spaces inside that only look like the plain one become it.
        {"Jo\xc2\xa0" "Ann", "Jo Ann"},
        {"Jo\xe3\x80\x80" "Ann", "Jo Ann"},
        {"Jo\xe2\x80\xaf" "Ann", "Jo Ann"},
        {"", ""},
        {"   ", ""},
        {"broken\xff", "broken\xff"},
    };
    for (const auto& [typed, normal] : cases) EXPECT_EQ(Names::Normalize(typed), normal) << typed;
}

TEST(Names, RefusedAndAllowedNames) {
    struct Case {
        std::string name;
        bool nicknameFine;
        bool characterFine;
        bool mixes;
    };
    const Case cases[] = {
        {"Anna", true, true, false},
        {"Сергей", true, true, false},
        {"Zo\xc3\xab", true, true, false},
        {"Ren\xc3\xa9" "e_2024!", true, true, false},
        {"A\xcc\x81\xcc\x82", true, true, false},           // two marks on one letter
        {"A\xcc\x81\xcc\x82\xcc\x83", false, false, false},  // three
        {"\xc3\x89\xcc\x81\xcc\x82", false, false, false},     // a composed letter brings its own
        {"\xe1\xbb\x87", true, true, false},                      // one letter, two marks
        {"Jo\xc2\xa0" "Ann", false, false, false},                 // a space that is not the plain one
        {"line\xe2\x80\xa8sep", false, false, false},
        {"#Fake", true, false, false},
        {"Fake#", true, true, false},
        {std::string("nul\0x", 5), false, false, false},
        {"line\nbreak", false, false, false},
        {"carriage\rreturn", false, false, false},
        {"tab\tx", false, false, false},
        {"bell\x07", false, false, false},
        {"c1\xc2\x85" "x", false, false, false},
        {"bidi\xe2\x80\xaeoverride", false, false, false},
        {"isolate\xe2\x81\xa6x", false, false, false},
        {"zero\xe2\x80\x8bwidth", false, false, false},
        {"joiner\xe2\x80\x8dx", false, false, false},
        {"bom\xef\xbb\xbfx", false, false, false},
        {"soft\xc2\xad" "hyphen", false, false, false},
        {"broken\xff", false, false, false},
        {"P\xd0\xb0vel", true, true, true},  // Latin with a Cyrillic a
        {"Anna\xce\xb1", true, true, true},   // and a Greek alpha
        {"Вася99", true, true, false},
        {"山田たろうカ", true, true, false},
        {"Yamada山田", true, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(!Names::Problem(c.name, false).has_value(), c.nicknameFine) << c.name;
        EXPECT_EQ(!Names::Problem(c.name, true).has_value(), c.characterFine) << c.name;
        EXPECT_EQ(Names::MixesScripts(c.name), c.mixes) << c.name;
    }
    EXPECT_EQ(Names::Length("Сергей"), 6u);
    // Counted before composition: e and three accents compose to an e with
    // an accent and two more.
    EXPECT_TRUE(Names::Problem(Names::Normalize("e\xcc\x81\xcc\x81\xcc\x81"), true).has_value());
    EXPECT_FALSE(Names::Problem(Names::Normalize("e\xcc\x81\xcc\x81"), true).has_value());
}

TEST(Names, ReservedAsTheDatabaseComparesAndInLookAlikes) {
    const std::pair<std::string, bool> cases[] = {
        {"System", true},
        {"system", true},
        {"SYSTEM", true},
        {"Syst\xc3\xa9m", true},                      // an accented e
        {"Syste\xcc\x81m", true},                     // the same, decomposed
        {"S\xd1\x83stem", true},                      // a Cyrillic u
        {"\xd0\x85\xd0\xa3\xd0\x85\xd0\xa2\xd0\x95\xd0\x9c", true},  // Cyrillic capitals only
        {"Systern", true},                             // rn for m
        {"\xef\xbc\xb3\xef\xbd\x99\xef\xbd\x93\xef\xbd\x94\xef\xbd\x85\xef\xbd\x8d", true},  // full width
        {"Systems", false},
        {"Syst", false},
        {"Sys tem", false},
        {"Sistema", false},
        {"Anna", false},
        {"", false},
    };
    for (const auto& [name, reserved] : cases) EXPECT_EQ(Names::IsReserved(name), reserved) << name;
}

}  // namespace
