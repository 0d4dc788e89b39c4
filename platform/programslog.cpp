#include "platform/programslog.h"

#include "foundation/files.h"
#include "foundation/text.h"
#include "platform/recordfile.h"
#include "platform/recordlayout.h"

namespace fs = std::filesystem;

namespace tervan {

namespace {

const RecordLayout<ProgramLocationRecord> &Layout() {
    static const RecordLayout<ProgramLocationRecord> layout =
        RecordLayout<ProgramLocationRecord>(ProgramLocationRecord::kLength)
            .text(&ProgramLocationRecord::Name, 0, 30)
            .text(&ProgramLocationRecord::Folder, 30, 200)
            .text(&ProgramLocationRecord::Executable, 230, 20);
    return layout;
}

Record ToRecord(std::string_view bytes) {
    Record r(ProgramLocationRecord::kLength);
    r.bytes().replace(0, std::min(bytes.size(), r.size()), bytes.substr(0, r.size()));
    return r;
}

ProgramLocationRecord ProgramLocationFromBytes(std::string_view bytes) {
    return Layout().read(ToRecord(bytes));
}

} // namespace

std::vector<ProgramLocationRecord> ReadProgramsLog(const fs::path &log) {
    RecordFile f(log, ProgramLocationRecord::kLength, RecordFile::Access::ReadOnly);
    const std::string bytes = f.readAll();
    std::vector<ProgramLocationRecord> out;
    for (size_t at = 0; at + ProgramLocationRecord::kLength <= bytes.size();
         at += ProgramLocationRecord::kLength)
        out.push_back(
            ProgramLocationFromBytes(std::string_view(bytes).substr(at, ProgramLocationRecord::kLength)));
    return out;
}

bool LogProgramLocation(const fs::path &log, std::string_view name, std::string_view folder,
                        std::string_view executable) noexcept {
    try {
        std::error_code ec;
        fs::create_directories(log.parent_path(), ec);
        RecordFile f(log, ProgramLocationRecord::kLength);
        // the log's records through its one reader
        const std::vector<ProgramLocationRecord> records = ReadProgramsLog(log);
        for (size_t n = 0; n < records.size(); ++n) {
            if (TrimBlanks(records[n].Name) != name)
                continue;
            ProgramLocationRecord found = records[n];
            found.Name = TrimBlanks(found.Name); // without leading blanks
            found.Folder = std::string(folder);
            found.Executable = std::string(executable);
            const Record updated = Layout().write(found);
            // the same place as last time (every activation): nothing to write
            if (updated.bytes() == Layout().write(records[n]).bytes())
                return true;
            f.write(static_cast<std::int32_t>(n + 1), updated);
            f.sync();
            return true;
        }
        const ProgramLocationRecord added{std::string(name), std::string(folder), std::string(executable)};
        f.write(static_cast<std::int32_t>(records.size() + 1), Layout().write(added));
        f.sync();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace tervan
