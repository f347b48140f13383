/*
 * Checks loaded game data against what the code relies on and returns the problems as readable
 * lines, leaving the data unchanged. Validate makes one Checker, which refers to the data and
 * gathers the problems, and passes it through the Check functions in a fixed order;
 * ValidateUsables runs just the check of the usables' values. Two kinds of rule are mixed
 * throughout: references between records must resolve, and particular IDs, keys, texts or kinds
 * must exist. A problem does not stop the run, so one missing record can be reported from several
 * places.
 */
#include "persistence/definitions/validator.h"

#include "client/shell/dict_correction.h"
#include "effects/registry.h"
#include "persistence/definitions/definitions_holder.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace Definitions {

// The closed list of effect behaviours. CheckEffectsAndBattles compares it with the Effects rows
// in both directions, so a new behaviour needs an entry here as well as a row in the data; either
// one alone is reported.
const std::vector<std::string>& EffectBehaviourUIDs() {
    static const std::vector<std::string> uids = {
        "BleedingEffect", "BurningEffect", "SwarmEffect", "MosquitoesSwarmEffect", "PoisonFogEffect",
        "BurningArenaEffect", "IncreasePhysDamageEffect", "DecreasePhysDamageEffect", "IncreaseMagDamageEffect",
        "DecreaseMagDamageEffect", "IncreasePhysResistEffect", "DecreasePhysResistEffect", "IncreaseMagResistEffect",
        "DecreaseMagResistEffect", "IncreaseFireDamageEffect", "DecreaseFireDamageEffect", "IncreaseFrostDamageEffect",
        "DecreaseFrostDamageEffect", "IncreaseHolyDamageEffect", "DecreaseHolyDamageEffect", "IncreaseDarkDamageEffect",
        "DecreaseDarkDamageEffect", "IncreaseFireResistanceEffect", "DecreaseFireResistanceEffect",
        "IncreaseFrostResistanceEffect", "DecreaseFrostResistanceEffect", "IncreaseHolyResistanceEffect",
        "DecreaseHolyResistanceEffect", "IncreaseDarkResistanceEffect", "DecreaseDarkResistanceEffect", "CurseEffect",
        "BlessingEffect", "IncreaseCharEffect", "StunEffect", "FreezingEffect", "ImmortalEffect", "SpeedEffect",
        "ReverseEffect", "GoingToShadowEffect", "PreyEffect", "LifestealEffect", "KillerOfGiantsEffect", "IgnoredEffect",
        "DamageWhileBleeding", "BrutalGripEffect", "BladeOfInquisitorEffect", "Bloody\u0421ontractEffect",
        "SteelWarriorEffect", "WeaponsDarknessEffect", "SadizmEffect", "DeadlyShadowEffect", "OneSecondControlEffect",
        "FatMonsterEffect", "JailerEffect", "MasterOfFliesEffect", "LordOfFliesEffect", "CrushingGushEffect",
        "IncreaseExpEffect", "IncreaseRewardEffect", "OctopusBottle", "FrozenEmbrace", "ChronometerEffect",
        "DecayMaskEffect", "AuraDecayEffect", "AuraPainEffect", "SuppressionEffect", "ProtectiveLampEffect",
        "TowerDefEffect", "ShadowBladeEffect", "RoomSpikeEffect", "AnotherWorldEffect", "FireAreaEffect",
        "VisuallTir2Effect", "BaseHitEffect", "RhinoRunEffect", "TeleportEffect", "RatBiteBleeding", "ShieldPunchEffect",
        "ProtectorSheildHitEffect", "ShockOfDarknessEffect", "DoubleHitEffect", "DoubleHitEffect2",
        "DoubleStrikeWrathEffect", "LucasDoubleHitEffect", "HammerBlacksmithEffect", "CrabHitEffect", "RobotBiteEffect",
        "RobotSawingEffect", "WarriorSkeletonHitSwordsEffect", "BatVampireBiteEffect", "BurnsSkinEffect",
        "FireFlashEffect", "FireWhipEffect", "KickThugEffect", "LanceHitEffect", "ProtectorLungeEffect",
        "QuickSpikeEffect", "EviscerationEffect", "EricEviscerationEffect", "PhantomGripEffect",
        "BloodyBansheeEviscerationEffect", "AttractionEffect", "IceJumpEffect", "AlizeJumpEffect", "ShadowStrikeEffect",
        "RoundAboutEffect", "AlizeHitEffect", "PowerOverwhelmingEffect", "SpearOfLightEffect", "LucasSpearOfLightEffect",
        "SpearWrathEffect", "SpearOfDarknessEffect", "IceShotEffect", "SimetraIceBowShotEffect", "SimetraBowShotEffect",
        "ArcherSkeletonShotEffect", "CorsairMacedonianShootEffect", "BallistaEffect", "LightTwisterEffect",
        "MonsterLightTwisterEffect", "BansheeHitEffect", "BatArrowDarknessEffect", "SurikenEffect",
        "ThrowBoomerangEffect", "ThrowItemEffect", "CheapShotEffect", "FireBatSpittleEffect",
        "JungleMotherFireBreathEffect", "EricThrowingDaggersEffect", "RobotSawShotEffect", "ThrowCoconutEffect",
        "ThrowIceCoconutEffect", "ThrowHarpoonEffect", "HarpoonTrophyEffect", "RainOfArrowsEffect", "SeaArrowSkyEffect",
        "RiftOfLightEffect", "StunningBlacksmithEffect", "StunningRiftEffect", "FireRainEffect", "FireBatRainEffect",
        "SeaAngerEffect", "AreaBleedingEffect", "AreaBurningEffect", "AreaFreezingEffect", "MonsterAreaBleedingEffect",
        "MonsterAreaBurningEffect", "MonsterAreaFreezingEffect", "ThrowGrenadeEffect", "CreatorBombardmentEffect",
        "SeaOfSwordsEffect", "WarriorSkeletonSeaSwordsEffect", "JungleMotherEarthquakeEffect", "MassCurseEffect",
        "AuraOfCurseEffect", "ChainsOfPainEffect", "ChainsOfPainWarlockEffect", "DestructiveBeamEffect",
        "HealPotionEffect", "MonsterHealPotionEffect", "PurifyingPotionEffect", "BandageEffect", "RegenerationEffect",
        "CrabHealingEffect", "BottomlessBottleEffect", "MassHealEffect", "GiftOfLightEffect", "BansheeBlessingEffect",
        "LucasHealingRayEffect", "HeraldOfLightEffect", "HealingShield", "SpearmanEffect", "BloodsuckerEffect",
        "TemporaryShieldEffect", "RaiseShieldEffect", "LucasSheildProtectionEffect", "PharmacistShieldEffect",
        "DivineShieldEffect", "ExplosionShieldEffect", "DoubleShieldEffect", "IceSkinEffect", "ProtectorSheildUpEffect",
        "ThugProtectivePositionEffect", "ProtectiveAuraEffect", "SecondLifeEffect", "SecondWindEffect",
        "DemonicProtectionEffect", "HeartOfLightEffect", "PowerOfDarknessEffect", "DemonicPowerEffect",
        "MonsterAllyEffect", "MonsterAllyEffect2", "CageEffect", "CreatorBoxEffect", "InteractWithObjectEffect",
        "TurretCreationEffect", "TurretEffect", "GlobalEffect", "DarkOrchidEffect", "HealingBushEffect", "RipGraveEffect",
        "ShipWreckageEffect", "RogueEquipmentEffect", "ChestBattleHealEffect", "ChestBattleHealEffect_old",
        "ChestBombEffect", "BlackBoxEffect", "ToolkitEffect", "ItWillNotDieEffect", "BossMonsterEffect",
        "TotemCurseEffect", "BoneCellEffect", "TransformationEffect",
    };
    return uids;
}

