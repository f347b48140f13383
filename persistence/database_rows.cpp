#include "persistence/database_rows.h"

#include "battle/models/skill_info.h"
#include "core/app.h"
#include "core/models/account.h"
#include "core/models/character.h"
#include "core/models/character_statistic.h"
#include "economy/models/achievement_progress.h"
#include "economy/models/property.h"
#include "matchmaking/models/battle_result.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/definitions_manager.h"
#include "persistence/models/chapters.h"
#include "persistence/models/chat_message.h"
#include "persistence/models/social.h"
#include "platform/loop/wall_clock.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace DatabaseRows {

namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

Db::Time FromUnixSeconds(double seconds) {
    double whole = std::floor(seconds);
    auto s = static_cast<std::int64_t>(whole);
    std::int64_t days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
    std::int64_t rest = s - days * 86400;
    Db::Time t;
    CivilFromDays(days, t.Year, t.Month, t.Day);
    t.Hour = static_cast<int>(rest / 3600);
    t.Minute = static_cast<int>(rest / 60 % 60);
    t.Second = static_cast<int>(rest % 60);
    t.Microsecond = static_cast<int>(std::llround((seconds - whole) * 1e6));
    if (t.Microsecond >= 1000000) t.Microsecond = 999999;
    return t;
}

// Reads named columns of one row, remembering the first problem.
class Reader {
public:
    explicit Reader(const Db::Row& row) : row_(row) {}

    const Db::Value* Column(std::string_view name) {
        const Db::Value* v = row_.Find(name, &next_);
        if (!v) Fail(fmt::format("no column {}", name));
        return v;
    }

    std::int32_t Int(std::string_view name, int offset = 0) {
        const Db::Value* v = Column(name);
        if (!v) return 0;
        std::int64_t n = 0;
        if (auto* i = std::get_if<std::int64_t>(v)) {
            n = *i;
        } else if (auto* d = std::get_if<double>(v)) {
            if (*d != std::floor(*d)) return Bad(name, "a fraction");
            n = static_cast<std::int64_t>(*d);
        } else if (auto* s = std::get_if<std::string>(v)) {
            auto r = std::from_chars(s->data(), s->data() + s->size(), n);
            if (r.ec != std::errc() || r.ptr != s->data() + s->size()) {
                // Decimal columns arrive as text such as "6.00".
                double d = 0;
                auto rd = std::from_chars(s->data(), s->data() + s->size(), d);
                if (rd.ec != std::errc() || rd.ptr != s->data() + s->size()) return Bad(name, "text that is no number");
                if (d != std::floor(d)) return Bad(name, "a fraction");
                if (d < -9.2e18 || d > 9.2e18) return Bad(name, "a number out of range");
                n = static_cast<std::int64_t>(d);
            }
        } else if (Db::IsNull(*v)) {
            return Bad(name, "NULL");
        } else {
            return Bad(name, "a time");
        }
        n -= offset;
        if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
            return Bad(name, "a number out of range");
        return static_cast<std::int32_t>(n);
    }

    std::optional<std::int32_t> NullableInt(std::string_view name) {
        const Db::Value* v = Column(name);
        if (!v || Db::IsNull(*v)) return std::nullopt;
        return Int(name);
    }

    bool Flag(std::string_view name) { return Int(name) != 0; }

    // Any value as text; NULL reads as the empty text.
    std::string Text(std::string_view name) {
        const Db::Value* v = Column(name);
        return v ? Db::ToText(*v) : std::string();
    }

    Sys::DateTime Time(std::string_view name, Sys::DateTimeKind kind) {
        const Db::Value* v = Column(name);
        if (!v) return {};
        if (auto* t = std::get_if<Db::Time>(v)) return ToDateTime(*t, kind);
        Db::Time parsed;
        if (auto* s = std::get_if<std::string>(v); s && Db::ParseTime(*s, parsed)) return ToDateTime(parsed, kind);
        Bad(name, Db::IsNull(*v) ? "NULL" : "a value that is no time");
        return {};
    }

    bool Ok(std::string& problem) const {
        if (problem_.empty()) return true;
        problem = problem_;
        return false;
    }

private:
    int Bad(std::string_view name, std::string_view what) {
        Fail(fmt::format("column {} holds {}", name, what));
        return 0;
    }
    void Fail(std::string text) {
        if (problem_.empty()) problem_ = std::move(text);
    }

    const Db::Row& row_;
    std::size_t next_ = 0;  // records read their columns in statement order
    std::string problem_;
};

