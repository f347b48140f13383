// The analytics reporter against the client's windows: the loadout it copies
// from the abilities window and the item panel, the ranged-skill timing, the
// install attribution, the event names, the two analytics events and the
// window measures of the location tracker.

#include "client/shell/canvas_controller.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/widgets/battle_chat_panel_widget_view.h"
#include "client/widgets/panel_widget_controller.h"
#include "client/widgets/usable_panel_widget_controller.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/competitive_windows.h"
#include "client/windows/vip_shop_controller.h"
#include "client/windows/world_windows.h"
#include "core/app.h"
#include "core/client.h"
#include "core/managers_container.h"
#include "diagnostics/analytics_controller.h"
#include "diagnostics/location_controller.h"
#include "diagnostics/messages/post_match.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/device/analytics.h"
#include "platform/device/preferences.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"
#include "platform/ui/driver.h"
#include "pve/messages/level_events.h"
#include "tests/support/analytics_calls.h"
#include "tests/support/client_shell.h"
#include "tests/support/sample_document.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using AnalyticsCalls::Has;
using AnalyticsCalls::Int;
using AnalyticsCalls::Last;
using AnalyticsCalls::Text;
using Slot = Windows::AbilitiesWindowController::SelectedSkill;

// Fills the definitions with three skills and one item, and the lobby with class 11 and power
// 2345, so that each reported name, ID and rounded number can be told apart. Tests then put slots
// straight into the windows and read what the reporter copied.
class AnalyticsLoadoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClientShell::Reset();
        ClientShell::Register();
        ManagersContainer::RegisterManager(std::make_shared<Managers::Client>());
        auto document = SampleDocument::Make();
        // Adds a skill and its display name, stored under a text key built from the ID: 12 gives
        // skill_prototype_name_12. The record shows these names, the finish events the IDs.
        auto skill = [&](int id, const char* range, bool passive, const char* name) {
            Definitions::Skill s;
            s.ID = id;
            s.Range = range;
            s.Passive = passive;
            document->Skills.push_back(s);
            SampleDocument::Text(*document, (std::string("skill_prototype_name_") + std::to_string(id)).c_str(), name,
                                 name);
        };
        // One skill per kind matters later: only the ranged one is timed, and the passive one goes
        // into a passive slot.
        skill(12, "ranged", false, "Fireball");
        skill(13, "melee", false, "Strike");
        skill(30, "", true, "Shield");
        Definitions::ItemType potion;
        potion.ID = 101;
        // 101 gets a definition here, while the tests use 999 as a prototype that has none.
        document->ItemTypes.push_back(potion);
        SampleDocument::Text(*document, "item_prototype_name_101", "Potion", "Potion");
        SampleDocument::Register(document);
        gui = App::GUI();
        lobby = App::Manager<Managers::Lobby>();
        lobby->Name = "Boris";
        lobby->Class = 11;
        lobby->level = 4;
        lobby->lastPowerValue = 2345;
        // The engine's clock is past 0, as a running client's is.
        Engine::Instance().Step(5.0f);
    }
    void TearDown() override {
        ManagersContainer::UnregisterAll();
        ClientShell::Reset();
        // The preferences are shared by the whole process, so a text left by an attribution test
        // would still be there in the next one.
        Device::Preferences::Shared().DeleteKey("tosend");
    }
    // A null skill gives an empty slot, which still counts as a slot; that differs from a slot
    // missing from the list.
    static std::shared_ptr<Slot> Holding(const Definitions::Skill* skill) {
        auto slot = std::make_shared<Slot>();
        slot->Skill = skill;
        return slot;
    }
    // Prototype 0 gives a place without an item. Any other number gives an item, whether or not a
    // definition exists for it.
    static std::shared_ptr<Widgets::PanelWidgetController::Slot> Place(int prototype) {
        auto place = std::make_shared<Widgets::PanelWidgetController::Slot>();
        if (prototype != 0) {
            Models::Property item;
            item.Prototype = prototype;
            place->Property = item;
        }
        return place;
    }
    Managers::GUI* gui = nullptr;
    Managers::Lobby* lobby = nullptr;
};

