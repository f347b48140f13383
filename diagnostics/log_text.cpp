/*
 * Cuts UTF-8 text by whole characters and formats the local time for log lines and file names.
 * CutView returns a view into the caller's text, which must outlive it; CutCharacters copies.
 */
#include "diagnostics/log_text.h"

#include "platform/loop/wall_clock.h"

#include <cmath>
#include <ctime>

namespace Diagnostics {

std::string_view CutView(std::string_view text, std::size_t characters) {
    std::size_t at = 0, count = 0;
    while (at < text.size()) {
        if (count == characters) return text.substr(0, at);
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
        ++count;
    }
    return text;
}

std::string CutCharacters(std::string_view text, std::size_t characters) {
    return std::string(CutView(text, characters));
}

std::string LocalTimeText(const char* format) {
    const auto now = static_cast<std::time_t>(std::floor(WallClock::LocalNow()));
    std::tm t{};
    // LocalNow is already local time, so gmtime_r only splits it into fields; localtime_r would
    // shift it by the zone again.
    gmtime_r(&now, &t);
    char text[64];
    const std::size_t n = std::strftime(text, sizeof text, format, &t);
    return std::string(text, n);
}

}  // namespace Diagnostics
