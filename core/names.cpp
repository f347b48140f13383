/*
 * Cleans names and tests them with ICU for broken text, unwanted characters, reserved names and
 * mixed scripts. Normalize comes first, since Problem refuses the unusual spaces that Normalize
 * turns into plain ones. The tests do not call one another, so a caller combines the ones it
 * needs. The collator and the look-alike checker are built once, on first use, and shared by later
 * calls.
 */
#include "core/names.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <memory>

namespace Names {

namespace {

constexpr int MaxMarksPerLetter = 2;

// The names the server writes as its own sender.
const char16_t* const ReservedNames[] = {u"System"};

// Format characters are mostly invisible, such as the zero-width joiner U+200D, so two names could
// differ by one and look the same.
bool ControlOrFormat(UChar32 c) {
    const auto type = u_charType(c);
    return type == U_CONTROL_CHAR || type == U_FORMAT_CHAR;
}

// Compares as the database's utf8mb4_unicode_520_ci does: the letters
// only, case and accents ignored.
const icu::Collator* Primary() {
    // Built once; a failed creation is kept as null too, and SameLetters then falls back to case
    // folding.
    static const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) return std::unique_ptr<icu::Collator>();
        // Primary strength makes "Systém" and "SYSTEM" equal.
        made->setStrength(icu::Collator::PRIMARY);
        return made;
    }();
    return collator.get();
}

bool SameLetters(const icu::UnicodeString& a, const icu::UnicodeString& b) {
    if (const auto* collator = Primary()) {
        UErrorCode status = U_ZERO_ERROR;
        const auto order = collator->compare(a, b, status);
        if (U_SUCCESS(status)) return order == UCOL_EQUAL;
    }
    // The fallback ignores case but still tells accents apart.
    return a.caseCompare(b, U_FOLD_CASE_DEFAULT) == 0;
}

const USpoofChecker* Spoof() {
    static const icu::LocalUSpoofCheckerPointer checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        icu::LocalUSpoofCheckerPointer made(uspoof_open(&status));
        if (U_FAILURE(status)) return icu::LocalUSpoofCheckerPointer();
        uspoof_setChecks(made.getAlias(), USPOOF_CONFUSABLE, &status);
        return made;
    }();
    return checker.getAlias();
}

// The confusable skeleton: texts that look alike share it. Without a
// checker the text stands for itself.
icu::UnicodeString Skeleton(const icu::UnicodeString& text) {
    const auto* checker = Spoof();
    if (!checker) return text;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString skeleton;
    // For example "rn" and "m" share a skeleton, though neither the collator nor case folding
    // equates them.
    uspoof_getSkeletonUnicodeString(checker, 0, text, skeleton, &status);
    return U_SUCCESS(status) ? skeleton : text;
}

// Look-alikes in either letter case: skeletons keep case, and the
// look-alikes of a capital are not those of its small letter.
bool LooksLike(const icu::UnicodeString& name, const icu::UnicodeString& reserved) {
    if (SameLetters(Skeleton(name), Skeleton(reserved))) return true;
    auto lowerName = name, lowerReserved = reserved;
    lowerName.toLower(icu::Locale::getRoot());
    lowerReserved.toLower(icu::Locale::getRoot());
    if (SameLetters(Skeleton(lowerName), Skeleton(lowerReserved))) return true;
    auto upperName = name, upperReserved = reserved;
    upperName.toUpper(icu::Locale::getRoot());
    upperReserved.toUpper(icu::Locale::getRoot());
    return SameLetters(Skeleton(upperName), Skeleton(upperReserved));
}

// Decoding replaces broken sequences with U+FFFD, so encoding back gives other bytes: a lone FF
// returns as EF BF BD and the comparison fails.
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
    // Broken text goes back unchanged, which leaves it to Problem to report.
    if (!ValidUtf8(name)) return std::string(name);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return std::string(name);
    // Composes letters, so "e" followed by U+0301 becomes the single character U+00E9.
    icu::UnicodeString text = nfc->normalize(
        icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size()))), status);
    if (U_FAILURE(status)) return std::string(name);
    // Stepping by UTF-16 unit is enough, as the space separators all fit in one unit; each
    // replacement keeps the length.
    for (int32_t i = 0; i < text.length(); ++i)
        if (u_charType(text.charAt(i)) == U_SPACE_SEPARATOR && text.charAt(i) != u' ') text.setCharAt(i, u' ');
    // Trims by whole code points. A name of blanks alone moves start up to end and comes out
    // empty.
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

// Returns the first problem found, or none for an acceptable name. An empty name has no problem
// here, so its length must be checked separately.
std::optional<std::string> Problem(const std::string& name, bool characterName) {
    if (!ValidUtf8(name)) return "broken text";
    if (characterName && !name.empty() && name.front() == '#') return "a leading #";
    // Decomposed, so a letter composed with marks is not taken for a bare one.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    auto text = icu::UnicodeString::fromUTF8(name);
    if (U_SUCCESS(status)) text = nfd->normalize(text, status);
    if (U_FAILURE(status)) return "broken text";
    int marks = 0;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        const auto type = u_charType(c);
        if (ControlOrFormat(c)) return "a control or format character";
        if (type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR) return "a line break";
        if (type == U_SPACE_SEPARATOR && c != ' ') return "a space other than the plain space";
        // Counts marks in a row, and any other character resets the count. An "e" with circumflex
        // and acute reaches 2 and passes; a third mark is refused.
        marks = Mark(c) ? marks + 1 : 0;
        if (marks > MaxMarksPerLetter) return "too many marks on one letter";
    }
    return std::nullopt;
}

// Scans the raw bytes without converting the text. Line feeds and tabs are control characters, so
// they count as well.
bool HasControlOrFormat(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        // U8_NEXT gives a negative value for a broken sequence and moves past it, so the scan goes
        // on.
        if (c >= 0 && ControlOrFormat(c)) return true;
    }
    return false;
}

// Compares the whole name: "SYSTEM" matches, and so does "System" spelt with a Cyrillic
// look-alike, but "System1" does not.
bool IsReserved(const std::string& name) {
    const auto text = icu::UnicodeString::fromUTF8(name);
    for (const char16_t* reserved : ReservedNames) {
        const icu::UnicodeString own(reserved);
        if (SameLetters(text, own) || LooksLike(text, own)) return true;
    }
    return false;
}

// True when letters of two scripts meet, as a Latin "a" beside a Cyrillic one. Digits, spaces and
// punctuation are skipped, so "Ivan 7" is not a mix.
bool MixesScripts(const std::string& name) {
    const auto text = icu::UnicodeString::fromUTF8(name);
    std::optional<UScriptCode> seen;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        if (!u_isalpha(c)) continue;
        UErrorCode status = U_ZERO_ERROR;
        UScriptCode script = uscript_getScript(c, &status);
        // Letters shared between scripts say nothing about mixing and must not set the script
        // seen.
        if (U_FAILURE(status) || script == USCRIPT_COMMON || script == USCRIPT_INHERITED) continue;
        // Japanese writes one name in kana and kanji alike.
        if (script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA || script == USCRIPT_KATAKANA_OR_HIRAGANA)
            script = USCRIPT_HAN;
        if (seen && *seen != script) return true;
        seen = script;
    }
    return false;
}

// Counts code points, not bytes: a Cyrillic letter is 1 though it takes two bytes. A mark left
// uncomposed adds 1, so the count can differ before and after Normalize.
std::size_t Length(const std::string& name) {
    return static_cast<std::size_t>(icu::UnicodeString::fromUTF8(name).countChar32());
}

}  // namespace Names
