/*
 * Converts between JSON text, a JSON tree and C++ objects described by Reflect type records. For
 * reading, Parse has Builder make the tree, then Bind has Binder walk tree and type together and
 * write into the caller's memory; the first failure ends the walk and leaves its path in a
 * BindError. For writing, Writer walks object and type into a new tree, which ToText dumps. Both
 * directions take a class's fields from TableOf, a cache that threads share under a mutex. Every
 * scalar can also be read from text, so dictionary keys go through the same conversions as values.
 */
#include "platform/json/json.h"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <unordered_map>

namespace Json {
namespace {

using Reflect::ClassInfo;
using Reflect::FieldInfo;
using Reflect::Kind;
using Reflect::TypeInfo;

char Lower(char c) {
    // tolower is undefined for negative arguments other than EOF, and a plain char may be negative
    // for bytes above 0x7F, hence the cast first.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Makes the keys of ClassTable::folded, and Record lowers incoming names with it too. Both sides
// must fold alike or lookups miss.
std::string LowerText(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = Lower(c);
    return out;
}

// A field with the casts from the bound class down to the class declaring it.
struct BoundField {
    // Points into the ClassInfo, which therefore has to outlive the table holding this.
    const FieldInfo* field = nullptr;
    std::vector<void* (*)(void*)> toBase;

    // Each cast goes one class up and may move the pointer, so they run in order from the bound
    // class. For a field of the class itself the list is empty and the object's own address is
    // used.
    void* Address(void* object) const {
        for (auto cast : toBase) object = cast(object);
        return field->Get(object);
    }
};

// Fields of one class and its bases, arranged for both directions. The two maps hold positions in
// readable, which is complete before anyone sees the table.
struct ClassTable {
    std::vector<BoundField> readable;  // every non-constant field, own first
    std::unordered_map<std::string_view, std::size_t> exact;
    std::unordered_map<std::string, std::size_t> folded;  // first of each lowered name
    std::vector<BoundField> written;  // public, base first, hidden names left out
};

// Walks from the class up to its root, one level per class, then flattens the levels twice: own
// class first for lookup by name, root first for output order.
ClassTable BuildTable(const ClassInfo& info) {
    ClassTable table;
    std::vector<void* (*)(void*)> casts;
    std::vector<std::vector<BoundField>> levels;  // own class first
    for (const ClassInfo* c = &info; c; c = c->Base()) {
        std::vector<BoundField> level;
        for (auto& f : c->fields) {
            if (f.constant) continue;
            // Copies the casts gathered so far: none for the class itself, one for its base, two
            // for the base above that.
            level.push_back({&f, casts});
        }
        levels.push_back(std::move(level));
        if (c->Base()) casts.push_back(c->toBase);
    }
    for (auto& level : levels)
        for (auto& bf : level) {
            std::size_t index = table.readable.size();
            table.readable.push_back(bf);
            // emplace keeps an existing entry, so with X in both base and derived class, the name
            // leads to the derived X. The folded map follows the same rule: of "Name" and "name",
            // the one earlier in readable wins.
            table.exact.emplace(bf.field->name, index);  // a hiding field comes first and stays
            table.folded.emplace(LowerText(bf.field->name), index);
        }
    for (auto it = levels.rbegin(); it != levels.rend(); ++it)
        for (auto& bf : *it) {
            // Non-public fields stay in readable, so JSON can set them, but they are not written
            // out.
            if (bf.field->access != Reflect::Access::Public) continue;
            // exact knows non-public fields as well, so a private X in the derived class also
            // keeps a public X of the base out of the output.
            auto own = table.exact.find(bf.field->name);
            if (own != table.exact.end() && table.readable[own->second].field != bf.field) continue;
            table.written.push_back(bf);
        }
    return table;
}

// Builds the table on first use and keeps it for the life of the process. The reference stays good
// after the lock is released, because unordered_map does not move its elements when it grows and
// nothing here erases or changes an entry.
const ClassTable& TableOf(const ClassInfo& info) {
    static std::mutex mutex;
    static std::unordered_map<const ClassInfo*, ClassTable> tables;
    std::lock_guard lock(mutex);
    auto it = tables.find(&info);
    if (it == tables.end()) it = tables.emplace(&info, BuildTable(info)).first;
    return it->second;
}

// ---- dates ----

constexpr std::int64_t TicksPerDay = 864'000'000'000;

// Days since 0001-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Counts years from March, so that the leap day falls at the end of a year and January and
    // February belong to the year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March. The 153/5 step reproduces the month lengths: April (1) gives 31, May (2)
    // gives 61. For January to March the sum relies on unsigned wraparound or the added 9, as in 3
    // - 3 = 0 and 1 + 9 = 10.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years or 146097 days. For 1970-01-01 the era is 4 and doe is 135080, so 584388
    // + 135080 - 719468 = 0; the next line then moves day 0 to 0001-01-01, giving 719162.
    const std::int64_t unixDays = era * 146097 + static_cast<std::int64_t>(doe) - 719468;
    return unixDays + 719162;
}

// The inverse of DaysFromCivil, with the same March-based years. Day 0 gives z = 306, yoe = 0, doy
// = 306 and mp = 10, hence d = 1, m = 1 and, after the final correction, y = 1.
void CivilFromDays(std::int64_t days, std::int64_t& y, unsigned& m, unsigned& d) {
    std::int64_t z = days - 719162 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days counted up to doe before dividing by 365; otherwise the last days of
    // long stretches would land in the following year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// Reads exactly count digits, no sign or spaces. The view moves on only on success, but out may
// already have changed when it fails.
bool ReadDigits(std::string_view& s, std::size_t count, int& out) {
    if (s.size() < count) return false;
    out = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        out = out * 10 + (s[i] - '0');
    }
    s.remove_prefix(count);
    return true;
}

// Consumes c if it comes next and otherwise leaves the view alone, which lets ParseDate ignore the
// result where a separator is optional.
bool Expect(std::string_view& s, char c) {
    if (s.empty() || s.front() != c) return false;
    s.remove_prefix(1);
    return true;
}

// Takes ticks as UTC and asks the system's time zone for the offset in force at that moment,
// daylight saving included. East of UTC is positive.
std::int64_t LocalOffsetTicks(std::int64_t utcTicks) {
    std::time_t t = static_cast<std::time_t>((utcTicks - Sys::DateTime::UnixEpochTicks) / Sys::DateTime::TicksPerSecond);
    std::tm local{};
    localtime_r(&t, &local);
    return static_cast<std::int64_t>(local.tm_gmtoff) * Sys::DateTime::TicksPerSecond;
}

// ISO 8601 as the framework reads it: a date, optionally a time ('T' or a
// space between), fractions, and 'Z' or an offset; an offset gives local time.
std::optional<Sys::DateTime> ParseDate(std::string_view s) {
    int year, month, day, hour = 0, minute = 0, second = 0;
    if (!ReadDigits(s, 4, year) || !Expect(s, '-') || !ReadDigits(s, 2, month) || !Expect(s, '-') ||
        !ReadDigits(s, 2, day))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1) return std::nullopt;
    std::int64_t fraction = 0;
    if (!s.empty() && (s.front() == 'T' || s.front() == ' ')) {
        s.remove_prefix(1);
        if (!ReadDigits(s, 2, hour) || !Expect(s, ':') || !ReadDigits(s, 2, minute)) return std::nullopt;
        if (!s.empty() && s.front() == ':') {
            s.remove_prefix(1);
            if (!ReadDigits(s, 2, second)) return std::nullopt;
            if (!s.empty() && s.front() == '.') {
                s.remove_prefix(1);
                // A tick is 100 ns, so the first fractional digit is worth 1,000,000 ticks: ".25"
                // gives 2,000,000 + 500,000. After seven digits scale is 0, and further digits are
                // consumed but add nothing.
                std::int64_t scale = 1'000'000;
                bool any = false;
                while (!s.empty() && std::isdigit(static_cast<unsigned char>(s.front()))) {
                    if (scale > 0) fraction += (s.front() - '0') * scale;
                    scale /= 10;
                    any = true;
                    s.remove_prefix(1);
                }
                // A point needs at least one digit after it, so "12:00:00." is refused.
                if (!any) return std::nullopt;
            }
        }
        if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    }
    std::int64_t ticks = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * TicksPerDay +
                         (hour * 3600LL + minute * 60LL + second) * Sys::DateTime::TicksPerSecond + fraction;
    // What is left decides the kind. Nothing means no zone is known and the ticks stay as written.
    // The zone part is also accepted straight after a bare date.
    if (s.empty()) return Sys::DateTime{ticks, Sys::DateTimeKind::Unspecified};
    if (s == "Z") return Sys::DateTime{ticks, Sys::DateTimeKind::Utc};
    if (s.front() != '+' && s.front() != '-') return std::nullopt;
    int sign = s.front() == '-' ? -1 : 1;
    s.remove_prefix(1);
    int oh, om = 0;
    if (!ReadDigits(s, 2, oh)) return std::nullopt;
    if (!s.empty()) {
        // The colon is optional and so are the minutes: "+02", "+0200" and "+02:00" mean the same.
        // Anything after the minutes makes the text invalid.
        Expect(s, ':');
        if (!ReadDigits(s, 2, om) || !s.empty()) return std::nullopt;
    }
    // The offset is subtracted to reach UTC, then this machine's own offset is added.
    // "12:00+02:00" is 10:00 UTC and becomes 11:00 on a machine one hour ahead of UTC; the offset
    // in the text is not kept.
    std::int64_t utc = ticks - sign * (oh * 3600LL + om * 60LL) * Sys::DateTime::TicksPerSecond;
    return Sys::DateTime{utc + LocalOffsetTicks(utc), Sys::DateTimeKind::Local};
}

std::string FormatDate(const Sys::DateTime& date) {
    std::int64_t days = date.Ticks / TicksPerDay;
    std::int64_t rest = date.Ticks % TicksPerDay;
    std::int64_t y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    std::int64_t seconds = rest / Sys::DateTime::TicksPerSecond;
    std::int64_t fraction = rest % Sys::DateTime::TicksPerSecond;
    std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", y, m, d, seconds / 3600, seconds / 60 % 60,
                                   seconds % 60);
    if (fraction) {
        // Padding to seven digits keeps the place value: 2,500,000 ticks become "2500000" and then
        // "25", while 25 ticks become "0000025". The fraction is not zero here, so trimming stops
        // before the text is empty.
        std::string digits = fmt::format("{:07}", fraction);
        while (digits.back() == '0') digits.pop_back();
        text += "." + digits;
    }
    if (date.Kind == Sys::DateTimeKind::Utc) {
        text += "Z";
    } else if (date.Kind == Sys::DateTimeKind::Local) {
        std::int64_t offset = LocalOffsetTicks(date.Ticks) / Sys::DateTime::TicksPerSecond / 60;
        // The sign is printed apart from the hours, because -30 minutes divides to 0 hours and
        // would lose it. An offset of -210 minutes gives "-03:30".
        text += fmt::format("{}{:02}:{:02}", offset < 0 ? '-' : '+', std::abs(offset) / 60, std::abs(offset) % 60);
    }
    return text;
}

