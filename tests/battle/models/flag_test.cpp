/*
 * Checks that a vector of Models::Flag is written as the framework's generic list of
 * System.Boolean and comes back with the same values in order.
 */
#include "battle/models/flag.h"

#include "platform/nrbf/nrbf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class FlagList : public Reflect::Object {
public:
    std::vector<Models::Flag> flags;
    REFLECT(FlagList, "Tests.FlagList", FIELD(flags))
};
REFLECT_DEFINE(FlagList)

}  // namespace

TEST(Flag, AListOfFlagsTravelsAsAListOfBooleans) {
    FlagList list;
    list.flags = {true, false, false, true};
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(Nrbf::Write(list, bytes, error)) << error;
    std::string text(bytes.begin(), bytes.end());
    // The type name is stored as plain text in the payload, so a search of the bytes shows which
    // element type was declared.
    EXPECT_NE(text.find("System.Collections.Generic.List`1[[System.Boolean, mscorlib"), std::string::npos);

    auto read = std::dynamic_pointer_cast<FlagList>(Nrbf::Read(bytes, error));
    ASSERT_NE(read, nullptr) << error;
    std::vector<bool> values(read->flags.begin(), read->flags.end());
    EXPECT_EQ(values, (std::vector<bool>{true, false, false, true}));
}
