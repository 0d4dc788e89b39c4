// The document of the main window: the sheet on screen (a LoopSheet), the
// sheets' state and the study's sheet files.  The main window shows the
// document's sheet and reads the user's entries back into it; its dialogs
// (the add-body dialog, the copy-sheet picker) work on the document and
// never on the main window's controls: the document tells the window what
// to show again through its signals.
#pragma once

#include <QObject>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "foundation/numbers.h"
#include "sheets/loopsheet.h"
#include "sheets/sheetrecords.h"
#include "sheets/sheetsstate.h"

namespace tervan {

class SheetDocument : public QObject {
    Q_OBJECT
public:
    SheetDocument(SheetsState &state, std::filesystem::path programFolder, QObject *parent = nullptr);

    LoopSheet &sheet() { return sheet_; }
    const LoopSheet &sheet() const { return sheet_; }
    SheetsState &state() { return st_; }
    const std::filesystem::path &folder() const { return folder_; }
    const Separators &separators() const { return seps_; }
    void setSeparators(const Separators &seps) { seps_ = seps; }
    double parse(std::string_view text) const { return ParseNumber(text, seps_); }

    // ---- the stored sheets -------------------------------------------------
    std::int16_t storedSheetCount() const;
    std::optional<SheetRecord> storedSheet(std::int32_t sheet) const;
    // The body rows (rows with a label) of a stored sheet, in record order.
    std::vector<LoopRecord> storedBodies(std::int32_t sheet) const;

    // ---- changes the dialogs make ------------------------------------------
    // Removes the rows without any entry up to the last row with one.
    void squeezeBlankRows();
    // Puts a body into row `row` (name, load, room temperature).
    void putBody(int row, const BodyRow &body);
    // Empties every row of the grid (the cursor goes to the first cell).
    void clearBodies();
    // The loop's load as its box shows it; the other loop figures emptied.
    void showLoopLoad(std::optional<float> load);
    void clearLoopFigures();
    void setFigures(const LoopFigures &figures);
    // The sheet on screen is sheet CurrentSheet.
    void showCurrentSheetNumber();
    // Asks the window to choose category `number` as the user would.
    void chooseCategory(std::int16_t number) { emit categoryChosen(number); }

signals:
    // The rows of the sheet changed: the window shows them again.
    void rowsChanged();
    // The loop figures (load, flow, velocity, resistance) changed.
    void figuresChanged();
    // The sheet's number changed.
    void sheetNumberChanged();
    // Row `row` was removed: the rows below moved up.
    void rowRemoved(int row);
    // Every row was emptied.
    void bodiesCleared();
    void categoryChosen(std::int16_t number);

private:
    SheetsState &st_;
    std::filesystem::path folder_;
    Separators seps_ = kGreekSeparators;
    LoopSheet sheet_;
};

} // namespace tervan
