// The arena window's party panel, worked as a player taps it: the member
// slots and their looks, the votes on the cards, the overlays that the party
// size sets, and the questions a slot asks.

#include "client/shell/popup_window_controller.h"
#include "client/shell/shell_widgets.h"
#include "client/shell/dict_correction.h"
#include "client/windows/party_window_controller.h"
#include "matchmaking/messages/party.h"
#include "platform/ui/driver.h"
#include "tests/support/arena_window_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using Sent = std::vector<std::string>;

// Feeds party lists to the arena window as the server would and checks the slots, votes and
// overlays that follow. Receive runs the fetch event and one frame, after which Slot, MemberOf and
// ShownAvatars read the result. Hold and Tap then act on it, and the sent commands or the pop-up
// tell which question was asked. The player is character 7 throughout, and each Receive replaces
// the former party.
class ArenaPartyTest : public ArenaWindowFixture {
protected:
    // The tests compare against the first, Russian, text of each pair. Longer questions are joined
    // from parts: "Исключить", the member's name and "из группы?" become "Исключить Ann из
    // группы?".
    void Adjust(Models::DefinitionsHolder& d) override {
        SampleDocument::Text(d, "hard_arena_text_popup_67", "Откроется на 10 уровне", "Unlocks at 10 level");
        SampleDocument::Text(d, "hard_allies_search_text_183", "Покинуть группу?", "Leave the party?");
        SampleDocument::Text(d, "hard_allies_search_text_204", "Исключить", "Kick");
        SampleDocument::Text(d, "hard_allies_search_text_205", "из группы?", "from the party?");
        SampleDocument::Text(d, "hard_allies_search_text_206", "приглашает в бой", "to the battle");
        SampleDocument::Text(d, "hard_allies_search_button_202", "В бой", "Fight");
        SampleDocument::Text(d, "hard_allies_search_button_203", "Исключить", "Kick");
    }
    void Receive(std::vector<std::shared_ptr<Models::PartyChar>> party) {
        FetchPartyEvent event;
        event.party = std::move(party);
        event.Execute();
        ClientFrames(1);
    }
    Scene::Node* Slot(int i) { return view->team[static_cast<std::size_t>(i)]->GetNode(); }
    Scene::Node* MemberOf(int i) { return Slot(i)->Find("Frame/Member"); }
    // Counts the votes a card displays. A card without a party node has none and gives 0 instead
    // of failing.
    static int ShownAvatars(Scene::Node* card) {
        int shown = 0;
        if (auto* slots = card->Find("party"))
            for (std::size_t i = 0; i < slots->ChildCount(); ++i) shown += slots->Child(i)->ActiveSelf() ? 1 : 0;
        return shown;
    }
    Windows::PopupWindowView& Popup() { return *gui->PopupWindow->View; }
    // A lone player's own slot fires on a press held a moment, as a finger does.
    bool Hold(Scene::Node* node) {
        // A node that takes no press ends the attempt here, with nothing to release. Otherwise one
        // frame runs while the press is held and two after its release, so both can be handled
        // before the caller looks.
        if (!UI::Driver::Press(node)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ClientFrames(1);
        UI::Driver::Release();
        ClientFrames(2);
        return true;
    }
};

TEST_F(ArenaPartyTest, ThePartySizeSetsTheOverlaysAndTheLockOfTheTournament) {
    // The overlays stand in the order 1v1, 2v2, 3v3, tournament. A mode is blocked when the party
    // is larger than its team, so two members block 1v1 and three also block 2v2.
    const struct {
        const char* what;
        int members;
        bool e11, e22, eTour, lockedRev;
    } cases[] = {
        {"alone", 1, false, false, false, false},
        {"two", 2, true, false, true, true},
        {"three", 3, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::shared_ptr<Models::PartyChar>> party;
        // Numbering starts at 7, so the first member is always the player.
        for (int i = 0; i < c.members; ++i) party.push_back(Member(7 + i, "P" + std::to_string(i), 1));
        Receive(party);
        EXPECT_EQ(view->errors[0]->GetNode()->ActiveSelf(), c.e11);
        EXPECT_EQ(view->errors[1]->GetNode()->ActiveSelf(), c.e22);
        EXPECT_FALSE(view->errors[2]->GetNode()->ActiveSelf()) << "3v3 is never blocked";
        EXPECT_EQ(view->errors[3]->GetNode()->ActiveSelf(), c.eTour);
        EXPECT_EQ(view->lockedRev->ActiveSelf(), c.lockedRev);
        // The tournament is entered alone, so a second member disables the button itself besides
        // raising its overlay.
        EXPECT_EQ(view->tournBtn->interactable, c.members < 2);
        UI::Driver::Commands sent;
        gui->HintWidget->Close();
        ASSERT_TRUE(Tap(view->GoToScrimmageButton.Get()));
        // A blocked card still answers the tap, with a hint that the party does not fit, but must
        // send no vote.
        if (c.e11) {
            EXPECT_TRUE(sent.Sent().empty());
            EXPECT_EQ(gui->HintWidget->View->HintText->text, "Нельзя в таком составе");
        } else {
            EXPECT_EQ(sent.Sent(), Sent{"RegisterBattleCommand"});
        }
    }
    // Back to a party of one, so that the level is the only thing left to lock the button.
    lobby->level = 2;
    Receive({Member(7, "Me", 1)});
    EXPECT_FALSE(view->tournBtn->interactable) << "level 2 locks the tournament whatever the party";
    EXPECT_TRUE(view->tournBtn->GetNode()->Find("lock")->ActiveSelf());
}

TEST_F(ArenaPartyTest, TheSlotsShowEachMemberByStateAndTheVotesOnTheCards) {
    // The third value is the member's state: 0 is invited and not yet in, 1 is in without a vote,
    // 5 is a vote for 2v2 and 6 a vote for 1v1.
    Receive({Member(7, "Me", 5), Member(8, "Ann", 0, 1), Member(9, "Bob", 5), Member(10, "Gone", 2)});
    EXPECT_EQ(TextAt(MemberOf(0), "Level"), "12") << "the player's slot shows the lobby level";
    EXPECT_TRUE(MemberOf(0)->Find("ready")->ActiveSelf());
    EXPECT_FALSE(MemberOf(0)->Find("pending")->ActiveSelf());
    EXPECT_EQ(TextAt(MemberOf(1), "power"), "108");
    EXPECT_TRUE(MemberOf(1)->Find("pending")->ActiveSelf());
    EXPECT_FALSE(MemberOf(1)->Find("ready")->ActiveSelf());
    const auto grey = MemberOf(1)->Find("Level")->GetComponent<UI::Text>()->color;
    // Colour channels run from 0 to 1, so a grey of 116 is about 0.455; the tolerance covers the
    // float conversion.
    EXPECT_NEAR(grey.r, 116 / 255.0f, 1e-4);
    EXPECT_EQ(MemberOf(1)->GetComponent<UI::Image>()->overrideSprite->name, "Icons/Avatars/ava_female01");
    EXPECT_TRUE(MemberOf(2)->ActiveSelf());
    // The votes are those of Me and Bob, both in state 5; Ann is still pending and Gone is in
    // state 2, so neither counts.
    EXPECT_EQ(ShownAvatars(view->GoToQuickBattleButton.Get()), 2) << "two votes for 2v2";
    EXPECT_EQ(ShownAvatars(view->GoToScrimmageButton.Get()), 0);
    // A vote is drawn as a small copy of the avatar placed inside the slot. The slot's own image
    // is made fully transparent so that only the copy is seen.
    auto* vote = view->GoToQuickBattleButton->Find("party")->Child(0);
    ASSERT_NE(vote->Child(0), nullptr);
    EXPECT_NEAR(vote->Child(0)->LocalScale().x, 0.4f, 1e-6);
    EXPECT_EQ(vote->GetComponent<UI::Image>()->color.a, 0);

    // The next answer starts from hidden slots and empty cards.
    Receive({Member(7, "Me", 6)});
    EXPECT_FALSE(MemberOf(1)->ActiveSelf());
    EXPECT_EQ(ShownAvatars(view->GoToQuickBattleButton.Get()), 0);
    EXPECT_EQ(ShownAvatars(view->GoToScrimmageButton.Get()), 1);
    // The list keeps its three places even for a party of one.
    EXPECT_EQ(Windows::ArenaWindowController::myParty.size(), 3u);
}

TEST_F(ArenaPartyTest, ASlotTapAsksWhatTheMembersStatesAllow) {
    // The answer depends on the player's own vote and the companion's state. Only when the player
    // has voted and the companion is in does the slot offer an invitation, and its "no" button
    // then kicks. A null message stands for the hint, and empty fields mean that the command's
    // contents are not compared.
    const struct {
        const char* what;
        std::vector<std::shared_ptr<Models::PartyChar>> party;
        int slot;
        const char* message;  // the pop-up's question, or the hint with none
        const char* button;   // "yes" or "no"
        Sent sent;
        const char* fields;
    } cases[] = {
        {"own slot alone: the hint", {Member(7, "Me", 1)}, 0, nullptr, nullptr, {}, ""},
        {"own slot with a companion: leave", {Member(7, "Me", 1), Member(8, "Ann", 1)}, 0, "Покинуть группу?", "yes",
         {"LeaveFromPartyCommand"}, ""},
        {"not voted: kick", {Member(7, "Me", 1), Member(8, "Ann", 1)}, 1, "Исключить Ann из группы?", "yes",
         {"KickFromPartyCommand"}, R"({"who":"","whom":8})"},
        {"voted, companion invited: kick", {Member(7, "Me", 5), Member(8, "Ann", 0)}, 1, "Исключить Ann из группы?",
         "no", {}, ""},
        {"voted, companion in: invite", {Member(7, "Me", 5), Member(8, "Ann", 1)}, 1, "Ann приглашает в бой", "yes",
         {"InviteBattleCommand"}, R"({"who":"Me","toWhom":8,"state":5})"},
        {"voted, companion in: its kick button", {Member(7, "Me", 5), Member(8, "Ann", 1)}, 1, "Ann приглашает в бой",
         "no", {"KickFromPartyCommand"}, R"({"who":"","whom":8})"},
        {"the player's entry missing: kick", {Member(8, "Ann", 5), Member(9, "Bob", 1)}, 1, "Исключить Bob из группы?",
         "yes", {"KickFromPartyCommand"}, R"({"who":"","whom":9})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Receive(c.party);
        gui->HintWidget->Close();
        // Both windows are closed between cases, so an answer left from the last case cannot pass
        // for this one.
        gui->PopupWindow->Close();
        UI::Driver::Commands sent;
        ASSERT_TRUE(Hold(Slot(c.slot)));
        if (!c.message) {
            EXPECT_EQ(gui->HintWidget->View->HintText->text, "Откроется на 10 уровне");
            EXPECT_FALSE(gui->PopupWindow->IsShown());
            // The hint asks nothing, so there is no button to tap.
            continue;
        }
        ASSERT_TRUE(gui->PopupWindow->IsShown());
        EXPECT_EQ(Popup().message->text, c.message);
        // Which button is tapped matters: on the plain kick question "no" sends nothing, while on
        // the invitation it sends the kick.
        ASSERT_TRUE(Tap(std::string(c.button) == "yes" ? Popup().yes->GetNode() : Popup().no->GetNode()));
        EXPECT_EQ(sent.Sent(), c.sent);
        if (!c.sent.empty() && *c.fields) {
            EXPECT_EQ(sent.Fields(c.sent.back()), c.fields);
        }
        EXPECT_FALSE(gui->PopupWindow->IsShown());
    }
}

TEST_F(ArenaPartyTest, AnEmptySlotOpensTheSearchWindowForItsPlace) {
    Receive({Member(7, "Me", 1)});
    UI::Driver::Commands sent;
    ASSERT_TRUE(Tap(Slot(2)));
    ASSERT_TRUE(gui->PartyWindow->IsShown());
    // The window remembers the index of the tapped slot, so a player found there can be put in
    // that place.
    EXPECT_EQ(gui->PartyWindow->current, 2);
    EXPECT_EQ(sent.Sent(), Sent{"RequestPlayersCommand"});
    // The request names the members already in the party, here only the player.
    EXPECT_EQ(sent.Fields("RequestPlayersCommand"), R"({"eXcharID":[7],"pwr":0,"pref":""})");
}

}  // namespace
