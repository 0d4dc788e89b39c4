#include "platform/sidefile.h"

#include <system_error>

#include "platform/recordcommit.h"
#include "platform/recordfile.h"
#include "platform/sidetext.h"

namespace tervan {

namespace fs = std::filesystem;

std::string SideFileTooLargeWords() {
    return "είναι πολύ μεγάλο (πάνω από " + std::to_string(kMostSideFileBytes >> 20) +
           " MB, όσο δεν φτάνει ποτέ ένα τέτοιο αρχείο)";
}

std::optional<std::string> ReadSideFile(const fs::path &path, std::uint64_t most) {
    std::error_code ec;
    if (!fs::exists(path, ec))
        return std::nullopt;
    RecordFile f(path, 1, RecordFile::Access::ReadOnly);
    // the length of the open file, so that what is read is what was measured
    if (f.byteLength() > most)
        throw SideFileTooLarge(path.filename().string() + " is larger than a side file can be");
    std::string bytes;
    f.readAll(bytes);
    if (bytes.size() > most) // grown since it was measured
        throw SideFileTooLarge(path.filename().string() + " is larger than a side file can be");
    return bytes;
}

std::optional<std::string> SideFileToReplace(const fs::path &folder, const std::string &file,
                                             std::string_view prefix, int version, std::uint64_t most) {
    std::optional<std::string> old;
    try {
        old = ReadSideFile(folder / file, most);
    } catch (const std::exception &) {
        // too large or unreadable: replaced
    }
    if (old && SideVersion(*old, prefix) > version)
        throw RecordFileError(
            "Το αρχείο «" + file +
            "» είναι νεότερης έκδοσης του προγράμματος και δεν γράφεται από αυτή την έκδοση.");
    return old;
}

void AddSideFileStep(FileCommit &change, const fs::path &folder, const std::string &file,
                     std::string_view prefix, int version, std::uint64_t most, const std::string &bytes) {
    const std::optional<std::string> old = SideFileToReplace(folder, file, prefix, version, most);
    if (old ? *old == bytes : bytes.empty())
        return;
    if (bytes.empty()) {
        change.remove(file);
        return;
    }
    const std::string scratch = "~" + file;
    WriteFlushedFile(folder / scratch, 1, [&](RecordFile &out) { out.writeRun(1, bytes); });
    change.replace(file, scratch);
}

void CommitSideFile(const fs::path &folder, const std::string &file, const std::string &bytes) {
    FileCommit change(folder);
    const std::string scratch = "~" + file;
    if (bytes.empty()) {
        std::error_code ec;
        if (!fs::exists(folder / file, ec))
            return;
        change.remove(file);
    } else {
        WriteFlushedFile(folder / scratch, 1, [&](RecordFile &out) { out.writeRun(1, bytes); });
        change.replace(file, scratch);
    }
    // a failure before the commit point removes the scratch file; one after
    // it leaves the marker for the next start to finish
    change.commit();
}

} // namespace tervan
