#pragma once
// Texts of the server's log files: local times in their formats and cuts
// that never split a character.

#include <cstddef>
#include <string>
#include <string_view>

namespace Diagnostics {

// The text's first `characters` characters (UTF-8), never half of one.
std::string_view CutView(std::string_view text, std::size_t characters);
std::string CutCharacters(std::string_view text, std::size_t characters);
// The local time now in a strftime format ("%Y%m%d.%H%M%S").
std::string LocalTimeText(const char* format);

}  // namespace Diagnostics
