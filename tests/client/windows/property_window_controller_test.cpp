/*
 * Checks the item card: what it shows for an owned item or a bare item type, how its numbers
 * animate, how skill texts are filled in and how its buttons run their actions. AddData puts two
 * items, their bonuses, skills and texts into the definitions, and the fixture sets strength to
 * 150, from which most expected numbers follow. A fill goes through SetItem or a tap on a worn
 * item; the tests then read the rows back as text. The tests share the single card of the shell,
 * so each fill has to replace whatever the one before it left.
 */
#include "client/windows/property_window_controller.h"

#include "client/shell/extended_button.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/equipment_widget_controller.h"
#include "client/widgets/property_widget_controller.h"
#include "client/windows/backpack_window_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions_manager.h"
#include "platform/device/platform_info.h"
#include "platform/ui/driver.h"
#include "tests/support/sample_document.h"
#include "tests/support/widget_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace WidgetData;
using Code = Definitions::AttributeCode;

constexpr int BonusSword = 40;     // strength 10, skill 900 at level 2 of its type
constexpr int LegendRing = 41;     // legendary, fits slot 8
constexpr int SkillOfSword = 900;  // characteristic 1
constexpr int PowerSkill = 901;    // characteristic 35
constexpr int OtherSkill = 902;    // characteristic 7, no attribute definition of its own

// Adds to the loaded definitions just what the card needs. The ids tie the entries together: an
// item names its skill, the skill its characteristic and level rows, and texts are looked up by
// keys that end in the id.
void AddData(Models::DefinitionsHolder& d) {
    auto attribute = [&](int id, Code key, bool fixed, const char* name) {
        Definitions::Attribute a;
        a.ID = id;
        a.Key = key;
        a.Fixed = fixed;
        d.Attributes.push_back(a);
        SampleDocument::Text(d, ("attribute_prototype_name_" + std::to_string(id)).c_str(), name, name);
    };
    attribute(15, Code::Intelligence, false, "Интеллект");
    attribute(6, Code::Power, false, "Мощь");
    attribute(30, Code::WeaponCritChance, false, "Крит");
    // Only the name is added for attribute 13; it is the caption of the strength row on the card.
    SampleDocument::Text(d, "attribute_prototype_name_13", "Сила", "Strength");
    auto bonus = [&](int id, int attr, int amount, const char* type) {
        Definitions::Bonus b;
        b.ID = id;
        b.Attribute = attr;
        b.Amount = amount;
        b.Type = type;
        d.Bonuses.push_back(b);
    };
    // The type decides the column on the card: weak goes to the first, normal to the second,
    // strong to the third.
    bonus(1, 30, 5, "weak");
    bonus(2, 22, 7, "normal");  // a fixed attribute: no "%"
    bonus(3, 30, 9, "strong");
    bonus(4, 999, 1, "weak");   // its attribute is missing
    Definitions::ItemType sword;
    sword.ID = BonusSword;
    sword.Itemtype = "staff";  // a kind the knight may not use
    sword.Rarity = "rare";
    sword.Slots = {1};
    sword.Level = 30;
    sword.Strength = 10;
    sword.Skill = SkillOfSword;
    sword.SkillLevel = 2;
    sword.Icon = "icon_40";
    d.ItemTypes.push_back(sword);
    // The ring starts as a copy of the sword, so it keeps the sword's skill and its SkillLevel of
    // 2. Anything changed on the sword above changes the ring as well unless it is overridden
    // here.
    Definitions::ItemType ring = sword;
    ring.ID = LegendRing;
    ring.Itemtype = "ring";
    ring.Rarity = "legendary";
    ring.Slots = {8};
    // Without strength the ring has no base row, which is what moves its description to the upper
    // part of the card.
    ring.Strength = 0;
    ring.Level = 1;
    d.ItemTypes.push_back(ring);
    auto skill = [&](int id, int characteristic) {
        Definitions::Skill s;
        s.ID = id;
        s.Characteristic = characteristic;
        d.Skills.push_back(s);
    };
    skill(SkillOfSword, 1);
    skill(PowerSkill, 35);
    skill(OtherSkill, 7);
    auto level = [&](int skillId, int lvl, int value, int second, float duration) {
        Definitions::SkillLevels row;
        row.Skill = skillId;
        row.Level = lvl;
        row.Value = value;
        row.SecondValue = second;
        row.Duration = duration;
        d.SkillLevels.push_back(row);
    };
    // Value is a percentage of the characteristic: with strength 150, level 1 gives 15 and levels
    // 2 and 3 give 30. Level 3 differs from level 2 in its second value and duration.
    level(SkillOfSword, 1, 10, 0, 1);
    level(SkillOfSword, 2, 20, 30, 2.5f);
    level(SkillOfSword, 3, 20, 5, 2);
    level(PowerSkill, 1, 31, 0, 0);
    level(OtherSkill, 1, 20, 0, 0);
    SampleDocument::Text(d, "item_prototype_name_40", "Меч бонусов", "Bonus sword");
    SampleDocument::Text(d, "item_prototype_description_40", "Урон {value}", "Damage {value}");
    SampleDocument::Text(d, "item_prototype_name_41", "Кольцо", "Ring");
    SampleDocument::Text(d, "item_prototype_description_41", "Щит {value}", "Shield {value}");
    SampleDocument::Text(d, "item_prototype_name_2", "Сундук", "Chest");
    SampleDocument::Text(d, "hard_skills_text_210", "Зависит от {0}", "Depends on {0}");
    SampleDocument::Text(d, "hard_object_text_106", "Нужен уровень", "Level needed");
    SampleDocument::Text(d, "hard_object_text_277", "Не для класса", "Not for the class");
    // These three texts make up the bonus note: the lead, then the count, then the word for two or
    // three bonuses or the word for one.
    SampleDocument::Text(d, "hard_object_text_281", "Случайных бонусов:", "Random bonuses:");
    SampleDocument::Text(d, "hard_object_text_282", "бонуса", "bonuses");
    SampleDocument::Text(d, "hard_object_text_283", "бонус", "bonus");
}