namespace {

// Gathers the problems and offers the small tests that the functions below are built from. The
// tests return nothing, so a caller carries on after a problem. The data is held by reference and
// must outlive the Checker; both entry points keep it as a local for the length of one call.
class Checker {
public:
    explicit Checker(const Models::DefinitionsHolder& h) : h(h) {}

    std::vector<std::string> problems;

    // Taking fmt::format_string lets fmt compare the placeholders with the arguments during
    // compilation, so messages should stay literals.
    template <class... Args>
    void Problem(fmt::format_string<Args...> format, Args&&... args) {
        problems.push_back(fmt::format(format, std::forward<Args>(args)...));
    }

    // "Skills record 3 (ID 40)".
    template <class T>
    static std::string Name(const char* list, std::size_t index, const T& record) {
        // The index counts from 0 and gives the place in the list, which still identifies a record
        // when two share an ID. ID is looked up in T, so a class that redeclares it shows its own
        // and not the inherited one.
        return fmt::format("{} record {} (ID {})", list, index, record.ID);
    }

    // Each record of a list with its name.
    template <class T, class F>
    void Each(const char* list, const Models::DefinitionsList<T>& records, F check) {
        // The name is a temporary that lives only for the call, so a check that wants to keep it
        // must copy it.
        for (std::size_t i = 0; i < records.size(); ++i) check(Name(list, i, records[i]), records[i]);
    }

    // Reports an ID that the target list cannot find. With zeroAllowed, 0 and negative numbers
    // mean no reference and pass; without it they are looked up like any other ID. So an item with
    // Reward 0 passes, while a skill with Effect 0 is reported unless there is an effect with that
    // ID.
    template <class T>
    void Ref(const std::string& where, const char* member, int id, const Models::DefinitionsList<T>& target,
             const char* targetName, bool zeroAllowed = true) {
        if (zeroAllowed && id <= 0) return;
        if (!target.Get(id)) Problem("{}: {} {} names no {} record", where, member, id, targetName);
    }
    // Entries of a list get no exemption for zero: an empty list passes, but a 0 inside one has to
    // name a record.
    template <class T>
    void Refs(const std::string& where, const char* member, const std::vector<int>& ids,
              const Models::DefinitionsList<T>& target, const char* targetName) {
        for (int id : ids) Ref(where, member, id, target, targetName, false);
    }
    // Classes with an ID of their own are found by it.
    template <class T>
    void OwnRef(const std::string& where, const char* member, int id, const Models::DefinitionsList<T>& target,
                const char* targetName) {
        // Compares the ID declared in T instead of calling Get. Zero is not exempt, so this suits
        // mandatory references only.
        if (!target.Find([&](const T& r) { return r.ID == id; }))
            Problem("{}: {} {} names no {} record", where, member, id, targetName);
    }
    // Statistics are referred to by key, not by number. An empty key and the text "0" both stand
    // for no statistic and pass.
    void Stat(const std::string& where, const char* member, const std::string& key) {
        if (key.empty() || key == "0") return;
        if (!h.Statistics.Find([&](const Statistic& s) { return s.Key == key; }))
            Problem("{}: {} \"{}\" names no statistic", where, member, key);
    }
    // These are the words ConditionHolds understands, and the two places must be changed together:
    // a word added only there is reported here although it works, and a word added only here
    // passes although it is false for every statistic.
    void Condition(const std::string& where, const std::string& condition) {
        static const std::set<std::string> known = {"lt", "lte", "eq", "gte", "gt"};
        if (!known.count(condition)) Problem("{}: condition \"{}\" never holds", where, condition);
    }
    // Tests only that a record with the key exists. One whose Russian or English text is empty
    // still passes.
    void Text(const std::string& where, const std::string& key) {
        if (!h.FindLang(key)) Problem("{}: no text \"{}\"", where, key);
    }
    // Leaves zeroAllowed at its default, so callers can hand over an optional item without testing
    // for 0 first.
    void Prototype(const std::string& where, const char* member, int id) {
        Ref(where, member, id, h.ItemTypes, "ItemTypes");
    }

