#pragma once
// The character managers of a server on a database of the test's own, with
// a stand-in web back end on that database and the small test document
// with class bonuses, slots, statistics and one gift chain.

#include "core/entities/account.h"
#include "core/entities/character.h"
#include "persistence/definitions/definitions_holder.h"
#include "tests/support/host_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace Models {
class SkillInfo;
}

class CharacterFixture : public HostFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A record of a class with allocated points and experience.
    static std::shared_ptr<Models::Character> Record(const std::string& cls = "Knight", int experience = 0,
                                                     int str = 0, int intel = 0, int con = 0);
    // Stores the record as a character of the owner account; it gets its ID.
    void Store(Models::Character& record);
    // The stored row of a character, or null.
    std::shared_ptr<Models::Character> Row(int characterId);
    std::vector<std::shared_ptr<Models::SkillInfo>> StoredSkills(int characterId);
    // The stored value of a statistic, or -1 without a row.
    int StoredStatistic(int characterId, const std::string& key);

    // Makes the character current on a signed-in player of the owner
    // account, with a statistics holder of every statistic of the document.
    void SignIn(const std::shared_ptr<Entites::Character>& character);
    // Steps frames until no web call has been under way for a few frames,
    // so chains of calls (one answer starting the next) have all ended.
    static void Settle();

    // The character's statistic in its holder (0 without one).
    int Statistic(int characterId, const std::string& key);

    std::shared_ptr<Models::DefinitionsHolder> document;
    std::shared_ptr<Entites::Account> owner;
    // Statistics every test document carries.
    static const std::vector<std::string> StatisticKeys;
};
