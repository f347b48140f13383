/*
 * Runs character code against the real managers and a test database, with one account as the owner
 * of everything. SetUp extends the sample rules and registers the managers. A test then typically
 * makes a Record, passes it to Store for a database ID, wraps it in a character and calls SignIn.
 * Work that goes over HTTP finishes in later frames, so Settle comes before the stored state is
 * read back.
 */
#include "tests/support/character_fixture.h"

#include "battle/models/skill_info.h"
#include "core/players.h"
#include "economy/statistics.h"
#include "persistence/database.h"
#include "persistence/definitions_manager.h"
#include "persistence/requests.h"
#include "platform/random/random.h"
#include "tests/support/sample_document.h"

#include <algorithm>

// Position decides the ID in SetUp: "G1" gets 1 and "victories" 8. SignIn walks the same list, so
// a key added here gets both a definition and a starting value.
const std::vector<std::string> CharacterFixture::StatisticKeys = {
    "G1", "totalEarnedGold", "totalSpentCrystals", "totalEarnedGex", "totalRunesSpent", "totalMaxLevelSkills",
    "levelStayTime", "victories"};

void CharacterFixture::SetUp() {
    DatabaseFixture::SetUp();
    // A fatal assertion inside a called function ends only that function, so SetUp has to test for
    // it and stop by itself.
    if (HasFatalFailure()) return;
    StartStandIn("chars");
    if (HasFatalFailure()) return;
    Tools::Platform().editor = false;
    root = std::make_unique<AppController>();
    Configure(*root);
    Random::Shared().Seed(7);

    document = SampleDocument::Make();
    auto& d = *document;
    // A knight bonus on an attribute the character has (Strength) and one it lacks.
    for (auto [id, attribute, amount] : {std::tuple{1, 13, 99}, std::tuple{2, 22, 70}}) {
        Definitions::Bonus b;
        b.ID = id;
        b.Attribute = attribute;
        b.Amount = amount;
        d.Bonuses.push_back(b);
        // Goes to the first class of the sample document, so it depends on the order of classes
        // there.
        d.Classes[0].Bonuses.push_back(b);
    }
    Definitions::Slot hand;
    hand.Capability = Definitions::AttributeCode::Right_Hand;
    d.Slots.push_back(hand);
    Definitions::Slot belt;
    belt.Capability = Definitions::AttributeCode::Trophy;
    belt.IsBattleSlot = true;
    d.Slots.push_back(belt);
    Definitions::Gift gift;
    gift.StartLevel = 0;
    gift.EndLevel = 100;
    Definitions::GiftTier tier;
    tier.StartTier = 1;
    tier.EndTier = 10;
    Definitions::GiftTierReward reward;
    reward.ID = 501;
    tier.Rewards.push_back(reward);
    gift.Tiers.push_back(tier);
    d.Gifts.push_back(gift);
    // The counter gives the statistics consecutive IDs in list order.
    int statisticId = 1;
    for (const auto& key : StatisticKeys) {
        Definitions::Statistic s;
        s.ID = statisticId++;
        s.Key = key;
        d.Statistics.push_back(s);
    }

    auto definitions = std::make_unique<Managers::Definitions>();
    definitions->SetLoaded(document);
    // Before the web client: the stand-in's own game data must not replace this document.
    ManagersContainer::RegisterManager(std::move(definitions));
    ManagersContainer::RegisterManager(std::make_unique<Managers::Requests>());
    ManagersContainer::RegisterManager(std::make_unique<Managers::Database>());
    ManagersContainer::RegisterManager(std::make_unique<Managers::Players>());
    ManagersContainer::RegisterManager(std::make_unique<Managers::Statistics>());
    ASSERT_NE(App::Manager<Managers::Database>(), nullptr);

    auto record = std::make_shared<Models::Account>();
    // Store, SignIn and Statistic all use this account's ID. The account has no character until
    // SignIn adds one.
    record->ID = 1;
    record->Name = "player";
    owner = std::make_shared<Entites::Account>(record);
}

