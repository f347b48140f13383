#pragma once
// The value placeholders the item windows share: each window computes its
// own scaled values and duration text, and this writes them in.

#include <string>
#include <string_view>

namespace Windows::SkillPlaceholders {

// Every occurrence, left to right.
std::string ReplaceAll(std::string s, std::string_view what, const std::string& with);
// Nearest integer, halves to the even neighbour.
int Round(float value);
// "{x<name>}" raw, "{<name>}" value, "{<name>*k}" and "{<name>/k}" for k 2 to 5.
std::string Expand(std::string s, const std::string& name, int raw, int value);

}  // namespace Windows::SkillPlaceholders
