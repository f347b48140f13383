// The frame reader on arbitrary bytes, cut into arbitrary pieces: it must
// never read outside what arrived, never hand out a frame over the limit,
// and stay failed once it failed.

#include "platform/net/frame.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::size_t limit = input.ConsumeIntegralInRange<std::size_t>(1, 4096);
    Net::FrameReader reader(limit);
    bool failed = false;
    while (input.remaining_bytes() > 0) {
        const auto chunk = input.ConsumeIntegralInRange<std::size_t>(1, 512);
        const auto bytes = input.ConsumeBytes<std::uint8_t>(chunk);
        reader.Append(bytes);
        Net::Frame frame;
        for (;;) {
            const auto status = reader.Next(frame);
            if (status == Net::ReadStatus::NeedMore) break;
            if (status != Net::ReadStatus::Frame) {
                failed = true;
                break;
            }
            if (failed) std::abort();
            if (frame.kind == Net::FrameKind::Message) {
                if (frame.body.size() + Net::MessagePrefixSize > limit) std::abort();
                // Touch every byte so the sanitizers see any stray view.
                volatile std::uint8_t sum = 0;
                for (auto b : frame.body) sum = static_cast<std::uint8_t>(sum + b);
                (void)sum;
            } else if (!frame.body.empty()) {
                std::abort();
            }
        }
        if (failed && !reader.Failed()) std::abort();
    }
    return 0;
}
