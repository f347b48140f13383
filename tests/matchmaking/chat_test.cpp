// The chat end to end: three signed-in players on the real server graph,
// the stand-in web back end and MariaDB.

#include "core/app.h"
#include "core/app_controller.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "matchmaking/chat.h"
#include "matchmaking/messages/chat.h"
#include "matchmaking/messages/friends.h"
#include "persistence/database.h"
#include "platform/loop/wall_clock.h"
#include "pve/pve.h"
#include "tests/support/battle_fixture.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <string>
#include <vector>

namespace {

// Puts three players on one server: Alpha and Beta do most of the talking, and Gamma is mostly the
// bystander who shows whether a private line leaks. Tests send commands through a player's
// recorder and read the answers back from it.
class ChatTest : public BattleFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        // A failed ASSERT in the base only returns from the base's own function, so without this
        // check the server would be started on a fixture that is not ready.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(StartServer(7));
        ASSERT_TRUE(SignInPair());
        gamma = SignIn("Gamma");
        ASSERT_NE(gamma, nullptr);
        db = App::Manager<Managers::Database>();
        // Lines sent by an earlier test in the same process must not count against this one's
        // limits.
        Chat::ResetAllowances();
        for (auto* p : All()) p->recorder->Clear();
    }
    std::vector<Player*> All() { return {alpha, beta, gamma}; }
    void Say(Player* p, const std::string& to, const std::string& text, int system = -1) {
        SendChatCommand c;
        c.to = to;
        c.message = text;
        c.system = system;
        p->recorder->Send(c);
        Deliver();
    }
    static std::vector<std::shared_ptr<Models::ChatMessage>> Messages(const Player* p) {
        std::vector<std::shared_ptr<Models::ChatMessage>> all;
        for (const auto& e : p->recorder->Events<ReceiveChatEvent>()) all.insert(all.end(), e->messages.begin(), e->messages.end());
        return all;
    }
    // A stored message, as a page would read it.
    int Store(const std::string& from, const std::string& to, const std::string& text) {
        // Writes straight to the table, past the chat's limits and text checks, and sends the
        // players no event. The returned ID is what the delete and page commands refer to.
        Models::ChatMessage m(text, from, 0, to, false, false, 0, 0, 0);
        return static_cast<int>(db->LogChatMessage(m));
    }
    Player* gamma = nullptr;
    Managers::Database* db = nullptr;
};

TEST_F(ChatTest, GeneralReachesEveryoneAndPrivateOnlyItsTwoSidesEachWithItsOwnMe) {
    Say(alpha, "*", "hello all");
    for (auto* p : All()) {
        auto events = p->recorder->Events<ReceiveChatEvent>();
        ASSERT_EQ(events.size(), 1u) << p->name;
        EXPECT_EQ(events[0]->me, p->character->Name);
        ASSERT_EQ(events[0]->messages.size(), 1u);
        EXPECT_EQ(events[0]->messages[0]->Sender, "Alphahero");
        EXPECT_EQ(events[0]->messages[0]->Level, db->GetCharacterByName("Alphahero")->Level);
        EXPECT_FALSE(events[0]->next);
        p->recorder->Clear();
    }
    Say(alpha, "Betahero", "psst");
    EXPECT_EQ(alpha->recorder->Events<ReceiveChatEvent>().at(0)->me, "Alphahero");
    EXPECT_EQ(beta->recorder->Events<ReceiveChatEvent>().at(0)->me, "Betahero");
    EXPECT_TRUE(gamma->recorder->Events<ReceiveChatEvent>().empty());
    // Player text is never a format string, on any path.
    for (const std::string text : {"{0}", "%s %n", "{}{:>99999}"}) {
        beta->recorder->Clear();
        Step(20);
        Say(alpha, "Betahero", text);
        auto got = Messages(beta);
        ASSERT_EQ(got.size(), 1u) << text;
        EXPECT_EQ(got[0]->Message, text);
    }
}

