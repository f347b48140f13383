// A player's way into the VIP shop through the real client against the real
// server over TCP: only taps and frames.

#include "tests/support/journey.h"

#include "platform/db/db.h"
#include "platform/random/random.h"
#include "tests/support/database_fixture.h"

#include <string>

namespace {

// Paths starting with AppController, Creation or Vipshop are handed whole to the driver, and In
// appends the rest of a path to one of these roots.
constexpr const char* Popup = "AppController/Canvas/System/Popup";
constexpr const char* Login = "AppController/Canvas/System/Login";
constexpr const char* Creation = "Creation/CharCreation";
constexpr const char* Shop = "Vipshop";
constexpr const char* VipButton = "AppController/Canvas/Widgets/VipTab/VipButton";

std::string In(const char* root, const std::string& rest) { return std::string(root) + "/" + rest; }

// Returns -1 when there is no database or no row matches, so a missing character can't be mistaken
// for one with 0 gold. The column name is pasted into the SQL text because a placeholder can bind
// only a value; pass literals from the test, as with "gold".
std::int64_t Stored(const std::string& character, const char* column) {
    auto sql = TestDb::GameServerDatabase();
    std::int64_t value = -1;
    if (sql)
        sql->Execute(std::string("SELECT ") + column + " FROM character_character WHERE name = ?", {Db::Value{character}},
                     [&](const Db::Row& row) { value = std::stoll(Db::ToText(row.At(0))); });
    return value;
}

class VipJourney : public Journey {
protected:
    // A new character in its town, with no crystals and no VIP time.
    void ReachTheTown() {
        StartClient();
        ASSERT_TRUE(Tap(In(Popup, "Yes")));
        ASSERT_TRUE(Tap(In(Login, "ConfirmAsGuest")));
        ASSERT_TRUE(WaitFor(Creation));
        ASSERT_TRUE(Tap(In(Creation, "Classes/Class1")));
        name = "Vip";
        // Five random lower-case letters follow "Vip", giving a name such as Vipqkzab, so repeated
        // runs against the same database rarely collide.
        for (int i = 0; i < 5; ++i) name += static_cast<char>('a' + Random::Shared().Range(0, 26));
        ASSERT_TRUE(Type(In(Creation, "InputField"), name));
        ASSERT_TRUE(Tap(In(Creation, "Create")));
        ASSERT_TRUE(Tap("AppController/Canvas/Overlay/Video/ButtonClose"));
        // Past the tutorial's first chapter the town is open.
        StopClient();
        // The statistic is granted while the client is stopped, so the next sign-in starts with
        // it. That second start has no popup to confirm and goes to character selection, since the
        // character now exists.
        GrantStatistic(name, "G1", 8);
        StartClient();
        ASSERT_TRUE(Tap(In(Login, "ConfirmAsGuest")));
        ASSERT_TRUE(Tap("Creation/CharSelection/Play"));
        ASSERT_TRUE(WaitFor("Lobby/LayerFront/Blacksmith"));
    }
    // The product entry i of page p, once the page is filled.
    Scene::Node* Entry(int page, std::size_t i) {
        Scene::Node* entry = nullptr;
        // Both numbers count from zero: Entry(2, 1) is the second product on the third page.
        const std::string list = In(Shop, "Scroll/Viewport/Content/Page" + std::to_string(page) + "/List");
        WaitUntil(
            [&] {
                // The list is looked up afresh on each poll, as it may not exist yet. The child
                // count is checked before Child(i), and a list that stays hidden or too short
                // leaves the result null, which callers must assert on.
                auto* node = UI::Driver::Find(list);
                entry = node && node->ActiveInHierarchy() && node->ChildCount() > i ? node->Child(i) : nullptr;
                return entry != nullptr;
            },
            list);
        return entry;
    }
    std::string name;
};

}  // namespace