class PropertyWindowTest : public WidgetShellTest {
protected:
    void SetUp() override {
        WidgetShellTest::SetUp();
        LoadWithKnight(AddData);
        // Skill values are worked out from this number, so changing it changes nearly every
        // expected description: 20 percent of 150 is 30.
        lobby->SetAttribute(Code::Strength, 150);
        card = gui->PropertyWindow.get();
        ASSERT_TRUE(card && card->View);
    }
    void TearDown() override {
        // The placeholder test changes the decimal separator, which is static and would reach
        // later tests.
        Device::Platform::Reset();
        WidgetShellTest::TearDown();
    }
    // A missing text reads as "(none)", so it cannot be mistaken for a text that is present but
    // empty.
    static std::string TextOf(const Scene::Ref<UI::Text>& text) { return text ? text->text : "(none)"; }
    static std::string RowText(Scene::Node* row, const char* path) {
        Scene::Node* node = row ? row->Find(path) : nullptr;
        auto* text = node ? node->GetComponent<UI::Text>() : nullptr;
        return text ? text->text : "(none)";
    }
    // The lower rows as a player reads them: the line, then the shown column and its value.
    std::vector<std::string> LowerRows() const {
        // Builds strings such as "Крит | 1:5%". Columns that are hidden or absent are skipped, so
        // a value in the wrong column shows up as a different string.
        std::vector<std::string> rows;
        for (auto& row : card->downsideAttributes) {
            std::string line = RowText(row.Get(), "Value");
            for (int pos = 1; pos <= 3; ++pos)
                if (auto* column = row->Find("Values/Pos" + std::to_string(pos) + "/Value"); column && column->ActiveSelf())
                    line += " | " + std::to_string(pos) + ":" + RowText(column, "Text");
            rows.push_back(line);
        }
        return rows;
    }
    // Opens the card from the worn item's place on the equipment tab (its places
    // share one screen point in the template, so the place's click is run).
    void TapWorn(const Models::Property& item) {
        // The tab must be shown and the item put on before the click, with a frame after each,
        // since the click opens the card for what the place holds. The place is found by matching
        // its definition id to the item's slot.
        auto* equipment = gui->EquipmentWidget.get();
        equipment->Show();
        ClientFrames(1);
        lobby->SetProperty(item);
        ClientFrames(1);
        for (auto& slot : equipment->slots)
            if (slot->Definition.ID == item.Slot) slot->Clicked();
        ASSERT_TRUE(card->IsShown());
    }
    Windows::PropertyWindowController* card = nullptr;
};

Models::Property Owned(int index, int prototype, int slot, int shank) {
    Models::Property p;
    p.Index = index;
    p.Prototype = prototype;
    p.Amount = 1;
    p.Slot = slot;
    p.Shank = shank;
    return p;
}

