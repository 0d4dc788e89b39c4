// The programs log: one 250-byte record per program that shares the log
// (its name, the folder it runs from and its executable's name), kept per
// user in the data folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tervan {

struct ProgramLocationRecord {
    static constexpr std::size_t kLength = 250;

    std::string Name;       // 0, 30: the key
    std::string Folder;     // 30, 200: ending with a separator
    std::string Executable; // 230, 20
};

// The records of a log (a partial last record is ignored).
std::vector<ProgramLocationRecord> ReadProgramsLog(const std::filesystem::path &log);

// Records where program `name` runs from: its record (the first whose name,
// trimmed, equals `name` exactly) gets the folder and executable, or a new
// record is appended.  Returns false when the log cannot be written; the
// log is then as it was, and nothing is told.
bool LogProgramLocation(const std::filesystem::path &log, std::string_view name, std::string_view folder,
                        std::string_view executable) noexcept;

} // namespace tervan
