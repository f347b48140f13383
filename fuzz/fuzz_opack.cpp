// The document decoder on arbitrary bytes: it fails with its error or gives
// a tree that encodes and decodes back to itself.

#include "core/opack.h"

#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    OPack::OPack pack;
    OPack::Value tree;
    try {
        tree = pack.Decode(std::span<const std::uint8_t>(data, size));
    } catch (const OPack::Exception&) {
        return 0;
    }
    try {
        if (!(pack.Decode(pack.Encode(tree)) == tree)) std::abort();
    } catch (const OPack::Exception&) {
        std::abort();
    }
    return 0;
}
