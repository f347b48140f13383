#pragma once
// Nicknames and character names as the server accepts them: NFC, trimmed,
// and free of what would let one name pass for another or break a line.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Names {

// The account name column holds this many characters.
constexpr std::size_t MaxNicknameLength = 150;

// NFC, with white space trimmed at both ends and every other space inside
// (no-break, ideographic ...) made the plain space, so no name reads as a
// space it does not hold; broken UTF-8 stays as it is (Problem refuses it).
std::string Normalize(std::string_view name);

// Why a normalised name is refused whatever it names, or none: broken
// UTF-8, control or format characters (Cc, Cf), line and paragraph
// separators, spaces other than the plain one, more than two combining marks
// on one letter (counted on the decomposed text, so a composed letter
// brings its own), and for a character name a leading "#" (the back end's
// mark of a bot).
std::optional<std::string> Problem(const std::string& name, bool characterName);

// Whether valid UTF-8 text holds a control or format character (Cc, Cf).
bool HasControlOrFormat(std::string_view text);

// Whether a name stands for one the server keeps for itself ("System", the
// chat's sender of server notes): equal to it as the database compares
// names (case and accents ignored), or a look-alike of it (the same
// confusable skeleton).
bool IsReserved(const std::string& name);

// Whether the name's letters come from more than one script; digits,
// punctuation and marks belong to none, and kana count as kanji.
bool MixesScripts(const std::string& name);

// The length in code points.
std::size_t Length(const std::string& name);

}  // namespace Names