// Game data lookups share the document they point into.
std::shared_ptr<Models::DefinitionsHolder> Document() {
    auto* manager = App::Manager<Managers::Definitions>();
    return manager ? manager->Holder : nullptr;
}

}  // namespace

Sys::DateTime ToDateTime(const Db::Time& t, Sys::DateTimeKind kind) {
    if (t.Year == 0) return {0, kind};  // a zero date reads as the minimum date
    std::int64_t days = DaysFromCivil(t.Year, static_cast<unsigned>(t.Month), static_cast<unsigned>(t.Day));
    std::int64_t seconds = days * 86400 + t.Hour * 3600 + t.Minute * 60 + t.Second;
    return {Sys::DateTime::UnixEpochTicks + seconds * Sys::DateTime::TicksPerSecond + t.Microsecond * 10LL, kind};
}

Db::Time ToDbTime(const Sys::DateTime& time) {
    std::int64_t ticks = time.Ticks - Sys::DateTime::UnixEpochTicks;
    std::int64_t seconds = ticks >= 0 ? ticks / Sys::DateTime::TicksPerSecond
                                      : -((-ticks + Sys::DateTime::TicksPerSecond - 1) / Sys::DateTime::TicksPerSecond);
    std::int64_t rest = ticks - seconds * Sys::DateTime::TicksPerSecond;
    Db::Time t = FromUnixSeconds(static_cast<double>(seconds));
    t.Microsecond = static_cast<int>(rest / 10);
    return t;
}

std::string FormatDateTime(const Sys::DateTime& time, bool milliseconds) {
    return Db::FormatTime(ToDbTime(time), milliseconds ? 3 : 0);
}

std::string UtcNowText(bool milliseconds) {
    return Db::FormatTime(FromUnixSeconds(WallClock::UtcNow()), milliseconds ? 3 : 0);
}

std::string LocalNowText(bool milliseconds) {
    return Db::FormatTime(FromUnixSeconds(WallClock::LocalNow()), milliseconds ? 3 : 0);
}

Sys::DateTime LocalNow() {
    return ToDateTime(FromUnixSeconds(WallClock::LocalNow()), Sys::DateTimeKind::Local);
}

using Kind = Sys::DateTimeKind;

bool Read(const Db::Row& row, Models::Character& out, std::string& problem) {
    Reader r(row);
    out.ID = r.Int("id");
    out.Name = r.Text("name");
    out.CharacterClass = r.Text("clas_id");
    out.Gender = r.Int("gender");
    out.StrengthCoefficient = r.Int("strengthCoefficient");
    out.ModifierCs = r.Int("modifierCs");
    out.LastBattleWin = r.Flag("lastBattleWin");
    out.Gold = r.Int("gold");
    out.Crystal = r.Int("crystal");
    out.Level = r.Int("level_id");
    out.Experience = r.Int("experience");
    out.Power = r.Int("power");
    out.Strength = r.Int("strength");
    out.Intelligence = r.Int("intelligence");
    out.Constitution = r.Int("constitution");
    out.Points = r.Int("points");
    out.Glory = r.Int("glory");
    out.WinsToday = r.Int("winsToday");
    out.Facetype = r.Int("facetype_id");
    out.Facecolor = r.Int("facecolor_id", FacecolorOffset);
    out.Hairtype = r.Int("hairtype_id", HairtypeOffset);
    out.Haircolor = r.Int("haircolor_id", HaircolorOffset);
    out.Gift = r.Int("gift");
    out.NextGift = r.Int("nextGift");
    out.GiftTier = r.Int("giftTier");
    out.VipEnds = r.Int("vipEnds");
    out.LastLevelUp = r.Time("lastLevelUp", Kind::Local);
    out.Created = r.Time("created", Kind::Local);
    out.Paying = r.Flag("paying");
    return r.Ok(problem);
}

bool Read(const Db::Row& row, Models::UnoVal& out, std::string& problem) {
    Reader r(row);
    out.val = r.Int("val");
    return r.Ok(problem);
}

