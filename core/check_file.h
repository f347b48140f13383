#pragma once
// The social sign-in check file "login_check.txt" in the data folder: the
// last checked request, one "key:value" line per value, each value escaped
// and cut as the traffic log cuts it; a connection rewrites it only a few
// times a minute.

#include "platform/net/connection_fwd.h"

#include <string>
#include <utility>
#include <vector>

namespace CheckFile {

constexpr int WritesPerMinute = 5;

// Replaces the file with the lines; false when this connection has used up
// its writes for the minute or the file cannot be written.
bool Write(const Net::ConnectionPtr& sender, const std::vector<std::pair<std::string, std::string>>& lines);

// Forgets every connection's count (tests start afresh).
void ResetForTests();

}  // namespace CheckFile
