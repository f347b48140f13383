// Statuses and close-range strikes as a player's client sees them: a
// knight signed in over the in-memory transport fights a three against
// three with the stand-in's bots on the real server graph, and what the
// behaviours raise arrives as fast messages, frame by frame and in order.

#include "battle/battles.h"
#include "battle/effects.h"
#include "battle/entities/unit.h"
#include "battle/entities/usables.h"
#include "battle/messages/show_messages.h"
#include "battle/models/effect.h"
#include "battle/models/skill_info.h"
#include "battle/messages/unit_messages.h"
#include "battle/units.h"
#include "client/battle/visualizers.h"
#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"
#include "tests/support/battle_fixture.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <string>
#include <vector>

namespace {

using Code = Definitions::AttributeCode;
using Particles = Managers::Visualizers::ParticleEffects;
using Spines = Managers::Visualizers::SpineEffects;

class EffectStreamTest : public BattleFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(StartServer(41));
        battles = Battles();
        units = App::Manager<Managers::Units>();
        effects = App::Manager<Managers::Effects>();
        ASSERT_TRUE(battles && units && effects);
    }

    // The player and two bots against three bots on "3v3", past the
    // countdown, with health nobody exhausts; the bots' own decisions
    // stopped so only what a test raises is sent.
    std::shared_ptr<Models::Battle> Three(const std::vector<const Definitions::Skill*>& passives = {}) {
        // The knight's passives, learnt and slotted.
        std::int32_t slot = 0;
        for (const auto* p : passives) {
            auto info = std::make_shared<Models::SkillInfo>();
            info->Skill = p->ID;
            info->Level = 1;
            info->Slot = ++slot;
            alpha->character->Skills().push_back(info);
        }
        if (!alpha) return nullptr;
        auto battle = battles->CreateBattle(Config("3v3"));
        if (!battle) return nullptr;
        battles->AddBattleRoomMember(battle, std::make_shared<Member>(alpha->character, alpha->connection), 1, false);
        for (std::size_t i = 0; i < 5; ++i) {
            auto bot = BotCharacter(i % 3);
            if (!bot) return nullptr;
            battles->AddBattleRoomMember(battle, std::make_shared<Bot>(bot), i < 2 ? 1 : 2, false);
        }
        Wait();
        battle->Start();
        Step(10 * (12 + 3) + 2);
        for (const auto& h : battle->Units) h.lock()->SetAttribute(Code::Health, 1000000);
        Step(1);
        Quiet(*battle);
        // What the bots had under way ends too; the passives stay.
        std::vector<std::shared_ptr<Models::Effect>> running;
        for (const auto& b : *effects->container)
            if (b && b->Model && !b->Model->Passive) running.push_back(b->Model);
        for (const auto& m : running) effects->CancelEffect(m);
        // Everybody back on its spawn point, facing the other side.
        for (const auto& h : battle->Units) {
            auto u = h.lock();
            u->PosX = u->DefaultPosX, u->PosY = u->DefaultPosY;
        }
        Step(2);
        Clear();
        return battle;
    }

    // The client's frame that receives what the next server frame sends:
    // the in-memory transport delivers a frame later.
    std::uint64_t Arrival() const { return clock + 1; }

    // "<frames since from> <class> <effect code>" for the fast messages about
    // the unit of the kinds a status or strike raises.
    std::vector<std::string> About(const Entites::Unit& unit, std::uint64_t from) const {
        std::vector<std::string> out;
        for (const auto& f : alpha->recorder->frames) {
            const auto at = f.frame - from;
            if (f.id == ChangeHealthUnitEvent::MessageId) {
                ChangeHealthUnitEvent m;
                if (FastMessages::Read(f.body, m) && m.UnitID == unit.ID) out.push_back(fmt::format("{} health", at));
            } else if (f.id == ShowUnitVisualEffectEvent_Show::MessageId) {
                ShowUnitVisualEffectEvent_Show m;
                if (FastMessages::Read(f.body, m) && m.UnitID == unit.ID)
                    out.push_back(fmt::format("{} particle on {}", at, m.EffectName));
            } else if (f.id == ShowUnitVisualEffectEvent_Hide::MessageId) {
                ShowUnitVisualEffectEvent_Hide m;
                if (FastMessages::Read(f.body, m) && m.UnitID == unit.ID)
                    out.push_back(fmt::format("{} particle off {}", at, m.EffectName));
            } else if (f.id == ShowUnitVisualEffectEvent::MessageId) {
                ShowUnitVisualEffectEvent m;
                if (FastMessages::Read(f.body, m) && m.UnitID == unit.ID)
                    out.push_back(fmt::format("{} mark {}", at, m.EffectName));
            } else if (f.id == ShowUnitVisualEffectEvent_Face::MessageId) {
                ShowUnitVisualEffectEvent_Face m;
                if (FastMessages::Read(f.body, m) && m.UnitID == unit.ID)
                    out.push_back(fmt::format("{} mark {}", at, m.EffectName));
            }
        }
        return out;
    }

    Player* alpha = nullptr;
    Managers::Effects* effects = nullptr;
};

