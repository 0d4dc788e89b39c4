/*
 * Handles a folder of category files and the editor's single work copy in that folder. Saves pass
 * through the work copy: it is written or copied in, its discontinuity steps can be patched one
 * record at a time, and CommitWorkCopy copies it over the target file and then removes it.
 * Category numbers and list texts come from each file's first record, read through FirstRecord,
 * which turns any read error into "unreadable". Deletion copies the file into the backup folder
 * before removing it, and restoring copies it back while the backup stays.
 */
#include "catalogue/categorystore.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include "catalogue/categories.h"
#include "foundation/files.h"
#include "foundation/text.h"
#include "platform/recordfile.h"
#include "platform/scratchfiles.h"

namespace fs = std::filesystem;

namespace tervan {

namespace {

// Categories whose step units contain this text are protected from deletion.
constexpr char kSections[] = "Στοιχεία";

bool EndsWith(const std::string &s, const std::string &tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Any exception while reading becomes nullopt, which callers treat as an unreadable file.
std::optional<SomaTypeRecord> FirstRecord(const fs::path &path) {
    try {
        return ReadFirstSomaRecord(path);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

fs::path WorkCopyPath(const fs::path &folder) {
    return folder / kWorkCopyFile;
}

fs::path BackupPath(const fs::path &folder) {
    return folder / kBackupFolder;
}

std::string CategoryFileName(const std::string &typed) {
    // For example, " dir/Panels " becomes "Panels.ths" and ".x" becomes empty; the extension test
    // is case-sensitive, so "A.THS" becomes "A.THS.ths".
    std::string name = TrimBlanks(typed);
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    name = TrimBlanks(name);
    if (name.empty() || name[0] == '.')
        return {};
    if (!EndsWith(name, kCategoryExt))
        name += kCategoryExt;
    return name;
}

std::int16_t NewCategoryNumber(const fs::path &folder) {
    const size_t n = ListCategoryFiles(folder).size();
    // The count plus one, capped at 32767 so the narrowing cannot wrap.
    return static_cast<std::int16_t>(std::min<size_t>(n + 1, 32767));
}

std::int16_t FreshCategoryNumber(const fs::path &folder, const std::string &except) {
    // Starting at 1 makes the result at least 2; unreadable files are skipped, so files numbered
    // 1, 4 and 7 give 8.
    int top = 1;
    for (const std::string &name : ListCategoryFiles(folder)) {
        if (name == except)
            continue;
        if (const auto first = FirstRecord(folder / name))
            top = std::max<int>(top, first->CategoryNumber);
    }
    return static_cast<std::int16_t>(std::min(top + 1, 32767));
}

void WriteWorkCopy(const fs::path &folder, const std::vector<SomaTypeRecord> &records) {
    WriteSomaFile(WorkCopyPath(folder), records);
}

void CopyToWorkCopy(const fs::path &folder, const fs::path &file) {
    CopyFileBeside(file, WorkCopyPath(folder));
}

void DeleteWorkCopy(const fs::path &folder) {
    std::error_code ec;
    // The error_code form means a missing work copy is not an error.
    fs::remove(WorkCopyPath(folder), ec);
}

void SetWorkCopyDiscon(const fs::path &folder, int row, const std::string &discon) {
    std::vector<SomaTypeRecord> records;
    try {
        records = ReadSomaFile(WorkCopyPath(folder));
        // A row outside the work copy's records leaves the file unchanged.
        if (row < 1 || static_cast<size_t>(row) > records.size())
            return;
        records[static_cast<size_t>(row) - 1].Discon = discon;
        WriteSomaFile(WorkCopyPath(folder), records);
    } catch (const std::exception &) {
        // the work copy is rebuilt from the window at the next save
    }
}

void CommitWorkCopy(const fs::path &folder, const std::string &file) {
    // If the copy throws, the deletion is never reached and the work copy remains.
    CopyFileBeside(WorkCopyPath(folder), folder / file);
    DeleteWorkCopy(folder);
}

std::vector<CategoryRow> ListCategoryRows(const fs::path &folder) {
    std::vector<CategoryRow> rows;
    for (const std::string &name : ListCategoryFiles(folder)) {
        CategoryRow row;
        row.file = name;
        if (const auto first = FirstRecord(folder / name)) {
            row.text = TrimBlanks(first->Category);
            row.readable = true;
        } else {
            // An unreadable file is listed under its file name, with readable left false.
            row.text = name;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

DeleteResult DeleteCategoryToBackup(const fs::path &folder, const std::string &file,
                                    const std::string &listText) {
    const fs::path path = folder / file;
    std::error_code ec;
    if (file.empty() || !fs::is_regular_file(path, ec))
        return DeleteResult::Missing;
    const auto first = FirstRecord(path);
    // A file whose first record cannot be read is also protected.
    if (TrimBlanks(listText) == kClassicCategoryName || !first ||
        first->StepUnits.find(kSections) != std::string::npos || first->CategoryNumber == 0 ||
        first->CategoryNumber == 1)
        return DeleteResult::Protected;
    const fs::path backup = BackupPath(folder);
    // A failure to create the folder is not checked here; the copy that follows then throws and
    // gives BackupFailed.
    fs::create_directories(backup, ec);
    try {
        CopyFileBeside(path, backup / file);
    } catch (const std::exception &) {
        return DeleteResult::BackupFailed;
    }
    // The original is removed only after the backup copy has succeeded.
    fs::remove(path, ec);
    if (ec)
        return DeleteResult::BackupFailed; // the backup copy is there; the file stays listed
    try {
        SyncFolder(folder);
    } catch (const std::exception &) {
        // the file is gone from the folder's listing already
    }
    return DeleteResult::Deleted;
}

RestoreResult RestoreCategory(const fs::path &folder, const std::string &file) {
    const fs::path source = BackupPath(folder) / file;
    std::error_code ec;
    if (file.empty() || !fs::is_regular_file(source, ec))
        return RestoreResult::Missing;
    try {
        CopyFileBeside(source, folder / file);
    } catch (const std::exception &) {
        return RestoreResult::Failed;
    }
    return RestoreResult::Restored;
}

} // namespace tervan
