// Side files: small versioned text files that keep values beside record
// files whose layout never changes (a study's sizing method, the exponents
// of the category folder).  A side file is written whole, through the one
// all-or-nothing change of its folder, and removed when it would hold only
// defaults, so that a folder that never used one holds none.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/recordfile.h"

namespace tervan {

class FileCommit;

// The most bytes a side file may hold: a side file keeps a line or two per
// sheet or category, far below this; a larger one is damaged and is
// refused before any of it is read.
inline constexpr std::uint64_t kMostSideFileBytes = 1u << 20;

// What ReadSideFile throws for a file of more than kMostSideFileBytes.
class SideFileTooLarge : public RecordFileError {
public:
    using RecordFileError::RecordFileError;
};

// How a refusal tells a side file too large to be read ("είναι πολύ μεγάλο
// ..."), in place of calling it damaged.
std::string SideFileTooLargeWords();

// The bytes of a side file; empty for a missing file.  Throws
// RecordFileError when the file is there but cannot be read, and
// SideFileTooLarge when it holds more than `most` bytes (kMostSideFileBytes
// unless a kind of side file names its own bound, as the rooms of a study
// do).
std::optional<std::string> ReadSideFile(const std::filesystem::path &path,
                                        std::uint64_t most = kMostSideFileBytes);

// What a writer of the side file `file` of `folder` finds there before it
// replaces it: its bytes, or nothing when it is missing or cannot be read
// (more than `most` bytes, unreadable: it is then replaced whole).  Throws
// RecordFileError for a file of a later version than `version` (a first
// line of `prefix` and a greater number), which is never written over.
std::optional<std::string> SideFileToReplace(const std::filesystem::path &folder, const std::string &file,
                                             std::string_view prefix, int version,
                                             std::uint64_t most = kMostSideFileBytes);

// Adds to `change` what makes `file` of `folder` hold `bytes`, when it does
// not already (a flushed scratch file "~" + name renamed over it; its
// removal for empty `bytes`), so that it changes with the change's other
// files.  Throws as SideFileToReplace for a file of a later version.
void AddSideFileStep(FileCommit &change, const std::filesystem::path &folder, const std::string &file,
                     std::string_view prefix, int version, std::uint64_t most, const std::string &bytes);

// Replaces `file` of `folder` by `bytes` in one FileCommit (a flushed
// scratch file "~" + name renamed over it); empty `bytes` remove the file.
// The folder's recovery must know `file` (record length 1).  Throws
// RecordFileError when it cannot be written; the file is then as it was.
void CommitSideFile(const std::filesystem::path &folder, const std::string &file, const std::string &bytes);

} // namespace tervan
