// Dialogue files as the web back end serves them: any bytes are judged
// without a crash, and a file approves a statistic only through a step of
// a valid dialogue tree.

#include "economy/messages/statistics.h"
#include "platform/graph/dialogue.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto tree = Graph::DialogueTree::Parse(text, error);
    for (const auto& [key, value] : {std::pair<const char*, int>{"G3", 1}, {"G2", 1}, {"G0", 2}}) {
        const bool approved = SetStatisticCommand::Approves(text, key, value);
        if (approved && !tree) __builtin_trap();
    }
    if (!tree && error.empty()) __builtin_trap();
    return 0;
}
