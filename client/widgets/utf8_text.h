#pragma once
// Whole characters of UTF-8 text, so typed and cut texts never split one.

#include <cstddef>
#include <string>
#include <vector>

namespace Widgets {

// Byte offsets where the characters of a text start, and its length at the end.
inline std::vector<std::size_t> CharacterStarts(const std::string& text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

}  // namespace Widgets
