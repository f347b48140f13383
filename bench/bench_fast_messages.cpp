// Encode and decode of a mixed stream of the most frequent fast battle
// messages (health, floating numbers, moves, animations, cooldowns), per
// message. Decoding goes through the identifier dispatch and the strict
// read the client uses. Goal: under 100 ns per message each way (Release).

#include "battle/messages/catalogue.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <variant>
#include <vector>

namespace {

using Message = std::variant<ChangeHealthUnitEvent, BillboardTextUnitEvent, MoveUnitEvent, SetUnitAnimationEvent,
                             UseSkillEvent, ShowGlobalCooldownEvent>;

// Cycles through the six kinds. Unit and kind both follow i % 6, so a kind comes with the same
// unit number each time: i = 8 gives case 2, a move of unit 3 with -1.5 + 0.08 = -1.42 as its
// first float. The content is fixed, so both benchmarks work on the same stream.
std::vector<Message> Stream() {
    std::vector<Message> stream;
    for (int i = 0; i < 1000; ++i) {
        const int unit = 1 + i % 6;
        switch (i % 6) {
            case 0: stream.emplace_back(ChangeHealthUnitEvent(unit, 1500 + i, 25 * i, i % 40)); break;
            case 1: stream.emplace_back(BillboardTextUnitEvent(unit, 25 + i, Billboard::Type::SimpleRed, 2)); break;
            case 2: stream.emplace_back(MoveUnitEvent(unit, -1.5f + 0.01f * i, 0.25f, 0.4f)); break;
            case 3:
                stream.emplace_back(SetUnitAnimationEvent(unit, VisualCodes::Animations::Attack));
                break;
            // Here i % 12 is either 4 or 10, so the first argument is 104 or 110.
            case 4: stream.emplace_back(UseSkillEvent(100 + i % 12, 0.25f, 4.5f, false)); break;
            default: stream.emplace_back(ShowGlobalCooldownEvent(0.0f, 1.0f)); break;
        }
    }
    return stream;
}

// One frame after another, as the networking layer hands them over.
struct Encoded {
    std::vector<std::uint8_t> bytes;
    // Offsets into bytes where the frames begin, plus one closing offset: frame i runs from
    // starts[i] up to, but not including, starts[i + 1].
    std::vector<std::size_t> starts;
};

void EncodeAll(const std::vector<Message>& stream, Encoded& out) {
    // Clearing keeps the vectors' capacity, so repeated passes can reuse the memory.
    out.bytes.clear();
    out.starts.clear();
    Wire::Writer writer(out.bytes);
    for (const Message& m : stream) {
        out.starts.push_back(out.bytes.size());
        std::visit(
            [&writer](const auto& message) {
                // The identifier goes ahead of the message's own fields, because the decoder needs
                // it to choose the type before it can read them.
                writer.UInt16(message.MessageId);
                message.Encode(writer);
            },
            m);
    }
    // The last frame takes its end from this offset. An empty stream leaves a single 0, and the
    // decode loop then does nothing.
    out.starts.push_back(out.bytes.size());
}

void BM_EncodeMixedStream(benchmark::State& state) {
    const auto stream = Stream();
    Encoded out;
    out.bytes.reserve(16 * stream.size());
    out.starts.reserve(stream.size() + 1);
    for (auto _ : state) {
        EncodeAll(stream, out);
        benchmark::DoNotOptimize(out.bytes.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_EncodeMixedStream);

void BM_DecodeMixedStream(benchmark::State& state) {
    const auto stream = Stream();
    Encoded in;
    EncodeAll(stream, in);
    const std::span<const std::uint8_t> all(in.bytes);
    std::size_t decoded = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i + 1 < in.starts.size(); ++i) {
            const auto frame = all.subspan(in.starts[i], in.starts[i + 1] - in.starts[i]);
            // The low byte comes first: bytes 0x34 0x12 give 0x1234.
            const std::uint16_t id = static_cast<std::uint16_t>(frame[0] | (frame[1] << 8));
            FastMessages::All::Visit(id, [&]<class M>() {
                M message;
                // The first two bytes are the identifier already used for the dispatch, so only
                // the payload is passed on.
                if (FastMessages::Read(frame.subspan(2), message)) ++decoded;
                benchmark::DoNotOptimize(message);
            });
        }
    }
    benchmark::DoNotOptimize(decoded);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_DecodeMixedStream);

}  // namespace

BENCHMARK_MAIN();
