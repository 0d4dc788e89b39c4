// The document of the main window: the sheet on screen (a LoopSheet), the
// study's sheet files and the study's life (new, save, open, revive, the
// recovery at the start).  It is the one home of the stored-sheet count,
// the number of the sheet on screen, "the study changed" and the study's
// file.  The main window shows the document's sheet and reads the user's
// entries back into it, and turns the life's results into its dialogs and
// messages; its dialogs (the add-body dialog, the copy-sheet picker) work on
// the document and never on the main window's controls: the document tells
// the window what to show again through its signals.
#pragma once

#include <QObject>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/numbers.h"
#include "catalogue/categories.h"
#include "sheets/loopcalc.h"
#include "sheets/loopprintout.h"
#include "sheets/loopsheet.h"
#include "sheets/roomlinks.h"
#include "sheets/sheetrecords.h"
#include "sheets/sheetstore.h"
#include "sheets/studyfiles.h"
#include "sheets/studysizing.h"

namespace tervan {

class SheetDocument : public QObject {
    Q_OBJECT
public:
    // The document of the program folder `programFolder`, whose study has
    // the work files `workFiles` (every stage's).
    SheetDocument(std::filesystem::path programFolder, StudyWorkFiles workFiles, QObject *parent = nullptr);

    LoopSheet &sheet() { return sheet_; }
    const LoopSheet &sheet() const { return sheet_; }
    const std::filesystem::path &folder() const { return folder_; }
    const StudyWorkFiles &workFiles() const { return files_; }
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

    // ---- the study ------------------------------------------------------------
    // The number of sheets stored, as the store holds them now.
    std::int16_t sheetCount() const;
    // The number of the sheet on screen (1 from the start).
    std::int16_t currentSheet() const { return currentSheet_; }
    void setCurrentSheet(std::int16_t sheet) { currentSheet_ = sheet; }
    // Whether the study has changes not saved yet.  Every change of the
    // study is marked through markStudyChanged, and only a change: typed
    // entries, bodies added, moved or removed, results cleared or new ones,
    // a sheet deleted, another category, a new subject, the building levels
    // changed.  Showing, moving between sheets, storing the same figures
    // again and printing are no change.  A save, an open and a new study
    // leave the study unchanged.
    bool studyChanged() const { return studyChanged_; }
    void markStudyChanged() { studyChanged_ = true; }
    // The ".sht" of the study last opened or saved (empty: none).
    const std::filesystem::path &studyFile() const { return studyFile_; }

    // ---- the stored sheets -------------------------------------------------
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

    // The category files of the folder listed again (in category order);
    // their list texts.
    std::vector<std::string> listCategories();
    // The start-up's numbering of the category files (their first
    // record's number put right, the classic category made again).
    CategoryNumbering numberCategories();
    // The sizing copy made of category file `index` of the list; false when
    // it could not be made.
    bool makeSizingCopy(std::size_t index);

    // A study opened or revived: its files are read once and kept, so that
    // a store reads and writes only what it changes.  Nothing is written.
    void loadStudy();
    // The same for a study just written to the work files as `sheets` and
    // `loops`: those bytes are kept, not read back.
    void loadStudy(std::string sheets, std::string loops);

    // ---- the study's life --------------------------------------------------
    // The start-up's recovery of an interrupted change, before anything is
    // read.
    StartRecovery recoverAtStart();
    // What the user is told of a recovery (empty for nothing to tell).
    std::string recoveryText(const CommitRecovery &recovery) const;
    // What the work files hold of the study of an earlier run.
    InterruptedStudy findEarlierStudy() const;
    // Keeps stored sheets without their loops aside: the copy of the
    // sheets, or why they could not be kept (nothing is deleted then).
    struct SetAside {
        std::filesystem::path copy;
        std::string error;
    };
    SetAside setAsideOrphanSheets();
    // Deletes every work file of the open study; the names of those that
    // could not be deleted.
    std::vector<std::string> discardWorkFiles();
    // A new study: nothing stored, nothing changed, no study file, sheet 1
    // on screen; the sheet has no category until one is chosen.
    void newStudy();
    // The study of an earlier run taken up: read once, sheet 1 to be
    // shown, the files it derives again deleted.  It was never saved: it
    // counts as changed.
    void reviveStudy();
    struct SaveOutcome {
        StudySaveResult result; // Saved, NoSheets or Damaged (nothing written)
        std::string error;      // the set could not be written (it is as it was)
    };
    // Saves the study's work files as the set of `sht`.  Saved, the study
    // is `sht` and unchanged.
    SaveOutcome saveStudy(const std::filesystem::path &sht);
    struct OpenOutcome {
        StudySetFault fault = StudySetFault::None; // the set refused: nothing changed
        CommitRecovery recovery;                   // an interrupted save found first
        std::string error;                         // the work files could not be replaced
        std::string sizingTold;                    // the set's sizing side file refused (told)
        bool stopped = false;                      // stopped through the progress: nothing changed
    };
    // Opens the set of `sht` into the work files.  Opened, the study is
    // `sht`, read once and unchanged, sheet 1 to be shown.  `progress` may
    // stop it before the work files change (OpenStudy).
    OpenOutcome openStudy(const std::filesystem::path &sht, const StudyProgress &progress = {});
    // The study folder and the ".sht" of a study named `name` in it.
    std::filesystem::path studyFolder() const;
    std::filesystem::path studyFileFor(std::string_view name) const;
    // The study list's own file for `sht` when it lies in the study folder.
    std::optional<std::filesystem::path> listedStudy(const std::filesystem::path &sht) const;
    // What is wrong with the set of `sht` (None: it opens).
    StudySetFault checkStudySet(const std::filesystem::path &sht) const;
    struct CopyOutcome {
        StudySetFault fault = StudySetFault::None; // the set of `from` refused: nothing copied
        CommitRecovery recovery;                   // as for a save
        std::string error;                         // it could not be written (nothing changed)
    };
    // Brings the set of `from` into the study folder as the set of `to`.
    CopyOutcome bringIntoStudyFolder(const std::filesystem::path &from, const std::filesystem::path &to);
    // Switches the extension of the schematic pictures (".unr" while the
    // program is closed, ".jpg" while it runs).
    void renamePictures(const char *from, const char *to);