// The knight's passive skill carrying the behaviour, or null.
const Definitions::Skill* PassiveOf(const std::string& uid) {
    const auto* effect = App::Definitions()->EffectByUID(uid);
    if (!effect) return nullptr;
    return App::Definitions()->Skills.Find([&](const auto& s) { return s.Passive && s.Effect == effect->ID; });
}

std::int32_t ShareUp(std::int32_t value, std::int32_t attribute) {
    return static_cast<std::int32_t>(std::ceil(static_cast<float>(value) / 100.0f * static_cast<float>(attribute)));
}

TEST_F(EffectStreamTest, TheKnightEntersCarryingItsPassivesWithTheirFormulasValues) {
    const auto* lifesteal = PassiveOf("LifestealEffect");
    const auto* blade = PassiveOf("BladeOfInquisitorEffect");
    ASSERT_TRUE(lifesteal && blade);
    alpha = SignIn("Alpha");
    auto battle = Three({lifesteal, blade});
    ASSERT_TRUE(battle);
    auto knight = AvatarOf(alpha);
    ASSERT_TRUE(knight);
    const Entites::Skill steal(*lifesteal, 1), inquisitor(*blade, 1);
    using C = Definitions::CombatAttributeCode;
    const struct {
        const char* what;
        C field;
        std::int32_t expected;
    } cases[] = {
        {"lifesteal: the share of its attribute, rounded up", C::LifestealValue,
         ShareUp(steal.Value, knight->Attribute(steal.Characteristic))},
        {"inquisitor's blade: the share of its power, truncated", C::BladeOfInquisitorValue,
         static_cast<std::int32_t>(static_cast<float>(inquisitor.Value) / 100.0f *
                                   static_cast<float>(knight->Attribute(Code::Power)))},
        {"inquisitor's blade: its full duration, rounded up", C::BladeOfInquisitorDuration,
         static_cast<std::int32_t>(std::ceil(inquisitor.Duration))},
    };
    for (const auto& c : cases) {
        EXPECT_GT(c.expected, 0) << c.what << ": the sample's values give a real bonus";
        EXPECT_EQ(knight->CombatAttribute(c.field), c.expected) << c.what;
    }
    // Passives run for the whole battle, as passive applications.
    for (const char* uid : {"LifestealEffect", "BladeOfInquisitorEffect"}) {
        const auto model = effects->GetEffect(knight, uid, false);
        ASSERT_NE(model, nullptr) << uid;
        EXPECT_TRUE(model->Passive) << uid;
    }
}