TEST_F(ChatTest, PagesHoldFifteenAndFifteenOldestFirstAndOlderPagesComeWithNext) {
    std::vector<int> general;
    // Each turn stores a general line, a private one of Alpha's and one that isn't Alpha's. The
    // private direction alternates, so the page has to gather both what Alpha sent and what Alpha
    // received.
    for (int i = 0; i < 20; ++i) {
        general.push_back(Store("Gammahero", "*", "g" + std::to_string(i)));
        Store(i % 2 ? "Alphahero" : "Betahero", i % 2 ? "Betahero" : "Alphahero", "p" + std::to_string(i));
        Store("Gammahero", "Betahero", "not alpha's");
    }
    RequestChatCommand first;
    first.type = 2;
    first.dontStore = true;
    alpha->recorder->Send(first);
    RequestChatCommand other;
    other.type = 1;
    beta->recorder->Send(other);
    Deliver();
    EXPECT_TRUE(beta->recorder->Events<ReceiveChatEvent>().empty()) << "type 1 sends nothing";
    auto page = alpha->recorder->Events<ReceiveChatEvent>();
    ASSERT_EQ(page.size(), 1u);
    EXPECT_TRUE(page[0]->dontStore);
    EXPECT_FALSE(page[0]->next);
    ASSERT_EQ(page[0]->messages.size(), 30u);
    int privates = 0;
    for (std::size_t i = 0; i < page[0]->messages.size(); ++i) {
        const auto& m = *page[0]->messages[i];
        privates += m.Reciever != "*";
        EXPECT_NE(m.Message, "not alpha's");
        if (i > 0) {
            // The IDs must rise across the whole page, so the two kinds are merged by age and not
            // listed one after the other.
            EXPECT_LT(page[0]->messages[i - 1]->ID, m.ID) << "oldest first";
        }
    }
    EXPECT_EQ(privates, 15);

    struct Case {
        int last;
        std::size_t count;
    };
    // The bound itself is left out: from general[5] the answer is general[0] to general[4], with
    // general[4] at the back. Nothing is older than general[0], and the answer still comes, with
    // an empty list.
    for (const auto& c : {Case{general[5], 5u}, Case{general[0], 0u}}) {
        alpha->recorder->Clear();
        RequestChatNextCommand next;
        next.last = c.last;
        alpha->recorder->Send(next);
        Deliver();
        auto older = alpha->recorder->Events<ReceiveChatEvent>();
        ASSERT_EQ(older.size(), 1u);
        EXPECT_TRUE(older[0]->next);
        ASSERT_EQ(older[0]->messages.size(), c.count);
        if (c.count) {
            EXPECT_EQ(older[0]->messages.back()->ID, general[4]);
        }
    }
    alpha->recorder->Clear();
    RequestPrivateNextCommand privateNext;
    // The bound is a plain message ID, so a general line's ID works for private pages too. Line p9
    // was stored before general[10] and p10 after it, which leaves p0 to p9, ten messages; the
    // ones from Gamma to Beta are not counted.
    privateNext.last = general[10];
    alpha->recorder->Send(privateNext);
    Deliver();
    auto older = alpha->recorder->Events<ReceiveChatEvent>();
    ASSERT_EQ(older.size(), 1u);
    EXPECT_EQ(older[0]->messages.size(), 10u);
}

TEST_F(ChatTest, DeletesHideOwnSideAndOnlyStaffDeletesGeneralMessages) {
    const int own = Store("Alphahero", "Betahero", "oops");
    const int general = Store("Betahero", "*", "spam");
    DeleteChatCommand del;
    del.id = own;
    alpha->recorder->Send(del);
    del.id = general;
    alpha->recorder->Send(del);
    Deliver();
    auto deleted = alpha->recorder->Events<DeleteChatEvent>();
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0]->id, own);
    EXPECT_TRUE(beta->recorder->Events<DeleteChatEvent>().empty());
    auto row = db->GetChatMessage(own).at(0);
    EXPECT_TRUE(row->IsHiddenForSender);
    EXPECT_FALSE(row->IsHiddenForReciever);
    EXPECT_EQ(db->GetUnreadChatMessages("Betahero").size(), 1u) << "the receiver still has it";
    EXPECT_TRUE(db->GetUnreadChatMessages("Alphahero").empty());
    EXPECT_FALSE(db->GetChatMessage(general).at(0)->IsHiddenForSender) << "non-staff";

    alpha->account->IsStuff = true;
    alpha->recorder->Send(del);
    Deliver();
    for (auto* p : All()) {
        auto events = p->recorder->Events<DeleteChatEvent>();
        ASSERT_FALSE(events.empty()) << p->name;
        EXPECT_EQ(events.back()->id, general);
    }
    EXPECT_TRUE(db->GetChatMessage(general).at(0)->IsHidden());
    EXPECT_TRUE(db->GetGeneralMessages().empty());
}

