// The MS-NRBF reader on arbitrary payloads, with the sample classes of the
// tests registered: it must fail cleanly or give a graph that writes and
// reads back to the same bytes.

#include "platform/nrbf/nrbf.h"
#include "tests/platform/nrbf/samples.h"

#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto object = Nrbf::Read(std::span<const std::uint8_t>(data, size), error);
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
