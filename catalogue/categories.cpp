#include "catalogue/categories.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "catalogue/somatyperecord.h"
#include "foundation/files.h"
#include "foundation/text.h"
#include "platform/recordfile.h"
#include "platform/scratchfiles.h"

namespace fs = std::filesystem;

namespace tervan {

namespace {

constexpr size_t kLen = SomaTypeRecord::kLength;
constexpr size_t kNumberOffset = 0;
constexpr char kRenumberTmp[] = "~RENUMBER.@@@";

bool EndsWithThs(const std::string &name) {
    constexpr std::string_view ext = ".ths";
    return name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
}

// Record 1 of a file; empty when the file holds no whole record or cannot
// be read now.
std::optional<SomaTypeRecord> ReadFirstRecord(const fs::path &path) {
    try {
        return ReadFirstSomaRecord(path);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// The content test of record 1: a row number that is not negative and an
// output per step that is a number other than 0.  Nothing outside the file
// takes part (the row number is not compared with how many files the folder
// holds), so a sound category passes at every start whatever else lies in
// the folder.
bool IsSound(const SomaTypeRecord &first) {
    return first.RowNumber >= 0 && std::isfinite(first.UnitOutput) && first.UnitOutput != 0.0f;
}

CategoryEntry EntryOf(const fs::path &folder, const std::string &file, const SomaTypeRecord &first) {
    return {folder / file, file, first.CategoryNumber, CategoryListName(first.Category)};
}

bool IsClassic(const SomaTypeRecord &first) {
    return TrimBlanks(first.Category) == kClassicCategoryName;
}

enum class Renumbered { Unchanged, Rewritten, Failed };

// Gives every record of the file the number, unless all of them hold it.
Renumbered RenumberFile(const fs::path &path, std::int16_t number) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::is_regular_file(status))
        return Renumbered::Failed;
    try {
        const std::vector<SomaTypeRecord> records = ReadSomaFile(path);
        const bool changes = std::any_of(records.begin(), records.end(), [number](const SomaTypeRecord &r) {
            return r.CategoryNumber != number;
        });
        if (!changes)
            return Renumbered::Unchanged;
        if ((status.permissions() & fs::perms::owner_write) == fs::perms::none)
            return Renumbered::Failed;
        const fs::file_time_type modified = fs::last_write_time(path);
        RewriteRecordFile(path, kLen, kRenumberTmp, [number](std::int32_t, Record &r) {
            r.setI16(kNumberOffset, number);
            return true;
        });
        fs::permissions(path, status.permissions(), fs::perm_options::replace, ec);
        fs::last_write_time(path, modified, ec);
        return Renumbered::Rewritten;
    } catch (const std::exception &) {
        return Renumbered::Failed;
    }
}

} // namespace

bool CategoryFileLess(const std::string &a, const std::string &b) {
    const std::string fa = FoldCase(a), fb = FoldCase(b);
    if (fa != fb)
        return fa < fb;
    return a < b;
}

std::vector<std::string> ListCategoryFiles(const fs::path &folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code fec;
        if (name.empty() || name[0] == '.' || !EndsWithThs(name) || !it->is_regular_file(fec))
            continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end(), CategoryFileLess);
    return names;
}

CategoryScan ScanCategoryFiles(const fs::path &folder) {
    CategoryScan scan;
    const std::vector<std::string> names = ListCategoryFiles(folder);
    scan.listed = static_cast<int>(names.size());
    for (const std::string &name : names) {
        const fs::path path = folder / name;
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(path, ec);
        if (ec || size == 0)
            continue;
        std::optional<SomaTypeRecord> first;
        try {
            first = ReadFirstSomaRecord(path);
        } catch (const std::exception &) {
            scan.unreadable.push_back(name); // no judgement on content it could not see
            continue;
        }
        if (first && IsSound(*first)) {
            scan.valid.push_back(EntryOf(folder, name, *first));
            continue;
        }
        const fs::path damaged = folder / (name.substr(0, name.size() - 4) + ".th_");
        fs::rename(path, damaged, ec); // replaces an older file of that name
        scan.damaged.push_back(name);
    }
    return scan;
}

CategoryNumbering SetCategoryNumbers(const fs::path &folder, const CategoryScan &scan) {
    CategoryNumbering result;
    std::vector<const CategoryEntry *> order;
    for (const auto &e : scan.valid)
        order.push_back(&e);
    std::stable_sort(order.begin(), order.end(), [](const CategoryEntry *a, const CategoryEntry *b) {
        if (a->number != b->number)
            return a->number < b->number;
        return CategoryFileLess(a->file, b->file);
    });

    bool classicFound = false;
    std::int16_t next = 2;
    for (const CategoryEntry *e : order) {
        const fs::path path = folder / e->file;
        const auto first = ReadFirstRecord(path);
        if (!first) {
            result.notRewritten.push_back(e->file);
            continue;
        }
        std::int16_t number;
        if (IsClassic(*first)) {
            number = 1;
            classicFound = true;
        } else {
            number = next++;
        }
        switch (RenumberFile(path, number)) {
        case Renumbered::Unchanged:
            break;
        case Renumbered::Rewritten:
            result.rewritten.push_back(e->file);
            break;
        case Renumbered::Failed:
            result.notRewritten.push_back(e->file);
            break;
        }
    }

    if (classicFound) {
        result.classic = ClassicCategory::Found;
    } else {
        const fs::path master = folder / kBasicMaster;
        std::error_code ec;
        if (!fs::is_regular_file(master, ec)) {
            result.classic = ClassicCategory::MasterMissing;
        } else {
            try {
                CopyFileBeside(master, folder / kClassicCategoryFile);
                result.classic = ClassicCategory::Restored;
            } catch (const std::exception &) {
                result.classic = ClassicCategory::RestoreFailed;
            }
        }
    }
    result.classicMissing =
        result.classic == ClassicCategory::MasterMissing || result.classic == ClassicCategory::RestoreFailed;
    result.categories = ListCategories(folder);
    return result;
}

std::vector<CategoryEntry> ListCategories(const fs::path &folder) {
    std::vector<CategoryEntry> list;
    for (const std::string &name : ListCategoryFiles(folder))
        if (const auto first = ReadFirstRecord(folder / name))
            list.push_back(EntryOf(folder, name, *first));
    return list;
}

std::vector<std::string> CategoryTexts(const std::vector<CategoryEntry> &list) {
    std::vector<std::string> texts;
    texts.reserve(list.size());
    for (const auto &e : list)
        texts.push_back(e.listText);
    return texts;
}

std::optional<size_t> FindCategoryByNumber(const std::vector<fs::path> &files, std::int16_t number) {
    for (size_t i = 0; i < files.size(); ++i) {
        const auto first = ReadFirstRecord(files[i]);
        if (first && first->CategoryNumber == number)
            return i;
    }
    return std::nullopt;
}

bool CopyToSizingCopy(const fs::path &folder, const fs::path &file) {
    try {
        CopyFileBeside(folder / file, folder / kSizingCopyFile);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

SizingCopy ReadSizingCopy(const fs::path &folder) {
    SizingCopy copy;
    std::vector<SomaTypeRecord> records;
    try {
        records = ReadSomaFile(folder / kSizingCopyFile);
    } catch (const std::exception &) {
        return copy;
    }
    if (records.empty())
        return copy;
    copy.category = records.front().CategoryNumber;
    copy.listText = CategoryListName(records.front().Category);
    for (const auto &r : records)
        copy.typeNames.push_back(TrimBlanks(r.SomaType));
    return copy;
}

} // namespace tervan