TEST_F(AnalyticsLoadoutTest, TheLoadoutFillsTheRecordAndTheFinishReportsKeys) {
    const auto& skills = App::Definitions()->Skills;
    // Three active slots (the second empty), one passive slot; four places:
    // a potion, an unknown prototype, an empty place and a potion.
    lobby->SetSkillsInfo({std::make_shared<Models::SkillInfo>(Models::SkillInfo{12, 3, 1}),
                          std::make_shared<Models::SkillInfo>(Models::SkillInfo{13, 2, 3}),
                          std::make_shared<Models::SkillInfo>(Models::SkillInfo{30, 5, 1})});
    // The skill tree refills its slots from the skills; these stand for three slots.
    gui->AbilitiesWindow->activeSkills = {Holding(skills.Get(12)), Holding(nullptr), Holding(skills.Get(13))};
    // Skill 30 has level 5 in the lobby's list, so as the only passive slot it makes the passive
    // average 5.
    gui->AbilitiesWindow->passiveSkills = {Holding(skills.Get(30))};
    gui->PanelWidget->slots = {Place(101), Place(999), Place(0), Place(101)};
    // The record's skill fields fall into groups: active slots fill skill1 to skill4, passive
    // slots start at skill5, and the four item places fill skill9 to skill12.
    auto& record = AnalyticsController::lastGlobal;
    // Marks in fields that no slot should write; a reporter that blanked them for empty or unknown
    // slots would be caught.
    record.skill2 = "kept";
    record.skill4 = "kept";
    record.skill10 = "kept";
    record.skill11 = "kept";

    UI::Driver::Commands sent;
    AnalyticsController::BattleAttempt("2v2");
    EXPECT_EQ(record.skill1, "Fireball");
    EXPECT_EQ(record.skill2, "kept") << "an empty slot leaves its field";
    EXPECT_EQ(record.skill3, "Strike");
    EXPECT_EQ(record.skill4, "kept") << "a missing fourth slot leaves its field";
    EXPECT_EQ(record.skill5, "Shield");
    EXPECT_EQ(record.skill6, "");
    EXPECT_EQ(record.skill9, "Potion");
    EXPECT_EQ(record.skill10, "kept") << "an unknown prototype leaves its field";
    EXPECT_EQ(record.skill11, "kept");
    EXPECT_EQ(record.skill12, "Potion");
    const std::string fields = sent.Fields("SetAnalyticsCommand");
    EXPECT_NE(fields.find("Fireball"), std::string::npos) << fields;
    EXPECT_NE(fields.find("level_attempt"), std::string::npos) << fields;

    // The finish event follows the windows and not the record: it carries IDs, and a slot without
    // a usable skill or item leaves its key out rather than showing an old value.
    AnalyticsController::BattleStart(true);
    const auto* finish = Last("Battle_finish_pve");
    ASSERT_NE(finish, nullptr);
    // The sum 5 over 3 is cut to 1. The empty slot adds 0 but still divides; over the two filled
    // slots the result would be 2.
    EXPECT_EQ(Int(*finish, "avg_usesskill_level"), 1) << "(3 + 0 + 2) / 3 slots";
    EXPECT_EQ(Int(*finish, "avg_passskill_level"), 5);
    EXPECT_EQ(Int(*finish, "skill1"), 12);
    EXPECT_FALSE(Has(*finish, "skill2"));
    EXPECT_EQ(Int(*finish, "skill3"), 13);
    EXPECT_EQ(Int(*finish, "item1"), 101);
    EXPECT_FALSE(Has(*finish, "item2")) << "an unknown prototype leaves its key out";
    EXPECT_FALSE(Has(*finish, "item3"));
    EXPECT_EQ(Int(*finish, "item4"), 101);
    EXPECT_EQ(Text(*finish, "class"), "rog");

    // No slots at all: averages 0, no keys, nothing read out of range.
    gui->AbilitiesWindow->activeSkills.clear();
    gui->AbilitiesWindow->passiveSkills.clear();
    gui->PanelWidget->slots.clear();
    // With the lists empty, no skill field is written, so the names of the earlier battle stay in
    // the record.
    AnalyticsController::LevelAttempt("G1L2", 11, 1);
    EXPECT_EQ(record.skill1, "Fireball") << "the record is reused";
    PostMatchEvent match;
    match.track = true;
    match.Execute();
    const auto* pvp = Last("Battle_finish_pvp");
    ASSERT_NE(pvp, nullptr);
    // With no slots the divisor would be 0, so the average must come out as 0 without dividing.
    EXPECT_EQ(Int(*pvp, "avg_usesskill_level"), 0);
    EXPECT_EQ(Int(*pvp, "avg_passskill_level"), 0);
    EXPECT_FALSE(Has(*pvp, "skill1"));
    EXPECT_FALSE(Has(*pvp, "item1"));
}