TEST_F(ChatTest, CountsOfNewMessagesAreComparedToTheMillisecond) {
    // Stored messages take their time from this clock, so the first is 100 s older than the other
    // four.
    WallClock::SetFake(1798000100.0);
    Store("Betahero", "Alphahero", "before");
    WallClock::SetFake(1798000200.0);
    Store("Betahero", "Alphahero", "after");
    Store("System", "Alphahero", "note#reward,38,100");
    Store("Gammahero", "*", "hi");
    Store("Alphahero", "Betahero", "not received");
    struct Case {
        double at;
        std::vector<std::int32_t> counts;  // amount, all, noty
    };
    // Alpha's three counts are private lines, general lines and system notes. Asking from 199.999
    // finds the one line of each kind stored at 200; from 99.999 the older private line joins,
    // making 2. Asking from exactly 200.0 finds none, so a message must be strictly newer. Alpha's
    // own line to Beta is left out throughout.
    for (const auto& c : {Case{1798000199.999, {1, 1, 1}}, Case{1798000099.999, {2, 1, 1}},
                          Case{1798000200.0, {0, 0, 0}}}) {
        MessagesTimeCommand m;
        m.date = Sys::DateTime::FromUnixSeconds(c.at, Sys::DateTimeKind::Local);
        m.person = "Gammahero";  // not read
        alpha->recorder->Clear();
        alpha->recorder->Send(m);
        Deliver();
        auto e = alpha->recorder->Events<MessagesTimeEvent>();
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ((std::vector<std::int32_t>{e[0]->amount, e[0]->all, e[0]->noty}), c.counts) << c.at;
    }
}

TEST_F(ChatTest, RobberyNotesReadByTheirAmountAndLoseTheBotMark) {
    struct Case {
        std::string who, to;
        int gold;
        std::string text, sender, receiver;
    };
    // The sign of the amount picks the text: -50 and 0 read as a loss to the receiver, 50 as a
    // theft from the receiver. A leading # on either name is cut off before the line is addressed,
    // so #Alphahero still reaches Alpha.
    const std::vector<Case> cases = {
        {"Alphahero", "Betahero", -50, "Проиграл вам:", "Alphahero", "Betahero"},
        {"Betahero", "Alphahero", 50, "Украл у вас:", "Betahero", "Alphahero"},
        {"#Ash", "#Alphahero", 0, "Проиграл вам:", "Ash", "Alphahero"},
    };
    for (const auto& c : cases) {
        for (auto* p : All()) p->recorder->Clear();
        SendChatCommand::AddGrabejMessage(c.who, c.to, c.gold, true, false);
        Deliver();
        auto got = Messages(c.receiver == "Alphahero" ? alpha : beta);
        ASSERT_EQ(got.size(), 1u) << c.gold;
        EXPECT_EQ(got[0]->Message, c.text);
        EXPECT_EQ(got[0]->Money, c.gold);
        EXPECT_EQ(got[0]->Sender, c.sender);
        EXPECT_EQ(got[0]->Reciever, c.receiver);
        EXPECT_TRUE(got[0]->IsHiddenForSender);
        EXPECT_TRUE(Messages(gamma).empty());
    }
}

// The general chat's budget holds over all senders together; private
// messages are not counted against it.
TEST_F(ChatTest, TheGeneralChatKeepsAServerWideBudget) {
    AppController::Instance->Config.ChatGeneralPerSecond = 2;
    // The allowance is reset after the rate is set, so the budget starts out under the new rate.
    Chat::ResetAllowances();
    auto heard = [&] { return Messages(gamma).size(); };
    // A burst at one instant is not taken at once: one now, the next half a
    // second later.
    Say(alpha, "*", "one");
    Say(beta, "*", "two");
    EXPECT_EQ(heard(), 1u) << "the second at the same instant is dropped";
    Say(beta, "Gammahero", "private");
    EXPECT_EQ(heard(), 2u);
    // 0.6 s, a little more than the 0.5 s one line costs at 2 a second.
    Step(6);
    Say(alpha, "*", "three");
    EXPECT_EQ(heard(), 3u) << "the budget refills";
    Say(beta, "*", "four");
    EXPECT_EQ(heard(), 3u) << "and holds no more than one at a time";
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM chat_chatmessage WHERE reciever = '*'"), 2);
    // At a rate of 20 a second, five may come at one instant.
    AppController::Instance->Config.ChatGeneralPerSecond = 20;
    Chat::ResetAllowances();
    const auto before = heard();
    // The senders take turns so that the shared budget is what stops them: Alpha sends four and
    // Beta three, both below the six lines a single sender may send at once.
    for (auto* who : {alpha, beta, alpha, beta, alpha, beta, alpha}) Say(who, "*", "many");
    EXPECT_EQ(heard() - before, 5u);
}

