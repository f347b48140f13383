/*
 * Splits a chat text into caption, kind and reward pairs, and measures and cuts text by UTF-16
 * units while walking UTF-8 bytes. Parse finds the kind and, for system senders only, hands the
 * text to ParsePairs. The cutting helpers share NextChar, so length and cut agree on where a
 * character ends.
 */
#include "client/widgets/chat_notice.h"

#include "persistence/models/chat_message.h"

#include <charconv>
#include <cstdlib>

namespace Widgets {

namespace {

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Bytes of the UTF-8 sequence starting at `at` and its UTF-16 units; a
// malformed lead or tail is one byte and one unit.
std::pair<std::size_t, std::size_t> NextChar(const std::string& text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    // Bytes 0x80 to 0xC1 and from 0xF5 up start no valid sequence and keep length 1.
    if (lead >= 0xF0 && lead < 0xF5) length = 4;
    else if (lead >= 0xE0) length = lead < 0xF0 ? 3 : 1;
    else if (lead >= 0xC2) length = 2;
    // A sequence cut off by the end of the text counts as a single byte, so nothing is read past
    // it.
    if (at + length > text.size()) return {1, 1};
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return {1, 1};
    // Four-byte characters lie above U+FFFF and need a surrogate pair, hence two units.
    return {length, length == 4 ? 2 : 1};
}

bool ParseInt(const std::string& text, int& value) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = first + text.size();
    if (*first == '+') return false;
    // The whole text must be consumed: "12a" fails, and so does a number outside the int range.
    auto [ptr, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && ptr == last;
}

}  // namespace

bool ChatNotice::IsSystem(const std::string& sender) {
    static const std::string System = "system";
    if (sender.size() != System.size()) return false;
    for (std::size_t i = 0; i < sender.size(); ++i) {
        char c = sender[i];
        // Lowers ASCII letters only, independent of the locale: "SYSTEM" matches, "system "
        // already failed on its length.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != System[i]) return false;
    }
    return true;
}

// "Gift#reward,431,50,12,1" gives {431, 50, 0} and {12, 1, 0}. Pairs are stored only after the
// whole list has passed, so false leaves out empty.
bool ChatNotice::ParsePairs(const std::string& text, std::vector<std::array<int, 3>>& out) {
    out.clear();
    const auto at = text.find("#reward,");
    if (at == std::string::npos) return false;
    std::vector<int> values;
    // Skips the eight characters of "#reward,".
    std::size_t from = at + 8;
    while (true) {
        const auto comma = text.find(',', from);
        int value = 0;
        // A trailing comma leaves an empty last value, which fails here.
        if (!ParseInt(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from), value)) return false;
        values.push_back(value);
        if (values.size() > 6) return false;
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    if (values.size() % 2 != 0) return false;
    for (std::size_t k = 0; k + 1 < values.size(); k += 2) out.push_back({values[k], values[k + 1], 0});
    return true;
}

ChatNotice ChatNotice::Parse(const std::string& text, const std::string& sender) {
    ChatNotice notice;
    const auto hash = text.find('#');
    if (hash == std::string::npos) return notice;
    notice.caption = text.substr(0, hash);
    // The tags are searched in the whole text and the first match in this order wins, so a text
    // with both "#reward" and "#friend" is a Friend notice.
    if (Contains(text, "#friend")) notice.kind = Kind::Friend;
    else if (Contains(text, "#reward")) notice.kind = Kind::Reward;
    else if (Contains(text, "#infogood")) notice.kind = Kind::InfoGood;
    else if (Contains(text, "#infobad")) notice.kind = Kind::InfoBad;
    else notice.kind = Kind::Other;
    // From any other sender the notice keeps its Reward kind but carries no pairs and cannot be
    // claimed.
    if (notice.kind == Kind::Reward && IsSystem(sender)) {
        notice.claimable = ParsePairs(text, notice.rewards) && !notice.rewards.empty();
        if (!notice.claimable) notice.rewards.clear();
    }
    return notice;
}

ChatNotice ChatNotice::Of(const Models::ChatMessage& message) { return Parse(message.Message, message.Sender); }

namespace ChatText {

std::size_t Units(const std::string& text) {
    std::size_t units = 0;
    for (std::size_t at = 0; at < text.size();) {
        auto [bytes, u] = NextChar(text, at);
        at += bytes;
        units += u;
    }
    return units;
}

std::string Cut(const std::string& text, std::size_t units) {
    std::size_t used = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        auto [bytes, u] = NextChar(text, at);
        // Stops before a character that would not fit whole: with 3 units, "ab" followed by a
        // two-unit emoji gives "ab".
        if (used + u > units) break;
        used += u;
        at += bytes;
    }
    return text.substr(0, at);
}

std::string MiniLine(const Models::ChatMessage& message) {
    std::string line = "<color=#C5CCC9>" + message.Sender + "</color>:  " + message.Message;
    if (message.Money != 0) line += " " + std::to_string(std::abs(static_cast<long long>(message.Money))) + " золота";
    // The colour markup counts as well: tags, colon and spaces take 26 of the 60 units, leaving 34
    // for name and text. The dots are added after the cut.
    if (Units(line) > 60) line = Cut(line, 60) + "...";
    return line;
}

}  // namespace ChatText

}  // namespace Widgets
