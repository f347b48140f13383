#pragma once
// Files of the operator's tools: folders made owner-only and files written
// owner-only, since logs and dumps name players and their sessions.

#include <filesystem>
#include <string_view>

namespace Diagnostics {

// Creates the folder and its missing parents, owner-only; true when it exists.
bool MakeOwnerFolder(const std::filesystem::path& folder);
// Writes (or appends) the text, creating the file owner-only; false when it
// could not be written.
bool WriteOwnerFile(const std::filesystem::path& path, std::string_view text, bool append);

}  // namespace Diagnostics
