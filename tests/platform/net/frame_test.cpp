/*
 * Checks how a byte stream is cut back into frames. The tests build streams with the Append
 * functions or from raw bytes, feed them to a FrameReader through Append in pieces of chosen size,
 * and drain it with Next until it stops returning ReadStatus::Frame. They cover frames split at
 * any point, malformed or oversized input, the size limit, and the count of bytes and memory held
 * for a frame that has only partly arrived.
 */
#include "platform/net/frame.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Net;

namespace {
// Each int keeps only its low eight bits, so values from 0 to 255 come out as written.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}
}  // namespace

TEST(FrameReader, FramesSurviveAnySplitOfTheStream) {
    std::vector<std::uint8_t> stream;
    const std::vector<std::uint8_t> body1{1, 2, 3};
    const std::vector<std::uint8_t> body2(1000, 7);
    AppendMessageFrame(stream, 0x5633, body1);
    AppendControlFrame(stream, FrameKind::Ready);
    AppendMessageFrame(stream, 0xCDC4, body2);
    AppendMessageFrame(stream, 0x0001, {});
    // The stream is 10 + 5 + 1007 + 7 = 1029 bytes. Chunks of 1 split even the length field, 64
    // brings two whole frames and the start of a third at once, and the last size delivers
    // everything in one Append.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{64}, stream.size()}) {
        FrameReader reader(4096);
        std::vector<Frame> seen;
        std::vector<std::vector<std::uint8_t>> bodies;
        for (std::size_t pos = 0; pos < stream.size(); pos += chunk) {
            const auto n = std::min(chunk, stream.size() - pos);
            reader.Append(std::span<const std::uint8_t>(stream).subspan(pos, n));
            Frame f;
            // Drained after every Append, because one chunk may complete several frames or none.
            while (reader.Next(f) == ReadStatus::Frame) {
                seen.push_back(f);
                // The body is copied before the next call on the reader, so the later comparison
                // does not depend on how long the reader's storage stays valid.
                bodies.emplace_back(f.body.begin(), f.body.end());
            }
        }
        ASSERT_EQ(seen.size(), 4u) << "chunk " << chunk;
        EXPECT_EQ(seen[0].id, 0x5633);
        EXPECT_EQ(bodies[0], body1);
        EXPECT_EQ(seen[1].kind, FrameKind::Ready);
        EXPECT_EQ(seen[2].id, 0xCDC4);
        EXPECT_EQ(bodies[2], body2);
        EXPECT_EQ(seen[3].id, 0x0001);
        EXPECT_TRUE(bodies[3].empty());
        EXPECT_EQ(reader.Buffered(), 0u);
    }
}

TEST(FrameReader, BadFramesFailTheStreamForGood) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        ReadStatus expected;
    };
    // The first four bytes are the length, low byte first, and count what follows them: the kind,
    // then for a message a two-byte identifier and the body. With the limit of 16 below, 0x11
    // announces 17 and fails before any of those bytes arrive.
    const std::vector<Case> cases{
        {"empty frame", Bytes({0, 0, 0, 0}), ReadStatus::Malformed},
        {"unknown kind", Bytes({1, 0, 0, 0, 9}), ReadStatus::Malformed},
        {"message without identifier", Bytes({2, 0, 0, 0, 0, 1}), ReadStatus::Malformed},
        {"control frame with a body", Bytes({2, 0, 0, 0, 2, 0}), ReadStatus::Malformed},
        {"over the limit, announced only", Bytes({0x11, 0, 0, 0}), ReadStatus::TooLarge},
        {"huge length", Bytes({0xff, 0xff, 0xff, 0xff}), ReadStatus::TooLarge},
        {"half a header", Bytes({3, 0}), ReadStatus::NeedMore},
        {"half a frame", Bytes({5, 0, 0, 0, 0, 1}), ReadStatus::NeedMore},
    };
    for (const auto& c : cases) {
        FrameReader reader(16);
        reader.Append(c.bytes);
        Frame f;
        EXPECT_EQ(reader.Next(f), c.expected) << c.name;
        // NeedMore is no failure, since later bytes may still complete the frame, so only the
        // other results must persist.
        if (c.expected != ReadStatus::NeedMore) {
            // Nothing after a broken frame can be trusted.
            std::vector<std::uint8_t> good;
            AppendControlFrame(good, FrameKind::Ready);
            reader.Append(good);
            EXPECT_EQ(reader.Next(f), c.expected) << c.name;
            EXPECT_TRUE(reader.Failed()) << c.name;
        }
    }
}