// ---- reading ----

template <class J>
class Binder {
public:
    // Keeps the pointer and the reference as given, so both must outlive the binder. BindAny makes
    // one per call. A null error turns reporting off without changing the outcome.
    Binder(BindError* error, const BindOptions& options) : error_(error), options_(options) {}

    // Central dispatch, which the container methods call again for their parts. p must point to
    // live storage of exactly the type t describes, since each branch casts it unchecked. Null is
    // accepted by strings, records, pointers, lists, dictionaries and nullables; numbers,
    // booleans, characters, dates and enumerations refuse it.
    bool Value(const J& v, void* p, const TypeInfo& t) {
        switch (t.kind) {
            case Kind::Bool: return Boolean(v, p);
            case Kind::Char: return Char(v, p);
            case Kind::SByte: return Integer<std::int8_t>(v, p, t);
            case Kind::Byte: return Integer<std::uint8_t>(v, p, t);
            case Kind::Int16: return Integer<std::int16_t>(v, p, t);
            case Kind::UInt16: return Integer<std::uint16_t>(v, p, t);
            case Kind::Int32: return Integer<std::int32_t>(v, p, t);
            case Kind::UInt32: return Integer<std::uint32_t>(v, p, t);
            case Kind::Int64: return Integer<std::int64_t>(v, p, t);
            case Kind::UInt64: return Integer<std::uint64_t>(v, p, t);
            case Kind::Single: return Floating<float>(v, p, t);
            case Kind::Double: return Floating<double>(v, p, t);
            case Kind::Decimal: return Decimal(v, p, t);
            case Kind::DateTime: return Date(v, p, t);
            case Kind::String: return String(v, p, t);
            case Kind::Enum: return Enum(v, p, t);
            case Kind::Object: return Record(v, p, *t.Class());
            case Kind::Pointer: return Pointer(v, p, t);
            case Kind::List:
            case Kind::Array: return List(v, p, t);
            case Kind::Dictionary: return Dictionary(v, p, t);
            case Kind::Nullable:
                if (v.is_null()) {
                    t.reset(p);
                    return true;
                }
                // The value has to exist before it can be filled, so emplace comes first and its
                // result is the address the element is read into.
                return Value(v, t.emplace(p), *t.element);
        }
        return Fail(v, t);
    }

