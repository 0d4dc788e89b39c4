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
#include "catalogue/categories.h"
#include "sheets/loopcalc.h"
#include "sheets/loopprintout.h"
#include "sheets/loopsheet.h"
#include "sheets/sheetrecords.h"
#include "sheets/sheetsstate.h"
#include "sheets/sheetstore.h"
#include "sheets/studysizing.h"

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

    // ---- the sheet on screen ----------------------------------------------
    // Whether the sheet's results are valid.
    bool calculated() const { return sheet_.calculated; }
    void setCalculated(bool calculated) { sheet_.calculated = calculated; }
    // The category of the sheet (0 before a new or opened study has one).
    std::int16_t category() const { return sheet_.header.category; }
    void setCategory(std::int16_t number) { sheet_.header.category = number; }

    // ---- the stored sheets -------------------------------------------------
    std::int16_t storedSheetCount() const;
    std::optional<SheetRecord> storedSheet(std::int32_t sheet) const;
    // The loop records of a stored sheet, in record order.
    std::vector<LoopRecord> storedLoops(std::int32_t sheet) const;
    // What the store "SHEETS.TMP" holds: no file, an empty one (removed
    // here: an empty store is no study), or stored sheets.
    enum class SheetStoreState { Missing, Emptied, Holding };
    SheetStoreState checkSheetStore();
    // Whether the store holds anything.
    bool studyStored() const;
    // Every stored sheet as its printed page, with its loops and category
    // name.  Throws RecordFileError when a file cannot be read.
    std::vector<LoopPage> storedPages() const;

    // ---- the program folder's lists ------------------------------------------
    // The loop-pipe sizes of "UnarPipes.txt" (the pipe box's list).
    std::vector<std::string> loopPipes() const;
    // The sizing copy of the chosen category: its records (the catalogue a
    // calculation sizes with) and its list texts.
    std::vector<SomaTypeRecord> sizingCatalogue() const;
    SizingCopy sizingCopy() const;

    // The category files in list order, which the water content reads.
    void setCategoryFiles(std::vector<std::filesystem::path> files) { categoryFiles_ = std::move(files); }
    const std::vector<std::filesystem::path> &categoryFiles() const { return categoryFiles_; }

    // A study opened or revived: its files are read once and kept, so that
    // a store reads and writes only what it changes.  Nothing is written.
    void loadStudy();
    // The same for a study just written to the work files as `sheets` and
    // `loops`: those bytes are kept, not read back.
    void loadStudy(std::string sheets, std::string loops);
    // A new study: the sheet has no category until one is chosen.
    void newStudy();

    struct StoreOutcome {
        bool stored = false;
        std::string error; // why it could not be written
    };
    // Stores the sheet (it holds a body) with the water content of the
    // study; with `refresh` every body is walked and sized again on the
    // sheet first.  A store that changes what was stored of the sheet is a
    // change of the study.
    StoreOutcome store(bool refresh);
    // Puts stored sheet CurrentSheet on the sheet, calculated marker and
    // category included; false when there is none.
    bool showStored();
    // The results of a calculation of rows 1..`rows` on the sheet, the loop
    // figures as their boxes show them.
    void applyResult(const LoopResult &result, int rows);
    // Marks the sheet calculated and writes the marker; the error text when
    // it could not be written.  Results that differ from what is stored of
    // the sheet (a sheet not stored or not calculated before included) are a
    // change of the study; the same results again are none.
    std::string markCalculated();
    // Deletes stored sheet `sheet`; the error text when it could not.
    std::string deleteStored(std::int16_t sheet);
    // Gives every stored sheet the subject `subject`; the error text when
    // it could not.
    std::string rewriteSubject(const std::string &subject);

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
    // The study has changes not saved yet.  Every change of the study is
    // marked here, and only a change: typed entries, bodies added, moved or
    // removed, results cleared or new ones, a sheet deleted, another
    // category, a new subject.  Showing, moving between sheets, storing the
    // same figures again and printing are no change.
    void markStudyChanged() { st_.StudyChanged = true; }

    // ---- the sizing method and the bypass shares ------------------------------
    // The study's method and the bypass shares of its stored sheets, as the
    // work side file holds them (read with the study: loadStudy, newStudy).
    const StudySizing &sizing() const { return sizing_; }
    // Why the side file was refused when the study was read (empty when it
    // was not); the study is then sized by the classic rule.
    const std::string &sizingRefusal() const { return sizingRefusal_; }
    // The exponent of the sheet's category (1,30 unless the category folder
    // gives another).
    double categoryExponent() const;
    // What the screen says of the method: «Μέθοδος: EN 442, n = 1,30».
    std::string sizingText() const { return SizingMethodText(sizing_.method, categoryExponent()); }
    // Another method for the study: written to the side file, and every
    // stored sheet marked for a new calculation (its results no longer
    // hold), the sheet on screen included.  A change of the study.  The
    // error text when it could not be written.
    std::string setSizingMethod(SizingMethod method);
    // The sheet's exponent for the calculation: the category's under the
    // characteristic method, none under the straight line.
    void applySizing();
    // The side file of the set of `sht` becomes the open study's (the save
    // writes it with SaveStudySizing); returns what the user is told (an
    // error, a refusal), or nothing.
    std::string openSizing(const std::filesystem::path &sht);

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
    std::vector<std::filesystem::path> categoryFiles_;
    StudyCache cache_;
    StudySizing sizing_;
    std::string sizingRefusal_;
    void readSizing();
    std::string writeSizing();
};

} // namespace tervan
