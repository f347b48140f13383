#include "core/names.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/unistr.h>

namespace Names {

namespace {

constexpr int MaxMarksPerLetter = 2;

bool ValidUtf8(std::string_view text) {
    auto decoded = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::string back;
    decoded.toUTF8String(back);
    return back == text;
}

bool Mark(UChar32 c) {
    const auto type = u_charType(c);
    return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
}

}  // namespace

std::string Normalize(std::string_view name) {
    if (!ValidUtf8(name)) return std::string(name);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return std::string(name);
    icu::UnicodeString text = nfc->normalize(
        icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size()))), status);
    if (U_FAILURE(status)) return std::string(name);
    int32_t start = 0, end = text.length();
    while (start < end && u_isUWhiteSpace(text.char32At(start))) start = text.moveIndex32(start, 1);
    while (end > start) {
        const int32_t before = text.moveIndex32(end, -1);
        if (!u_isUWhiteSpace(text.char32At(before))) break;
        end = before;
    }
    std::string out;
    text.tempSubStringBetween(start, end).toUTF8String(out);
    return out;
}

std::optional<std::string> Problem(const std::string& name, bool characterName) {
    if (!ValidUtf8(name)) return "broken text";
    if (characterName && !name.empty() && name.front() == '#') return "a leading #";
    const auto text = icu::UnicodeString::fromUTF8(name);
    int marks = 0;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        const auto type = u_charType(c);
        if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR) return "a control or format character";
        marks = Mark(c) ? marks + 1 : 0;
        if (marks > MaxMarksPerLetter) return "too many marks on one letter";
    }
    return std::nullopt;
}

bool MixesScripts(const std::string& name) {
    const auto text = icu::UnicodeString::fromUTF8(name);
    std::optional<UScriptCode> seen;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        if (!u_isalpha(c)) continue;
        UErrorCode status = U_ZERO_ERROR;
        UScriptCode script = uscript_getScript(c, &status);
        if (U_FAILURE(status) || script == USCRIPT_COMMON || script == USCRIPT_INHERITED) continue;
        // Japanese writes one name in kana and kanji alike.
        if (script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA || script == USCRIPT_KATAKANA_OR_HIRAGANA)
            script = USCRIPT_HAN;
        if (seen && *seen != script) return true;
        seen = script;
    }
    return false;
}

std::size_t Length(const std::string& name) {
    return static_cast<std::size_t>(icu::UnicodeString::fromUTF8(name).countChar32());
}

}  // namespace Names
