#include "catalogue/categorydocument.h"

#include <algorithm>

#include "catalogue/categoryexponents.h"

namespace tervan {

CategoryDocument::CategoryDocument(std::filesystem::path programFolder, QObject *parent)
    : QObject(parent), folder_(std::move(programFolder)) {}

void CategoryDocument::startNew() {
    sheet_ = CategorySheet{};
    // the count of categories + 1, unless a file carries that number already
    sheet_.header.number = std::max(NewCategoryNumber(folder_), FreshCategoryNumber(folder_, {}));
    sheet_.header.meanTemp = "60";
    changed_ = false;
    file_.clear();
    proposed_.clear();
    emit sheetReplaced();
}

bool CategoryDocument::open(const std::string &file) {
    std::vector<SomaTypeRecord> records;
    try {
        CopyToWorkCopy(folder_, folder_ / file);
        records = ReadSomaFile(WorkCopyPath(folder_));
    } catch (const std::exception &) {
        return false;
    }
    if (records.empty())
        return false;
    // the grid keeps the rows it has, and grows for a larger category
    sheet_ = FromRecords(records, sheet_.rowCount(), seps_);
    sheet_.header.exponent = CategoryExponent(folder_, file);
    changed_ = false;
    file_ = file;
    proposed_.clear();
    emit sheetReplaced();
    return true;
}

bool CategoryDocument::writeWorkCopy() {
    try {
        WriteWorkCopy(folder_, ToRecords(sheet_, sheet_.header.number, seps_));
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool CategoryDocument::commit(const std::string &file) {
    std::int16_t number = sheet_.header.number;
    if (!file_.empty() && file != file_)
        number = FreshCategoryNumber(folder_, file);
    try {
        if (number != sheet_.header.number)
            WriteWorkCopy(folder_, ToRecords(sheet_, number, seps_));
        CommitWorkCopy(folder_, file);
        // the exponent beside it, in the folder's side file
        WriteCategoryExponent(folder_, file, sheet_.header.exponent);
    } catch (const std::exception &) {
        return false;
    }
    sheet_.header.number = number;
    file_ = file;
    changed_ = false;
    changes_.saved.push_back(file);
    return true;
}

std::int16_t CategoryDocument::importNumber(const std::string &file) const {
    if (!file.empty()) {
        try {
            if (const auto first = ReadFirstSomaRecord(folder_ / file))
                return first->CategoryNumber;
        } catch (const std::exception &) {
            // unreadable: the import numbers it as a new category
        }
    }
    return std::max(NewCategoryNumber(folder_), FreshCategoryNumber(folder_, {}));
}

void CategoryDocument::takeImport(const std::vector<SomaTypeRecord> &records, const std::string &file,
                                  double exponent) {
    try {
        WriteWorkCopy(folder_, records);
    } catch (const std::exception &) {
        // the save writes the work copy again from the screen
    }
    sheet_ = FromRecords(records, sheet_.rowCount(), seps_);
    sheet_.header.exponent = exponent;
    changed_ = true;
    std::error_code ec;
    file_ = !file.empty() && std::filesystem::is_regular_file(folder_ / file, ec) ? file : std::string();
    proposed_ = file;
    emit sheetReplaced();
}

} // namespace tervan