TEST_F(EffectStreamTest, ARatBiteBleedsTheKnightOnItsClientOncePerSecond) {
    alpha = SignIn("Alpha");
    auto battle = Three();
    ASSERT_TRUE(battle);
    auto knight = AvatarOf(alpha);
    auto rat = BotOf(*battle, 2);
    ASSERT_TRUE(knight && rat);
    const int effect = App::Definitions()->EffectByUID("RatBiteBleeding")->ID;
    const auto* row = App::Definitions()->MapMonsterSkills.Find([&](const auto& s) { return s.Effect == effect; });
    ASSERT_NE(row, nullptr);
    auto bite = std::make_shared<Entites::MonsterSkill>(*row, 1);
    // The sample's first level bleeds for 6 s.
    ASSERT_GT(bite->SecondValue, 0);
    ASSERT_FLOAT_EQ(bite->Duration, 6.0f);
    knight->SetAttribute(Code::PhysicalDodge, 0);
    rat->CurrentUsable(bite);
    const auto from = Arrival();
    effects->Apply(knight, rat, bite, false);
    Step(90);
    const auto seen = About(*knight, from);
    // The bite lands at 0.3 s with its mark; the bleeding's particle goes on
    // with the first tick in that frame.
    const auto bleeding = static_cast<int>(Particles::Bleeding);
    const std::vector<std::string> opening = {"3 health",
                                              fmt::format("3 mark {}", static_cast<int>(Spines::blood02)),
                                              fmt::format("3 particle on {}", bleeding), "3 health"};
    ASSERT_GE(seen.size(), opening.size() + 1);
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 4), opening);
    // Then a tick a second after the one before, in the first frame strictly
    // after it (10 or 11 frames, as the float clock rounds), and nothing
    // else until the particle goes off once its 6 s have passed.
    int last = 3, ticks = 1;
    for (std::size_t i = opening.size(); i + 1 < seen.size(); ++i) {
        int at = 0;
        char what[16] = {};
        ASSERT_EQ(std::sscanf(seen[i].c_str(), "%d %15s", &at, what), 2) << seen[i];
        EXPECT_STREQ(what, "health") << seen[i];
        EXPECT_TRUE(at - last == 10 || at - last == 11) << seen[i] << " after " << last;
        last = at, ++ticks;
    }
    EXPECT_EQ(ticks, 6) << "over 6 s, the first tick at once";
    EXPECT_TRUE(seen.back() == fmt::format("63 particle off {}", bleeding) ||
                seen.back() == fmt::format("64 particle off {}", bleeding))
        << seen.back();
    EXPECT_EQ(effects->GetEffect(knight, "BleedingEffect", false), nullptr);
}

TEST_F(EffectStreamTest, TheKnightsLanceStrikesTheFrameAfterItsRelease) {
    alpha = SignIn("Alpha");
    auto battle = Three();
    ASSERT_TRUE(battle);
    auto knight = AvatarOf(alpha);
    auto rat = BotOf(*battle, 2);
    ASSERT_TRUE(knight && rat);
    const int effect = App::Definitions()->EffectByUID("LanceHitEffect")->ID;
    const auto* row = App::Definitions()->Skills.Find([&](const auto& s) { return s.Effect == effect; });
    ASSERT_NE(row, nullptr);
    auto lance = std::make_shared<Entites::Skill>(*row, 1);
    rat->SetAttribute(Code::PhysicalDodge, 0);
    knight->CurrentUsable(lance);
    const auto from = Arrival();
    effects->Apply(rat, knight, lance, false);
    Step(10);
    // Released after 0.13 s, so at 0.2 s; struck at 0.3 s with blood01.
    EXPECT_EQ(About(*rat, from),
              (std::vector<std::string>{"3 health", fmt::format("3 mark {}", static_cast<int>(Spines::blood01))}));
    EXPECT_EQ(effects->GetEffect(rat, "LanceHitEffect", false), nullptr);
}

// The first carrier of the behaviour whose first level lasts, else the
// first carrier; skills before monster skills.
std::shared_ptr<Entites::IUsable> Carrier(const std::string& uid) {
    const auto* d = App::Definitions();
    const auto* effect = d->EffectByUID(uid);
    if (!effect) return nullptr;
    std::shared_ptr<Entites::IUsable> first;
    for (const auto& s : d->Skills) {
        if (s.Effect != effect->ID) continue;
        auto usable = std::make_shared<Entites::Skill>(s, 1);
        if (usable->Duration > 0) return usable;
        if (!first) first = usable;
    }
    if (first) return first;
    const auto* m = d->MapMonsterSkills.Find([&](const auto& s) { return s.Effect == effect->ID; });
    return m ? std::make_shared<Entites::MonsterSkill>(*m, 1) : nullptr;
}

