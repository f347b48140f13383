/*
 * Creates folders and writes files with owner-only modes, reporting failure by return value.
 * WriteOwnerFile makes the parent folder first.
 */
#include "diagnostics/owner_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace fs = std::filesystem;

namespace Diagnostics {

bool MakeOwnerFolder(const fs::path& folder) {
    // Ends the recursion for relative paths: for "a/b" the parents are "a", then "".
    if (folder.empty()) return true;
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return true;
    if (!MakeOwnerFolder(folder.parent_path())) return false;
    // If mkdir fails because the folder has meanwhile appeared, that still counts as success.
    if (::mkdir(folder.c_str(), 0700) != 0 && !fs::is_directory(folder, ec)) return false;
    return true;
}

bool WriteOwnerFile(const fs::path& path, std::string_view text, bool append) {
    if (!MakeOwnerFolder(path.parent_path())) return false;
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    const int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0) return false;
    bool ok = true;
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        // A write may take only part of the text; the loop continues with the rest.
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return ::close(fd) == 0 && ok;
}

}  // namespace Diagnostics
