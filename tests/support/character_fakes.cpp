/*
 * Keeps character data in plain containers and answers each request at once, so tests need neither
 * a database nor a web server. The fixture builds a small rule document inside the storage fake,
 * then hands both fakes to CharacterServices and keeps raw pointers for inspecting them. Callbacks
 * run before the call that takes them returns, so code that expects a later answer sees it early.
 */
#include "tests/support/character_fakes.h"

#include "platform/random/random.h"

// Stores a copy under the next ID, starting at 100; the caller's record keeps its own ID and
// learns the new one only through the callback. With forcedId set, nextId does not advance either.
void FakeCharacterStorage::CreateCharacter(const Models::Character& c, int, const std::function<void(int)>& callback) {
    int id = forcedId.value_or(0);
    if (!forcedId) {
        auto row = std::make_shared<Models::Character>(c);
        row->ID = nextId++;
        rows.push_back(row);
        id = row->ID;
    }
    if (callback) callback(id);
}

// Hands out the stored row itself, so a caller's change alters the table. SetCharacter only
// appends to saved, so a row found here does not show what was set that way.
std::shared_ptr<Models::Character> FakeCharacterStorage::GetCharacterByName(const std::string& name) {
    for (auto& row : rows)
        if (row->Name == name) return row;
    return nullptr;
}

// The list holds copies; edits reach the table only through SetSkill. Asking for an unknown
// character creates an empty entry for it.
CharacterServices::SkillList FakeCharacterStorage::GetCharacterSkills(int characterId) {
    CharacterServices::SkillList list;
    for (auto& s : skills[characterId]) list.push_back(std::make_shared<Models::SkillInfo>(s));
    return list;
}

void FakeCharacterStorage::SetSkill(const Models::SkillInfo& skill, int characterId) {
    for (auto& s : skills[characterId])
        if (s.Skill == skill.Skill) {
            // A skill occurs once per character, so the whole row is replaced. Without the return,
            // it would also be appended.
            s = skill;
            return;
        }
    skills[characterId].push_back(skill);
}

void FakeCharacterStorage::PostCharacterDelete(int id, std::function<void()> done) {
    posts.push_back("character/delete/ " + std::to_string(id));
    if (done) done();
}

void FakeCharacterStorage::PostCharacterNotify(int id, std::function<void()> done) {
    posts.push_back("character/notify/ " + std::to_string(id));
    if (done) done();
}

// Each requested ID gets an entry, even one without a row, which keeps the default name and level.
// An empty list or a trailing comma makes stoi throw.
void FakeCharacterStorage::PostCompactEquip(const std::string& ids,
                                            std::function<void(CharacterServices::EquipMap)> done) {
    posts.push_back("characters/get_compact_equip/ " + ids);
    CharacterServices::EquipMap map;
    std::size_t start = 0;
    while (start <= ids.size()) {
        auto end = ids.find(',', start);
        if (end == std::string::npos) end = ids.size();
        // For "7,12" the pieces are 0 to 1 and 2 to 4; start then becomes 5, past the size of 4,
        // and the loop ends.
        int id = std::stoi(ids.substr(start, end - start));
        auto e = std::make_shared<CompactEquip>();
        for (auto& row : rows)
            if (row->ID == id) {
                e->name = row->Name;
                e->level = row->Level;
            }
        map.Add(id, e);
        start = end + 1;
    }
    if (done) done(std::move(map));
}

void CharacterFixture::SetUp() {
    EngineFixture::SetUp();
    // A fixed seed gives each test the same sequence of random draws.
    Random::Shared().Seed(7);
    auto s = std::make_unique<FakeCharacterStorage>();
    auto e = std::make_unique<FakeCharacterEconomy>();
    // The raw pointers must be taken before the unique pointers are moved into the registry below.
    storage = s.get();
    economy = e.get();
    auto& d = *storage->document;
    auto cls = [&](int id, const char* key, int str, int intel, int con, int health) {
        Definitions::Class c;
        c.ID = id;
        c.Key = key;
        c.Strength = str;
        c.Intelligence = intel;
        c.Constitution = con;
        c.Health = health;
        d.Classes.push_back(c);
    };
    cls(10, "Knight", 10, 5, 8, 100);
    cls(11, "warlock", 4, 12, 6, 80);
    // Level IDs run from 1, so 150 experience lies between the thresholds of level 2 (100) and
    // level 3 (300).
    int thresholds[] = {0, 100, 300, 600, 1000};
    for (int i = 0; i < 5; ++i) {
        Definitions::Level l;
        l.ID = i + 1;
        l.Experience = thresholds[i];
        l.Points = i + 1;
        d.Levels.push_back(l);
    }
    Definitions::Attribute strength;
    strength.ID = 13;
    strength.Key = Definitions::AttributeCode::Strength;
    d.Attributes.push_back(strength);
    Definitions::Attribute armour;
    armour.ID = 22;
    armour.Key = Definitions::AttributeCode::PhysicalResistance;
    // Lower than the 70 that the second bonus below grants on this attribute.
    armour.MaxValue = 50;
    d.Attributes.push_back(armour);
    // A knight bonus on an attribute the character has (Strength) and one it lacks.
    for (auto [id, attribute, amount] : {std::tuple{1, 13, 99}, std::tuple{2, 22, 70}}) {
        Definitions::Bonus b;
        b.ID = id;
        b.Attribute = attribute;
        b.Amount = amount;
        d.Bonuses.push_back(b);
        // Index 0 is the knight only because that class was added first.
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
    // Each push_back stores a copy, so the chain is filled from the inside out: reward, tier,
    // gift.
    tier.Rewards.push_back(reward);
    gift.Tiers.push_back(tier);
    d.Gifts.push_back(gift);
    CharacterServices::Register(std::move(s));
    CharacterServices::Register(std::move(e));
    // Reads ownerAccount at each call, so a test may change it midway. The function captures this
    // and is held in a static, hence the reset in TearDown.
    Entites::Character::AccountOfCharacter = [this](int) { return ownerAccount; };
}

// Empty pointers take the fakes out of the registry; storage and economy must not be used
// afterwards.
void CharacterFixture::TearDown() {
    CharacterServices::Register(std::unique_ptr<CharacterServices::Storage>());
    CharacterServices::Register(std::unique_ptr<CharacterServices::Economy>());
    Entites::Character::AccountOfCharacter = nullptr;
    EngineFixture::TearDown();
}

// The record is not put into the storage's rows; a test that looks it up must add it. ID and name
// are the same each time.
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
