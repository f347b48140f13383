// Web answers marked gzip: any bytes either inflate within the cap or are
// refused, never more.

#include "platform/http/gzip.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto text = Http::Gunzip(bytes, 1 << 20);
    if (text && text->size() > (1u << 20)) __builtin_trap();
    // Whatever inflated must survive a round trip.
    if (text) {
        auto again = Http::Gunzip(Http::Gzip(*text), 1 << 21);
        if (!again || *again != *text) __builtin_trap();
    }
    return 0;
}