void CharacterFixture::TearDown() {
    owner.reset();
    StopHost();
    DatabaseFixture::TearDown();
}

std::shared_ptr<Models::Character> CharacterFixture::Record(const std::string& cls, int experience, int str,
                                                            int intel, int con) {
    auto r = std::make_shared<Models::Character>();
    r->ID = 7;
    r->Name = "Anna";
    r->CharacterClass = cls;
    r->Experience = experience;
    r->Strength = str;
    r->Intelligence = intel;
    r->Constitution = con;
    return r;
}

// Changes the caller's record: the ID from the database replaces the one it came with. If the
// insert fails, the assertion returns early and the old ID stays.
void CharacterFixture::Store(Models::Character& record) {
    int id = 0;
    App::Manager<Managers::Database>()->CreateCharacter(record, owner->ID, [&](int answer) { id = answer; });
    // The answer is checked straight after the call, so the callback must already have run;
    // otherwise id is still 0.
    ASSERT_GT(id, 0) << record.Name;
    record.ID = id;
    // A new row starts from the defaults of a new character; the record's own state follows.
    App::Manager<Managers::Database>()->SetCharacter(record);
}

// Goes from ID to name and then loads by name, so characters stored in one test should have
// different names; Record calls each one "Anna". Null when no row has the ID.
std::shared_ptr<Models::Character> CharacterFixture::Row(int characterId) {
    auto rows = Rows("SELECT name FROM character_character WHERE id = ?", {std::int64_t{characterId}});
    if (rows.empty()) return nullptr;
    const auto* name = rows[0].Find("name");
    return App::Manager<Managers::Database>()->GetCharacterByName(name ? Db::ToText(*name) : "");
}

std::vector<std::shared_ptr<Models::SkillInfo>> CharacterFixture::StoredSkills(int characterId) {
    return App::Manager<Managers::Database>()->GetCharacterSkills(characterId);
}

// Reads the table itself, whereas Statistic asks the manager; comparing them shows whether a value
// has been written. The key text is bound as statistic_id, not the number given in SetUp.
int CharacterFixture::StoredStatistic(int characterId, const std::string& key) {
    auto value = Scalar("SELECT value FROM statistic_characterstatistic WHERE character_id = ? AND statistic_id = ?",
                        {std::int64_t{characterId}, key});
    return static_cast<int>(value);
}

// Call it after Store, since the statistics are created under the character's current ID. A
// repeated call adds neither the character nor the player twice, but it does send CreateStatistic
// with 0 again for each key.
void CharacterFixture::SignIn(const std::shared_ptr<Entites::Character>& character) {
    if (std::find(owner->Characters.begin(), owner->Characters.end(), character) == owner->Characters.end())
        owner->Characters.push_back(character);
    owner->SetCurrentCharacter(character);
    auto* players = App::Manager<Managers::Players>();
    if (!players->GetPlayer(owner->ID)) players->players.push_back(std::make_shared<Entites::Player>(nullptr, owner));
    auto* statistics = App::Manager<Managers::Statistics>();
    for (const auto& key : StatisticKeys) statistics->CreateStatistic(owner->ID, character->ID, key, 0);
}

void CharacterFixture::Settle() {
    int quiet = 0;
    RunUntil([&] {
        // One idle check is not enough, because handling a reply may start another request. Any
        // request in flight restarts the count: 0, 0, 1, 0, 0, 0, 0, 0 in flight ends at the
        // eighth check.
        quiet = Http::Client::Shared().InFlight() == 0 ? quiet + 1 : 0;
        return quiet >= 5;
    });
    // Extra frames let the last replies' effects run through.
    Frames(3);
}

int CharacterFixture::Statistic(int characterId, const std::string& key) {
    return App::Manager<Managers::Statistics>()->GetStatitic(owner->ID, characterId, key);
}