    // Fills the members that the JSON names and leaves the others as they were, so defaults set
    // beforehand survive. A failure stops at once, and members already read keep their new values.
    bool Record(const J& v, void* p, const ClassInfo& info) {
        if (v.is_null()) return true;  // a record held by value stays as it is
        if (!v.is_object()) return Fail(v, info.Type());
        const ClassTable& table = TableOf(info);
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& name = it.key();
            const BoundField* bf = nullptr;
            // The exact spelling goes first, so that with both "id" and "Id" declared each still
            // gets its own member even when case is ignored.
            if (auto e = table.exact.find(name); e != table.exact.end()) {
                bf = &table.readable[e->second];
            } else if (options_.ignoreCase) {
                if (auto f = table.folded.find(LowerText(name)); f != table.folded.end())
                    bf = &table.readable[f->second];
            }
            // Names without a field are skipped and are no error.
            if (!bf) continue;
            if (!Value(it.value(), bf->Address(p), bf->field->Type())) {
                Prepend(std::string(bf->field->name));
                return false;
            }
        }
        return true;
    }

private:
    // Starts a report where the conversion failed. The path is cleared here and then grows from
    // the inside out as callers return false. The replace handler makes dump substitute invalid
    // UTF-8, which would otherwise throw.
    bool Fail(const J& v, const TypeInfo& t) {
        if (error_) {
            // Large values are named, not printed: the text goes to the log.
            std::string shown = v.is_structured() && v.size() > 8
                                    ? std::string(v.is_object() ? "an object" : "an array")
                                    : v.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
            if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
            error_->path.clear();
            error_->message = fmt::format("cannot convert {} to {}", shown, t.name.empty() ? "a record" : t.name);
        }
        return false;
    }

    // Adds the enclosing step in front. A failure in the name of the third item gives "Name", then
    // "[2]", then "Items", which Path() joins as "Items[2].Name".
    void Prepend(std::string step) {
        if (error_) error_->path.insert(error_->path.begin(), std::move(step));
    }

    bool Boolean(const J& v, void* p) {
        bool& out = *static_cast<bool*>(p);
        if (v.is_boolean()) {
            out = v.template get<bool>();
        } else if (v.is_number_integer()) {
            // Any whole number other than 0 counts as true. Fractional numbers fail, as do texts
            // other than true and false, such as "1".
            out = v.template get<std::int64_t>() != 0;
        } else if (v.is_string()) {
            const auto& s = v.template get_ref<const std::string&>();
            if (EqualsIgnoreCase(s, "true")) out = true;
            else if (EqualsIgnoreCase(s, "false")) out = false;
            else return Fail(v, Reflect::TypeOf<bool>());
        } else {
            return Fail(v, Reflect::TypeOf<bool>());
        }
        return true;
    }

    bool Char(const J& v, void* p) {
        if (v.is_string()) {
            const auto& s = v.template get_ref<const std::string&>();
            // One UTF-8 character of the basic plane.
            auto c = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
            char16_t out;
            // The size must match what the lead byte announces, so an empty text, several
            // characters or a four-byte character fail. "é" is C3 A9: (0x03 << 6) | 0x29 = 0xE9.
            if (s.size() == 1 && c(0) < 0x80) out = c(0);
            else if (s.size() == 2 && (c(0) & 0xE0) == 0xC0) out = static_cast<char16_t>(((c(0) & 0x1F) << 6) | (c(1) & 0x3F));
            else if (s.size() == 3 && (c(0) & 0xF0) == 0xE0)
                out = static_cast<char16_t>(((c(0) & 0x0F) << 12) | ((c(1) & 0x3F) << 6) | (c(2) & 0x3F));
            else return Fail(v, Reflect::TypeOf<char16_t>());
            *static_cast<char16_t*>(p) = out;
            return true;
        }
        // A number is taken as the UTF-16 code unit itself, so 65 reads as 'A'.
        if (v.is_number_unsigned() && v.template get<std::uint64_t>() <= 0xFFFF) {
            *static_cast<char16_t*>(p) = static_cast<char16_t>(v.template get<std::uint64_t>());
            return true;
        }
        return Fail(v, Reflect::TypeOf<char16_t>());
    }

    // A JSON number, or a text holding one, as a whole number; fractions are
    // rounded to even as the framework's conversions do.
    std::optional<long double> Number(const J& v) {
        // The library's is_number_integer is true for unsigned values too, so this test goes
        // first; otherwise a value above INT64_MAX would come out negative.
        if (v.is_number_unsigned()) return static_cast<long double>(v.template get<std::uint64_t>());
        if (v.is_number_integer()) return static_cast<long double>(v.template get<std::int64_t>());
        if (v.is_number_float()) return static_cast<long double>(v.template get<double>());
        if (v.is_string()) {
            const auto& s = v.template get_ref<const std::string&>();
            double d;
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
            // The whole text must be consumed, so "12px" fails, as do leading spaces or a plus
            // sign. from_chars also takes "inf" and "nan", which is how Writer puts out non-finite
            // numbers.
            if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return d;
        }
        return std::nullopt;
    }

    template <class I>
    bool Integer(const J& v, void* p, const TypeInfo& t) {
        I& out = *static_cast<I*>(p);
        // Whole numbers are compared and converted as integers, which keeps all 64 bits exact.
        // Only fractions and texts that are not plain integers reach the rounding below.
        if (v.is_number_unsigned()) {
            auto u = v.template get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) return Fail(v, t);
            out = static_cast<I>(u);
            return true;
        }
        if (v.is_number_integer()) {
            auto i = v.template get<std::int64_t>();
            if constexpr (std::is_unsigned_v<I>) {
                if (i < 0) return Fail(v, t);
                if (static_cast<std::uint64_t>(i) > std::numeric_limits<I>::max()) return Fail(v, t);
            } else {
                if (i < std::numeric_limits<I>::min() || i > std::numeric_limits<I>::max()) return Fail(v, t);
            }
            out = static_cast<I>(i);
            return true;
        }
        if (v.is_string()) {
            const auto& s = v.template get_ref<const std::string&>();
            I parsed;
            // Tried before the floating route so that long digit strings keep every digit. "2.0"
            // stops at the point, and "300" for a byte is out of range; both go on to Number,
            // where the first gives 2 and the second fails the range check.
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed);
            if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) {
                out = parsed;
                return true;
            }
        }
        auto n = Number(v);
        // NaN would pass both range comparisons below, since each is false for it, so non-finite
        // values are turned away here.
        if (!n || !std::isfinite(*n)) return Fail(v, t);
        // Rounding comes before the range check, so for a byte 255.4 becomes 255 and fits. Ties go
        // to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
        long double r = std::nearbyintl(*n);  // default rounding: to even
        if (r < static_cast<long double>(std::numeric_limits<I>::min()) ||
            r > static_cast<long double>(std::numeric_limits<I>::max()))
            return Fail(v, t);
        out = static_cast<I>(r);
        return true;
    }

    template <class F>
    bool Floating(const J& v, void* p, const TypeInfo& t) {
        auto n = Number(v);
        if (!n) return Fail(v, t);
        *static_cast<F*>(p) = static_cast<F>(*n);
        return true;
    }

    bool Decimal(const J& v, void* p, const TypeInfo& t) {
        std::optional<Sys::Decimal> d;
        // An integer goes through its own digits rather than through a double, which holds only
        // about 15 to 17 of them exactly.
        if (v.is_number_integer()) d = Sys::Decimal::Parse(v.dump());
        else if (v.is_number_float()) d = Sys::Decimal::FromDouble(v.template get<double>());
        else if (v.is_string()) d = Sys::Decimal::Parse(v.template get_ref<const std::string&>());
        if (!d) return Fail(v, t);
        *static_cast<Sys::Decimal*>(p) = *d;
        return true;
    }

    bool Date(const J& v, void* p, const TypeInfo& t) {
        if (!v.is_string()) return Fail(v, t);
        auto d = ParseDate(v.template get_ref<const std::string&>());
        if (!d) return Fail(v, t);
        *static_cast<Sys::DateTime*>(p) = *d;
        return true;
    }

    bool String(const J& v, void* p, const TypeInfo& t) {
        std::string& out = *static_cast<std::string*>(p);
        // Scalars of other kinds are turned into text, with booleans capitalised. A number is
        // printed anew from its value, so 1.50 in the source arrives as "1.5". Arrays and objects
        // fail.
        if (v.is_string()) out = v.template get<std::string>();
        else if (v.is_null()) out.clear();
        else if (v.is_boolean()) out = v.template get<bool>() ? "True" : "False";
        else if (v.is_number()) out = v.dump();
        else return Fail(v, t);
        return true;
    }

    bool Enum(const J& v, void* p, const TypeInfo& t) {
        const Reflect::EnumInfo& info = *t.Enum();
        std::optional<std::int64_t> value;
        if (v.is_string()) {
            const auto& s = v.template get_ref<const std::string&>();
            // Names go first, numbers in text form second. A number needs no declared name; it
            // only has to fit the underlying type.
            value = info.ValueOfIgnoreCase(s);
            if (!value) {
                std::int64_t n;
                auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
                if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) value = n;
            }
        } else if (v.is_number_integer()) {
            // Values travel as int64 here, and a larger unsigned number would wrap to a negative
            // one.
            if (v.is_number_unsigned() && v.template get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
                return Fail(v, t);
            value = v.template get<std::int64_t>();
        }
        if (!value || !FitsUnderlying(*value, info.underlying)) return Fail(v, t);
        t.setEnum(p, *value);
        return true;
    }

    // Guards the narrowing in setEnum. With a byte underneath, 255 passes while 256 and -1 fail.
    // Int64 takes the default branch, as every value fits.
    static bool FitsUnderlying(std::int64_t v, Kind kind) {
        switch (kind) {
            case Kind::SByte: return v >= INT8_MIN && v <= INT8_MAX;
            case Kind::Byte: return v >= 0 && v <= UINT8_MAX;
            case Kind::Int16: return v >= INT16_MIN && v <= INT16_MAX;
            case Kind::UInt16: return v >= 0 && v <= UINT16_MAX;
            case Kind::Int32: return v >= INT32_MIN && v <= INT32_MAX;
            case Kind::UInt32: return v >= 0 && v <= static_cast<std::int64_t>(UINT32_MAX);
            case Kind::UInt64: return v >= 0;
            default: return true;
        }
    }

    // Null resets the pointer. Anything else must be a JSON object, checked before emplace so that
    // a wrong value creates nothing.
    bool Pointer(const J& v, void* p, const TypeInfo& t) {
        if (v.is_null()) {
            t.reset(p);
            return true;
        }
        if (!v.is_object()) return Fail(v, t);
        void* made = t.emplace(p);
        if (!made) return Fail(v, t);  // an abstract class cannot be made from JSON
        return Value(v, made, *t.element);
    }

    bool List(const J& v, void* p, const TypeInfo& t) {
        if (v.is_null()) {
            t.resize(p, 0);
            return true;
        }
        if (!v.is_array()) return Fail(v, t);
        // Emptied before it is sized, because Record leaves unnamed members alone and contents of
        // earlier elements would otherwise show through. All elements exist before the first is
        // read, so their addresses stay put during the loop.
        t.resize(p, 0);
        t.resize(p, v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!Value(v[i], t.at(p, i), *t.element)) {
                Prepend(fmt::format("[{}]", i));
                return false;
            }
        }
        return true;
    }

    bool Dictionary(const J& v, void* p, const TypeInfo& t) {
        // Clearing comes before the type check, so the dictionary does not keep its old entries
        // even when the value is refused.
        t.clear(p);
        if (v.is_null()) return true;
        if (!v.is_object()) return Fail(v, t);
        for (auto it = v.begin(); it != v.end(); ++it) {
            void* key = t.key->create();
            void* value = t.element->create();
            // The key is wrapped as a JSON string and read like any value, so "7" fills an integer
            // key through the text route of Integer, and an enumeration key may be a name.
            J keyValue(it.key());
            bool ok = Value(keyValue, key, *t.key) && Value(it.value(), value, *t.element);
            if (ok && !t.insert(p, key, value)) {
                // Two texts that read as one key ("1" and "01").
                if (error_) {
                    error_->path.clear();
                    error_->message = "duplicate key";
                }
                ok = false;
            }
            // The temporaries belong to this loop and are destroyed on success and failure alike,
            // before the early return.
            t.key->destroy(key);
            t.element->destroy(value);
            if (!ok) {
                Prepend(it.key());
                return false;
            }
        }
        return true;
    }

    BindError* error_;
    const BindOptions& options_;
};

