/*
 * Builds the definitions document that the widget tests run on and puts it, with blank sprites for
 * its icons, where the shell looks them up. Make extends the sample document through the small
 * Type and Slot helpers; Register publishes one such document and fills the image cache from it.
 * The fixture calls Register in SetUp, and LoadWithKnight later loads a second, fresh document
 * that a test may extend first.
 */
#include "tests/support/widget_data.h"

#include "battle/models/skill_info.h"
#include "client/shell/lobby.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions_manager.h"
#include "core/app.h"
#include "persistence/library.h"
#include "tests/support/sample_document.h"

namespace WidgetData {

namespace {

// Appends without looking for an entry of the same ID. The icon name follows from the ID, so type
// 1 gets "icon_1".
void Type(Models::DefinitionsHolder& d, int id, const char* kind, int tier, std::vector<int> slots, int level = 1,
          const char* rarity = "Rare") {
    Definitions::ItemType t;
    t.ID = id;
    t.Itemtype = kind;
    t.Tier = tier;
    t.Slots = std::move(slots);
    t.Level = level;
    t.Rarity = rarity;
    t.Icon = std::string("icon_") + std::to_string(id);
    d.ItemTypes.push_back(t);
}

void Slot(Models::DefinitionsHolder& d, int id, int position, Definitions::AttributeCode capability, int level,
          bool battle) {
    Definitions::Slot s;
    s.ID = id;
    s.Position = position;
    s.Capability = capability;
    s.Level = level;
    s.IsBattleSlot = battle;
    s.Hint = "slot hint " + std::to_string(id);
    d.Slots.push_back(s);
}

}  // namespace

std::shared_ptr<Models::SkillInfo> Learnt(int skill, int level, int slot) {
    auto info = std::make_shared<Models::SkillInfo>();
    info->Skill = skill;
    info->Level = level;
    info->Slot = slot;
    return info;
}

std::shared_ptr<Models::DefinitionsHolder> Make() {
    auto document = SampleDocument::Make();
    auto& d = *document;
    // "staff" is left out of this list, which makes the Staff item one that no class here may use.
    for (auto& c : d.Classes) c.AvalibleItemtypes = {"weapon", "ring", "helmet", "chest"};
    using Code = Definitions::AttributeCode;
    Type(d, Sword, "weapon", 7, {1});
    Type(d, Chest, "chest", 3, {}, 1, "Common");
    Type(d, Plain, "weapon", 0, {1});
    Type(d, TopTier, "weapon", 12, {1});
    Type(d, PastTier, "weapon", 13, {1});
    Type(d, Potion, "battleConsumables", 1, {101, 102});
    Type(d, Ring, "ring", 2, {3, 4});
    Type(d, Helmet, "helmet", 2, {2}, 15);
    Type(d, Staff, "staff", 2, {1});
    Type(d, Mixed, "ring", 2, {3, 101});
    // Gives IDs 11 to 15. Slot 200 has no entry among the slots added below.
    for (int id = Trinket; id < Trinket + 5; ++id) Type(d, id, "nonBattle", 1, {200});
    // Places in position order differ from their IDs' order.
    Slot(d, 1, 2, Code::Right_Hand, 1, false);
    // Slot 2 comes first by position but has the higher level, 10, so sorting by ID and sorting by
    // position give different results.
    Slot(d, 2, 1, Code::Left_Hand, 10, false);
    Slot(d, 3, 3, Code::Neck, 1, false);
    Slot(d, 4, 4, Code::Trophy, 1, false);
    // Battle slots count their positions from 1 again, so a position is unique only together with
    // the battle flag.
    Slot(d, 101, 1, Code::Health, 1, true);
    Slot(d, 102, 2, Code::Health, 1, true);
    Definitions::Gift gift;
    gift.ID = 1;
    gift.StartLevel = 1;
    gift.EndLevel = 100;
    Definitions::GiftTier tier;
    tier.ID = 1;
    Definitions::GiftTierReward gold;
    gold.ID = GoldGift;
    gold.Item = Definitions::ItemType::Gold;
    gold.ItemAmount = 500;
    Definitions::GiftTierReward sword;
    sword.ID = SwordGift;
    sword.Item = Sword;
    sword.ItemAmount = 1;
    tier.Rewards = {gold, sword};
    gift.Tiers = {tier};
    d.Gifts.push_back(gift);
    // The gold reward above names this ID, so the document needs an item type for it; its icon
    // also gets a sprite in Register.
    Definitions::ItemType goldType;
    goldType.ID = Definitions::ItemType::Gold;
    goldType.Itemtype = "currency";
    goldType.Icon = "icon_gold";
    d.ItemTypes.push_back(goldType);
    for (int id : {10, 11}) {
        Definitions::Promo promo;
        promo.ID = id;
        promo.Icon = "promo_" + std::to_string(id);
        d.Promo.push_back(promo);
    }
    SampleDocument::Text(d, "hour_award_popup", "Подарок ещё не готов", "The gift is not ready yet");
    return document;
}

void Register() {
    // The document goes in first because the loops below read it back through App::Definitions().
    SampleDocument::Register(Make());
    auto library = std::make_shared<Managers::Library>();
    ManagersContainer::RegisterManager(library);
    auto* cache = App::Manager<Managers::Library>();
    for (const auto& type : App::Definitions()->ItemTypes) cache->sprites[type.Icon] = Scene::Sprite::Blank(type.Icon);
    for (const auto& promo : App::Definitions()->Promo) cache->sprites[promo.Icon] = Scene::Sprite::Blank(promo.Icon);
}

}  // namespace WidgetData

void WidgetShellTest::SetUp() {
    ShellFixture::SetUp();
    WidgetData::Register();
    ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
    lobby = App::Manager<Managers::Lobby>();
}

void WidgetShellTest::LoadWithKnight(const std::function<void(Models::DefinitionsHolder&)>& add) {
    auto document = WidgetData::Make();
    // Runs before SetLoaded, so the additions are in place once the document is loaded; an empty
    // function is skipped. Sprites were made earlier, in Register, so a new icon name gets none
    // here.
    if (add) add(*document);
    App::Manager<Managers::Definitions>()->SetLoaded(document);
    lobby->Character = 7;
    lobby->Class = 10;
    // Level 20 is above the 15 of the Helmet and the 10 of slot 2.
    lobby->SetAttribute(Definitions::AttributeCode::Level, 20);
}
