// The analytics record's trip to analytics_table: only from a signed-in
// session, named by the session, of the four record names, cut to its
// columns and at most a bound a minute per connection.

#include "core/app.h"
#include "core/players.h"
#include "diagnostics/messages/analytics.h"
#include "platform/log/log.h"
#include "platform/net/connection.h"
#include "tests/support/character_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Runs the analytics command directly on the server side and reads the result back from the table
// with SQL. Send passes the connection that the record is supposed to come from, so a test can act
// as the signed-in session, a stranger or nobody. Column looks at the newest row only, so it is
// meant to be read right after a Send.
class SetAnalyticsTest : public CharacterSessionFixture {
protected:
    void Send(const Net::ConnectionPtr& from, std::shared_ptr<GlobalMessage> gm) {
        SetAnalyticsCommand command;
        command.gm = std::move(gm);
        command.Execute(from);
    }
    static std::shared_ptr<GlobalMessage> Record(const std::string& name) {
        auto gm = std::make_shared<GlobalMessage>();
        gm->eventName = name;
        return gm;
    }
    std::int64_t RowCount() { return Scalar("SELECT COUNT(*) FROM analytics_table"); }
    std::string Column(const char* column) {
        auto rows = Rows(std::string("SELECT ") + column + " FROM analytics_table ORDER BY id DESC LIMIT 1");
        // "none" marks an empty table and cannot be mistaken for the stored defaults "-1", "0" and
        // "".
        return rows.empty() ? std::string("none") : Db::ToText(*rows[0].Find(column));
    }
};

TEST_F(SetAnalyticsTest, AFreshRecordIsStoredUnderTheSessionsNames) {
    Send(connection, Record("login_entered"));
    ASSERT_EQ(RowCount(), 1);
    EXPECT_EQ(Column("event_name"), "login_entered");
    EXPECT_EQ(Column("acc_id"), "player");
    // No character has been chosen in this test and the record sets only its name, so these
    // columns show their "not given" value.
    for (const char* column : {"char_id", "char_class", "char_level", "battle_type", "power", "complete_time"})
        EXPECT_EQ(Column(column), "-1") << column;
    EXPECT_EQ(Column("skill_type"), "0");
    EXPECT_EQ(Column("level_name"), "");
}

TEST_F(SetAnalyticsTest, OnlyTheFourNamesFromASignedInSessionAreStoredAndNothingIsForged) {
    auto anna = AddCharacter("Anna");
    // The stored char_id comes from the session's current character, so one has to be chosen
    // before the accepted cases run.
    account->SetCurrentCharacter(anna);
    // A second device, connected but never signed in.
    auto other = std::make_unique<EventPeer>(root->Network().GetServer().ListeningPort());
    other->StartClient();
    Frames(3);
    const auto stranger = root->Network().GetServer().Connections().back();
    // Guards the choice of back(): if the second device had not connected yet, the newest
    // connection would be the signed-in one and the "not signed in" case would test nothing.
    ASSERT_NE(stranger, connection);
    struct Case {
        const char* what;
        std::string name;
        Net::ConnectionPtr from;
        bool stored;
    };
    for (const auto& c : {Case{"not signed in", "level_attempt", stranger, false},
                          Case{"no connection", "level_attempt", nullptr, false},
                          Case{"an unknown name", "drop_table", connection, false},
                          Case{"an empty name", "", connection, false},
                          Case{"create_character", "create_character", connection, true},
                          Case{"level_attempt", "level_attempt", connection, true},
                          Case{"level_success", "level_success", connection, true}}) {
        // Accepted cases add up in the table, so each case is judged by the difference it makes,
        // not by the total.
        const auto before = RowCount();
        auto gm = Record(c.name);
        // The record claims another account and character; the stored row must still carry the
        // session's own.
        gm->accID = "someone else";
        gm->charID = 999;
        Send(c.from, gm);
        EXPECT_EQ(RowCount() - before, c.stored ? 1 : 0) << c.what;
        if (c.stored) {
            EXPECT_EQ(Column("acc_id"), "player") << c.what;
            EXPECT_EQ(Column("char_id"), std::to_string(anna->ID)) << c.what;
        }
    }
}

TEST_F(SetAnalyticsTest, LongTextsAreCutToTheirColumnsAtALetter) {
    std::string long300;
    // This letter takes two bytes in UTF-8, so the text is 300 letters but 600 bytes.
    for (int i = 0; i < 300; ++i) long300 += "ж";
    auto gm = Record("level_attempt");
    gm->levelName = long300;
    gm->skillName = long300;
    gm->skill1 = long300;
    gm->skill12 = std::string(300, 's');
    Send(connection, gm);
    ASSERT_EQ(RowCount(), 1);
    // The limit counts letters: 255 of them are 510 bytes here, and 255 bytes for the plain text
    // in skill_12. A cut at 255 bytes would split the 128th letter in half.
    EXPECT_EQ(Column("level_name"), long300.substr(0, 510));
    EXPECT_EQ(Column("skill"), long300.substr(0, 510));
    EXPECT_EQ(Column("skill_1"), long300.substr(0, 510));
    EXPECT_EQ(Column("skill_12"), std::string(255, 's'));
}

TEST_F(SetAnalyticsTest, AFloodStoresTheBoundAMinuteWithOneLogLine) {
    Log::Capture logs;
    // No frame runs between the sends, so all 1000 fall within one minute: 30 are stored and the
    // other 970 share a single log line.
    for (int i = 0; i < 1000; ++i) Send(connection, Record("level_attempt"));
    Settle();
    EXPECT_EQ(RowCount(), 30);
    EXPECT_EQ(logs.Count("SetAnalyticsCommand: connection " + std::to_string(connection->ConnectionId()) +
                         " sent more than 30 records a minute; dropped"),
              1);
    // A minute later the connection may store again.
    Frames(61, 1.0f);
    // The 61 frames of one second take the clock past the minute, so this record is accepted and
    // the total becomes 30 + 1.
    Send(connection, Record("level_attempt"));
    EXPECT_EQ(RowCount(), 31);
}

}  // namespace