bool Read(const Db::Row& row, Models::BattleResult& out, std::string& problem) {
    Reader r(row);
    out.id = r.Int("id");
    out.char1_id = r.Int("char1_id");
    out.char1_name = r.Text("char1_name");
    out.char2_id = r.Int("char2_id");
    out.char2_name = r.Text("char2_name");
    out.char1_ava = r.Text("char1_ava");
    out.char2_ava = r.Text("char2_ava");
    out.tm = r.Time("tm", Kind::Utc);
    out.res = r.Int("result");
    out.char1_class = r.Int("char1_class");
    out.char2_class = r.Int("char2_class");
    out.char1_power = r.Int("char1_power");
    out.char2_power = r.Int("char2_power");
    out.char1_level = r.Int("char1_level");
    out.char2_level = r.Int("char2_level");
    out.trynum = r.Int("trynum");
    return r.Ok(problem);
}

bool Read(const Db::Row& row, Models::Account& out, std::string& problem) {
    Reader r(row);
    out.ID = r.Int("id");
    out.FacebookRefer = r.Text("facebookReferId");
    return r.Ok(problem);
}

bool Read(const Db::Row& row, Models::Property& out, std::string& problem) {
    Reader r(row);
    out.ID = r.Int("id");
    out.Character = r.NullableInt("character_id");
    out.Account = r.Int("player_id");
    out.Prototype = r.Int("prototype_id");
    out.Slot = r.Int("slot");
    out.Shank = r.Int("shank");
    out.Amount = r.Int("amount");
    out.EnhancedStrength = r.Int("enhancedStrength");
    out.EnhancedIntelligence = r.Int("enhancedIntelligence");
    out.EnhancedConstitution = r.Int("enhancedConstitution");
    return r.Ok(problem);
}

bool Read(const Db::Row& row, Models::AchievementProgress& out, std::string& problem) {
    Reader r(row);
    out.LastLevelRewardTaken = r.Int("lastLevelRewardTaken");
    int id = r.Int("achievement_id");
    out.achievement = nullptr;
    if (auto doc = Document()) {
        // Achievements carry an ID of their own, so the list is searched by it.
        if (auto* found = doc->Achievements.Find([id](const Definitions::Achievement& a) { return a.ID == id; }))
            out.achievement = std::shared_ptr<Definitions::Achievement>(
                doc, const_cast<Definitions::Achievement*>(found));
    }
    return r.Ok(problem);
}

bool Read(const Db::Row& row, Models::SkillInfo& out, std::string& problem) {
    Reader r(row);
    out.Slot = r.Int("slot");
    out.Skill = r.Int("skill_id");
    out.Level = r.Int("level");
    return r.Ok(problem);
}

bool Read(const Db::Row& row, Models::Bonus& out, std::string& problem) {
    Reader r(row);
    out.Id = r.Int("randombonuses_id");
    return r.Ok(problem);
}

bool Read(const Db::Row& row, Models::CharacterStatistic& out, std::string& problem) {
    Reader r(row);
    std::string key = r.Text("statistic_id");
    out.Value = r.Int("value");
    out.Statitic = nullptr;
    if (auto doc = Document()) {
        if (auto* found = doc->Statistics.Find([&](const Definitions::Statistic& s) { return s.Key == key; }))
            out.Statitic = std::shared_ptr<Definitions::Statistic>(doc, const_cast<Definitions::Statistic*>(found));
    }
    return r.Ok(problem);
}

bool Read(const Db::Row& row, Models::ChatMessage& out, std::string& problem) {
    Reader r(row);
    out.ID = r.Int("id");
    out.Datetime = r.Time("datetime", Kind::Local);
    out.Message = r.Text("text");
    out.Sender = r.Text("sender");
    out.SenderAvatar = r.Int("senderAvatar");
    out.Reciever = r.Text("reciever");
    out.IsHiddenForSender = r.Flag("hiddenForSender");
    out.IsHiddenForReciever = r.Flag("hiddenForReciever");
    out.Money = r.Int("money");
    out.taken = r.Int("taken");
    return r.Ok(problem);
}

bool Read(const Db::Row& row, Models::ConqueredRequest& out, std::string& problem) {
    Reader r(row);
    out.user1_id = r.Int("user1_id");
    out.user2_id = r.Int("user2_id");
    out.user3_id = r.Int("user3_id");
    out.townName = r.Text("townName");
    out.time = r.Time("time", Kind::Utc);
    out.lastAttempt = r.Time("lastAttempt", Kind::Utc);
    out.lastReward = r.Int("lastReward");
    return r.Ok(problem);
}

bool Read(const Db::Row& row, Models::FriendRequest& out, std::string& problem) {
    Reader r(row);
    out.user1_id = r.Int("who_id");
    out.user2_id = r.Int("whom_id");
    out.time = r.Time("time", Kind::Utc);
    return r.Ok(problem);
}

}  // namespace DatabaseRows