TEST_F(ChatTest, ATownNoticeIsSystemOnlyOncePerHolderAndWithItsOneFinalMark) {
    Managers::PvE::AssaultRecord record;
    record.town = "silverTower1";
    record.holders = {"Betahero", "Gammahero", "#Ash"};
    record.won = true;
    // Filed under the attacker's character ID, which is how a notice from Alpha finds the assault
    // it claims to speak of.
    App::Manager<Managers::PvE>()->assaults[alpha->character->ID] = record;
    struct Case {
        std::string to, text;
        int system;
        std::string sender;
    };
    // A notice becomes System's when the flag isn't -1, the receiver is a holder who has not had
    // one yet, and the text ends in the one mark that fits the result. The second row fails as it
    // carries #reward as well as #infobad. Gamma's notice still passes after Beta's was used,
    // since the use is kept per holder, and a flag of 0 serves as well as 1.
    const std::vector<Case> cases = {
        {"Betahero", "lost your town#infogood", 1, "Alphahero"},  // the assault was won
        {"Betahero", "#reward,38,100#infobad", 1, "Alphahero"},
        {"Betahero", "took your town#infobad", -1, "Alphahero"},
        {"Betahero", "took your town#infobad", 1, "System"},
        {"Betahero", "took your town#infobad", 1, "Alphahero"},  // consumed
        {"Alphahero", "took your town#infobad", 1, "Alphahero"},  // no holder
        {"Gammahero", "took your town#infobad", 0, "System"},
    };
    for (const auto& c : cases) {
        for (auto* p : All()) p->recorder->Clear();
        Step(20);
        Say(alpha, c.to, c.text, c.system);
        auto got = Messages(c.to == "Gammahero" ? gamma : c.to == "Betahero" ? beta : alpha);
        // A claim that fails isn't dropped: the line still arrives, under the player's own name.
        ASSERT_EQ(got.size(), 1u) << c.text;
        EXPECT_EQ(got[0]->Sender, c.sender) << c.text << " " << c.system;
        if (c.sender == "System") {
            EXPECT_EQ(got[0]->Level, 0);
            EXPECT_EQ(got[0]->Power, 0);
            EXPECT_EQ(got[0]->SenderAvatar, 0);
        }
    }
}

TEST_F(ChatTest, UntrustedTextIsRefusedWhenOverLongMalformedTooFastOrFromASystemName) {
    auto repeat = [](const char* unit, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += unit;
        return s;
    };
    struct Case {
        std::string to, text;
        bool stored;
    };
    // The limit is 512 UTF-16 units, not bytes: 512 two-byte letters take 1024 bytes and pass,
    // while 257 emoji make 514 units and fail. A receiver's name may be 64 characters long, and it
    // needn't belong to a player for the line to be stored. In the malformed rows \xC3 lacks the
    // continuation byte it needs, and \xFF can't occur in UTF-8 at all.
    const std::vector<Case> cases = {
        {"*", std::string(512, 'a'), true},
        {"*", std::string(513, 'a'), false},
        {"*", repeat("\xD1\x8F", 512), true},           // two bytes, one unit each
        {"*", repeat("\xF0\x9F\x98\x80", 257), false},  // four bytes, two units each
        {"*", "bad \xC3\x28 text", false},
        {std::string(64, 'n'), "hi", true},
        {std::string(65, 'n'), "hi", false},
        {"Betahero", "\xFF", false},
    };
    for (const auto& c : cases) {
        Step(20);
        const auto before = Scalar("SELECT COUNT(*) FROM chat_chatmessage");
        Say(alpha, c.to, c.text);
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM chat_chatmessage") - before, c.stored ? 1 : 0) << c.text.size();
    }

    beta->recorder->Clear();
    // Long enough to fill Alpha's allowance again after the last case, so that the burst starts
    // from six.
    Step(25);
    // Private lines: the general chat's own budget takes fewer at once.
    for (int i = 0; i < 8; ++i) Say(alpha, "Betahero", "burst " + std::to_string(i));
    EXPECT_EQ(Messages(beta).size(), 6u) << "six at once";
    Step(21);
    Say(alpha, "Betahero", "later");
    EXPECT_EQ(Messages(beta).size(), 7u) << "then one per 2 s";

    // Nor does a character whose name the database or an eye takes for the
    // server's own sender send anything.
    for (const char* name : {"SyStEm", "Syst\xc3\xa9m", "S\xd1\x83stem", "Systern"}) {
        beta->recorder->Clear();
        alpha->character->Name = name;
        Step(20);
        const auto before = Scalar("SELECT COUNT(*) FROM chat_chatmessage");
        Say(alpha, "Betahero", "#reward,91,1000000");
        Say(alpha, "*", "I am the server");
        EXPECT_TRUE(Messages(beta).empty()) << name;
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM chat_chatmessage"), before) << name;
    }
}