template <class J>
bool BindAny(const J& value, void* object, const TypeInfo& type, BindError* error, const BindOptions& options) {
    // Clears what an earlier call left, so a reused BindError is empty after a success.
    if (error) *error = {};
    Binder<J> binder(error, options);
    return binder.Value(value, object, type);
}

// ---- writing ----

class Writer {
public:
    // Holds a reference to the options, which must outlive the writer.
    explicit Writer(const WriteOptions& options) : options_(options) {}

    // Mirrors Binder::Value, building a new tree and leaving the object unchanged. Lists, records,
    // pointers and nullables come back here for their parts.
    Json::Value Value(const void* p, const TypeInfo& t) {
        switch (t.kind) {
            case Kind::Bool: return *static_cast<const bool*>(p);
            case Kind::Char: return CharText(*static_cast<const char16_t*>(p));
            case Kind::SByte: return *static_cast<const std::int8_t*>(p);
            case Kind::Byte: return *static_cast<const std::uint8_t*>(p);
            case Kind::Int16: return *static_cast<const std::int16_t*>(p);
            case Kind::UInt16: return *static_cast<const std::uint16_t*>(p);
            case Kind::Int32: return *static_cast<const std::int32_t*>(p);
            case Kind::UInt32: return *static_cast<const std::uint32_t*>(p);
            case Kind::Int64: return *static_cast<const std::int64_t*>(p);
            case Kind::UInt64: return *static_cast<const std::uint64_t*>(p);
            case Kind::Single: {
                // The shortest text of the float, so 0.1f goes out as 0.1.
                float f = *static_cast<const float*>(p);
                if (!std::isfinite(f)) return fmt::format("{}", f);
                // Widening 0.1f directly would give 0.10000000149011612. Its shortest text "0.1",
                // read back as a double, prints as 0.1.
                return std::strtod(fmt::format("{}", f).c_str(), nullptr);
            }
            case Kind::Double: {
                double d = *static_cast<const double*>(p);
                // JSON has no number for infinity or NaN and the library would dump null, so they
                // go out as text, which Binder::Number reads back.
                if (!std::isfinite(d)) return fmt::format("{}", d);
                return d;
            }
            case Kind::Decimal: {
                const auto& d = *static_cast<const Sys::Decimal*>(p);
                // A whole number of up to 64 bits is written exactly: Mid = 1 and Lo = 5 give
                // 4294967301. Anything with a scale, or too large for these integers, goes out as
                // a double.
                if (d.Scale == 0 && d.Hi == 0) {
                    std::uint64_t magnitude = (static_cast<std::uint64_t>(d.Mid) << 32) | d.Lo;
                    if (!d.Negative) return magnitude;
                    if (magnitude <= static_cast<std::uint64_t>(INT64_MAX)) return -static_cast<std::int64_t>(magnitude);
                }
                return d.ToDouble();
            }
            case Kind::DateTime: return FormatDate(*static_cast<const Sys::DateTime*>(p));
            case Kind::String: return *static_cast<const std::string*>(p);
            // Enumeration values go out as numbers, while dictionary keys use names through
            // KeyText. Binder::Enum reads both.
            case Kind::Enum: return t.getEnum(p);
            case Kind::Object: return Record(p, *t.Class());
            case Kind::Pointer: {
                const void* held = t.get(p);
                if (!held) return nullptr;
                const ClassInfo* declared = t.element->Class();
                if (t.dynamicClass && declared && declared->isObject) {
                    // Written as the class it really is.
                    const ClassInfo* actual = t.dynamicClass(p);
                    // The address may differ between the declared and the actual class, so it goes
                    // up to the common Object and down again instead of being reused. No class
                    // name is written, so reading the result back makes the declared class.
                    auto* object = static_cast<Reflect::Object*>(declared->toObject(const_cast<void*>(held)));
                    if (actual && actual != declared && actual->fromObject)
                        return Record(actual->fromObject(object), *actual);
                }
                return Value(held, *t.element);
            }
            case Kind::List:
            case Kind::Array: {
                Json::Value out = Json::Value::array();
                // at() takes a non-const pointer; the elements are only read here.
                void* list = const_cast<void*>(p);
                std::size_t n = t.size(p);
                for (std::size_t i = 0; i < n; ++i) out.push_back(Value(t.at(list, i), *t.element));
                return out;
            }
            case Kind::Dictionary: {
                Json::Value out = Json::Value::object();
                std::size_t n = t.size(p);
                for (std::size_t i = 0; i < n; ++i) {
                    std::string key = KeyText(t.keyAt(p, i), *t.key);
                    // Keys are data rather than member names, so they change only when both
                    // options are set.
                    if (options_.camelCase && options_.camelCaseDictionaryKeys) key = CamelCase(key);
                    out[key] = Value(t.valueAt(p, i), *t.element);
                }
                return out;
            }
            case Kind::Nullable: {
                const void* held = t.get(p);
                if (!held) return nullptr;
                return Value(held, *t.element);
            }
        }
        return nullptr;
    }

private:
    Json::Value Record(const void* p, const ClassInfo& info) {
        Json::Value out = Json::Value::object();
        for (auto& bf : TableOf(info).written) {
            const void* member = bf.Address(const_cast<void*>(p));
            std::string name(bf.field->name);
            out[options_.camelCase ? CamelCase(name) : name] = Value(member, bf.field->Type());
        }
        return out;
    }

