// File and path helpers used by every window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tervan {

// Whether a normal file exists.  Hidden files (a name beginning with ".")
// and folders are not found; "*" and "?" in the file name match as in a
// directory listing.  Any error reads as "missing".
bool FileExists(const std::filesystem::path &path);

struct FileState {
    bool exists = false;
    std::int64_t length = 0;
};
// Missing (false, 0), present but empty (true, 0), present with data.
FileState FileExistsLen(const std::filesystem::path &path);

// The folder text ending with exactly one separator ("/" here).
std::string AddBackslash(std::string_view folder);

// 1-based position of the last `separator` in the text, 0 when none.
int LastSeparatorPos(std::string_view text, char separator);
// Characters from the last separator (included) to the end, 0 when none.
int TailLength(std::string_view text, char separator);

struct SplitPathResult {
    std::string folder; // keeps its trailing separator, no leading one
    std::string file;
};
SplitPathResult SplitPath(std::string_view path);

// Deletes a file; a missing file is not an error.
void DeleteFileIfExists(const std::filesystem::path &path);

} // namespace tervan
