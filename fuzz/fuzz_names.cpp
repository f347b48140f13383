// Names and log values from peers: any bytes are judged without a crash, an
// escaped text never holds a control byte, and a normalised name that
// passes stays as it is when normalised again.

#include "core/names.h"
#include "platform/log/log.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string escaped = Log::Escape(text);
    for (unsigned char c : escaped)
        if (c < 0x20 || c == 0x7f) __builtin_trap();
    const std::string name = Names::Normalize(text);
    if (!Names::Problem(name, true)) {
        if (Names::Normalize(name) != name) __builtin_trap();
        if (!name.empty() && name.front() == '#') __builtin_trap();
    }
    Names::MixesScripts(name);
    Names::Length(name);
    return 0;
}