TEST_F(PropertyWindowTest, AWornItemShowsItsTitleRowsBonusesAndWarningsInOrder) {
    auto sword = Owned(1, BonusSword, 1, 3);
    // Bonus 4 refers to an attribute that does not exist, so it must give no row. It sits before
    // bonus 3 to show that the bonuses after it are still listed.
    sword.Bonuses = {1, 2, 4, 3};
    TapWorn(sword);
    EXPECT_EQ(TextOf(card->View->TitleText), "Меч бонусов");
    EXPECT_EQ(TextOf(card->View->ShankText), " +3");
    EXPECT_EQ(card->property->Model->Item.Value(), BonusSword);
    EXPECT_TRUE(card->property->View->Equipped->ActiveSelf());
    ASSERT_EQ(card->upsideAttributes.size(), 1u);
    EXPECT_EQ(RowText(card->upsideAttributes[0].Get(), "Name"), "Сила: ");
    // The expected number comes from the item's own calculation, because its +3 enhancement can
    // make it differ from the 10 of the type.
    EXPECT_EQ(RowText(card->upsideAttributes[0].Get(), "Value"),
              "<b><color=#FFFFFFFF>" + std::to_string(sword.GetActualStrength()) + "</color></b>");
    // A base row puts the description below; strength 150.
    EXPECT_FALSE(card->View->UpsideDescription->GetNode()->Parent()->ActiveSelf());
    EXPECT_TRUE(card->View->DownsideDescription->GetNode()->Parent()->ActiveSelf());
    EXPECT_EQ(TextOf(card->View->DownsideDescription), "Урон 15");  // slot 1: level 1
    // The order is part of the check: bonuses as the item lists them, then the characteristic the
    // skill depends on, then the warnings. The knight fails both conditions, the sword's level of
    // 30 and its staff kind.
    EXPECT_EQ(LowerRows(), (std::vector<std::string>{
                               "Крит | 1:5%",
                               "Броня | 2:7",
                               "Крит | 3:9%",
                               "Зависит от силы",
                               "<color=#B11A15FF>Нужен уровень 30</color>",
                               "<color=#B11A15FF>Не для класса</color>",
                           }));
    // The equipment place's buttons: take off, and no change with an empty bag.
    EXPECT_TRUE(card->View->RightButton->GetNode()->ActiveSelf());
    // Shown by the equipment place that opened the card; a fill through SetItem alone has its
    // buttons set by the caller, as the button test does.
    EXPECT_FALSE(card->View->LeftButton->GetNode()->ActiveSelf());
}

TEST_F(PropertyWindowTest, ARowlessItemDescribesAboveAndAnItemTypeGetsTheBonusNoteByRarity) {
    // Owned: only bonuses, so no base row and the description goes up.
    auto ring = Owned(2, LegendRing, 0, 0);
    // A bonus makes a lower row only; it does not count as a base row, so the description still
    // goes above.
    ring.Bonuses = {1};
    card->SetItem(std::make_shared<Models::Property>(ring));
    card->Show(true);
    EXPECT_TRUE(card->upsideAttributes.empty());
    EXPECT_TRUE(card->View->UpsideDescription->GetNode()->Parent()->ActiveSelf());
    // The ring is not worn here, so the type's own SkillLevel of 2 applies: 20 percent of 150.
    EXPECT_EQ(TextOf(card->View->UpsideDescription), "Щит 30");  // level 2 row of the type
    EXPECT_EQ(TextOf(card->View->ShankText), "");

    struct Case {
        int type;
        std::string description;
        std::vector<std::string> rows;
    };
    // The number of random bonuses follows the rarity: three for legendary, two for rare and one
    // for the plain sword.
    const Case cases[] = {
        // Slot 8 and legendary: skill level 3 (value 20 of 150 = 30).
        {LegendRing, "Щит 30", {"Зависит от силы", "<color=red>Случайных бонусов: 3 бонуса</color>"}},
        // Rare, not a skill slot: level 1 (value 10 of 150 = 15).
        {BonusSword, "", {"Зависит от силы", "<color=red>Случайных бонусов: 2 бонуса</color>"}},
        {Sword, "", {"<color=red>Случайных бонусов: 1 бонус</color>"}},
        // No note on a chest or a consumable, nor warnings on a type fill.
        {Chest, "", {}},
        {Potion, "", {}},
    };
    for (const auto& c : cases) {
        // The same card is filled again and again without a Clear in between, so rows left from
        // the previous type would fail the comparison. The empty lists for chest and potion depend
        // on this most.
        card->SetItem(c.type, 4);
        EXPECT_EQ(LowerRows(), c.rows) << c.type;
        EXPECT_EQ(card->property->Model->Item.Value(), c.type);
        EXPECT_EQ(TextOf(card->View->ShankText), "") << c.type;
    }
    // The base row of the sword's type keeps the description below it.
    card->SetItem(BonusSword, 1);
    EXPECT_EQ(TextOf(card->View->DownsideDescription), "Урон 15");
    EXPECT_EQ(card->upsideAttributes.size(), 1u);
    // A type the game data lacks leaves the card empty.
    card->SetItem(999, 1);
    // The card was filled with the sword just before, so empty rows and title show that a failed
    // lookup still clears the old content.
    EXPECT_TRUE(card->downsideAttributes.empty());
    EXPECT_EQ(TextOf(card->View->TitleText), "");
}

