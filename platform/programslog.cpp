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

} // namespace

ProgramLocationRecord ProgramLocationFromBytes(std::string_view bytes) {
    return Layout().read(ToRecord(bytes));
}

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
        const std::int32_t count = f.count();
        Record r(ProgramLocationRecord::kLength);
        for (std::int32_t n = 1; n <= count; ++n) {
            if (!f.read(n, r))
                break;
            ProgramLocationRecord found = Layout().read(r);
            if (TrimBlanks(found.Name) != name)
                continue;
            found.Name = TrimBlanks(found.Name); // without leading blanks
            found.Folder = std::string(folder);
            found.Executable = std::string(executable);
            const Record updated = Layout().write(found);
            // the same place as last time (every activation): nothing to write
            if (updated.bytes() == r.bytes())
                return true;
            f.write(n, updated);
            f.sync();
            return true;
        }
        const ProgramLocationRecord added{std::string(name), std::string(folder), std::string(executable)};
        f.write(count + 1, Layout().write(added));
        f.sync();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace tervan