TEST_F(AnalyticsLoadoutTest, ARangedSkillIsTimedOncePerRequest) {
    // The timing rests on shared state: lastSkill and lastSkillResp hold the open request,
    // skillCnt and skillTm gather answers until a finish report uses them.
    auto& self = AnalyticsController::instance;
    const auto now = [] { return Engine::Instance().TimeF(); };
    struct Case {
        int skill;
        float ago;
        float count;  // after the answer
    };
    // Ranged 12 counts, melee 13 and an unknown skill do not; each request
    // is forgotten after its answer.
    for (const Case& c : std::vector<Case>{{12, 0.5f, 1}, {13, 1.0f, 1}, {999, 1.0f, 1}, {12, 1.5f, 2}}) {
        SCOPED_TRACE(c.skill);
        AnalyticsController::lastSkill = c.skill;
        // Sets the request back in time; no frame is stepped in between, so the measured delay is
        // the row's own number, 0.5 or 1.5 s for the ranged skill.
        AnalyticsController::lastSkillResp = now() - c.ago;
        AnalyticsController::SendSkill();
        EXPECT_EQ(self.skillCnt, c.count);
        // -1 means that no request is open. It is set after an answer that did not count, too, so
        // a melee request does not linger until a later answer.
        EXPECT_EQ(AnalyticsController::lastSkillResp, -1.0f);
        AnalyticsController::SendSkill();  // a second answer without a request
        EXPECT_EQ(self.skillCnt, c.count);
    }
    // These are the 0.5 and 1.5 s of the two ranged requests; the 1.0 s of the melee and the
    // unknown skill are not in it.
    EXPECT_NEAR(self.skillTm, 2.0f, 0.01f);

    AnalyticsController::BattleStart(false);
    const auto* finish = Last("Battle_finish_pve");
    ASSERT_NE(finish, nullptr);
    EXPECT_NEAR(std::stod(Text(*finish, "time_skill_avg")), 1.0, 0.01) << "2 s over 2 answers";
    EXPECT_EQ(Text(*finish, "result"), "lose");
    EXPECT_EQ(self.skillCnt, 0);
    // The first report set the counter to 0. An average would now mean dividing by 0, so the key
    // is left out.
    AnalyticsController::BattleStart(false);
    EXPECT_FALSE(Has(*Last("Battle_finish_pve"), "time_skill_avg")) << "nothing gathered since";
}