// Covers the counting numbers on the title and on a base row, and what happens when the content is
// replaced before a count has ended.
TEST_F(PropertyWindowTest, TheAnimatedTitleCountsUpAndANewFillStopsIt) {
    card->Show(true);
    card->SetTitle("Меч", 3, "FFFFFF", true, -1);
    EXPECT_EQ(TextOf(card->View->ShankText), " +3");  // -1 jumps to the level
    EXPECT_GT(card->View->ShankText->GetNode()->LocalScale().x, 0.99f);
    // The last argument is where the count starts and the first number shown is one above it: from
    // 1, the suffix begins at +2 and reaches +3.
    card->SetTitle("Меч", 3, "FFFFFF", true, 1);
    EXPECT_EQ(TextOf(card->View->ShankText), " +2");
    ClientFrames(20);
    EXPECT_EQ(TextOf(card->View->ShankText), " +3");
    EXPECT_FLOAT_EQ(card->View->ShankText->GetNode()->LocalScale().x, 1.0f);

    // A chest fill while an earlier count still runs ends without the old suffix.
    card->SetTitle("Меч", 3, "FFFFFF", true, 0);
    // If the running count were not stopped, its next step would write a level suffix over the
    // chest's title, which must have none.
    card->SetItem(Chest, 1);
    // Longer than the 20 frames that were enough for the count from 1, so a step left over from
    // the old title would have shown by now. The scale must also be back at 1 although the
    // animation was cut short.
    ClientFrames(40);
    EXPECT_EQ(TextOf(card->View->ShankText), "");
    EXPECT_EQ(TextOf(card->View->TitleText), "Сундук");
    EXPECT_FLOAT_EQ(card->View->ShankText->GetNode()->LocalScale().x, 1.0f);

    // An animated row counts to its value; its end after the row is gone is quiet.
    card->SetUpsideAttributeInfo("Сила", 2, "FF0000", true, 0);
    ASSERT_EQ(card->upsideAttributes.size(), 1u);
    // Counting from 0, the row starts at 1 and ends at its value of 2.
    EXPECT_EQ(RowText(card->upsideAttributes[0].Get(), "Value"), "<b><color=#FF0000>1</color></b>");
    ClientFrames(30);
    EXPECT_EQ(RowText(card->upsideAttributes[0].Get(), "Value"), "<b><color=#FF0000>2</color></b>");
    card->SetUpsideAttributeInfo("Сила", 5, "FF0000", true, 0);
    // Removes the row in the middle of its count; the frames that follow let the remaining steps
    // come due with no row to write to.
    card->Clear();
    ClientFrames(60);
    EXPECT_TRUE(card->upsideAttributes.empty());
}

