// Chat texts from other players: the notice grammar with its reward pairs,
// the lobby strip's line and its cut, and the time of a message; and the
// times of a subtitle key from game data. Any bytes are read without a
// crash; a cut is a prefix that ends on a character and keeps to its
// length; only the server's name makes a note claimable; a key's time is a
// plain number of seconds or none.

#include "client/widgets/chat_elements_sub_widget_controller.h"
#include "client/widgets/chat_notice.h"
#include "client/widgets/rewards_bar_widget_controller.h"
#include "persistence/models/chat_message.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 9) return 0;
    std::int64_t ticks = 0;
    std::memcpy(&ticks, data, sizeof ticks);
    const bool system = data[8] & 1;
    const std::string text(reinterpret_cast<const char*>(data + 9), size - 9);
    using Widgets::ChatNotice;
    const auto notice = ChatNotice::Parse(text, system ? "System" : "Player");
    if (notice.claimable && (!system || notice.rewards.empty() || notice.rewards.size() > 3)) __builtin_trap();
    if (!system && !notice.rewards.empty()) __builtin_trap();
    if (notice.IsNotice() && text.compare(0, notice.caption.size(), notice.caption) != 0) __builtin_trap();
    for (std::size_t limit : {std::size_t{0}, std::size_t{1}, std::size_t{60}, std::size_t{140}}) {
        const std::string cut = Widgets::ChatText::Cut(text, limit);
        if (text.compare(0, cut.size(), cut) != 0 || Widgets::ChatText::Units(cut) > limit) __builtin_trap();
    }
    Models::ChatMessage message;
    message.Sender = "Player";
    message.Message = text;
    message.Money = static_cast<std::int32_t>(ticks);
    const std::string line = Widgets::ChatText::MiniLine(message);
    if (Widgets::ChatText::Units(line) > 63) __builtin_trap();
    Sys::DateTime at;
    at.Ticks = ticks;
    Widgets::ChatElementsSubWidgetController::ProcessTime(at, 1798000000.0, system);
    for (const char* tag : {"st_", "fn_"}) {
        const auto time = Widgets::RewardsBarWidgetController::KeyTime(text, tag);
        if (time && (!std::isfinite(*time) || *time < 0 || *time > 99 * 60 + 999999)) __builtin_trap();
    }
    return 0;
}
