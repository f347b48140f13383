/*
 * Builds show events from server-side units and checks the values they carry to a client. The
 * look, the health and the weapon's element come from the unit's attributes, so those are set
 * before the event is constructed. The weapon's tier takes another path: it is looked up in the
 * Properties manager by the receiving account and the unit's character, which is why the fixture
 * registers that manager and can add holders to it.
 */
#include "battle/messages/show_unit_events.h"

#include "core/app.h"
#include "core/entities/account.h"
#include "core/managers_container.h"
#include "core/models/account.h"
#include "economy/models/properties_holder.h"
#include "economy/models/property.h"
#include "economy/properties.h"
#include "tests/support/battle_units.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Code = Definitions::AttributeCode;

// The container takes ownership of the manager; properties is only a borrowed pointer for adding
// holders and must not be used once the manager is unregistered.
class ShowUnitBuildTest : public BattleUnitsFixture {
protected:
    void SetUp() override {
        BattleUnitsFixture::SetUp();
        ManagersContainer::RegisterManager(std::make_unique<Managers::Properties>());
        properties = App::Manager<Managers::Properties>();
    }
    // A holder of that account and character whose right hand holds a
    // weapon of that shank.
    void Holder(int account, int character, int shank) {
        auto holder = std::make_shared<Models::PropertiesHolder>(account, character);
        auto bag = std::make_shared<Models::Property>();
        // The bag comes first in the list with a shank of its own, so a lookup that ignores the
        // slot would report 3 instead of the weapon's value.
        bag->Slot = 0;
        bag->Shank = 3;
        auto weapon = std::make_shared<Models::Property>();
        weapon->Slot = 1;
        weapon->Shank = shank;
        holder->properties = {bag, weapon};
        properties->holders.push_back(holder);
    }
    Managers::Properties* properties = nullptr;
};

}  // namespace

TEST_F(ShowUnitBuildTest, TheWeaponKindIsTheStrictlyStrongestElement) {
    struct Case {
        int holy, dark, frost, fire;
        Entites::ImprovmentType kind;
    };
    // An element wins only if it is greater than each of the other three. {5, 5, 1, 1} and {1, 1,
    // 5, 5} are ties and give Other, as do four zeros. The values need not be positive: in the
    // last row -1 is the greatest, so holy wins and gives Light.
    const std::vector<Case> cases{
        {5, 1, 1, 1, Entites::ImprovmentType::Light}, {1, 5, 1, 1, Entites::ImprovmentType::Dark},
        {1, 1, 5, 1, Entites::ImprovmentType::Frost}, {1, 1, 1, 5, Entites::ImprovmentType::Fire},
        {5, 5, 1, 1, Entites::ImprovmentType::Other}, {0, 0, 0, 0, Entites::ImprovmentType::Other},
        {1, 1, 5, 5, Entites::ImprovmentType::Other}, {-1, -2, -3, -4, Entites::ImprovmentType::Light},
    };
    auto unit = units->CreateUnit(nullptr, Knight("Ser"));
    for (const Case& c : cases) {
        // One unit serves all rows, so all four attributes are written each time and none is left
        // over from the row before.
        unit->SetAttribute(Code::HolyDamageAmplify, c.holy);
        unit->SetAttribute(Code::DarkDamageAmplify, c.dark);
        unit->SetAttribute(Code::FrostDamageAmplify, c.frost);
        unit->SetAttribute(Code::FireDamageAmplify, c.fire);
        EXPECT_EQ(ShowUnitEvent(*unit, 0, 1).weaponImprovmentType, c.kind)
            << c.holy << " " << c.dark << " " << c.frost << " " << c.fire;
    }
}

TEST_F(ShowUnitBuildTest, LooksComeFromTheAttributesAndTheTierOnlyFromTheReceiversOwnHolder) {
    auto record = std::make_shared<Models::Account>();
    record->ID = 31;
    auto account = std::make_shared<Entites::Account>(record);
    auto unit = units->CreateUnit(account, Knight("Ser", 0, 8));
    // 258 does not fit in a byte and arrives as 258 - 256 = 2. The others run from 2 to 12 without
    // repeats, so two swapped fields would show in the comparison.
    const std::pair<Code, int> looks[] = {{Code::Right_Hand, 258}, {Code::Left_Hand, 2},  {Code::Boots, 3},
                                          {Code::Legs, 4},        {Code::Chest, 5},      {Code::Gloves, 6},
                                          {Code::FaceType, 7},    {Code::FaceColor, 8},  {Code::HairColor, 9},
                                          {Code::HairType, 10},   {Code::Tatoo, 11},     {Code::BeardType, 12}};
    for (const auto& [code, value] : looks) unit->SetAttribute(code, value);
    unit->PosX = 1.5f;
    unit->DefaultPosY = -2.0f;
    unit->Flip = true;
    // Both holders belong to character 8 and differ in account and tier, so a search by character
    // alone would give one of the receivers the wrong tier.
    Holder(31, 8, 7);
    Holder(40, 8, 9);

    const ShowUnitEvent own(*unit, 31, 0);
    // Cut to a byte.
    EXPECT_EQ(own.rightSet, 2);
    const std::vector<int> bytes{own.leftSet,   own.bootsSet,  own.pantsSet,  own.bodySet,
                                 own.handsSet,  own.faceType,  own.faceColor, own.hairColor,
                                 own.hairType,  own.tatoo,     own.beardType};
    EXPECT_EQ(bytes, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(own.gender, 0);
    EXPECT_EQ(own.UnitID, unit->ID);
    EXPECT_EQ(own.Name, "Ser");
    EXPECT_EQ(own.Health, unit->Attribute(Code::Health));
    EXPECT_EQ(own.PosX, 1.5f);
    EXPECT_EQ(own.DefaultPosY, -2.0f);
    EXPECT_TRUE(own.Flip);
    // A prototype may have no class, and the event then carries 0.
    EXPECT_EQ(own.Class, unit->CharacterPrototype->Class ? unit->CharacterPrototype->Class->ID : 0);
    struct Case {
        int receiver;
        int tier;
    };
    // The receiver's own holder; another account's holder of the same
    // character; an account without any.
    for (const Case& c : std::vector<Case>{{31, 7}, {40, 9}, {55, 0}})
        EXPECT_EQ(ShowUnitEvent(*unit, c.receiver, 2).weaponImprovmentTier, c.tier) << c.receiver;
    // Without the manager the tier falls back to 0 and the event can still be built. This has to
    // stay last, since the tiers above depend on the manager.
    ManagersContainer::UnregisterManager(Managers::Properties::StaticClass());
    EXPECT_EQ(ShowUnitEvent(*unit, 31, 2).weaponImprovmentTier, 0);
}

TEST_F(ShowUnitBuildTest, AMonsterCarriesItsDefinitionAndAppearance) {
    auto unit = units->CreateUnit(BattleUnits::Monster(10, 10, 10), 0, 1.0f, 1.0f);
    unit->instMetod = 3;
    const ShowMonsterEvent event(*unit, 2);
    // The 40 is none of the numbers passed in this test; it comes with the definition that the
    // BattleUnits::Monster helper makes.
    EXPECT_EQ(event.Monster, 40);
    EXPECT_EQ(event.instMethod, 3);
    EXPECT_EQ(event.Relation, 2);
    EXPECT_EQ(event.Health, unit->Attribute(Code::Health));
}