TEST(FrameReader, FrameAtTheLimitIsAccepted) {
    // The limit applies to the announced length, without the four length bytes: a body of 10 just
    // fits, and one of 11 is a single byte over.
    FrameReader reader(MessagePrefixSize + 10);
    std::vector<std::uint8_t> stream;
    AppendMessageFrame(stream, 42, std::vector<std::uint8_t>(10, 1));
    AppendMessageFrame(stream, 43, std::vector<std::uint8_t>(11, 1));
    reader.Append(stream);
    Frame f;
    EXPECT_EQ(reader.Next(f), ReadStatus::Frame);
    EXPECT_EQ(f.body.size(), 10u);
    EXPECT_EQ(reader.Next(f), ReadStatus::TooLarge);
}

TEST(FrameReader, UnfinishedBytesAreThoseAfterTheLastWholeFrame) {
    std::vector<std::uint8_t> stream;
    AppendMessageFrame(stream, 0x5633, std::vector<std::uint8_t>(10, 1));  // 17 bytes
    AppendControlFrame(stream, FrameKind::Ready);                          // 5 bytes
    AppendMessageFrame(stream, 0x5633, std::vector<std::uint8_t>(100, 2)); // 107 bytes
    // Running totals of the sizes above: 17, 17 + 5, 22 + 107.
    const std::size_t ends[] = {17, 22, 129};
    // Every split point, read on arrival or left unread.
    for (bool readAsItComes : {false, true}) {
        for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
            SCOPED_TRACE(::testing::Message() << "cut " << cut << (readAsItComes ? ", read" : ", unread"));
            FrameReader reader(4096);
            reader.Append(std::span<const std::uint8_t>(stream).first(cut));
            std::size_t whole = 0;
            // Leaves the last frame end at or before the cut. A cut at 20 gives 17, so 3 bytes are
            // unfinished; a cut below 17 gives 0.
            for (std::size_t end : ends)
                if (end <= cut) whole = end;
            // Asked before any call to Next, so the reader must find frame ends as bytes arrive.
            EXPECT_EQ(reader.UnfinishedBytes(), cut - whole);
            EXPECT_EQ(reader.HasCompleteFrame(), whole > 0);
            // Counts across both halves, so a frame lost or delivered twice at the cut changes the
            // total of 3.
            std::size_t read = 0;
            if (readAsItComes) {
                Frame f;
                while (reader.Next(f) == ReadStatus::Frame) ++read;
                EXPECT_FALSE(reader.HasCompleteFrame());
                EXPECT_EQ(reader.UnfinishedBytes(), cut - whole);
            }
            reader.Append(std::span<const std::uint8_t>(stream).subspan(cut));
            EXPECT_EQ(reader.UnfinishedBytes(), 0u);
            Frame f;
            while (reader.Next(f) == ReadStatus::Frame) ++read;
            EXPECT_EQ(read, 3u);
            EXPECT_FALSE(reader.HasCompleteFrame());
        }
    }
}

TEST(FrameReader, MemoryHeldFollowsTheFrameBeingReadAndIsGivenBackAfterALargeOne) {
    std::vector<std::uint8_t> large;
    AppendMessageFrame(large, 0x5633, std::vector<std::uint8_t>(200000, 3));
    FrameReader reader(256 * 1024);
    // Arriving in reads of 1 KiB, the reserve never runs past the frame's end.
    std::size_t most = 0;
    // The strict comparison holds back the last piece, so the frame stays unfinished throughout:
    // 195 reads bring 199680 of 200007 bytes.
    for (std::size_t pos = 0; pos + 1024 < large.size(); pos += 1024) {
        reader.Append(std::span<const std::uint8_t>(large).subspan(pos, 1024));
        most = std::max(most, reader.UnfinishedHeld());
    }
    EXPECT_GE(most, reader.UnfinishedBytes());
    // Buffer growth by plain doubling from 1 KiB would reach 262144 and break this bound.
    EXPECT_LE(most, large.size());
    // Repeats the loop's total; subtracting 1 keeps a last piece back even when the size is a
    // multiple of 1024.
    const std::size_t sent = (large.size() - 1) / 1024 * 1024;
    reader.Append(std::span<const std::uint8_t>(large).subspan(sent));
    Frame f;
    ASSERT_EQ(reader.Next(f), ReadStatus::Frame);
    EXPECT_EQ(f.body.size(), 200000u);
    EXPECT_EQ(reader.UnfinishedHeld(), 0u);

    // The next small frame's start holds its own few bytes, not the old room.
    std::vector<std::uint8_t> small;
    AppendMessageFrame(small, 0x5633, std::vector<std::uint8_t>(100, 4));
    reader.Append(std::span<const std::uint8_t>(small).first(30));
    EXPECT_EQ(reader.UnfinishedBytes(), 30u);
    // Leaves room for a modest buffer but not for the 200007 bytes of the earlier frame.
    EXPECT_LT(reader.UnfinishedHeld(), 70 * 1024u);
    reader.Append(std::span<const std::uint8_t>(small).subspan(30));
    ASSERT_EQ(reader.Next(f), ReadStatus::Frame);
    EXPECT_EQ(f.body.size(), 100u);
}
