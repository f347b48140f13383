/*
 * Writes a skill's numbers into description text by replacing its placeholders one form at a time.
 */
#include "client/windows/skill_placeholders.h"

#include <fmt/format.h>

#include <cmath>

namespace Windows::SkillPlaceholders {

std::string ReplaceAll(std::string s, std::string_view what, const std::string& with) {
    // The search resumes behind the inserted text, so a replacement that contains the placeholder
    // can't loop; what must not be empty, as it would match without end.
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
    return s;
}

int Round(float value) { return static_cast<int>(std::nearbyint(value)); }

std::string Expand(std::string s, const std::string& name, int raw, int value) {
    s = ReplaceAll(std::move(s), "{x" + name + "}", std::to_string(raw));
    s = ReplaceAll(std::move(s), "{" + name + "}", std::to_string(value));
    for (int k = 2; k <= 5; ++k) s = ReplaceAll(std::move(s), fmt::format("{{{}*{}}}", name, k), std::to_string(k * value));
    const float f = static_cast<float>(value);
    // Fractions are rounded one by one: 7 gives 4, 2, 2 and 1.
    const int parts[] = {Round(f * 0.5f), Round(f / 3.0f), Round(f * 0.25f), Round(f / 5.0f)};
    for (int k = 2; k <= 5; ++k)
        s = ReplaceAll(std::move(s), fmt::format("{{{}/{}}}", name, k), std::to_string(parts[k - 2]));
    return s;
}

}  // namespace Windows::SkillPlaceholders