    // Encodes one UTF-16 unit as one to three bytes of UTF-8, the reverse of Binder::Char: 0xE9
    // gives C3 A9.
    static std::string CharText(char16_t c) {
        std::string s;
        if (c < 0x80) {
            s += static_cast<char>(c);
        } else if (c < 0x800) {
            s += static_cast<char>(0xC0 | (c >> 6));
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            s += static_cast<char>(0xE0 | (c >> 12));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
        return s;
    }

    // Keys as the framework prints them: enumerations by name.
    std::string KeyText(const void* p, const TypeInfo& t) {
        if (t.kind == Kind::Enum) {
            std::int64_t v = t.getEnum(p);
            std::string_view name = t.Enum()->NameOf(v);
            // A value without a declared name is written as its number, which Binder::Enum accepts
            // as key text.
            return name.empty() ? std::to_string(v) : std::string(name);
        }
        Json::Value v = Value(p, t);
        // Taken out directly, as dump would add quotes and escapes to the key.
        if (v.is_string()) return v.get<std::string>();
        if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
        return v.dump();
    }

    const WriteOptions& options_;
};

}  // namespace

std::string BindError::Path() const {
    std::string out;
    for (auto& step : path) {
        // Index steps such as "[2]" attach to the step before them; other steps get a dot unless
        // they come first.
        if (!out.empty() && !(step.size() > 1 && step.front() == '[')) out += '.';
        out += step;
    }
    return out;
}

