// Fast battle message frames on arbitrary bytes: the identifier picks the
// class, the body either reads strictly (every field, nothing left over) or
// is refused; a message read re-encodes, and that encoding reads back to
// the same values (the encoding of a value is unique, so the same bytes).

#include "battle/messages/catalogue.h"
#include "platform/log/log.h"

#include <cstdlib>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetConsole(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint16_t id = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
    const std::span<const std::uint8_t> body(data + 2, size - 2);
    FastMessages::All::Visit(id, [body]<class M>() {
        M message;
        if (!FastMessages::Read(body, message)) return;
        std::vector<std::uint8_t> first;
        Wire::Writer writer(first);
        message.Encode(writer);
        M again;
        if (!FastMessages::Read(first, again)) std::abort();
        std::vector<std::uint8_t> second;
        Wire::Writer writerAgain(second);
        again.Encode(writerAgain);
        if (first != second) std::abort();
    });
    return 0;
}