TEST_F(VipJourney, TheVipButtonOpensTheShopWhereAFreeProductIsTakenOnceAndAShortPurseBuysNothing) {
    ReachTheTown();
    // A failed ASSERT inside ReachTheTown only returns from that method, so the test has to stop
    // itself here.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Tap(VipButton));
    // Without VIP time and without a remembered page the VIP page opens.
    ASSERT_TRUE(WaitFor(In(Shop, "FillPartVip")));
    EXPECT_FALSE(Active(In(Shop, "Scroll/Viewport/Content/Page0")));
    // Ресурсы, third by position, holds the free gold second.
    ASSERT_TRUE(WaitFor(In(Shop, "LeftPart/Buttons/Cat2/new"))) << "a free product waits";
    ASSERT_TRUE(Tap(In(Shop, "LeftPart/Buttons/Cat2")));
    Scene::Node* gold = Entry(2, 1);
    ASSERT_NE(gold, nullptr);
    Scene::Node* buy = gold->Find("Buy");
    ASSERT_TRUE(WaitUntil([&] { return buy->GetComponent<UI::Button>()->interactable; }, "the free gold ready"));
    // Read before the tap, so that the later checks measure the gain of 500 whatever gold the
    // character starts with.
    const std::int64_t before = Stored(name, "gold");
    {
        // The recorder must exist before the tap to catch the command it sends.
        UI::Driver::Commands sent;
        ASSERT_TRUE(UI::Driver::Tap(buy));
        EXPECT_EQ(sent.Fields("BuyFreeChestCommand"), R"({"productID":2})");
        EXPECT_TRUE(WaitUntil(
            [] {
                return UI::Driver::Dump(UI::Driver::Find("AppController/Canvas/Overlay/AchievementLevel"), false)
                           .find("Получено") != std::string::npos;
            },
            "the notice of the gift", 5));
        EXPECT_EQ(buy->Find("Text")->GetComponent<UI::Text>()->text.substr(0, 3), "03:");
        EXPECT_FLOAT_EQ(buy->GetComponent<UI::Image>()->color.a, 0.5f);
    }
    // The stored gold and the shop's counter are polled separately, because either may lag behind
    // the notice.
    EXPECT_TRUE(WaitUntil([&] { return Stored(name, "gold") == before + 500; }, "the free 500 gold stored", 20));
    EXPECT_TRUE(WaitUntil([&] { return Text(In(Shop, "Resources/Gold")) == std::to_string(before + 500); },
                          "the shop's gold counter", 20))
        << Text(In(Shop, "Resources/Gold"));

    // Out and back in: the server's cool-down shows.
    ASSERT_TRUE(Tap(In(Shop, "Back")));
    ASSERT_TRUE(WaitFor("Lobby/LayerFront/Blacksmith"));
    ASSERT_TRUE(Tap(VipButton));
    ASSERT_TRUE(WaitFor(In(Shop, "FillPartVip")));
    ASSERT_TRUE(WaitUntil([] { return !Text(In(Shop, "Scroll/Viewport/Content/Page2/Name")).empty(); }, "the categories"));
    ASSERT_TRUE(Tap(In(Shop, "LeftPart/Buttons/Cat2")));
    // Both node pointers are fetched again, since those from the first visit may not outlive the
    // closed shop.
    gold = Entry(2, 1);
    ASSERT_NE(gold, nullptr);
    buy = gold->Find("Buy");
    // rfind with position 0 is a prefix test: it accepts 03:59:00 to 03:59:59, so less than a
    // minute of a four-hour wait may have passed.
    EXPECT_TRUE(WaitUntil([&] { return buy->Find("Text")->GetComponent<UI::Text>()->text.rfind("03:59:", 0) == 0; },
                          "the stored cool-down", 20));
    EXPECT_FALSE(buy->GetComponent<UI::Button>()->interactable);

    // Гексы' tickets cost 80 crystals; a new character has none.
    ASSERT_TRUE(Tap(In(Shop, "LeftPart/Buttons/Cat0")));
    Scene::Node* tickets = Entry(0, 0);
    ASSERT_NE(tickets, nullptr);
    UI::Driver::Commands sent;
    ASSERT_TRUE(UI::Driver::Tap(tickets->Find("Buy")));
    // Gives the client time to send; otherwise the absence of the command would prove nothing.
    Run(1);
    EXPECT_FALSE(sent.Contains("BuyVipProductCommand"));
}