// Placeholders take the value scaled by the characteristic, while the x forms give the raw number
// of the level row. At level 3 and strength 150, value is 30 and xvalue 20; value/4 is 7.5 and
// rounds to 8. The second value, 7.5, is rounded before it is multiplied: 8 * 5 = 40. A level
// without a row gives zeros, and an unknown placeholder stays as it is.
TEST_F(PropertyWindowTest, SkillPlaceholdersFollowTheCharacteristicAndTheLevelRow) {
    // Lets the power skill be followed by hand: 31 percent of 100 is 31, and a third of it rounds
    // to 10.
    lobby->SetAttribute(Code::Power, 100);
    const auto* d = App::Definitions();
    const auto& sword = *d->Skills.Get(SkillOfSword);
    struct Case {
        const Definitions::Skill* skill;
        int level;
        std::string separator;
        std::string in, out;
    };
    const Case cases[] = {
        {&sword, 3, ".", "{value} {value/4} {value*2} {xvalue} {value/3}", "30 8 60 20 10"},
        {&sword, 3, ".", "{secondvalue} {xsecondvalue} {secondvalue/2} {secondvalue*5}", "8 5 4 40"},
        {&sword, 2, ",", "{duration}s", "2,5s"},
        {&sword, 2, ".", "{duration} {value/5}", "2.5 6"},
        {&sword, 1, ".", "{duration}", "1"},
        {&sword, 9, ".", "{duration} {value} {other}", "0 0 {other}"},  // no row
        {d->Skills.Get(PowerSkill), 1, ".", "{value}", "10"},             // 31 of power 100, thirds
        {d->Skills.Get(OtherSkill), 1, ".", "{value}", "20"},             // no constitution: A 100
    };
    for (const auto& c : cases) {
        // The separator applies to the fraction of the duration, so 2.5 becomes "2,5" under a
        // comma.
        Device::Platform::decimalSeparator = c.separator;
        EXPECT_EQ(Windows::PropertyWindowController::SkillDescription(c.in, *c.skill, c.level), c.out) << c.in;
    }
}

TEST_F(PropertyWindowTest, ButtonsRunTheirActionsAfterClosingWhenAsked) {
    std::vector<std::string> order;
    // The returned callback keeps a reference to order, so the list shows the sequence in which
    // the card ran its callbacks.
    auto record = [&order](const char* what) { return [&order, what] { order.push_back(what); }; };
    card->SetItem(Sword, 1);
    card->OnCloseClicked = record("closed");
    // The last argument asks the card to close before the action runs. That is why "closed" comes
    // before "sell" below, while the left button, set with false, runs its action and leaves the
    // card open.
    card->SetRightButton("Продать", true, record("sell"), true);
    card->SetLeftButton("equip", true, record("equip"), false);
    card->SetRightButtonCurrency(12, Scene::Resources::Instance().LoadSprite("Icons/Currencies/Gold"));
    card->Show(true);
    EXPECT_EQ(card->View->RightButton->GetNode()->GetComponent<UI::Image>()->sprite->name, "Buttons/btn_red");
    EXPECT_EQ(TextOf(card->View->RightButtonCurrencyAmount), "12");
    EXPECT_TRUE(card->View->RightButtonCurrencyAmount->GetNode()->Parent()->ActiveSelf());
    EXPECT_TRUE(card->View->LeftButtonCurrencyAmount->GetNode()->Parent()->ActiveSelf()) << "the left button is up";

    ASSERT_TRUE(Tap(card->View->LeftButton->GetNode()));
    EXPECT_EQ(order, std::vector<std::string>{"equip"});
    EXPECT_TRUE(card->IsShown());
    ASSERT_TRUE(Tap(card->View->RightButton->GetNode()));
    EXPECT_EQ(order, (std::vector<std::string>{"equip", "closed", "sell"}));
    EXPECT_FALSE(card->IsShown());
    // Closing drops the action of a button that had the close flag, so it cannot run again on a
    // later fill.
    EXPECT_FALSE(card->onRightButtonClicked);
    EXPECT_TRUE(card->onLeftButtonClicked) << "no close flag: the action stays";

    // The close button runs the one-shot callback once.
    card->OnCloseClicked = record("closed again");
    card->Show(true);
    ASSERT_TRUE(Tap(card->View->ButtonClose->GetNode()));
    EXPECT_EQ(order.back(), "closed again");
    // The close callback is dropped after it ran, so a card shown again needs it set anew.
    EXPECT_EQ(std::count(order.begin(), order.end(), "closed again"), 1);
    EXPECT_FALSE(card->IsShown());

    // The red sprite depends on the whole caption, regardless of case, in both languages: "SeLL"
    // matches, but "selling" only begins with the word and stays blue.
    for (const auto& [caption, sprite] : std::vector<std::pair<std::string, std::string>>{
             {"sell", "Buttons/btn_red"}, {"SeLL", "Buttons/btn_red"}, {"продать", "Buttons/btn_red"},
             {"buy", "Buttons/btn_blue"}, {"selling", "Buttons/btn_blue"}}) {
        card->SetRightButton(caption, false, nullptr, true);
        EXPECT_EQ(card->View->RightButton->GetNode()->GetComponent<UI::Image>()->sprite->name, sprite) << caption;
        // The second argument was false, which puts the disabled overlay on the button whatever
        // its colour.
        EXPECT_TRUE(card->View->RightButton->GetNode()->Find("Image/Disabled")->ActiveSelf());
    }
}

}  // namespace
