// The currency tracker's cause: the last command sent and its 32-bit
// integer fields, kept as a copy.

#include "core/messages/message.h"
#include "diagnostics/money_control.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Checks that the tracker copies a command's 32-bit integer fields in declaration order, with a
// command whose string, float and 16-bit fields have to be left out.
class MoneyTestCommand : public ICommand {
public:
    std::int32_t count = 2;
    std::string name = "x";
    std::int32_t id = 7;
    float share = 0.5f;
    std::int16_t small = 3;
    void Execute(const Net::ConnectionPtr&) override {}
    REFLECT(MoneyTestCommand, "MoneyTestCommand", FIELD(count), FIELD(name), FIELD(id), FIELD(share), FIELD(small))
};

TEST(MoneyControl, TheCauseKeepsItsIntegerFieldsInOrderAndLivenessIsNoCause) {
    MoneyControl tracker;
    EXPECT_EQ(tracker.GetPars(), "");
    {
        // The command dies with this block, so what is read below can only come from the copy.
        MoneyTestCommand sent;
        tracker.UpdateMessage("MoneyTestCommand", sent);
    }
    EXPECT_EQ(tracker.firstCommand, "MoneyTestCommand");
    EXPECT_EQ(tracker.firstCommand + tracker.GetPars(), "MoneyTestCommand|count:2|id:7");
    // The command has the same fields as before; the name passed beside it marks it as liveness.
    tracker.UpdateMessage("PingCommand", MoneyTestCommand());
    tracker.UpdateMessage("PongCommand", MoneyTestCommand());
    EXPECT_EQ(tracker.firstCommand, "MoneyTestCommand");
}

}  // namespace

REFLECT_DEFINE(MoneyTestCommand)