TEST_F(AnalyticsLoadoutTest, InstallAttributionIsReadOnceAndOnlyFromAnObject) {
    // Fourteen of these keys become user properties. The remaining three, adset, is_first_launch
    // and n, go into the event as texts: true becomes "true" and null an empty text.
    const std::string allKeys =
        R"({"af_ad":"a","af_channel":"b","af_status":"Non-organic","af_sub1":"1","af_sub2":"2","af_sub3":"3",)"
        R"("campaign":"spring","click_time":"t","cost_cents_USD":5,"http_referrer":"r","install_time":"i",)"
        R"("media_source":"m","orig_cost":"0.5","shortlink":"s","adset":"x","is_first_launch":true,"n":null})";
    std::string deep;
    // One nested object more than the limit, closed with as many braces, so the text is valid JSON
    // and only its depth can be the ground for refusing it.
    for (int i = 0; i < AnalyticsController::AttributionMaxDepth + 1; ++i) deep += R"({"a":)";
    deep += "1" + std::string(AnalyticsController::AttributionMaxDepth + 1, '}');
    // The value alone is as long as the limit; key, quotes and braces put the whole text over it,
    // though it too is valid JSON.
    const std::string huge = R"({"adset":")" + std::string(AnalyticsController::AttributionMaxBytes, 'x') + R"("})";
    struct Case {
        std::string name;
        std::string text;
        bool object;
        int userProperties;
        Device::AnalyticsProperties properties;
    };
    // Each object row expects an event, even {} with no properties. Lists, plain texts, broken
    // JSON and texts over either limit give none, nor any user property.
    const std::vector<Case> cases{
        {"all 14 keys", allKeys, true, 14,
         {{"adset", std::string("x")}, {"is_first_launch", std::string("true")}, {"n", std::string()}}},
        {"none of the keys", R"({"adset":"x"})", true, 0, {{"adset", std::string("x")}}},
        {"empty object", "{}", true, 0, {}},
        {"a list", "[1,2]", false, 0, {}},
        {"a text", R"("text")", false, 0, {}},
        {"not JSON", "{\"a\":", false, 0, {}},
        {"too deep", deep, false, 0, {}},
        {"too long", huge, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Device::ProductAnalytics::Reset();
        Device::Preferences::Shared().SetString("tosend", c.text);
        Log::Capture log;
        AnalyticsController::ReadAttribution();
        // Deleting a refused text as well keeps it from being read again the next time.
        EXPECT_FALSE(Device::Preferences::Shared().HasKey("tosend")) << "read once, then deleted";
        int userProperties = 0;
        for (const auto& call : Device::ProductAnalytics::Calls()) userProperties += call.what == "user_property";
        EXPECT_EQ(userProperties, c.userProperties);
        const auto* event = Last("install_attribution");
        if (!c.object) {
            EXPECT_EQ(event, nullptr);
            // Checked on all calls, so half-read user properties would be found as well.
            EXPECT_TRUE(Device::ProductAnalytics::Calls().empty()) << "nothing reported";
            EXPECT_TRUE(log.ContainsPart("not a JSON object"));
            continue;
        }
        ASSERT_NE(event, nullptr);
        // The whole map is compared, so one of the fourteen keys turning up in the event would
        // fail.
        EXPECT_EQ(event->properties, c.properties);
        EXPECT_FALSE(log.ContainsPart("not a JSON object"));
    }
    // Without the preference nothing happens.
    Device::ProductAnalytics::Reset();
    AnalyticsController::ReadAttribution();
    EXPECT_TRUE(Device::ProductAnalytics::Calls().empty());
    // A number is passed as its text.
    Device::Preferences::Shared().SetString("tosend", allKeys);
    AnalyticsController::ReadAttribution();
    const auto* cost = AnalyticsCalls::LastOf("user_property", "cost_cents_USD");
    ASSERT_NE(cost, nullptr);
    EXPECT_EQ(cost->value, "5");
}

TEST_F(AnalyticsLoadoutTest, EveryEventGoesOutUnderItsExactName) {
    struct Case {
        std::string name;
        std::function<void()> report;
    };
    // The last row's name starts with a Cyrillic letter that looks like a Latin C: the bytes D0 A1
    // are its UTF-8 form and U+0421 its code point, so both sides must spell the same text.
    const std::vector<Case> cases{
        {"user_open_app", [] { AnalyticsController::UserOpenApp(); }},
        {"user_try_login", [] { AnalyticsController::UserTryLogin("apple"); }},
        {"Login Entered", [] { AnalyticsController::PlayerLogin("acc"); }},
        {"Create Character", [] { AnalyticsController::CreateCharacter(0, "10", 2); }},
        {"Characteristic Up", [] { AnalyticsController::CharacteristicUp("strength", 1); }},
        {"Send Message", [] { AnalyticsController::SendMessage("*"); }},
        {"User Close Quest", [] { AnalyticsController::UserCloseQuest("close"); }},
        {"Battle Start", [] { AnalyticsController::LevelAttempt("G1L1", 10, 1); }},
        {"Battle_finish_pve", [] { AnalyticsController::BattleStart(true); }},
        {"Battle Loaded", [] { AnalyticsController::BattleLoaded(); }},
        {"Enchant item", [] { AnalyticsController::EnchantItem(1, "weapon", 2, 3, 1, 5, 1); }},
        {"Syntez item", [] { AnalyticsController::SyntezItem(1, "a", 1, 1, "b", 1, true, false); }},
        {"Call Duel", [] { AnalyticsController::CallDuel(1500); }},
        {"Call Popup", [] { AnalyticsController::CallPopup("m", "no", "0"); }},
        {"Reward Chapter", [] { AnalyticsController::RewardChapter("G1"); }},
        {"Open Chapter", [] { AnalyticsController::OpenChapter(); }},
        {"dialogue_event", [] { AnalyticsController::DialogueEvent("v"); }},
        {"open_room", [] { AnalyticsController::OpenRoom("AllShipEmptyChestStart2"); }},
        {"Open Location", [] { AnalyticsController::OpenLocation("arena", "lobby"); }},
        {"Close Location", [] { AnalyticsController::CloseLocation("arena", 3); }},
        {"Gold Change", [] { AnalyticsController::CurrencyChange("Gold Change", "", "lobby", 5); }},
        {"\xD0\xA1reature_character_open", [] { AnalyticsController::JustSend("\u0421reature_character_open"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Device::ProductAnalytics::Reset();
        c.report();
        ASSERT_FALSE(AnalyticsCalls::EventNames().empty());
        // Only the last event is compared, so a report may send others before it.
        EXPECT_EQ(AnalyticsCalls::EventNames().back(), c.name);
    }
    // "Send Message": shorter than 2 characters is the common chat.
    AnalyticsController::SendMessage("Anna");
    EXPECT_EQ(Text(*Last("Send Message"), "type_message"), "private");
    AnalyticsController::SendMessage("*");
    EXPECT_EQ(Text(*Last("Send Message"), "type_message"), "common");
    // Character creation reports to the product service and the server only.
    EXPECT_TRUE(Device::SecondAnalytics::Calls().empty());
}

TEST_F(AnalyticsLoadoutTest, TheMatchReportClearsTheSkillPanelAndTheBossStartsABattleAttempt) {
    auto& panel = *gui->BattleSkillsWidget;
    panel.Skills[12] = 1;
    // track stays unset here, so no finish event goes out, but the skill panel must be emptied all
    // the same.
    PostMatchEvent undecided;
    undecided.Execute();
    EXPECT_TRUE(panel.Skills.empty()) << "cleared whatever the report";
    EXPECT_EQ(Last("Battle_finish_pvp"), nullptr);

    UI::Driver::Commands sent;
    BossyEvent boss;
    // The boss name takes the place of the level name; class and power come from the lobby, 11 and
    // 2345 cut to 2300.
    boss.nm = "Kraken";
    boss.Execute();
    const auto* start = Last("Battle Start");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(Text(*start, "level_name"), "Kraken");
    EXPECT_EQ(Int(*start, "power"), 2300);
    EXPECT_EQ(AnalyticsController::lastGlobal.battleType, 2);
    EXPECT_EQ(AnalyticsController::lastGlobal.charClass, 11);
    EXPECT_NE(sent.Fields("SetAnalyticsCommand").find("level_attempt"), std::string::npos);
}

TEST_F(AnalyticsLoadoutTest, EachWindowLocationIsMeasuredByItsView) {
    // A new tracker with its own checks, not replaced by a map as in the tracker's other tests.
    // They read the real windows and screens.
    LocationController locations;
    struct Case {
        const char* key;
        UIControllerBase* window;
    };
    const std::vector<Case> cases{
        {"arena", gui->ArenaWindow.get()},       {"ability", gui->AbilitiesWindow.get()},
        {"ratings", gui->RatingsWindow.get()},   {"chat", gui->BattleChatPanelWidget.get()},
        {"promo", gui->PromoWindow.get()},       {"achievements", gui->AchievementsWindow.get()},
        {"dialogue", gui->DialogueWindow.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto* view = c.window->ViewNode();
        ASSERT_NE(view, nullptr);
        view->SetActive(false);
        EXPECT_EQ(locations.checkAction[c.key](), "0");
        view->SetActive(true);
        EXPECT_EQ(locations.checkAction[c.key](), "1");
        // Active itself under a hidden container is not open.
        auto* parent = view->Parent();
        // A view without a parent has no container to hide. The parent is shown again afterwards
        // because later windows may sit in the same one.
        if (parent) {
            parent->SetActive(false);
            EXPECT_EQ(locations.checkAction[c.key](), "0");
            parent->SetActive(true);
        }
        view->SetActive(false);
    }

    // The screens, and the VIP shop's section.
    struct Screen {
        const char* screen;
        const char* key;
        std::string value;
    };
    // The battle screen reports the level's name instead of "1", so the record needs one before
    // the loop.
    AnalyticsController::lastGlobal.levelName = "G1L3";
    for (const Screen& s : std::vector<Screen>{{"Lobby", "lobby", "1"},
                                               {"Character", "character", "1"},
                                               {"Blacksmith", "blacksmith", "1"},
                                               {"Shop", "shop", "1"},
                                               {"Map", "map", "1"},
                                               {"Chests", "chests", "1"},
                                               {"Battle", "battle", "G1L3"},
                                               {"Vipshop", "vip", "0"}}) {
        SCOPED_TRACE(s.screen);
        CanvasController::ScreenTo = s.screen;
        EXPECT_EQ(locations.checkAction[s.key](), s.value);
        CanvasController::ScreenTo = "Offline";
        EXPECT_EQ(locations.checkAction[s.key](), "0");
    }
    // In the loop vip read "0" on the Vipshop screen; from here on a shop exists and its section
    // decides.
    VipShopController shop;
    VipShopController::Instance = &shop;
    CanvasController::ScreenTo = "Vipshop";
    VipShopController::stageClick = 2;
    EXPECT_EQ(locations.checkAction["vip"](), "upgrades");
    // The status page wins over the section still held in stageClick.
    shop.statusShown = true;
    EXPECT_EQ(locations.checkAction["vip"](), "status");
    shop.statusShown = false;
    VipShopController::stageClick = -1;
    EXPECT_EQ(locations.checkAction["vip"](), "0");
    // shop is a local object, so the global pointer is cleared before it goes out of scope.
    VipShopController::Instance = nullptr;
}

}  // namespace