    struct StoreOutcome {
        bool stored = false;
        std::string error; // why it could not be written
        // The bodies of other sheets given new shares of their rooms by the
        // links stored with it (ResharedText; empty for none).
        std::string reshared;
    };
    // Stores the sheet (it holds a body) with the water content of the
    // study; with `refresh` every body is walked and sized again on the
    // sheet first.  A store that changes what was stored of the sheet is a
    // change of the study.
    StoreOutcome store(bool refresh);
    // Puts stored sheet currentSheet() on the sheet, calculated marker and
    // category included; false when there is none.
    bool showStored();
    // The first body load of "LOOPS.TMP" that is not a load (a damaged file);
    // none when it cannot be read (its readers tell that).
    std::optional<DamagedLoad> damagedLoad() const;
    // The results of a calculation of rows 1..`rows` on the sheet, the loop
    // figures as their boxes show them.
    void applyResult(const LoopResult &result, int rows);
    // Marks the sheet calculated and writes the marker; the error text when
    // it could not be written.  Results that differ from what is stored of
    // the sheet (a sheet not stored or not calculated before included) are a
    // change of the study; the same results again are none.
    std::string markCalculated();
    // Deletes stored sheet `sheet`; the error text when it could not.
    std::string deleteStored(std::int16_t sheet, std::string *reshared = nullptr);
    // Gives every stored sheet the subject `subject`; the error text when
    // it could not.
    std::string rewriteSubject(const std::string &subject);

    // ---- changes the dialogs make ------------------------------------------
    // Removes the rows without any entry up to the last row with one.
    void squeezeBlankRows();
    // Puts a body into row `row` (name, load, room temperature).
    void putBody(int row, const BodyRow &body);
    // Row `row` names the room that stored body `fromRow` of stored sheet
    // `fromSheet` names, with its typed share (none: an equal one); the
    // linked rows take their shares.  Nothing for a body that names none.
    void copyRoomOfBody(std::int16_t fromSheet, int fromRow, int row);
    // Empties every row of the grid (the cursor goes to the first cell); its
    // rows name no room any more.
    void clearBodies();
    // The loop's load as its box shows it; the other loop figures emptied.
    void showLoopLoad(std::optional<float> load);
    void clearLoopFigures();
    void setFigures(const LoopFigures &figures);
    // The sheet on screen is sheet currentSheet().
    void showCurrentSheetNumber();
    // Asks the window to choose category `number` as the user would.
    void chooseCategory(std::int16_t number) { emit categoryChosen(number); }

