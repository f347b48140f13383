#pragma once
// Letter case of UTF-8 texts for the ASCII and Cyrillic letters, the
// letters the client compares captions by.

#include <string>

namespace TextCase {

std::string Lower(std::string text);
std::string Upper(std::string text);

}  // namespace TextCase