std::string BindError::ToString() const {
    std::string where = Path();
    // Failures at the top level and parse errors have no path, so the message stands alone.
    return where.empty() ? message : where + ": " + message;
}

bool Bind(const nlohmann::ordered_json& value, void* object, const TypeInfo& type, BindError* error,
          const BindOptions& options) {
    return BindAny(value, object, type, error, options);
}

bool Bind(const nlohmann::json& value, void* object, const TypeInfo& type, BindError* error,
          const BindOptions& options) {
    return BindAny(value, object, type, error, options);
}

// Checks depth in one pass without recursion, counting brackets outside strings only. "[[1]]" is
// within 2 but not within 1. It does not check that brackets match, so true says nothing about the
// text being valid JSON.
bool NestingWithin(std::string_view text, int depth) {
    int level = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and "\\\\" does not hide the quote that follows it.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if ((c == '[' || c == '{') && ++level > depth) return false;
        else if (c == ']' || c == '}') --level;
    }
    return true;
}

namespace {

// Builds the value as the library's own parser does, a repeated member
// replacing the first in its place, but finds members of a large object by
// hash: the ordered object looks them up one by one, which made a board of
// a thousand places quadratic to read.
class Builder {
public:
    // The library's parser calls these as it reads, and returning true tells it to go on. Values
    // are placed in the tree at once.
    bool null() { return Put(nullptr); }
    bool boolean(bool v) { return Put(v); }
    bool number_integer(Value::number_integer_t v) { return Put(v); }
    bool number_unsigned(Value::number_unsigned_t v) { return Put(v); }
    bool number_float(Value::number_float_t v, const Value::string_t&) { return Put(v); }
    bool string(Value::string_t& v) { return Put(std::move(v)); }
    bool binary(Value::binary_t& v) { return Put(Value::binary(std::move(v))); }
    bool start_object(std::size_t) { return Open(Value::object()); }
    bool start_array(std::size_t) { return Open(Value::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    // Finds or makes the slot for the next value and leaves it in member_; Place fills it on the
    // following event. at equal to the member count means the name is new.
    bool key(Value::string_t& name) {
        Frame& top = open_.back();
        // The ordered object's own operator[] is its linear lookup by name.
        auto& members = static_cast<Value::object_t::Container&>(top.value->get_ref<Value::object_t&>());
        std::size_t at = members.size();
        if (members.size() < IndexFrom) {
            for (std::size_t i = 0; i < members.size(); ++i)
                if (members[i].first == name) at = i;
        } else {
            // The index is built once, when a key arrives with 16 members already present, and
            // holds positions rather than addresses, because the member vector moves its contents
            // as it grows.
            if (top.index.empty())
                for (std::size_t i = 0; i < members.size(); ++i) top.index.emplace(members[i].first, i);
            if (auto found = top.index.find(name); found != top.index.end()) at = found->second;
        }
        if (at == members.size()) {
            // Must come before the next line, which moves name away. An index that missed a new
            // member would let a repeat of that name be added twice.
            if (!top.index.empty()) top.index.emplace(name, at);
            members.emplace_back(std::move(name), nullptr);
        }
        // A repeated name reuses its slot: {"a":1,"b":2,"a":3} yields a = 3 followed by b = 2.
        member_ = &members[at].second;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        message_ = e.what();
        return false;
    }

    // The open frames point into this tree, so the builder must stay where it is while parsing
    // runs.
    Value root;
    const std::string& Message() const { return message_; }

private:
    static constexpr std::size_t IndexFrom = 16;

    struct Frame {
        // Stays valid while the frame is open: the parent container gets no new entries until this
        // one closes, so its storage does not move.
        Value* value;
        std::unordered_map<std::string, std::size_t> index;  // kept once the object is large
    };

    // Stores a value where the parse currently stands and returns its final address: the root, the
    // end of the open array, or the slot chosen by key(). Open needs that address, since children
    // are added in place.
    Value* Place(Value v) {
        if (open_.empty()) {
            root = std::move(v);
            return &root;
        }
        Value& top = *open_.back().value;
        if (top.is_array()) {
            top.get_ref<Value::array_t&>().push_back(std::move(v));
            return &top.get_ref<Value::array_t&>().back();
        }
        *member_ = std::move(v);
        return member_;
    }
    template <class V>
    bool Put(V&& v) {
        Place(Value(std::forward<V>(v)));
        return true;
    }
    bool Open(Value v) {
        open_.push_back({Place(std::move(v)), {}});
        return true;
    }
    bool Close() {
        // member_ may now point into the closed object, which is harmless because the parent's
        // next value in an object follows a new key() call.
        open_.pop_back();
        return true;
    }

    std::vector<Frame> open_;
    Value* member_ = nullptr;
    std::string message_;
};

}  // namespace

// Accepts exactly one JSON value; other text after it is an error. On failure the partly built
// tree is dropped and error, if given, gets the parser's message.
std::optional<Value> Parse(std::string_view text, std::string* error) {
    Builder builder;
    if (!Value::sax_parse(text.begin(), text.end(), &builder)) {
        if (error) *error = builder.Message();
        return std::nullopt;
    }
    // root is a member, so without the move the whole tree would be copied.
    return std::move(builder.root);
}

bool FromText(std::string_view text, void* object, const TypeInfo& type, BindError* error,
              const BindOptions& options) {
    std::string parseError;
    auto value = Parse(text, &parseError);
    if (!value) {
        // A parse error carries an empty path, and the object has not been touched at this point.
        if (error) *error = {{}, parseError};
        return false;
    }
    return Bind(*value, object, type, error, options);
}

Value Write(const void* object, const TypeInfo& type, const WriteOptions& options) {
    Writer writer(options);
    return writer.Value(object, type);
}

std::string ToText(const void* object, const TypeInfo& type, const WriteOptions& options) {
    // Indent -1 puts everything on one line. Bytes that are not valid UTF-8 are replaced, where
    // the default handler would throw.
    return Write(object, type, options).dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

// Lowers the leading run of ASCII capitals but keeps the last one if it starts a new word:
// "FooBar" gives "fooBar", "URLValue" gives "urlValue" and "ID" gives "id". Names not starting
// with a capital come back unchanged.
std::string CamelCase(std::string_view name) {
    std::string s(name);
    auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    if (s.empty() || !upper(s[0])) return s;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Only the first letter was a capital, as in "Name", so the work is done.
        if (i == 1 && !upper(s[i])) break;
        bool hasNext = i + 1 < s.size();
        if (i > 0 && hasNext && !upper(s[i + 1])) {
            // "FOO bar" becomes "foo bar": a separator ends the run too.
            if (s[i + 1] == ' ') s[i] = Lower(s[i]);
            break;
        }
        s[i] = Lower(s[i]);
    }
    return s;
}

// Compares byte by byte through Lower, so in the default C locale only ASCII letters match across
// case.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

}  // namespace Json
