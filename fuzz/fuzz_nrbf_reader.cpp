// The MS-NRBF reader on arbitrary payloads, with the sample classes of the
// tests registered: it must fail cleanly or give a graph that writes and
// reads back to the same bytes.

#include "platform/nrbf/nrbf.h"
#include "tests/platform/nrbf/samples.h"

#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const std::span<const std::uint8_t> bytes(data, size);
    // The server's way of reading: only a root carrying the command tag,
    // and little to build; anything else is refused with a reason.
    Nrbf::Settings strict;
    strict.rootTags = 1;
    strict.maxBoundBytes = 4096;
    auto command = Nrbf::Read(bytes, error, strict);
    if (command ? (command->GetClass().tags & 1) == 0 : error.empty()) std::abort();
    Nrbf::Settings capped;
    capped.maxBoundBytes = 4096;
    error.clear();
    if (!Nrbf::Read(bytes, error, capped) && error.empty()) std::abort();
    error.clear();
    auto object = Nrbf::Read(bytes, error);
    if (!object) {
        if (error.empty()) std::abort();
        return 0;
    }
    std::vector<std::uint8_t> once, twice;
    if (!Nrbf::Write(*object, once, error)) return 0;  // a lone surrogate char, say
    auto again = Nrbf::Read(once, error);
    if (!again || !Nrbf::Write(*again, twice, error) || once != twice) std::abort();
    return 0;
}
