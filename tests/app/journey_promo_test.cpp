// A player's way to a promotion offer through the real client against the
// real server over TCP: only taps and frames.

#include "tests/app/town_journey.h"

#include "platform/db/db.h"
#include "platform/loop/wall_clock.h"
#include "tests/support/database_fixture.h"

#include <cstdint>
#include <string>

namespace {

using TownSteps::At;
using TownSteps::StoredNumber;

constexpr const char* Tab = "AppController/Canvas/Widgets/PromoContainer/PromoContainer/PromoTab";
constexpr const char* Window = "AppController/Canvas/Overlay/Promo";
constexpr const char* Crystals = "AppController/Canvas/Widgets/Resources/CrystalText";
constexpr int Arena = 4;  // "Набор арены": 50 crystals, 1000 gold and ten of item 43

// Each attempt runs the same course: Seed changes the database while the server is down,
// EnterTheTown brings the character back in, and OpenTheOffer taps through to the window. Sold and
// StoredItems then read the database directly, so a purchase is checked where it is stored as well
// as on the screen.
class PromoJourney : public TownJourney {
protected:
    // The server keeps signed-in characters in memory: what is seeded
    // meanwhile reaches it through a restart.
    void Seed(int crystals, bool offer) {
        // The stop comes before the writes and the start after them, so the new server process
        // reads the seeded rows. A failed ASSERT here leaves only Seed, with the server still
        // down, which is why callers check HasFatalFailure before going on.
        EXPECT_EQ(server.Stop(), 0);
        auto sql = TestDb::GameServerDatabase();
        ASSERT_TRUE(sql);
        ASSERT_TRUE(sql->Execute("UPDATE character_character SET crystal = ? WHERE name = ?",
                                 {Db::Value{std::int64_t{crystals}}, Db::Value{name}})
                        .Ok);
        if (offer) {
            // Ends in 5 h 3 min.
            const auto ends = static_cast<std::int64_t>(WallClock::UtcNow()) + 5 * 3600 + 3 * 60;
            // The row is keyed by the character's id, so the character must already be created.
            // The end is an absolute time in UTC seconds, 18180 after now.
            ASSERT_TRUE(sql->Execute("INSERT INTO webapi_promo (character_id, promo, left_time) VALUES (?, ?, ?)",
                                     {Db::Value{Character()}, Db::Value{std::int64_t{Arena}}, Db::Value{ends}})
                            .Ok);
        }
        std::string why;
        ASSERT_TRUE(server.Start(why)) << why;
    }
    std::int64_t Character() const {
        return StoredNumber("SELECT id FROM character_character WHERE name = ?", name);
    }
    std::int64_t Sold() const {
        return StoredNumber("SELECT p.sold FROM webapi_promo p JOIN character_character c ON c.id = p.character_id "
                            "WHERE c.name = ?",
                            name);
    }
    // Adds up all stacks of the prototype. SUM over no rows gives NULL, which COALESCE turns into
    // 0 for a character that has none.
    std::int64_t StoredItems(int prototype) const {
        return StoredNumber("SELECT COALESCE(SUM(i.amount), 0) FROM item_item i JOIN character_character c ON "
                            "c.id = i.character_id WHERE c.name = ? AND i.prototype_id = " +
                                std::to_string(prototype),
                            name);
    }
    // The offer's tab in the lobby opens the window.
    void OpenTheOffer() {
        ASSERT_TRUE(Tap(At(Tab, "open")));
        ASSERT_TRUE(WaitFor(Window));
        EXPECT_TRUE(WaitText(At(Window, "Header"), "Набор арены"));
    }
};

}  // namespace

TEST_F(PromoJourney, AnOfferStoredBeforeSelectionIsBoughtWithExactlyItsPriceOrLeadsToTheVipShop) {
    CreateCharacter("Promo");
    if (HasFatalFailure()) return;
    Seed(49, true);
    if (HasFatalFailure()) return;
    EnterTheTown();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitText(Crystals, "49"));
    OpenTheOffer();
    // The prefix accepts 05:00 to 05:09, so the restart and the way into town may take about three
    // minutes before the timer drops to 04:59.
    if (HasFatalFailure()) return;
    // 5 h 3 min less the seconds the way here took.
    EXPECT_EQ(Text(At(Window, "Timer")).substr(0, 4), "05:0") << Text(At(Window, "Timer"));
    EXPECT_EQ(Text(At(Window, "Buy/BuyImage/Text")), "50");
    EXPECT_TRUE(Active(At(Window, "Container/Place0")));
    EXPECT_TRUE(Active(At(Window, "Container/Place1")));
    EXPECT_FALSE(Active(At(Window, "Container/Place2")));
    {
        // The block ends this recorder with the refused attempt; the purchase below gets its own.
        UI::Driver::Commands sent;
        ASSERT_TRUE(Tap(At(Window, "Buy")));
        ASSERT_TRUE(WaitFor("Vipshop/FillPartVip")) << "short of the price: the VIP shop";
        EXPECT_FALSE(sent.Contains("BuyPromoCommand"));
    }
    StopClient();

    // The unsold offer row from the first round is still stored, so only the crystals change; a
    // second insert would give Sold two rows to join.
    Seed(50, false);
    if (HasFatalFailure()) return;
    EnterTheTown();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitText(Crystals, "50"));
    // Taken before the purchase, as the character may already own some of item 43.
    const std::int64_t items = StoredItems(43);
    OpenTheOffer();
    if (HasFatalFailure()) return;
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(At(Window, "Buy")));
    ASSERT_TRUE(WaitUntil([&] { return sent.Contains("BuyPromoCommand"); }, "the purchase"));
    EXPECT_TRUE(WaitUntil([&] { return Sold() == 1; }, "the offer stored as sold", 30));
    EXPECT_TRUE(WaitUntil(
        [&] {
            // One poll needs both results together: 50 - 50 = 0 crystals and exactly ten more
            // items. A double grant would miss the equality.
            return StoredNumber("SELECT crystal FROM character_character WHERE name = ?", name) == 0 &&
                   StoredItems(43) == items + 10;
        },
        "0 crystals and the ten items stored", 30))
        << StoredNumber("SELECT crystal FROM character_character WHERE name = ?", name) << " crystals, "
        << StoredItems(43) - items << " items more";
    // The server's update marks the offer sold: its tab goes.
    EXPECT_TRUE(WaitGone(Tab, 30));
    EXPECT_TRUE(WaitText(Crystals, "0"));
}
