#include "pve/pve.h"

#include "core/app.h"
#include "core/managers_container.h"
#include "core/messages/characters.h"
#include "core/messages/sign_in.h"
#include "core/entities/player.h"
#include "platform/loop/wall_clock.h"
#include "core/players.h"
#include "persistence/requests.h"
#include "platform/http/http.h"
#include "tests/support/character_session.h"
#include "tests/support/database_fixture.h"
#include "tests/support/webapi_stand_in.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

class PvETest : public CharacterSessionFixture {
protected:
    void SetUp() override {
        CharacterSessionFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is asked for
        // here before its results are used.
        if (HasFatalFailure()) return;
        ManagersContainer::RegisterManager(std::make_unique<Managers::PvE>());
        // The container owns the manager. This pointer only borrows it.
        pve = App::Manager<Managers::PvE>();
        anna = AddCharacter("Anna");
    }
    // Runs the command on the server at once, without the wire. Only the progress it asks for
    // arrives later.
    void Select(const std::string& name) {
        SelectCharCommand select;
        select.charName = name;
        select.Execute(connection);
    }
    // The "data" bodies the stand-in received on a path, parsed.
    std::vector<nlohmann::json> Bodies(const std::string& path) {
        std::vector<nlohmann::json> bodies;
        // Parsing without exceptions gives a discarded value on bad text. That is no object, so
        // the next line returns an empty list.
        auto seen = nlohmann::json::parse(webapi->Control("requests"), nullptr, false);
        if (!seen.is_object() || !seen["data"].is_array()) return bodies;
        for (const auto& r : seen["data"])
            if (r.value("path", "").find(path) != std::string::npos && r["form"].contains("data"))
                bodies.push_back(nlohmann::json::parse(r["form"]["data"].get<std::string>(), nullptr, false));
        return bodies;
    }

    Managers::PvE* pve = nullptr;
    std::shared_ptr<Entites::Character> anna;
};

TEST_F(PvETest, SelectionLoadsTheProgressTheBackEndKeptForTheCharacter) {
    Select("Anna");
    ASSERT_TRUE(RunUntil([&] { return !pve->holders.empty(); }));
    ASSERT_EQ(pve->holders.size(), 1u);
    auto holder = pve->holders[0];
    EXPECT_EQ(holder->Account, account->ID);
    EXPECT_EQ(holder->Character, anna->ID);
    ASSERT_TRUE(holder->Locations.has_value());
    EXPECT_TRUE(holder->Locations->empty());
    auto asked = Bodies("pveprogress/get/");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (nlohmann::json{{"id", anna->ID}, {"locations", nullptr}, {"mask", nullptr}}));

    // The map is saved when it arrives and again with the regions: both first.
    ASSERT_TRUE(RunUntil([&] { return holder->Mask.has_value(); }));
    // A condition that never holds makes RunUntil use up its limit. Here this lets both early
    // saves pass before the location is added.
    RunUntil([] { return false; }, 30);
    Models::Location location;
    location.ID = 15;
    location.Slot1 = std::make_shared<Models::LocationSlot>();
    location.Slot1->ID = 1;
    location.Slot1->CurrentQuest = std::make_shared<Models::Quest>();
    location.Slot1->CurrentQuest->ID = 7;
    location.AssignedQuests = {7};
    holder->Locations->push_back(location);
    pve->SaveHolder(account, anna);
    // Earlier saves carry an empty list of locations, so the wait is for a latest save that holds
    // one.
    ASSERT_TRUE(RunUntil([&] {
        auto saves = Bodies("pveprogress/set/");
        return !saves.empty() && saves.back()["locations"].size() == 1u;
    }));

    // A new selection drops the holder at once and loads it again.
    Select("Anna");
    // Checked before the loop runs again: the old holder is gone, so the location found below must
    // have come from the back end.
    EXPECT_TRUE(pve->holders.empty());
    ASSERT_TRUE(RunUntil([&] { return !pve->holders.empty(); }));
    ASSERT_EQ(pve->holders.size(), 1u);
    const auto& loaded = pve->holders[0]->Locations;
    ASSERT_TRUE(loaded && loaded->size() == 1u);
    EXPECT_EQ((*loaded)[0].ID, 15);
    ASSERT_TRUE((*loaded)[0].Slot1 && (*loaded)[0].Slot1->CurrentQuest);
    EXPECT_EQ((*loaded)[0].Slot1->CurrentQuest->ID, 7);
    EXPECT_EQ((*loaded)[0].AssignedQuests, std::vector<int>{7});
    EXPECT_EQ((*loaded)[0].CurrentDaily, nullptr);
}