    // ---- the sizing method and the bypass shares ------------------------------
    // The study's method and the bypass shares of its stored sheets, as the
    // work side file holds them (read with the study: loadStudy, newStudy).
    const StudySizing &sizing() const { return sizing_; }
    // Why the side file was refused when the study was read (empty when it
    // was not); the study is then sized by the classic rule, and its sheets
    // are marked for a new calculation.  The exponents changed since the
    // study was last calculated are told here too.
    const std::string &sizingRefusal() const { return sizingRefusal_; }
    // The exponent of the sheet's category (1,30 unless the category folder
    // gives another).
    double categoryExponent() const;
    // What the screen says of the method: «Μέθοδος: EN 442, n = 1,30», the
    // figure with the user's separators.
    std::string sizingText() const { return SizingMethodText(sizing_.method, categoryExponent(), seps_); }
    // Another method for the study: written to the side file, and every
    // stored sheet marked for a new calculation (its results no longer
    // hold), the sheet on screen included.  A change of the study.  The
    // error text when it could not be written.
    std::string setSizingMethod(SizingMethod method);
    // The sheet's exponent for the calculation: the category's under the
    // characteristic method, none under the straight line.
    void applySizing();
    // The categories' exponents followed (FollowCategoryExponents): the
    // stored sheets of a category whose exponent changed are marked for a
    // new calculation, and so are the results on screen.  What the user is
    // told (empty for nothing).
    std::string followExponents();
    // The file each category number is read from now (CategoryFilesByNumber;
    // empty when the folder cannot be listed).
    std::map<std::int16_t, std::string> categoryFilesByNumber() const;
    // The category files followed after the category editor, `before` as
    // categoryFilesByNumber() gave them before it (FollowMovedCategories): the stored
    // sheets of a category whose number moved to another file are marked for
    // a new calculation, and so are the results on screen when the sheet's
    // category is one of them.  What the user is told (empty for nothing).
    std::string followMovedCategories(const std::map<std::int16_t, std::string> &before);

    // ---- the rooms the bodies name ---------------------------------------------
    // The study's building (its rooms' file) and the links of its bodies,
    // read with the study (loadStudy, newStudy) and again here after the
    // rooms changed.  What the user is told of a refused file (empty when
    // both were read).
    std::string readRooms();
    // What readRooms told when the study was last read.
    const std::string &roomsRefusal() const { return roomsRefusal_; }
    // Whether the study has rooms a body may name.
    bool hasRooms() const { return building_ && !roomChoices_.empty(); }
    // The rooms as the grid's list names them (RoomText).
    const std::vector<std::string> &roomChoices() const { return roomChoices_; }
    const std::optional<Building> &building() const { return building_; }
    const RoomLinks &roomLinks() const { return links_; }
    // The link of row `row` of the sheet on screen (null: none).
    const RoomLink *roomOfRow(int row) const { return links_.of(currentSheet_, row); }
    // Row `row` names room `room` (none: no room, its load typed again) with
    // `share` per cent (none: an equal share).  The linked rows of the sheet
    // take their shares; results that no longer hold are cleared.  A change
    // of the study.
    void setRoomOfRow(int row, const std::optional<RoomRef> &room, std::optional<double> share);
    // The rows of the sheet on screen moved, or one removed: their links
    // follow.
    void roomRowsSwapped(int a, int b) {
        links_.rowsSwapped(currentSheet_, a, b);
        shares_.reset();
    }
    void roomRowDeleted(int row) {
        links_.rowDeleted(currentSheet_, row);
        shares_.reset();
    }
    // Rooms renamed in their window, stored with the links' file renamed in
    // the same change: the links held here, those of the sheet on screen not
    // stored yet too, name the rooms as they are named now.
    void roomsRenamed(const std::vector<RoomRename> &renames) {
        links_.roomsRenamed(renames);
        storedLinks_.roomsRenamed(renames);
        shares_.reset();
    }
    // The rooms against the stored bodies (CheckRooms), as the user is told
    // (empty for nothing to tell).  Throws RecordFileError when the loops
    // cannot be read.
    std::string roomsCheckText() const;
    // The rooms changed (their window saved): the stored bodies of the changed
    // rooms take their new shares and their sheets are marked, the sheet on
    // screen too.  What the user is told (empty for nothing).
    std::string followRooms(const Building &before);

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
    std::filesystem::path folder_;
    StudyWorkFiles files_;
    std::int16_t currentSheet_ = 0;
    bool studyChanged_ = false;
    std::filesystem::path studyFile_;
    Separators seps_ = kGreekSeparators;
    LoopSheet sheet_;
    std::vector<std::filesystem::path> categoryFiles_;
    StudyCache cache_;
    StudySizing sizing_;
    std::string sizingRefusal_;
    std::optional<Building> building_;
    std::vector<std::string> roomChoices_;
    std::string roomsRefusal_;
    RoomLinks links_;
    RoomLinks storedLinks_;  // as the links' file holds them
    BuildingLoad roomLoads_; // of building_
    // Every linked body's share (BodyLoadsFromRooms), worked out again after
    // the links or the rooms changed.
    std::optional<std::map<BodyKey, BodyLoad>> shares_;
    const std::map<BodyKey, BodyLoad> &shares();
    // The building alone read again (readRooms without the links); what the
    // user is told of a refused file.
    std::string readBuilding();
    // The linked rows of the sheet on screen given their rooms' shares;
    // true when a figure changed (its results are cleared then).
    bool applyRoomShares();
    // The side file read with the study: a refused one replaced by the
    // classic rule and the categories' exponents followed, every sheet whose
    // rule changed marked.  True when the sheet files were written.
    bool followSizing();
    std::string writeSizing();
};

} // namespace tervan