TEST_F(ChatTest, ALineWithAControlOrFormatCharacterIsRefused) {
    // Every control and format character there is, the line breaks too:
    // the chat has no multi-line text.
    std::vector<UChar32> refused;
    // Walks the whole Unicode range, so the list follows the ICU data in use. The size check below
    // keeps an empty list from passing the test unseen.
    for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
        const auto type = u_charType(c);
        if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR) refused.push_back(c);
    }
    ASSERT_GT(refused.size(), 150u);
    const auto before = Scalar("SELECT COUNT(*) FROM chat_chatmessage");
    for (const UChar32 c : refused) {
        std::string text = "one";
        icu::UnicodeString(c).toUTF8String(text);
        text += "two";
        // Odd code points go to the general chat and even ones to Beta, so both paths meet refused
        // characters.
        Say(alpha, c % 2 ? "*" : "Betahero", text);
    }
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM chat_chatmessage"), before);
    EXPECT_TRUE(Messages(beta).empty());
    EXPECT_TRUE(Messages(gamma).empty());
    // In the receiver's name as well; the same line without them goes.
    Say(alpha, "Beta\xe2\x80\xaehero", "hi");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM chat_chatmessage"), before);
    // No time is stepped after the refused lines, so this one going through also shows that they
    // didn't use up Alpha's allowance.
    Say(alpha, "Betahero", "one two \xf0\x9f\x98\x80 \xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM chat_chatmessage"), before + 1);
    EXPECT_EQ(Messages(beta).size(), 1u);
}

TEST_F(ChatTest, OnlyTheAddresseeMarksANoticeTaken) {
    const int note = Store("System", "Betahero", "gift#reward,38,100");
    FriendsCommand mark;
    // Alpha names the right ID but isn't the receiver, so taken stays 0; the same command from
    // Beta sets it to 1.
    mark.type = 6;
    mark.msgId = note;
    alpha->recorder->Send(mark);
    Deliver();
    EXPECT_EQ(db->GetChatMessage(note).at(0)->taken, 0);
    beta->recorder->Send(mark);
    Deliver();
    EXPECT_EQ(db->GetChatMessage(note).at(0)->taken, 1);
}

TEST_F(ChatTest, SmallAnswersAndTheClientHalves) {
    CheckAccExistsCommand check;
    check.who = "Betahero";
    alpha->recorder->Send(check);
    check.who = "Nobody";
    alpha->recorder->Send(check);
    alpha->recorder->Send(RequestChatLastIDCommand());
    Deliver();
    auto answers = alpha->recorder->Events<CheckAccExistsEvent>();
    ASSERT_EQ(answers.size(), 2u);
    // The answers keep the order of the questions: the character's ID for a known name, -1 for an
    // unknown one.
    EXPECT_EQ(answers[0]->ans, beta->character->ID);
    EXPECT_EQ(answers[1]->ans, -1);
    auto last = alpha->recorder->Events<RecieveChatLastIDEvent>();
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0]->lastChatID, 10);
    EXPECT_EQ(last[0]->lastPrivateID, 10);

    auto make = [](const std::string& text) {
        auto m = std::make_shared<Models::ChatMessage>();
        m->Message = text;
        return m;
    };
    struct Case {
        std::vector<std::string> texts;
        std::vector<std::string> mini;
    };
    // Notes with a # mark are dropped first and then the last three are kept, in their order. Done
    // the other way round, the first row would give just b, since its last three lines are b and
    // two notes.
    const std::vector<Case> cases = {
        {{"a", "n#friend", "b", "n#reward,1", "n#infobad"}, {"a", "b"}},
        {{"a", "b", "c", "d", "e"}, {"c", "d", "e"}},
        {{"a", "b"}, {"a", "b"}},
    };
    for (const auto& c : cases) {
        std::vector<std::shared_ptr<Models::ChatMessage>> batch;
        for (const auto& t : c.texts) batch.push_back(make(t));
        std::vector<std::string> shown;
        for (const auto& m : ReceiveChatEvent::MiniChatPart(batch)) shown.push_back(m->Message);
        EXPECT_EQ(shown, c.mini);
    }
}

}  // namespace