// Nothing runs between the two selections, so both requests are out before either answer. The
// second answer must not add another holder.
TEST_F(PvETest, TwoLoadsInFlightLeaveOneHolder) {
    Select("Anna");
    Select("Anna");
    ASSERT_TRUE(RunUntil([&] { return Bodies("pveprogress/get/").size() == 2u && !pve->holders.empty(); }));
    RunUntil([] { return false; }, 100);  // the later answer
    EXPECT_EQ(pve->holders.size(), 1u);
}

TEST_F(PvETest, NoHolderForAPlayerThatIsNotConnected) {
    auto* players = App::Manager<Managers::Players>();
    auto player = players->players.back();
    // With the player out of the list the holder is refused before any request is made, as the
    // empty request log at the end shows.
    players->players.clear();
    pve->CreateHolder(account, anna);
    // Connected again, but its answer is already lost with the disconnect.
    players->players.push_back(player);
    RunUntil([] { return false; }, 100);
    EXPECT_TRUE(pve->holders.empty());
    EXPECT_TRUE(Bodies("pveprogress/get/").empty());
}

// Storing moves a holder from the online list to the parked one, and restoring moves it back: 3
// online, then 2 and 1 parked, then 3 again. Storing 11 once more leaves account 1 with one holder
// in each list before the removal.
TEST_F(PvETest, AccountHoldersGoOnlineAndParkedAlikeAndOthersStay) {
    auto make = [](int acc, int chr) {
        auto h = std::make_shared<Models::QuestsHolder>();
        h->Account = acc;
        h->Character = chr;
        return h;
    };
    auto other = make(2, 20);
    pve->holders = {make(1, 10), make(1, 11), other};
    pve->StoreHolder(1, 11);
    pve->StoreHolder(1, 12);  // none: nothing moves
    ASSERT_EQ(pve->holders.size(), 2u);
    ASSERT_EQ(pve->awaitingHolders.size(), 1u);
    pve->RestoreHolder(1, 11, connection);
    EXPECT_EQ(pve->holders.size(), 3u);
    pve->StoreHolder(1, 11);

    pve->RemoveAccountHolders(1);
    EXPECT_EQ(pve->holders, std::vector<Managers::PvE::Holder>{other});
    EXPECT_TRUE(pve->awaitingHolders.empty());
}

TEST_F(PvETest, TheReconnectionTimeOutSavesTheHolderOnceAndALogoutDropsItUnsaved) {
    auto* players = App::Manager<Managers::Players>();
    // The logout comes first and removes the player, which is why the second pass may have to add
    // it again.
    for (bool logout : {true, false}) {
        SCOPED_TRACE(logout ? "logout" : "time-out");
        // Signed in again after the logout, as the fixture signs in.
        if (!players->GetPlayer(account->ID)) players->players.push_back(std::make_shared<Entites::Player>(connection, account));
        Select("Anna");
        ASSERT_TRUE(RunUntil([&] { return !pve->holders.empty() && pve->holders[0]->Mask.has_value(); }));
        RunUntil([] { return false; }, 30);
        // The selection itself already saves, so the passes compare against this count and not
        // against zero.
        const auto saved = Bodies("pveprogress/set/").size();
        if (logout) {
            LogoutCommand().Execute(connection);
        } else {
            // The clock is frozen before the disconnect and then moved by the full waiting time,
            // so the time-out falls due without a real wait. The tick must follow the advance, and
            // the system clock is restored for the code that runs after.
            WallClock::SetFake(WallClock::UtcNow());
            players->PlayerDisconnected(connection);
            EXPECT_TRUE(pve->holders.empty());
            EXPECT_EQ(pve->awaitingHolders.size(), 1u) << "parked while the player may come back";
            WallClock::Advance(Managers::Players::DisconnectAfterBackground);
            players->Tick();
            WallClock::UseSystem();
        }
        EXPECT_TRUE(pve->holders.empty());
        EXPECT_TRUE(pve->awaitingHolders.empty());
        RunUntil([] { return false; }, 50);
        // The time-out adds exactly one save to the count, the logout none.
        EXPECT_EQ(Bodies("pveprogress/set/").size(), saved + (logout ? 0 : 1));
    }
}
