#pragma once
// Result rows turned into records, column by column. A row whose mapped
// column is missing, NULL or of an unusable type is refused with the reason,
// so one bad row written by the web back end never ends the server.

#include "platform/db/db.h"
#include "platform/reflect/sys_types.h"

#include <string>

class CompactEquip;
namespace Models {
class Character;
class UnoVal;
class BattleResult;
class Account;
class Property;
class AchievementProgress;
class SkillInfo;
class Bonus;
class CharacterStatistic;
class ChatMessage;
class ConqueredRequest;
class FriendRequest;
}  // namespace Models

namespace DatabaseRows {

// The offsets the looks are stored with.
constexpr int FacecolorOffset = 3;
constexpr int HairtypeOffset = 10;
constexpr int HaircolorOffset = 22;

// Each fills the record from the row, or gives false and the reason.
bool Read(const Db::Row& row, Models::Character& out, std::string& problem);
bool Read(const Db::Row& row, Models::UnoVal& out, std::string& problem);
bool Read(const Db::Row& row, Models::BattleResult& out, std::string& problem);
bool Read(const Db::Row& row, Models::Account& out, std::string& problem);
bool Read(const Db::Row& row, Models::Property& out, std::string& problem);
bool Read(const Db::Row& row, Models::AchievementProgress& out, std::string& problem);
bool Read(const Db::Row& row, Models::SkillInfo& out, std::string& problem);
bool Read(const Db::Row& row, Models::Bonus& out, std::string& problem);
bool Read(const Db::Row& row, Models::CharacterStatistic& out, std::string& problem);
bool Read(const Db::Row& row, Models::ChatMessage& out, std::string& problem);
bool Read(const Db::Row& row, Models::ConqueredRequest& out, std::string& problem);
bool Read(const Db::Row& row, Models::FriendRequest& out, std::string& problem);

// Storage times: "yyyy-MM-dd HH:mm:ss" (with ".fff" where milliseconds are kept).
Sys::DateTime ToDateTime(const Db::Time& time, Sys::DateTimeKind kind);
Db::Time ToDbTime(const Sys::DateTime& time);
std::string FormatDateTime(const Sys::DateTime& time, bool milliseconds = false);
// The wall clocks as storage text.
std::string UtcNowText(bool milliseconds = false);
std::string LocalNowText(bool milliseconds = false);
Sys::DateTime LocalNow();

}  // namespace DatabaseRows