TEST_F(EffectStreamTest, AWarlocksRainFallsEverySecondBeyondTheLineAndItsIceShotFreezes) {
    alpha = SignIn("Alpha", "warlock");
    auto battle = Three();
    ASSERT_TRUE(battle);
    auto warlock = AvatarOf(alpha);
    ASSERT_TRUE(warlock);
    std::vector<std::shared_ptr<Entites::Unit>> enemies;
    for (const auto& h : battle->Units)
        if (auto u = h.lock(); u && u->Team != warlock->Team) enemies.push_back(u);
    ASSERT_EQ(enemies.size(), 3u);
    // Every enemy stands on its spawn point, beyond the line of the first.
    for (const auto& e : enemies) ASSERT_GT(std::fabs(e->PosX), 4.0f);
    auto rain = Carrier("FireRainEffect");
    ASSERT_TRUE(rain);
    ASSERT_GE(rain->Duration, 3.0f);
    warlock->CurrentUsable(rain);
    const auto from = Arrival();
    effects->Apply(warlock, warlock, rain, false);
    Step(3);
    EXPECT_EQ(warlock->CurrentUsable(), nullptr) << "free after the first wave";
    Step(32);
    // The visual once with the first wave, due at 0.2 s and so struck in the
    // frame strictly after it, then a wave each second from the due time.
    std::vector<std::uint64_t> visuals;
    for (const auto& f : alpha->recorder->frames)
        if (f.id == ShowAreaEffectEvent::MessageId || f.id == ShowAreaEffectEvent_Flip::MessageId)
            visuals.push_back(f.frame - from);
    EXPECT_EQ(visuals, (std::vector<std::uint64_t>{3}));
    for (const auto& e : enemies)
        EXPECT_EQ(About(*e, from), (std::vector<std::string>{"3 health", "13 health", "23 health", "33 health"}))
            << "unit " << e->ID;
    Step(30);
    EXPECT_EQ(effects->GetEffect(warlock, "FireRainEffect", false), nullptr);

    // The ice shot: the arrow, its hit, then the freeze.
    auto shot = Carrier("IceShotEffect");
    ASSERT_TRUE(shot);
    auto target = enemies.front();
    target->SetAttribute(Code::PhysicalDodge, 0);
    target->SetAttribute(Code::MagicDodge, 0);
    Clear();
    warlock->CurrentUsable(shot);
    const auto shotAt = Arrival();
    effects->Apply(target, warlock, shot, false);
    Step(40);
    std::vector<std::string> order;
    for (const auto& f : alpha->recorder->frames) {
        if (f.id == ShowProjectileEvent::MessageId) {
            ShowProjectileEvent m;
            if (FastMessages::Read(f.body, m) && m.TargetID == target->ID) order.push_back("arrow");
        }
    }
    for (const auto& line : About(*target, shotAt)) order.push_back(line.substr(line.find(' ') + 1));
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), "arrow");
    const auto frozen = fmt::format("particle on {}", static_cast<int>(Particles::Frozen));
    const auto hit = std::find(order.begin(), order.end(), "health");
    const auto freeze = std::find(order.begin(), order.end(), frozen);
    EXPECT_NE(hit, order.end());
    EXPECT_NE(freeze, order.end());
    EXPECT_LT(hit, freeze) << "the hit, then the freeze";
    EXPECT_NE(effects->GetEffect(target, "FreezingEffect", false), nullptr);
}

TEST_F(EffectStreamTest, ASkeletonArchersArrowStrikesATenthBeforeItArrivesOnTheClient) {
    alpha = SignIn("Alpha");
    auto battle = Three();
    ASSERT_TRUE(battle);
    auto knight = AvatarOf(alpha);
    auto archer = BotOf(*battle, 2);
    ASSERT_TRUE(knight && archer);
    knight->SetAttribute(Code::PhysicalDodge, 0);
    auto shot = Carrier("ArcherSkeletonShotEffect");
    ASSERT_TRUE(shot);
    archer->CurrentUsable(shot);
    const auto from = Arrival();
    effects->Apply(knight, archer, shot, false);
    Step(40);
    std::int64_t thrown = -1, flight = -1;
    for (const auto& f : alpha->recorder->frames)
        if (f.id == ShowProjectileEvent::MessageId) {
            ShowProjectileEvent m;
            if (thrown < 0 && FastMessages::Read(f.body, m) && m.TargetID == knight->ID)
                thrown = static_cast<std::int64_t>(f.frame - from), flight = m.MoveTime;
        }
    ASSERT_GE(thrown, 0) << "no arrow";
    ASSERT_GT(flight, 0);
    const auto seen = About(*knight, from);
    ASSERT_FALSE(seen.empty());
    // The flight in hundredths of a second; the hit a tenth before it lands.
    const auto arrives = thrown + static_cast<std::int64_t>(std::lround(static_cast<double>(flight) / 10.0));
    EXPECT_EQ(seen.front(), fmt::format("{} health", arrives - 1)) << "thrown " << thrown << " flight " << flight;
}

}  // namespace