    const Models::DefinitionsHolder& h;
};

template <class T>
bool Has(const Models::DefinitionsList<T>& list, int id) {
    return list.Get(id) != nullptr;
}

// Every list carries rows and the document is finished.
void CheckLists(Checker& c) {
    const Models::DefinitionsHolder& h = c.h;
    const Reflect::ClassInfo& holderClass = Models::DefinitionsHolder::StaticClass();
    // Goes through the holder's reflected fields instead of naming the lists, so a list added to
    // that field list is covered without a change here. Fields of another kind, such as the
    // Loading flag, are stepped over by the kind test, which must come before size is used.
    for (auto& field : holderClass.fields) {
        const Reflect::TypeInfo& type = field.Type();
        if (type.kind == Reflect::Kind::List && type.size(field.Get(&h)) == 0) c.Problem("{}: empty list", field.name);
    }
    if (h.Loading) c.Problem("Loading: the document says it is still being prepared");
}

// Classes, levels, leagues, attributes and bonuses.
void CheckCharacters(Checker& c) {
    const Models::DefinitionsHolder& h = c.h;
    // ID and key are tied together: a class 11 with another key is as much a problem as no class
    // 11. The comparison is case-sensitive, so "Warlock" would not pass for "warlock".
    for (auto [id, key] : {std::pair{10, "Knight"}, std::pair{11, "warlock"}}) {
        const Class* cls = h.Classes.Get(id);
        if (!cls || cls->Key != key) c.Problem("Classes: no class {} with key \"{}\"", id, key);
    }
    c.Each("Classes", h.Classes, [&](const std::string& w, const Class& cls) {
        for (auto& b : cls.Bonuses) c.Ref(w, "Bonuses.Attribute", b.Attribute, h.Attributes, "Attributes", false);
        // Chest IDs are looked up in Rewards, because the records of that list are of class Chest.
        for (auto& r : cls.ClassRewards) c.Ref(w, "ClassRewards.Chest", r.Chest, h.Rewards, "Rewards", false);
    });
    // The test for an empty list has to come first, since front() needs an element.
    if (h.Levels.empty() || h.Levels.front().ID != 1 || h.Levels.front().Experience != 0)
        c.Problem("Levels: the first level must be 1 with experience 0");
    // Compares neighbours, so it starts at the second level and does nothing for a list of one.
    // IDs must rise by exactly 1, while experience may stay level: 0, 100, 100 passes and 0, 100,
    // 90 is reported for the third record.
    for (std::size_t i = 1; i < h.Levels.size(); ++i)
        if (h.Levels[i].ID != h.Levels[i - 1].ID + 1 || h.Levels[i].Experience < h.Levels[i - 1].Experience)
            c.Problem("{}: levels must follow each other with growing experience", Checker::Name("Levels", i, h.Levels[i]));
    // Equal glory in two neighbouring leagues passes; only a drop is reported.
    for (std::size_t i = 1; i < h.Leagues.size(); ++i)
        if (h.Leagues[i].Glory < h.Leagues[i - 1].Glory)
            c.Problem("{}: leagues must be ordered by glory", Checker::Name("Leagues", i, h.Leagues[i]));
    for (auto [id, code] : {std::pair{1, AttributeCode::Strength}, std::pair{2, AttributeCode::Intelligence},
                            std::pair{3, AttributeCode::Constitution}}) {
        const Attribute* a = h.Attributes.Get(id);
        if (!a || a->Key != code) c.Problem("Attributes: definition {} must describe {}", id, ReflectEnum(static_cast<AttributeCode*>(nullptr)).NameOf(static_cast<int>(code)));
    }
    // Walks the enum itself, so a new AttributeCode is demanded from the data as soon as it is
    // declared.
    for (auto& [name, value] : ReflectEnum(static_cast<AttributeCode*>(nullptr)).values)
        if (!h.AttributeFor(static_cast<AttributeCode>(value))) c.Problem("Attributes: no definition of {}", name);
    c.Each("Attributes", h.Attributes, [&](const std::string& w, const Attribute& a) {
        // The keys are built from the ID: attribute 7 needs attribute_prototype_name_7 and
        // attribute_prototype_hint_7.
        c.Text(w, "attribute_prototype_name_" + std::to_string(a.ID));
        c.Text(w, "attribute_prototype_hint_" + std::to_string(a.ID));
    });
    c.Each("Bonuses", h.Bonuses, [&](const std::string& w, const Bonus& b) {
        c.Ref(w, "Attribute", b.Attribute, h.Attributes, "Attributes", false);
    });
}

// Item prototypes, their slots and the chests they drop.
void CheckItems(Checker& c) {
    const Models::DefinitionsHolder& h = c.h;
    // Prototypes that must exist even if no record refers to them. The reference checks would not
    // notice one that is missing and unmentioned.
    for (int id : {89, 91, 38, 43, 78, 79, 80, 243, 385, 403, 404, 405, 406, 431, 446, 447, 448})
        if (!Has(h.ItemTypes, id)) c.Problem("ItemTypes: no item prototype {}", id);
    // A missing record and a wrong name give the same message. The null test has to run before
    // Text is read, and the Russian text is compared whatever the current language is.
    if (const Lang* gold = h.FindLang("item_prototype_name_89"); !gold || gold->Text != "Золото")
        c.Problem("ItemTypes: prototype 89 must be named \"Золото\"");
    // One item of each kind is enough. The words are compared exactly, capitals included, so they
    // must be spelt as in the data.
    for (const char* kind : {"battleConsumables", "peacefulСonsumables", "chest", "BossCard", "nonBattle", "currency", "amulet", "trophy"})
        if (!h.ItemTypes.Find([&](const ItemType& t) { return t.Itemtype == kind; })) c.Problem("ItemTypes: no item of kind \"{}\"", kind);
    for (const char* rarity : {"common", "rare", "legendary", "relic"})
        if (!h.ItemTypes.Find([&](const ItemType& t) { return t.Rarity == rarity; })) c.Problem("ItemTypes: no item of rarity \"{}\"", rarity);
    // Having at least one slot is what makes an item count as equipment here. An item has a single
    // Tier, so twelve different items are needed at the least.
    for (int tier = 1; tier <= 12; ++tier)
        if (!h.ItemTypes.Find([&](const ItemType& t) { return t.Tier == tier && !t.Slots.empty(); }))
            c.Problem("ItemTypes: no equipment of tier {}", tier);
    // Flag and upgrade list must meet in the same item: one item with the flag and another with
    // the list do not satisfy this.
    if (!h.ItemTypes.Find([](const ItemType& t) { return t.ForgeUpgradable && !t.ForgeUpgrade.empty(); }))
        c.Problem("ItemTypes: no forge-upgradable item");
    if (!h.ItemTypes.Find([](const ItemType& t) { return t.Itemtype == "chest" && !t.Rewards.empty(); }))
        c.Problem("ItemTypes: no chest with level rewards");
    // Each slot from 101 to 104 has two separate needs: a Slots record marked as a battle slot,
    // and a consumable that lists the slot among its own. A slot failing both gives two lines.
    for (int slot = 101; slot <= 104; ++slot) {
        const Slot* s = h.Slots.Get(slot);
        if (!s || !s->IsBattleSlot) c.Problem("Slots: no battle slot {}", slot);
        if (!h.ItemTypes.Find([&](const ItemType& t) {
                return t.Itemtype == "battleConsumables" && std::count(t.Slots.begin(), t.Slots.end(), slot);
            }))
            c.Problem("ItemTypes: no consumable for slot {}", slot);
    }
    c.Each("ItemTypes", h.ItemTypes, [&](const std::string& w, const ItemType& t) {
        // Reward, Skill, WarlockMorph and the forge targets may be 0 for none. Entries in Rewards,
        // Slots and PossibleBonuses must name a record.
        c.Ref(w, "Reward", t.Reward, h.Rewards, "Rewards");
        for (auto& r : t.Rewards) c.Ref(w, "Rewards.Reward", r.Reward, h.Rewards, "Rewards", false);
        c.Refs(w, "Slots", t.Slots, h.Slots, "Slots");
        c.Refs(w, "PossibleBonuses", t.PossibleBonuses, h.Bonuses, "Bonuses");
        c.Ref(w, "Skill", t.Skill, h.Skills, "Skills");
        c.Prototype(w, "WarlockMorph", t.WarlockMorph);
        for (auto& f : t.ForgeUpgrade) c.Prototype(w, "ForgeUpgrade.Target", f.Target);
        // Three texts for each item: prototype 38 needs item_prototype_name_38,
        // item_prototype_description_38 and item_prototype_shortdescription_38.
        for (const char* prefix : {"item_prototype_name_", "item_prototype_description_", "item_prototype_shortdescription_"})
            c.Text(w, prefix + std::to_string(t.ID));
    });
    // Goes down from the chest through its drop categories to the single drops. The name in the
    // message is that of the chest, as the inner entries are not listed records of their own.
    c.Each("Rewards", h.Rewards, [&](const std::string& w, const Chest& chest) {
        for (auto& category : chest.DropCategory)
            for (auto& r : category.Items) c.Prototype(w, "DropCategory.Items.Item", r.Item);
    });
}

// The rules a bot casts a skill by.
void CheckBotRules(Checker& c, const std::string& w, const std::vector<SkillTrigger>& triggers) {
    const Models::DefinitionsHolder& h = c.h;
    // The two halves of a rule are found in different ways: Trigger is a number looked up in
    // Triggers, Target is a text compared with the UID of the TriggerTargets records. Hero skills
    // and monster skills both come through here.
    for (auto& t : triggers) {
        c.Ref(w, "Trigger.Trigger", t.Trigger, h.Triggers, "Triggers", false);
        if (!h.TriggerTargets.Find([&](const TriggerTarget& r) { return r.UID == t.Target; }))
            c.Problem("{}: Trigger.Target \"{}\" names no TriggerTargets record", w, t.Target);
    }
}

// Skills, the default ones of each class and their level tables.
void CheckSkills(Checker& c) {
    const Models::DefinitionsHolder& h = c.h;
    // Three skills for class 10 and three for class 11. Existence is not enough: skill 5 under
    // class 11 would be reported.
    for (auto [id, cls] : {std::pair{5, 10}, std::pair{23, 10}, std::pair{17, 10}, std::pair{65, 11}, std::pair{40, 11},
                           std::pair{54, 11}}) {
        const Skill* s = h.Skills.Get(id);
        if (!s || s->Class != cls) c.Problem("Skills: no default skill {} of class {}", id, cls);
    }
    for (const char* range : {"melee", "middle", "ranged"})
        if (!h.Skills.Find([&](const Skill& s) { return s.Range == range; })) c.Problem("Skills: no skill with range \"{}\"", range);
    if (!h.Skills.Find([](const Skill& s) { return s.Passive; })) c.Problem("Skills: no passive skill");
    c.Each("Skills", h.Skills, [&](const std::string& w, const Skill& s) {
        c.Ref(w, "Effect", s.Effect, h.Effects, "Effects", false);
        c.Ref(w, "Characteristic", s.Characteristic, h.Attributes, "Attributes");
        // Class 0 passes as a skill of no class, which CheckUsableValues later counts as open to
        // heroes of each class.
        c.Ref(w, "Class", s.Class, h.Classes, "Classes");
        for (int u : {s.UnlockSkill1, s.UnlockSkill2, s.UnlockSkill3}) c.Ref(w, "UnlockSkill", u, h.Skills, "Skills");
        for (auto& change : s.SkillChange) {
            // Both ends of a change must exist, so neither side may be 0, unlike the unlock
            // references above.
            c.Ref(w, "SkillChange.FromSkill", change.FromSkill, h.Skills, "Skills", false);
            c.Ref(w, "SkillChange.ToSkill", change.ToSkill, h.Skills, "Skills", false);
        }
        CheckBotRules(c, w, s.Trigger);
        // The currency is judged only when the first cost is above 0: an empty cost list or a
        // first cost of 0 lets any number through. The emptiness test must stay in front of
        // front().
        if (s.Currency != 89 && s.Currency != 91 && s.Currency != 38 && !s.Costs.empty() && s.Costs.front() > 0)
            c.Problem("{}: Currency {} is no currency", w, s.Currency);
        for (const char* prefix : {"skill_prototype_name_", "skill_prototype_description_", "skill_prototype_upgradeDescription_"})
            c.Text(w, prefix + std::to_string(s.ID));
    });
    // Three level tables share the record class SkillLevels, but their Skill numbers point into
    // different lists: Skills here, then MapMonsterSkills, then MapLevelEffects. The same number
    // means a different usable in each.
    c.Each("SkillLevels", h.SkillLevels, [&](const std::string& w, const SkillLevels& l) {
        c.Ref(w, "Skill", l.Skill, h.Skills, "Skills", false);
    });
    c.Each("MapMonsterSkillLevels", h.MapMonsterSkillLevels, [&](const std::string& w, const SkillLevels& l) {
        c.Ref(w, "Skill", l.Skill, h.MapMonsterSkills, "MapMonsterSkills", false);
    });
    c.Each("MapLevelEffectLevels", h.MapLevelEffectLevels, [&](const std::string& w, const SkillLevels& l) {
        c.Ref(w, "Skill", l.Skill, h.MapLevelEffects, "MapLevelEffects", false);
    });
}

// What the behaviours read of their usable's values and of the author's
// combat attributes, so that a carrier cannot leave its behaviour inert.
struct ValueRules {
    // Behaviours whose status, shield or lingering lasts the usable's duration.
    std::set<std::string> lasting;
    // Behaviour and member holding a chance in percent.
    std::set<std::pair<std::string, char>> chances;
    // Behaviour, the combat attribute it cannot act without, and the
    // passives that write it.
    struct Read {
        // Serves only the wording of the message; the decision rests on the two sets below.
        const char* attribute;
        // readers holds the UIDs of behaviours that need the attribute, givers the UIDs of those
        // that write it. One giver within reach is enough.
        std::set<std::string> readers, givers;
    };
    std::vector<Read> reads;
};

// The rules are built on the first call and shared afterwards. C++ guarantees that such a local
// static is initialised once even when threads arrive together.
const ValueRules& Rules() {
    static const ValueRules rules = [] {
        ValueRules r;
        r.lasting = {"BleedingEffect", "BurningEffect", "SwarmEffect", "MosquitoesSwarmEffect", "PoisonFogEffect",
                     "BurningArenaEffect", "CurseEffect", "BlessingEffect", "IncreaseCharEffect", "StunEffect",
                     "FreezingEffect", "ImmortalEffect", "SpeedEffect", "ReverseEffect", "GoingToShadowEffect",
                     "PreyEffect", "BrutalGripEffect", "BladeOfInquisitorEffect", "WeaponsDarknessEffect",
                     "ShieldPunchEffect", "RaiseShieldEffect", "GiftOfLightEffect", "DemonicPowerEffect",
                     "BoneCellEffect", "EviscerationEffect", "EricEviscerationEffect", "PhantomGripEffect",
                     "BloodyBansheeEviscerationEffect", "AreaBleedingEffect", "AreaBurningEffect",
                     "AreaFreezingEffect", "MonsterAreaBleedingEffect", "MonsterAreaBurningEffect",
                     "MonsterAreaFreezingEffect", "TemporaryShieldEffect", "LucasSheildProtectionEffect",
                     "PharmacistShieldEffect", "IceSkinEffect", "ProtectorSheildUpEffect",
                     "ThugProtectivePositionEffect", "MassCurseEffect", "AuraOfCurseEffect",
                     "ChainsOfPainWarlockEffect", "StunningRiftEffect", "ThrowGrenadeEffect", "FireRainEffect",
                     "FireBatRainEffect", "SeaAngerEffect", "CreatorBombardmentEffect", "RegenerationEffect",
                     "BansheeBlessingEffect", "LucasHealingRayEffect", "AttractionEffect", "SpearmanEffect"};
        // Two directions times twelve subjects add 24 names, for example "Increase" + "PhysDamage"
        // + "Effect". The parts must combine to names spelt as in EffectBehaviourUIDs; a name that
        // matches no behaviour would raise no error, its duration would merely go unchecked.
        for (const char* way : {"Increase", "Decrease"})
            for (const char* what : {"PhysDamage", "MagDamage", "PhysResist", "MagResist", "FireDamage",
                                     "FrostDamage", "HolyDamage", "DarkDamage", "FireResistance",
                                     "FrostResistance", "HolyResistance", "DarkResistance"})
                r.lasting.insert(fmt::format("{}{}Effect", way, what));
        // The character tells which member holds the chance: '1' is Value and '2' is SecondValue.
        // CheckCarrier uses the same two characters.
        r.chances = {{"WeaponsDarknessEffect", '2'}, {"RipGraveEffect", '1'}, {"ShipWreckageEffect", '1'},
                     {"BlackBoxEffect", '2'}};
        // Each entry gives the attribute, its readers and its givers, in that order. For example,
        // a usable with DestructiveBeamEffect reads LifestealValue and so needs a carrier of
        // LifestealEffect.
        r.reads = {
            {"WeaponsDarknessChance", {"BurnsSkinEffect", "LucasHealingRayEffect", "ShadowStrikeEffect"},
             {"WeaponsDarknessEffect"}},
            {"BladeOfInquisitorValue", {"SeaOfSwordsEffect", "WarriorSkeletonSeaSwordsEffect", "ShockOfDarknessEffect"},
             {"BladeOfInquisitorEffect"}},
            {"BrutalGripValue",
             {"EviscerationEffect", "EricEviscerationEffect", "PhantomGripEffect", "BloodyBansheeEviscerationEffect"},
             {"BrutalGripEffect"}},
            {"LifestealValue", {"DestructiveBeamEffect"}, {"LifestealEffect"}},
        };
        return r;
    }();
    return rules;
}

// One usable and its level rows: the zero durations, the chances outside
// 0..100 percent and the attribute reads nothing can give.
template <class Carrier, class Level>
void CheckCarrier(Checker& c, const std::string& where, const Carrier& usable, const char* levelList,
                  const Models::DefinitionsList<Level>& levels, bool (*gives)(const Checker&, const Carrier&,
                                                                               const std::set<std::string>&)) {
    // Without an effect there is no UID to choose rules by, so the usable is passed over. Under
    // Validate, other checks report the broken reference; ValidateUsables says nothing about it.
    const Effect* effect = c.h.Effects.Get(usable.Effect);
    if (!effect) return;
    const auto& rules = Rules();
    const std::string& uid = effect->UID;
    // Judges one set of values, either a level row or the usable's own. A lasting behaviour needs
    // a duration above 0. A chance may be 0 or 100: for BlackBoxEffect a SecondValue of 100 passes
    // and 120 is reported, while its Value is not limited.
    const auto values = [&](const std::string& w, float duration, int value, int secondValue) {
        if (rules.lasting.count(uid) && duration <= 0)
            c.Problem("{}: Duration {} leaves \"{}\" nothing to last", w, duration, uid);
        for (auto [member, amount] : {std::pair{'1', value}, std::pair{'2', secondValue}})
            if (rules.chances.count({uid, member}) && (amount < 0 || amount > 100))
                c.Problem("{}: {} {} is the chance in percent of \"{}\" and lies outside 0..100", w,
                          member == '1' ? "Value" : "SecondValue", amount, uid);
    };
    // Remembers whether a level row was found. If so, the usable's own values are not judged,
    // because the rows stand in their place.
    bool any = false;
    // The link runs from the row to the usable through Skill, so the table is searched from end to
    // end for each usable, and the index found is the one shown in the message.
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (levels[i].Skill == usable.ID) {
            any = true;
            values(Checker::Name(levelList, i, levels[i]), levels[i].Duration, levels[i].Value, levels[i].SecondValue);
        }
    // The requires test removes this branch during compilation for a carrier type without a
    // Duration member, where the call would not compile. Such a carrier is judged by its level
    // rows alone.
    if constexpr (requires { usable.Duration; })
        if (!any) values(where, usable.Duration, usable.Value, usable.SecondValue);
    // Where a giver may be found depends on the carrier, so that question is left to the gives
    // function passed in. A usable can break several of these rules and gets a line for each.
    for (const auto& read : rules.reads)
        if (read.readers.count(uid) && !gives(c, usable, read.givers))
            c.Problem("{}: \"{}\" reads {}, which no usable of the same unit gives", where, uid, read.attribute);
}

// An unknown effect ID counts as not carrying, so a broken reference never serves as a giver.
bool Carries(const Checker& c, int effectId, const std::set<std::string>& uids) {
    const Effect* e = c.h.Effects.Get(effectId);
    return e && uids.count(e->UID);
}

void CheckUsableValues(Checker& c) {
    const Models::DefinitionsHolder& h = c.h;
    // A hero learns the skills of its class and those of no class.
    const auto heroGives = [](const Checker& c, const Skill& s, const std::set<std::string>& givers) {
        // Class 0 fits on either side. A reader of class 10 is served by a giver of class 10 or 0
        // but not 11; a reader of class 0 is served by a giver of any class.
        return c.h.Skills.Find([&](const Skill& g) {
            return (g.Class == 0 || s.Class == 0 || g.Class == s.Class) && Carries(c, g.Effect, givers);
        }) != nullptr;
    };
    const auto monsterGives = [](const Checker& c, const MonsterSkill&, const std::set<std::string>& givers) {
        // Any monster skill in the list can be the giver, so the skill being judged is not needed
        // and its parameter stays unnamed.
        return c.h.MapMonsterSkills.Find([&](const MonsterSkill& g) { return Carries(c, g.Effect, givers); }) != nullptr;
    };
    // Room effects are used by the heroes of the room.
    const auto roomGives = [](const Checker& c, const RoomEffect&, const std::set<std::string>& givers) {
        // Hero skills are searched whatever their class, and no monster skill is considered.
        return c.h.Skills.Find([&](const Skill& g) { return Carries(c, g.Effect, givers); }) != nullptr;
    };
    c.Each("Skills", h.Skills, [&](const std::string& w, const Skill& s) {
        // The template arguments are written out because a lambda cannot be used to deduce a
        // function pointer type. The lambdas capture nothing, which is what allows their
        // conversion to a plain function pointer; they take the Checker as a parameter for that
        // reason, and a capture would stop this from compiling.
        CheckCarrier<Skill, SkillLevels>(c, w, s, "SkillLevels", h.SkillLevels, heroGives);
    });
    c.Each("MapMonsterSkills", h.MapMonsterSkills, [&](const std::string& w, const MonsterSkill& s) {
        CheckCarrier<MonsterSkill, SkillLevels>(c, w, s, "MapMonsterSkillLevels", h.MapMonsterSkillLevels,
                                                monsterGives);
    });
    c.Each("MapLevelEffects", h.MapLevelEffects, [&](const std::string& w, const RoomEffect& e) {
        CheckCarrier<RoomEffect, SkillLevels>(c, w, e, "MapLevelEffectLevels", h.MapLevelEffectLevels, roomGives);
    });
}

// Effect rows against the behaviours the code runs, and the battle arenas.
void CheckEffectsAndBattles(Checker& c) {
    const Models::DefinitionsHolder& h = c.h;
    // First direction: a listed behaviour without a row in the data.
    for (auto& uid : EffectBehaviourUIDs())
        if (!h.EffectByUID(uid)) c.Problem("Effects: no row for the behaviour \"{}\"", uid);
    // Second direction: a row whose UID is not on the list. Two rows with the same UID both pass.
    c.Each("Effects", h.Effects, [&](const std::string& w, const Effect& e) {
        auto& all = EffectBehaviourUIDs();
        if (std::find(all.begin(), all.end(), e.UID) == all.end()) c.Problem("{}: UID \"{}\" names no behaviour", w, e.UID);
    });
    // A behaviour the code runs is carried by some usable, so every one of
    // them can be tried in a battle of the sample.
    c.Each("Effects", h.Effects, [&](const std::string& w, const Effect& e) {
        // A row for which Create yields nothing is left out, so a listed UID does not need a
        // carrier until a behaviour can be created for it.
        if (!Controllers::Effects::Create(e.UID)) return;
        // A generic lambda, so one test serves the three record classes; each of them has an
        // Effect member holding an effect ID.
        const auto carries = [&](const auto& usable) { return usable.Effect == e.ID; };
        if (!h.Skills.Find(carries) && !h.MapMonsterSkills.Find(carries) && !h.MapLevelEffects.Find(carries))
            c.Problem("{}: the behaviour \"{}\" has no skill, monster skill or room effect carrying it", w, e.UID);
    });
    // Here the number and the behaviour are bound to each other: the right UID under another ID
    // does not help. The IDs in the next check need only exist.
    for (auto [id, uid] : {std::pair{184, "InteractWithObjectEffect"}, std::pair{185, "TurretCreationEffect"}}) {
        const Effect* e = h.Effects.Get(id);
        if (!e || e->UID != uid) c.Problem("Effects: effect {} must run \"{}\"", id, uid);
    }
    for (int id : {5, 6, 31, 39, 90})
        if (!Has(h.Effects, id)) c.Problem("Effects: no effect {}", id);
    for (int id = 1; id <= 5; ++id)
        if (!Has(h.Battleconfig, id)) c.Problem("Battleconfig: no configuration {}", id);
    c.Each("Battleconfig", h.Battleconfig, [&](const std::string& w, const Battleconfig& b) {
        // Only a point with fewer than two coordinates is reported. Further ones are accepted, and
        // a team without points gives no problem here.
        for (int team : {1, 2})
            for (auto* point : b.SpawnPoints(team))
                if (point->Coords.size() < 2) c.Problem("{}: a spawn point of team {} lacks x and y", w, team);
    });
}

// PvE monsters, their skills and waves, rooms and the ways between them.
void CheckMonstersAndRooms(Checker& c) {
    const Models::DefinitionsHolder& h = c.h;
    c.Each("MapMonsters", h.MapMonsters, [&](const std::string& w, const Monster& m) {
        // Monster skills have a list of their own, so these numbers must not be looked up among
        // the hero skills.
        c.Refs(w, "Skills", m.Skills, h.MapMonsterSkills, "MapMonsterSkills");
        // In spite of its name, Bonus holds an attribute ID here and is not looked up in Bonuses.
        for (auto& b : m.Bonuses) c.Ref(w, "Bonuses.Bonus", b.Bonus, h.Attributes, "Attributes", false);
    });
    c.Each("MapMonsterSkills", h.MapMonsterSkills, [&](const std::string& w, const MonsterSkill& s) {
        c.Ref(w, "Effect", s.Effect, h.Effects, "Effects", false);
        c.Ref(w, "Characteristic", s.Characteristic, h.Attributes, "Attributes");
        CheckBotRules(c, w, s.Trigger);
    });
    c.Each("MapWaves", h.MapWaves, [&](const std::string& w, const Wave& wave) {
        c.Refs(w, "Monsters", wave.Monsters, h.MapMonsters, "MapMonsters");
    });
    c.Each("MapRooms", h.MapRooms, [&](const std::string& w, const Room& r) {
        c.Ref(w, "Object", r.Object, h.MapRoomObjects, "MapRoomObjects");
        // Effects of a room are room effects from MapLevelEffects, not rows of Effects; the path
        // to a behaviour leads through the Effect of that record.
        c.Refs(w, "Effects", r.Effects, h.MapLevelEffects, "MapLevelEffects");
        // Reward IDs without rows are allowed: such a room settles its reward.
        c.Refs(w, "Triggers", r.Triggers, h.BattleTriggers, "BattleTriggers");
        // The five wave plans are separate members handled alike through pointers, so a further
        // plan has to be added to this list to be checked.
        for (auto* plan : {&r.RoomWaves, &r.RoomWaves2, &r.RoomWaves3, &r.RoomWaves4, &r.RoomWaves5})
            for (auto& order : *plan) c.Ref(w, "RoomWaves.Wave", order.Wave, h.MapWaves, "MapWaves", false);
    });
    c.Each("MapRoomTransitions", h.MapRoomTransitions, [&](const std::string& w, const RoomTransitions& t) {
        // FromRoom may be 0. The exits are not looked at here, because they can be judged only
        // within the level that owns the row.
        c.Ref(w, "FromRoom", t.FromRoom, h.MapRooms, "MapRooms");
    });
}

// PvE levels, their room effects, objects, triggers and goals.
void CheckMapLevels(Checker& c) {
    const Models::DefinitionsHolder& h = c.h;
    c.Each("MapLevels", h.MapLevels, [&](const std::string& w, const MapLevel& l) {
        c.Refs(w, "Transitions", l.Transitions, h.MapRoomTransitions, "MapRoomTransitions");
        // Goal is the one single reference of a level that may not be 0; chests, allies and the
        // unlocked item are optional.
        c.Ref(w, "Goal", l.Goal, h.MapLevelsGoals, "MapLevelsGoals", false);
        c.Refs(w, "LevelEffects", l.LevelEffects, h.MapLevelEffects, "MapLevelEffects");
        for (int chest : {l.RewardChest, l.RewardChest2, l.RewardChest3, l.RewardChest4}) c.Ref(w, "RewardChest", chest, h.Rewards, "Rewards");
        // Allies are monster records too.
        for (int ally : {l.TopAlly, l.BottomAlly}) c.Ref(w, "ally", ally, h.MapMonsters, "MapMonsters");
        c.Prototype(w, "unlockItem", l.unlockItem);
        c.Stat(w, "RewardStatistic", l.RewardStatistic);
        // Every exit leads to another row of this level's own graph.
        for (int id : l.Transitions) {
            // Exits hold IDs of transition rows, not of rooms, and 0 means no way out on that
            // side. With Transitions {3, 4}, row 3 leading to 4 is fine, while row 4 leading to 9
            // is reported even if a row 9 exists elsewhere.
            const auto* t = h.MapRoomTransitions.Get(id);
            // The missing row was already reported by the Refs call on Transitions, and there are
            // no exits to read.
            if (!t) continue;
            for (int exit : {t->ToTop, t->ToBottom, t->ToLeft, t->ToRight})
                if (exit != 0 && std::count(l.Transitions.begin(), l.Transitions.end(), exit) == 0)
                    c.Problem("{}: room row {} leads to {}, no row of this level", w, id, exit);
        }
        // The start row has to be one of this level's own rows; a start row of another level does
        // not count. A level without transitions is exempt.
        if (!l.Transitions.empty() && !h.MapRoomTransitions.Find([&](const RoomTransitions& t) {
                return t.StartRoom && std::count(l.Transitions.begin(), l.Transitions.end(), t.ID);
            }))
            c.Problem("{}: no start room", w);
    });
    if (!Has(h.MapLevels, 41)) c.Problem("MapLevels: no level 41");
    // Flag and positive time must belong to the same level. The boss check below works the same
    // way with its unlocked item.
    if (!h.MapLevels.Find([](const MapLevel& l) { return l.LimitedTime && l.AverageTime > 0; })) c.Problem("MapLevels: no limited-time level");
    if (!h.MapLevels.Find([](const MapLevel& l) { return l.isBoss && l.unlockItem > 0; })) c.Problem("MapLevels: no boss level");
    for (int id : {34, 52, 53, 54, 55, 56, 57, 59, 60})
        if (!Has(h.MapLevelEffects, id)) c.Problem("MapLevelEffects: no room effect {}", id);
    c.Each("MapLevelEffects", h.MapLevelEffects, [&](const std::string& w, const RoomEffect& e) {
        c.Ref(w, "Effect", e.Effect, h.Effects, "Effects", false);
        c.Ref(w, "Characteristic", e.Characteristic, h.Attributes, "Attributes");
    });
    c.Each("MapRoomObjects", h.MapRoomObjects, [&](const std::string& w, const RoomObject& o) {
        // Skill of a room object is the ID of a room effect, not of a hero or monster skill.
        c.Ref(w, "Skill", o.Skill, h.MapLevelEffects, "MapLevelEffects");
    });
    // The value is copied in: clang 14 cannot capture a structured binding.
    for (auto& [name, value] : ReflectEnum(static_cast<::BattleTriggerType*>(nullptr)).values)
        if (!h.BattleTriggers.Find([&, value = value](const BattleTrigger& t) { return static_cast<int>(t.Type) == value; }))
            c.Problem("BattleTriggers: no trigger of type {}", name);
    c.Each("BattleTriggers", h.BattleTriggers, [&](const std::string& w, const BattleTrigger& t) {
        c.Ref(w, "Dialogue", t.Dialogue, h.Dialogs, "Dialogs");
        // The two Clear lists hold monster IDs just as the first two do, so a single check covers
        // the four.
        for (auto* list : {&t.Allies, &t.Enemies, &t.ClearAllies, &t.ClearEnemies}) c.Refs(w, "monster", *list, h.MapMonsters, "MapMonsters");
        c.Refs(w, "Effects", t.Effects, h.MapLevelEffects, "MapLevelEffects");
        c.Ref(w, "Object", t.Object, h.MapRoomObjects, "MapRoomObjects");
    });
    // "DialogueFinished" and "endDialogue" are two separate kinds, and a goal of one does not
    // stand in for the other.
    for (const char* kind : {"KillMonsters", "ClearRoom", "UseSkill", "UseRoomSkill", "DialogueFinished", "endDialogue"})
        if (!h.MapLevelsGoals.Find([&](const MapLevelGoal& g) { return g.GoalType == kind; })) c.Problem("MapLevelsGoals: no goal \"{}\"", kind);
}

// Quests, their categories, the map locations, chapters and atlases.
void CheckQuestsAndLocations(Checker& c) {
    const Models::DefinitionsHolder& h = c.h;
    for (int id : {27, 33, 75})
        if (!Has(h.MapQuests, id)) c.Problem("MapQuests: no quest {}", id);
    c.Each("MapQuests", h.MapQuests, [&](const std::string& w, const Quest& q) {
        c.Refs(w, "Levels", q.Levels, h.MapLevels, "MapLevels");
        c.Ref(w, "Dialogue", q.Dialogue, h.Dialogs, "Dialogs");
        c.Ref(w, "PlotLocation", q.PlotLocation, h.MapLocations, "MapLocations");
        c.Stat(w, "Statistic", q.Statistic);
    });
    c.Each("MapQuestsCategories", h.MapQuestsCategories, [&](const std::string& w, const QuestCategory& q) {
        c.Ref(w, "Location", q.Location, h.MapLocations, "MapLocations", false);
        c.Refs(w, "Quests", q.Quests, h.MapQuests, "MapQuests");
        c.Stat(w, "Statistic", q.Statistic);
        c.Stat(w, "SecondStatistic", q.SecondStatistic);
        // The text "0" marks a requirement that is not in use, so its condition word is left
        // unchecked.
        if (q.Statistic != "0") c.Condition(w, q.StatisticCondition);
        if (q.SecondStatistic != "0") c.Condition(w, q.SecondStatisticCondition);
    });
    c.Each("MapLocations", h.MapLocations, [&](const std::string& w, const MapLocation& l) {
        c.Refs(w, "Quests", l.Quests, h.MapQuests, "MapQuests");
    });
    for (std::size_t i = 0; i < h.MapOpeningLocations.size(); ++i) {
        auto& l = h.MapOpeningLocations[i];
        std::string w = Checker::Name("MapOpeningLocations", i, l);
        c.Ref(w, "Stage1", l.Stage1, h.MapQuests, "MapQuests");
        // Both limits belong to the range: 1 and 34 pass, 0 and 35 are reported. Only the range is
        // tested, not whether two locations share a number.
        if (l.Order < 1 || l.Order > 34) c.Problem("{}: Order {} lies outside 1..34", w, l.Order);
    }
    c.Each("MapChapter", h.MapChapter, [&](const std::string& w, const MapCharacter& ch) {
        c.Refs(w, "GoalLevels", ch.GoalLevels, h.MapLevels, "MapLevels");
        c.Prototype(w, "RewardItem", ch.RewardItem);
        c.Stat(w, "GoalStatistic", ch.GoalStatistic);
    });
    c.Each("MapCheckoutAtlases", h.MapCheckoutAtlases, [&](const std::string& w, const MapCheckoutAtlas& a) {
        // The level is mandatory, whereas a Reward of 0 passes as none.
        c.Ref(w, "Level", a.Level, h.MapLevels, "MapLevels", false);
        c.Prototype(w, "Reward", a.Reward);
    });
}

// Shop gifts, VIP, promotions, ratings and glory rewards.
void CheckShop(Checker& c) {
    const Models::DefinitionsHolder& h = c.h;
    // Reports under the name of the gift, since tiers and their rewards are nested parts of it. A
    // reward with Item 0 passes.
    c.Each("Gifts", h.Gifts, [&](const std::string& w, const Gift& g) {
        for (auto& tier : g.Tiers)
            for (auto& r : tier.Rewards) c.Prototype(w, "Tiers.Rewards.Item", r.Item);
    });
    for (std::size_t i = 0; i < h.VipCategories.size(); ++i) {
        auto& cat = h.VipCategories[i];
        std::string w = Checker::Name("VipCategories", i, cat);
        // Products and properties carry IDs declared in their own classes, hence OwnRef. A 0 in
        // these lists is treated as an ordinary ID.
        for (int p : cat.Products) c.OwnRef(w, "Products", p, h.VipProducts, "VipProducts");
        for (int p : cat.Properties) c.OwnRef(w, "Properties", p, h.VipProperties, "VipProperties");
    }
    for (std::size_t i = 0; i < h.VipProperties.size(); ++i) {
        std::string w = Checker::Name("VipProperties", i, h.VipProperties[i]);
        c.Stat(w, "Property", h.VipProperties[i].Property);
        c.Condition(w, h.VipProperties[i].Condition);
    }
    for (std::size_t i = 0; i < h.VipProducts.size(); ++i)
        c.Prototype(Checker::Name("VipProducts", i, h.VipProducts[i]), "Item", h.VipProducts[i].Item);
    for (std::size_t i = 0; i < h.Promo.size(); ++i) {
        auto& promo = h.Promo[i];
        std::string w = Checker::Name("Promo", i, promo);
        for (int item : promo.Items) c.OwnRef(w, "Items", item, h.PromoItems, "PromoItems");
        // A promotion may have no conditions at all. For each one present the condition word is
        // checked even if its statistic is empty.
        for (auto& cond : promo.Conditions) {
            c.Stat(w, "Conditions.Statistic", cond.Statistic);
            c.Condition(w, cond.Condition);
        }
    }
    for (std::size_t i = 0; i < h.PromoItems.size(); ++i)
        c.Prototype(Checker::Name("PromoItems", i, h.PromoItems[i]), "Prototype", h.PromoItems[i].Prototype);
    if (h.RatingRewards.size() < 3) c.Problem("RatingRewards: the three rating tables need three records");
    c.Each("RatingRewards", h.RatingRewards, [&](const std::string& w, const RatingReward& r) {
        for (int p : {r.FirstReward, r.SecondReward, r.ThirdReward}) c.Prototype(w, "reward", p);
        // RewardIndex looks at the first three ranges; with only two, it could never return 3 and
        // the third reward would be out of reach.
        if (r.Ranges.size() < 3) c.Problem("{}: three ranges are needed", w);
    });
    for (std::size_t i = 0; i < h.GloryLevels.size(); ++i)
        c.Prototype(Checker::Name("GloryLevels", i, h.GloryLevels[i]), "Reward", h.GloryLevels[i].Reward);
}

// Statistics, achievements, texts and buildings the code names.
void CheckStatisticsAndTexts(Checker& c) {
    const Models::DefinitionsHolder& h = c.h;
    // Keys that have to exist whether or not a record mentions them. A missing one reads:
    // Statistics: key "victories" names no statistic.
    for (const char* key : {"G0", "G1", "G2", "G3", "MaxCharacterLevel", "bestDamageSpent", "bestHealSpent", "bestDamageTaken",
                            "levelStayTime", "maxArenaRank", "maxCombatPower", "currentCombatPower",
                            "maxTotalCharacterShankLevelEquiped", "totalChestsOpened", "totalDamageSpent", "totalHealSpent",
                            "totalDamageTaken", "totalConsumablesUsed", "totalDebuffsAppliedPVP", "totalEarnedBloodCrystals",
                            "totalEarnedGold", "totalEarnedGex", "totalLobbyGifts", "totalMaxLevelSkills", "totalRunesSpent",
                            "totalNumberPvP", "totalQuestsComplete", "totalDaylyQuestsComplete", "totalRelicGoodsPurchased",
                            "totalShopRandoms", "totalSpentCrystals", "totalSuccessedShanks", "totalVipGifts", "victories",
                            "winsToday"})
        c.Stat("Statistics", "key", key);
    for (std::size_t i = 0; i < h.Achievements.size(); ++i) {
        auto& a = h.Achievements[i];
        std::string w = Checker::Name("Achievements", i, a);
        c.Stat(w, "Parameter", a.Parameter);
        // The texts are keyed by the ID shown in the record's name, so achievement 12 needs
        // achievement_prototype_name_12 and the matching description.
        c.Text(w, "achievement_prototype_name_" + std::to_string(a.ID));
        c.Text(w, "achievement_prototype_description_" + std::to_string(a.ID));
    }
    c.Each("AchievementLevels", h.AchievementLevels, [&](const std::string& w, const AchievementLevel& l) {
        // Achievement is matched against the ID the Achievements records show, and 0 is not
        // exempt. The two rewards may be 0.
        c.OwnRef(w, "Achievement", l.Achievement, h.Achievements, "Achievements");
        c.Prototype(w, "Reward1", l.Reward1);
        c.Prototype(w, "Reward2", l.Reward2);
    });
    for (const char* key : {"obituary_good", "obituary_bad", "blacksmith_text", "finish_best_popup", "arena_2x2_popup",
                            "ratings_daily_popup", "hard_battle_header_172", "window_tournament_exit", "sint_button_text",
                            "sint_choice_item_text", "sint_choice_item_main_text", "hints_arena", "popup_tutor_shield",
                            "create_warrior_name", "create_rogue_name", "card_purchase_header_popup",
                            "card_purchase_popup"})
        c.Text("Lang", key);
    // The client's fixed captions and dialogs show these texts.
    for (const auto& key : DictCorrection::Keys()) c.Text("Lang", key);
    // Buildings are found by name with an exact comparison, so renaming one in the data is
    // reported here even if its ID stays.
    for (const char* name : {"Abilities", "Blacksmith", "Arena", "Labyrint", "Sintez"})
        if (!h.Buildings.Find([&](const Building& b) { return b.Name == name; })) c.Problem("Buildings: no building \"{}\"", name);
}

// The texts and pictures the lobby widgets and loadout cards build from
// the game data.
void CheckLobbyWidgets(Checker& c) {
    const Models::DefinitionsHolder& h = c.h;
    for (const char* key : {"hard_battle_text_159", "hard_battle_text_160", "hard_battle_text_161", "hour_award_popup",
                            "hard_object_button_42", "hard_object_button_43", "hard_profile_popup_19",
                            "hard_profile_popup_20", "hard_profile_popup_21", "hard_profile_text_11",
                            "hard_profile_text_12", "hard_profile_text_13", "hard_achievements_button_93",
                            "hard_achievements_text_94", "level_popup", "power_popup"})
        c.Text("Lang", key);
    // The rarity frames the item cell draws ("Icons/Rarities/" + rarity).
    static const std::set<std::string> frames = {"common", "rare", "legendary", "relic"};
    // CheckItems asks for at least one item of each rarity; this is the other direction, where
    // every item must have one of the four. An empty or differently capitalised rarity is
    // therefore a problem.
    c.Each("ItemTypes", h.ItemTypes, [&](const std::string& w, const ItemType& t) {
        if (t.Icon.empty()) c.Problem("{}: no icon", w);
        if (!frames.count(t.Rarity)) c.Problem("{}: no frame \"Icons/Rarities/{}\"", w, t.Rarity);
    });
    c.Each("Skills", h.Skills, [&](const std::string& w, const Skill& s) {
        if (s.Icon.empty()) c.Problem("{}: no icon", w);
    });
    // The equipment places show "Icons/Slots/" + the capability's name.
    c.Each("Slots", h.Slots, [&](const std::string& w, const Slot& s) {
        // Slots from 100 up and battle slots are exempt. For the rest the picture name comes from
        // the capability's enumerator, and an empty NameOf means that the number belongs to no
        // enumerator.
        if (s.ID >= 100 || s.IsBattleSlot) return;
        if (ReflectEnum(static_cast<AttributeCode*>(nullptr)).NameOf(static_cast<std::int64_t>(s.Capability)).empty())
            c.Problem("{}: no picture \"Icons/Slots/\" for capability {}", w, static_cast<int>(s.Capability));
    });
    // A set of IDs, so records that share an ID count once and five different item types are
    // needed to pass.
    std::set<int> peaceful;
    for (const auto& t : h.ItemTypes)
        if (std::count(t.Slots.begin(), t.Slots.end(), 200)) peaceful.insert(t.ID);
    if (peaceful.size() < 5) c.Problem("ItemTypes: {} item types for slot 200, fewer than five", peaceful.size());
}

}  // namespace

std::vector<std::string> Validate(const Models::DefinitionsHolder& h) {
    // The Checker refers to h, which therefore has to stay alive and unchanged until this call
    // returns.
    Checker c(h);
    // The order is the order of the problems reported.
    CheckLists(c);
    CheckCharacters(c);
    CheckItems(c);
    CheckSkills(c);
    CheckEffectsAndBattles(c);
    CheckUsableValues(c);
    CheckMonstersAndRooms(c);
    CheckMapLevels(c);
    CheckQuestsAndLocations(c);
    CheckShop(c);
    CheckStatisticsAndTexts(c);
    CheckLobbyWidgets(c);
    // problems is a member of a local object, which a return statement would copy; the explicit
    // move hands the strings over instead. c is not used afterwards.
    return std::move(c.problems);
}

// Applies the value rules alone, for callers that do not need the fixed IDs, texts and references
// to be complete. An empty result therefore says less than one from Validate: a usable whose
// effect is unknown is passed over in silence.
std::vector<std::string> ValidateUsables(const Models::DefinitionsHolder& h) {
    Checker c(h);
    CheckUsableValues(c);
    return std::move(c.problems);
}

}  // namespace Definitions
