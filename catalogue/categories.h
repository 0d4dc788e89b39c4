// Heating-body categories of the program folder as the main window uses
// them: the list of category files, the scan and renumbering at start-up,
// the restoring of the classic category, and the sizing copy of the
// category chosen for the sheet on screen.
//
// A category is one "*.ths" file of SomaTypeRecord records.  Every list of
// categories follows one order: the file names compared case-folded (Latin
// and Greek), ties by the exact name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text.h"

namespace tervan {

// The classic sectional category: its file, its name, its master copy.
inline constexpr char kClassicCategoryFile[] = "Κλασσικά Σώματα, με Φέτες.ths";
inline constexpr char kClassicCategoryName[] = "Κλασσικά Θερμαντικά Σώματα, με Φέτες";
inline constexpr char kBasicMaster[] = "~Basic.dl";
// The byte copy of the category chosen for the sheet on screen.
inline constexpr char kSizingCopyFile[] = "ThisSomataFile.tmp";

// The order of category file names.
bool CategoryFileLess(const std::string &a, const std::string &b);

// Names of the visible regular files of the folder whose name ends in
// ".ths", in category order.
std::vector<std::string> ListCategoryFiles(const std::filesystem::path &folder);

struct CategoryEntry {
    std::filesystem::path path; // the file
    std::string file;           // its name within the program folder
    std::int16_t number = 0;    // category number of record 1
    std::string listText;       // the name of record 1 before its first "(", trimmed
};

struct CategoryScan {
    int listed = 0;                      // "*.ths" files found, empty ones included
    std::vector<CategoryEntry> valid;    // in category order
    std::vector<std::string> damaged;    // renamed to ".th_" (their former names)
    std::vector<std::string> unreadable; // could not be read now: left as they are
};

// Start-up scan: every listed file that is not empty must pass the test of
// its record 1, on the file's content alone: a row number that is not
// negative, an output per step that is a number other than 0 (not NaN nor
// infinite); a file too short for one record fails.  The file is read
// without write access, so a read-only category is judged like any other.
// A failing file is renamed to ".th_" in place of ".ths", over an older file
// of that name, and takes no further part.  Empty files are passed over, and
// so are files that cannot be read at all (they are not listed either).
CategoryScan ScanCategoryFiles(const std::filesystem::path &folder);

enum class ClassicCategory {
    Found,         // a file with the classic name was among the valid ones
    Restored,      // recreated from the master copy
    MasterMissing, // missing, and so is the master copy
    RestoreFailed, // the master copy could not be copied
};

struct CategoryNumbering {
    ClassicCategory classic = ClassicCategory::Found;
    bool classicMissing = false;           // MasterMissing or RestoreFailed: no classic file now
    std::vector<std::string> rewritten;    // files that took a new number
    std::vector<std::string> notRewritten; // files that kept their old one (read-only, unreadable)
    std::vector<CategoryEntry> categories; // the category list afterwards
};

// Numbers the valid categories of the scan without gaps: each file whose
// category name is the classic one gets 1, the others 2, 3, ... in the
// order of their old numbers, equal numbers in category order.  Only files
// whose number changes are rewritten (every record, through a temporary
// file and one rename), keeping their permissions and modification time; a
// file without write permission keeps its number.  When no classic category
// was among them, the master copy is copied to the classic file name (with
// the numbers it holds).  Never throws for a file it cannot handle.
CategoryNumbering SetCategoryNumbers(const std::filesystem::path &folder, const CategoryScan &scan);

// The categories of the folder as listed now: one entry per listed file
// that holds at least one whole record, in category order.
std::vector<CategoryEntry> ListCategories(const std::filesystem::path &folder);
// Their list texts, in the same order (what the category list shows).
std::vector<std::string> CategoryTexts(const std::vector<CategoryEntry> &list);

// Position of the first of the files whose record 1 carries the number,
// read now; empty when none does.
std::optional<size_t> FindCategoryByNumber(const std::vector<std::filesystem::path> &files,
                                           std::int16_t number);

// Replaces the sizing copy of the folder with a byte copy of a category
// file (a path, or a name within the folder) in one step.  False, and the
// old copy untouched, when the file cannot be copied.
bool CopyToSizingCopy(const std::filesystem::path &folder, const std::filesystem::path &file);

// What the sizing copy holds; a copy without records (or none) gives no
// type names and category 0.
struct SizingCopy {
    std::int16_t category = 0;          // of record 1
    std::string listText;               // list text of record 1's category name
    std::vector<std::string> typeNames; // body-type names, trimmed, in record order
};
SizingCopy ReadSizingCopy(const std::filesystem::path &folder);

} // namespace tervan
