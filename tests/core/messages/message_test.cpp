/*
 * Tests the byte layout of the two envelopes that carry commands and events. A frame is an
 * identifier, a count and the payload, where the count is the length plus one so that zero can
 * mean no payload at all. Messages are framed, compared byte by byte and read back, and damaged
 * frames must be refused.
 */
#include "core/messages/message.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The first n bytes of a frame; n must not exceed its size.
Bytes Head(const Bytes& frame, std::size_t n) { return Bytes(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(n)); }

}  // namespace

TEST(CommandMessage, IdentifiersAreTheHashesOfTheClassNames) {
    EXPECT_EQ(Wire::MessageId("CommandMessage"), CommandMessage::MessageId);
    EXPECT_EQ(Wire::MessageId("EventMessage"), EventMessage::MessageId);
    EXPECT_EQ(CommandMessage::MessageId, 0x5633);
    EXPECT_EQ(EventMessage::MessageId, 0xCDC4);
}

TEST(CommandMessage, FrameCountsLengthPlusOneAndZeroForNull) {
    struct Case {
        std::optional<std::size_t> length;
        Bytes head;  // identifier and count
    };
    // The identifier goes low byte first, 0x5633 as 33 56. Counts up to 240 take one byte. Length
    // 240 makes 241, written as 241, 1, meaning 240 + 1. Length 3000 makes 3001, written as 249
    // and then 713, high byte first, meaning 2288 + 713.
    const Case cases[] = {
        {std::nullopt, {0x33, 0x56, 0x00}},
        {0, {0x33, 0x56, 0x01}},
        {239, {0x33, 0x56, 240}},
        {240, {0x33, 0x56, 241, 1}},
        {3000, {0x33, 0x56, 249, 0x02, 0xC9}},
    };
    for (const Case& c : cases) {
        CommandMessage message;
        if (c.length) message.Value = Bytes(*c.length, 0xAB);
        const Bytes frame = message.Frame();
        EXPECT_EQ(Head(frame, c.head.size()), c.head) << (c.length ? *c.length : -1);
        EXPECT_EQ(frame.size(), c.head.size() + c.length.value_or(0));
        auto back = CommandMessage::FromFrame(frame);
        ASSERT_TRUE(back);
        // A missing payload and an empty one must stay different after reading back.
        EXPECT_EQ(back->Value, message.Value);
    }
    EventMessage event;
    event.Value = Bytes{1, 2};
    EXPECT_EQ(event.Frame(), (Bytes{0xC4, 0xCD, 3, 1, 2}));
}

TEST(CommandMessage, BrokenFramesAreRejectedWithoutAValue) {
    CommandMessage message;
    message.Value = Bytes(300, 7);
    const Bytes frame = message.Frame();
    // Cuts the frame at each length from nothing to one byte short, so breaks in the identifier,
    // the count and the payload are covered.
    for (std::size_t n = 0; n < frame.size(); ++n) EXPECT_FALSE(CommandMessage::FromFrame(Head(frame, n))) << n;
    Bytes trailing = frame;
    trailing.push_back(0);
    EXPECT_FALSE(CommandMessage::FromFrame(trailing));
    EXPECT_FALSE(EventMessage::FromFrame(frame)) << "another envelope's identifier";

    // A count far beyond the bytes that follow fails before allocating.
    const Bytes huge = {251, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2};
    Wire::Reader reader(huge);
    CommandMessage read;
    // Filled beforehand to show that a failed read also removes an earlier value.
    read.Value = Bytes{9};
    EXPECT_FALSE(read.Deserialize(reader));
    EXPECT_FALSE(read.Value);
}

// Found by fuzzing: a count in a longer form than it needs is still read,
// and written back in the short form.
TEST(CommandMessage, ACountInALongerFormReadsAndRewritesShort) {
    // After 250 the count takes three bytes, low byte first, unlike the form with 249: 08 00 00 is
    // 8, so seven bytes follow.
    const Bytes frame = {0x33, 0x56, 250, 0x08, 0x00, 0x00, 1, 2, 3, 4, 5, 6, 7};
    auto message = CommandMessage::FromFrame(frame);
    ASSERT_TRUE(message && message->Value);
    EXPECT_EQ(*message->Value, (Bytes{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(message->Frame(), (Bytes{0x33, 0x56, 8, 1, 2, 3, 4, 5, 6, 7}));
}
