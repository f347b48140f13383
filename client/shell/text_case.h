#pragma once
// Letter case of UTF-8 texts for the ASCII and Cyrillic letters, the
// letters the client compares captions by.

#include <string>

namespace TextCase {

std::string Lower(std::string text);
std::string Upper(std::string text);
// The length in bytes of the UTF-8 character at the front.
std::size_t FirstLength(const std::string& text);

}  // namespace TextCase
