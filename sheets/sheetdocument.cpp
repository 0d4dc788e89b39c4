#include "sheets/sheetdocument.h"

#include <algorithm>
#include <limits>

#include "sheets/sheetstore.h"

namespace tervan {

SheetDocument::SheetDocument(SheetsState &state, std::filesystem::path programFolder, QObject *parent)
    : QObject(parent), st_(state), folder_(std::move(programFolder)) {}

std::int16_t SheetDocument::storedSheetCount() const {
    return static_cast<std::int16_t>(
        std::min<std::int32_t>(StoredSheetCount(folder_), std::numeric_limits<std::int16_t>::max()));
}

std::optional<SheetRecord> SheetDocument::storedSheet(std::int32_t sheet) const {
    return ReadSheet(folder_, sheet);
}

std::vector<LoopRecord> SheetDocument::storedBodies(std::int32_t sheet) const {
    std::vector<LoopRecord> out;
    for (LoopRecord &l : ReadSheetLoops(folder_, sheet))
        if (!TrimBlanks(l.Label).empty())
            out.push_back(std::move(l));
    return out;
}

void SheetDocument::squeezeBlankRows() {
    for (;;) {
        const int last = sheet_.lastRow();
        int blank = 0;
        for (int r = 1; r <= last && !blank; ++r)
            if (sheet_.rows[static_cast<size_t>(r - 1)].blank())
                blank = r;
        if (!blank)
            return;
        sheet_.deleteRow(blank);
        emit rowRemoved(blank);
    }
}

void SheetDocument::putBody(int row, const BodyRow &body) {
    if (row < 1 || row > kBodyRows)
        return;
    sheet_.rows[static_cast<size_t>(row - 1)] = body;
    emit rowsChanged();
}

void SheetDocument::clearBodies() {
    sheet_.clearBodies();
    emit bodiesCleared();
}

void SheetDocument::showLoopLoad(std::optional<float> load) {
    sheet_.figures.load = load;
    emit figuresChanged();
}

void SheetDocument::setFigures(const LoopFigures &figures) {
    sheet_.figures = figures;
    emit figuresChanged();
}

void SheetDocument::showCurrentSheetNumber() {
    sheet_.header.sheetNo = st_.CurrentSheet;
    emit sheetNumberChanged();
}

void SheetDocument::clearLoopFigures() {
    sheet_.figures.clear();
    emit figuresChanged();
}

} // namespace tervan
