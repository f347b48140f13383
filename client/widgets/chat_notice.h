#pragma once
// Reading chat texts from other players: the notice grammar ("caption#kind"
// with reward pairs), the lobby strip's line and cutting by whole characters.

#include <array>
#include <string>
#include <vector>

namespace Models {
class ChatMessage;
}

namespace Widgets {

struct ChatNotice {
    enum class Kind { Line, Friend, Reward, InfoGood, InfoBad, Other };
    Kind kind = Kind::Line;
    // The text before the first "#", not yet localised.
    std::string caption;
    // [item ID, amount, 0] per pair; only for a claimable note.
    std::vector<std::array<int, 3>> rewards;
    // Only the server's own notes carry rewards.
    bool claimable = false;

    bool IsNotice() const { return kind != Kind::Line; }
    // Reads a text; `sender` decides whether reward pairs count.
    static ChatNotice Parse(const std::string& text, const std::string& sender);
    static ChatNotice Of(const Models::ChatMessage& message);
    // "System" in any letter case: the name only the server writes.
    static bool IsSystem(const std::string& sender);
    // The pairs after "#reward,"; false for a half pair, a fourth pair or a
    // value that is not a decimal integer.
    static bool ParsePairs(const std::string& text, std::vector<std::array<int, 3>>& out);
};

namespace ChatText {

// Length in UTF-16 units, as the server counts; a malformed byte counts one.
std::size_t Units(const std::string& text);
// The first `units` UTF-16 units, never splitting a character.
std::string Cut(const std::string& text, std::size_t units);
// The strip's line: sender, text, the robbery gold, cut at 60 with "...".
std::string MiniLine(const Models::ChatMessage& message);

}  // namespace ChatText

}  // namespace Widgets
