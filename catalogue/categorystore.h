// The category files as the category editor, its chooser and the restore
// window handle them: the editor's work copy, saving into the program
// folder, the list of a folder's categories, deletion into the backup folder
// and restoring from it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/somatyperecord.h"

namespace tervan {

// The editor's work copy of the category being edited.
inline constexpr char kWorkCopyFile[] = "THESE_XCHANGERS.TMP";
// Deleted categories, under the program folder.
inline constexpr char kBackupFolder[] = "HXCH_XL Files/BackUp";
// Extension of a category file.
inline constexpr char kCategoryExt[] = ".ths";

std::filesystem::path WorkCopyPath(const std::filesystem::path &folder);
std::filesystem::path BackupPath(const std::filesystem::path &folder);

// The name a typed file name is saved under: the file-name part alone, with
// ".ths" added when it does not end so.  Empty for a name that cannot be a
// category file ("", ".", "..", a hidden name).
std::string CategoryFileName(const std::string &typed);

// The number of a new category: the count of category files + 1.
std::int16_t NewCategoryNumber(const std::filesystem::path &folder);
// A number no category file of the folder carries but `except`: one above
// the largest, at least 2 (1 is the classic category's).
std::int16_t FreshCategoryNumber(const std::filesystem::path &folder, const std::string &except);

// Writes the records as the work copy (through a temporary file).
void WriteWorkCopy(const std::filesystem::path &folder, const std::vector<SomaTypeRecord> &records);
// Replaces the work copy with a byte copy of a category file.
void CopyToWorkCopy(const std::filesystem::path &folder, const std::filesystem::path &file);
void DeleteWorkCopy(const std::filesystem::path &folder);
// Puts a row's discontinuity steps into record `row` of the work copy, when
// the work copy holds that record.
void SetWorkCopyDiscon(const std::filesystem::path &folder, int row, const std::string &discon);
// Copies the work copy over `file` of the folder in one step and removes the
// work copy.  Throws std::exception when the copy fails (the old file then
// stays as it was, and so does the work copy).
void CommitWorkCopy(const std::filesystem::path &folder, const std::string &file);

// One row of a chooser's list: a category file and its name.
struct CategoryRow {
    std::string file; // name within the listed folder
    std::string text; // the category name of record 1, trimmed; the file
                      // name when record 1 cannot be read
    bool readable = false;
};
// One row per "*.ths" file of the folder, in category order.
std::vector<CategoryRow> ListCategoryRows(const std::filesystem::path &folder);

enum class DeleteResult {
    Deleted,     // moved into the backup folder
    Protected,   // the classic category, sections, number 0 or 1: kept
    Missing,     // no such file
    BackupFailed // the backup copy could not be made: kept
};
// Moves a category file into the backup folder: the backup copy (replacing
// an older one) is made and flushed first, the file is removed only then.
// `listText` is the text the list showed for it.
DeleteResult DeleteCategoryToBackup(const std::filesystem::path &folder, const std::string &file,
                                    const std::string &listText);

// What a visit of the category editor changed among the category files.
struct CatalogueChanges {
    std::vector<std::string> saved, deleted, restored; // file names

    bool any() const { return !saved.empty() || !deleted.empty() || !restored.empty(); }
};

enum class RestoreResult { Restored, Missing, Failed };
// Copies a backed-up category file into the program folder in one step,
// replacing a file of that name; the backup copy stays.
RestoreResult RestoreCategory(const std::filesystem::path &folder, const std::string &file);

} // namespace tervan
