// The party search window as a player types, selects and invites, with the
// server's candidate lists given through its event.

#include "client/windows/party_window_controller.h"

#include "client/widgets/small_controls.h"
#include "matchmaking/messages/party.h"
#include "platform/ui/driver.h"
#include "tests/support/arena_window_fixture.h"

#include <gtest/gtest.h>

namespace {

using Sent = std::vector<std::string>;

// Opens the search window for a party whose one member is the player, id 7. Tests type into the
// search field and answer as the server would through Candidates.
class PartySearchTest : public ArenaWindowFixture {
protected:
    void SetUp() override {
        ArenaWindowFixture::SetUp();
        party = gui->PartyWindow.get();
        FetchPartyEvent event;
        event.party = {Member(7, "Me", 1)};
        event.Execute();
        party->current = 1;
        party->Show();
        ClientFrames(1);
        search = party->View->inp->GetNode();
    }
    // Plays the server's answer: the event replaces the wait for a reply, and one frame follows so
    // the rows can be checked. An empty list is valid and brings up the no-recommendation note.
    void Candidates(std::vector<std::pair<int, std::string>> people) {
        ReceivePlayersEvent event;
        for (auto& [id, name] : people) {
            auto character = std::make_shared<Models::Character>();
            character->ID = id;
            character->Name = name;
            event.selected.push_back(character);
        }
        event.Execute();
        ClientFrames(1);
    }
    // Rows follow the order of the candidate list, so Row(1) is the second person passed to
    // Candidates.
    Scene::Node* Row(std::size_t i) { return party->View->content->Child(i); }
    bool InviteShown() { return party->View->invite->ActiveSelf(); }

    Windows::PartyWindowController* party = nullptr;
    Scene::Node* search = nullptr;
};

// The limit counts letters, not UTF-8 bytes: two Cyrillic letters take four bytes and must still
// send nothing, while three letters search in either alphabet.
TEST_F(PartySearchTest, TypingSearchesFromThreeCharactersNotBytes) {
    const struct {
        const char* typed;
        bool sent;
    } cases[] = {
        {"ab", false},
        {"abc", true},
        {"аб", false},  // four bytes, two letters
        {"абв", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        party->ClearContent();
        // Declared inside the loop so each case sees only the commands its own typing caused.
        UI::Driver::Commands sent;
        ASSERT_TRUE(UI::Driver::TypeText(search, c.typed));
        EXPECT_EQ(sent.Contains("RequestPlayersCommand"), c.sent);
        if (c.sent) {
            // The 7 is the id of the party member set up by the fixture: people already in the
            // party are excluded from the search.
            EXPECT_EQ(sent.Fields("RequestPlayersCommand"),
                      fmt::format(R"({{"eXcharID":[7],"pwr":0,"pref":"{}"}})", c.typed));
        }
    }
}

TEST_F(PartySearchTest, SelectingTogglesTheInviteAndANewSearchForgetsTheSelection) {
    Candidates({{21, "Alva"}, {22, "Boris"}});
    ASSERT_EQ(party->View->content->ChildCount(), 2u);
    EXPECT_FALSE(party->View->noRecommendation->ActiveSelf());
    EXPECT_EQ(Row(1)->GetComponent<OneMember>()->charo.Name, "Boris");
    ASSERT_TRUE(Tap(Row(0)));
    EXPECT_TRUE(InviteShown());
    // lastSelected is a zero-based row index, with -1 for nobody; the invite button is shown
    // exactly while a row is selected.
    EXPECT_EQ(party->lastSelected, 0);
    ASSERT_TRUE(Tap(Row(0)));
    EXPECT_FALSE(InviteShown()) << "the same row twice deselects";
    EXPECT_EQ(party->lastSelected, -1);
    ASSERT_TRUE(Tap(Row(0)));
    ASSERT_TRUE(Tap(Row(1)));
    EXPECT_EQ(party->lastSelected, 1);
    EXPECT_TRUE(InviteShown());
    ClientFrames(10);  // the lifts end

    // A re-search destroys the rows: nobody stays selected.
    ASSERT_TRUE(UI::Driver::TypeText(search, "bor"));
    // The selection is dropped as soon as the new search is typed, before any answer arrives; an
    // index kept from the old rows could point at another person in the new list.
    EXPECT_EQ(party->lastSelected, -1);
    EXPECT_FALSE(InviteShown());
    Candidates({});
    EXPECT_TRUE(party->View->noRecommendation->ActiveSelf());
    ClientFrames(10);
}

// Taps the second row, so both commands must carry id 22, not the row index 1. The invite goes out
// before the search state, and closing also clears the selection.
TEST_F(PartySearchTest, TheInviteNamesTheSelectedRowAndCloses) {
    Candidates({{21, "Alva"}, {22, "Boris"}});
    ASSERT_TRUE(Tap(Row(1)));
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(party->View->invite.Get()));
    EXPECT_EQ(sent.Sent(), (Sent{"InviteCommand", "ShowSearchCommand"}));
    EXPECT_EQ(sent.Fields("InviteCommand"), R"({"who":"Me","toWhom":22,"xName":""})");
    EXPECT_EQ(sent.Fields("ShowSearchCommand"), R"({"who":22,"state":0})");
    EXPECT_FALSE(party->IsShown());
    EXPECT_EQ(party->lastSelected, -1);
}

}  // namespace
