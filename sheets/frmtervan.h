// The main window: one calculation sheet (a loop of up to eight bodies) at
// a time, its header, its body grid and the button bar.
//
// The window shows the sheet of its document (SheetDocument) and reads the
// user's entries back into it; the calculation and the store work on the
// document's sheet, never on the texts of the controls.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/designerlist.h"
#include "platform/printjob.h"
#include "sheets/loopcalc.h"
#include "sheets/sheetdocument.h"
#include "sheets/sheetrecords.h"
#include "sheets/sheetsstate.h"
#include "sheets/tervanui.h"

class QPrinter;

namespace tervan {
struct LoopPage;
struct StartRecovery;
} // namespace tervan

namespace tervan {

class FrmTervan : public QWidget {
    Q_OBJECT
public:
    FrmTervan(LaterStages &stages, const std::filesystem::path &programFolder, QWidget *parent = nullptr);
    ~FrmTervan() override;

    // The start-up of the window, run once before it is first shown.
    void Form_Load();
    // The rooms changed (the rooms' window saved them; `before` as they
    // were): the bodies naming a changed room take their new shares, their
    // sheets are marked for a new calculation and the user is told which.
    void roomsSaved(const Building &before);

    SheetDocument &document() { return doc_; }

    // --- public operations -------------------------------------------------
    // Beeps twice and shows numbered message `code`; true when a question
    // is answered Yes.
    bool UnarMessages(std::int16_t code);
    // Stores the sheet on screen in the sheet files; false when it could
    // not be written (told).
    bool SaveTemporarData();
    // Shows the document's stored sheet currentSheet(); false when there is none.
    bool ShowStoredSheet();
    // A command that takes the whole study (the levels, the checks, the
    // report, the bill) takes it as the user sees it: the box or cell being
    // typed in is read first (a text it refuses is told and stops the
    // command), a body load of "LOOPS.TMP" that is not one is told naming
    // the file and stops it, and the sheet on screen is stored first with
    // the checks of a move (told).  False when the command is to stop.
    bool takeShownStudy();
    // Locks or unlocks the first three columns as F2 left them.
    void LockProperColumns();
    // Whether the first three columns stay open (from the start, until a
    // new study or an open locks them).
    bool inputColumnsUnlocked() const { return inputColumnsUnlocked_; }
    void setInputColumnsUnlocked(bool unlocked) { inputColumnsUnlocked_ = unlocked; }

    // --- printouts (sheets/frmtervan_print.cpp) -------------------------------
    // The designer chosen in this run, for every printout.
    DesignerChoice &designerChoice() { return designer_; }
    // What became of the loop workbook handed to the spreadsheet program:
    // done, refused (told) or failed for `reason` (not told yet).
    struct WorkbookJob {
        enum class Result { Done, Refused, Failed } result = Result::Failed;
        QString reason;
        int jobId = 0; // the printer's job when it was queued
    };
    // The loop workbook of the stored study converted to PDF by the
    // spreadsheet program `office`, then queued on the printer of `target`
    // or copied to its file.
    WorkbookJob Print_By_Excel_Unar(const QString &office, const PrintTarget &target);
    // The loop workbook shown by the spreadsheet program `office`, which is
    // followed without waiting for it: the workbook is written off the
    // window's thread and the program started once it is whole; a workbook
    // that cannot be written, or a program that does not start or ends
    // with an error, is told later, and the program's own preview shows
    // the pages.
    WorkbookJob previewWorkbook(const QString &office);
    // The spreadsheet program did not show the pages, for `reason`.
    void viewerFailed(const QString &reason);
    // The print command over `over` (the main window or the preview): the
    // printer chosen, the pages printed, every failure told, a queued job
    // followed.  `ownPages` prints the program's own pages whatever
    // spreadsheet program there is (the preview's print button prints what
    // the preview shows).  True when something was printed.
    bool printLoops(QWidget *over, bool ownPages = false);
    // The spreadsheet program the loop printout goes through: none when
    // there is none or the study has more sheets than a workbook takes;
    // `toShow`: none either when it cannot show a window.
    QString workbookProgram(bool toShow = false);
    // Prints one page per stored sheet to `target`, their progress shown
    // over `over` (Kind::Stopped: stopped by the user, nothing printed);
    // nothing when the study cannot be read (told).
    std::optional<PrintOutcome> Print_By_VB_Spread(const PrintTarget &target, QWidget *over);
    // The pages of the stored sheets as one job.
    PagesJob loopPagesJob(const std::vector<LoopPage> &pages);
    // The stored sheets' pages with the designer's name loaded; nothing
    // when the study's files cannot be read (told).
    std::optional<std::vector<LoopPage>> storedPages();
    // --- the study (frmtervan_study.cpp) ---------------------------------
    // Deletes every work file of the open study (a file that stays is told).
    void KillUnarTemporaries();
    // A new study: every stage resets its part.
    void InitializeVariables();
    // Switches the extension of the schematic pictures of the program
    // folder's "GFX" (".unr" while the program is closed, ".jpg" while it runs).
    void RenameFiles(const char *from, const char *to);
    // Opens study `sht` (sheet 1 on screen); false when it was refused (told).
    bool OpenFile(const std::filesystem::path &sht);
    // Opens the study `given` from outside the window (the command line, the
    // file manager): one of the study list as choosing it there does; one
    // lying elsewhere after asking to bring it into the study list under its
    // name.  False when nothing was opened (told, or declined).
    bool OpenGivenStudy(const std::filesystem::path &given);
    // Opens a study chosen in the file dialog.
    void ClassicOpenFile_M();
    // Where the program records the folder it runs from (empty: nowhere).
    void setProgramsLog(const std::filesystem::path &log) { programsLog_ = log; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // --- the sheet on screen and the document -----------------------------
    // Reads the header boxes and the entries of the grid into the document.
    void readScreen();
    // Shows the rows of the document's sheet in the grid.
    void showRows();
    // The rooms' grid beside the body grid (a study with rooms): each row's
    // room and share, the load and room temperature of a row naming a room
    // locked (its share of the room).
    void showRoomRows();
    void roomCellChanged(int row, int col);
    // What the user is told of the rooms (a refused file, the rooms the
    // bodies do not cover).
    void tellRooms(const std::string &text);
    // Shows the loop figures of the document's sheet in their boxes.
    void showFigures();
    // Shows the header of the document's sheet in the boxes.
    void showHeader();

    // --- checks and calculation ----------------------------------------------
    // Row checks; false when one fails (told, the cell is made active).
    bool CheckWrittenValues(CheckMode mode);
    void Calc();
    void CalculateData();
    void calculationFailed(int row, const QString &text);
    // Removes rows without a load up to the last data row; returns the bodies.
    std::int16_t GetLastDataRow();
    void DeleteResultsCells();
    void DeleteLoopData();
    void SomethingHasChanged_Spread(int row, int col);
    void FIXData_in_Combo(int count);
    // Sets the loop pipe's inner diameter and section from its text.
    void FindPipeArea(const QString &pipe);

    // --- the sheets ----------------------------------------------------------
    void DeleteSpreadData();
    void Set_TotalLoaD();
    void showRunningSums();
    void SetInitialValues();
    enum class Proceed { Ok, HeaderMissing, GridIncomplete };
    Proceed CheckIfOkToProceed();
    // The checks of a move, told: true to go on; false once the missing
    // header field was told (its box has the focus) or the incomplete grid
    // (message -6, the grid has the focus).
    bool proceedOrTell();
    // The check before the sheet on screen is left (a move, the building
    // command): a refusal is told; else the sheet is stored.
    bool MoveOn();
    enum class Target { First, Prev, Next, Last };
    void navigate(Target target);
    void deleteSheet();
    bool resultsQuestion();
    void pasteKey();
    void refreshLoopFigures();
    void moveRow(int from, int to);
    void CopyUpperValues();
    void EditSomeCols();
    void openAddBodies();

    void CmdFirst_Click();
    void CmdPrev_Click();
    void CmdNext_Click();
    void CmdLast_Click();
    void CmdDeleteSheet_Click();
    void CmdAddSpaces_Click();
    void CmdRemoveSpaces_Click();
    void CmdOneRowUp_Click();
    void CmdOneRowDn_Click();
    void CmdCalc_Click();
    // The building command: stores the sheet and opens the levels.
    void CmdFull_Click();
    // The check of the stored study at a lower supply temperature
    // (sheets/frmtervan_lowtemp.cpp).
    void CmdHeatLoad_Click();
    void CmdLowTemp_Click();
    void CmdHeatPump_Click();

    // --- printouts ---------------------------------------------------------------
    void connectPrintouts();
    void CmdPrint_Click();
    void CmdPreview_Click();
    void Cmd_Client_Click();
    void showWait(bool on);
    void previewPages();

    // --- the study ------------------------------------------------------------
    void CmdNew_Click();
    void CmdOpen_Click();
    void CmdSave_Click();
    // Stores the sheet on screen and saves the study under a name; false
    // when nothing was saved (cancelled or failed, told).
    bool saveStudy();
    enum class SaveAnswer { NotAsked, Saved, No, NotSaved };
    // The save question for unsaved changes of a stored study.
    SaveAnswer askToSave();
    bool studyStored() const;
    // The start-up's test for the study of an earlier run.
    void interruptedStudy();
    // The later stages and the window's own state of a new or opened study.
    void laterStagesAfresh();
    // The opened or revived study on screen: the document's sheet 1.
    void OpeningOld();
    // What a recovery did to the study's files, told when it set a change
    // aside or removed or emptied one of them.
    void tellSetAside(const CommitRecovery &recovery);
    void tellRecovery(const StartRecovery &recovery);

    // --- categories --------------------------------------------------------------
    void FillSomaCategoryCombos();
    int CategoryIndexOf(std::int16_t number) const;
    void CboSomata_Click();
    // Selects the category of `number` in CboSomata as a stored sheet's own
    // (no question); `fillAlways` copies the first category when none has
    // the number.
    void selectSheetCategory(std::int16_t number, bool fillAlways);
    void rebuildCategoryList();
    void categoryStartUp();
    // The category editor, then the list and the sizing copy again.
    void CmdSomaType_Click();

    // --- keys and boxes -----------------------------------------------------------
    void watchChildren(QObject *root);
    bool handleKey(QKeyEvent *key);
    bool handleBoxKey(QLineEdit *box, QKeyEvent *key);
    void boxFocusIn(QLineEdit *box);
    // What the box holds now is what its next leave compares with.
    void rememberBox(QLineEdit *box);
    // The check of leaving a header box; false when its text was refused
    // (told with the box's own message, the value before put back).
    bool boxFocusOut(QLineEdit *box);
    bool temperatureBoxLeft(QLineEdit *box, double low, double high, std::int16_t code, float before);
    // A command started while the cursor is in a number box of the header
    // takes the box as leaving it would; false when its text was refused:
    // the command then does nothing else.
    bool takeTypedBox();
    bool isNumberBox(const QObject *box) const;
    // the sizing method and the bypass share
    bool bypassBoxLeft();
    void sizingMethodChosen(int index);
    void showSizing();
    // Tells what a side file's save or open reported (an error, a refusal).
    void tellSizing(const std::string &text);
    void loadLoopPipes();
    void focusGrid();
    void rememberCellValue(int row, int col);
    // The entries on screen go to the document before a command: an open
    // cell editor, a subject typed, a number box still being typed in.
    // False when a box refused its text (told): the command stops.
    [[nodiscard]] bool commitGridEdit();
    void finishSubjectBox();

    // A number box's or cell's text read the one way typed numbers are
    // read; nothing for a text that has no reading (or a decimal where
    // `wholeOnly`), which then leaves the value before.
    std::optional<double> typedValue(const QString &text, bool wholeOnly = false) const;
    // The number of the sheet on screen, as its box shows it.
    std::int16_t shownSheetNumber() const;
    // Puts a refused box back to its text before and gives it the focus again.
    void restoreBox(QLineEdit *box, const QString &text);
    QString numText(float value) const;
    QString pattern(double value, int decimals, bool zeroDigit = true) const;

    TervanUi ui;
    LaterStages &stages_;
    SheetDocument doc_;
    QString title_;

    float loopPipeDiameter_ = 0;
    float loopPipeArea_ = 0;
    bool calcInProgress_ = false;
    float tempDropBefore_ = 0;
    float origTempBefore_ = 0;
    float bypassBefore_ = 1.0f;
    QString boxBefore_; // a number box's text when it took the focus
    // The header box whose texts were remembered as it took the cursor,
    // until it is left (none then).
    QLineEdit *rememberedBox_ = nullptr;
    std::string themaBefore_;
    std::int32_t cellLoadBefore_ = 0;
    float cellTempBefore_ = 0;
    bool checkingBox_ = false;
    QStringList somaTypeNames_;
    int selRowFirst_ = 0, selRowLast_ = 0, selColFirst_ = 0, selColLast_ = 0;
    QList<QLineEdit *> headerBoxes_;
    bool inputColumnsUnlocked_ = false; // the first three columns stay open
    std::string copyCategoryText_;      // the category of the sizing copy
    QString bypassToolTip_;             // the share box's own tool tip
    bool categoryListRebuild_ = false;
    bool sheetCategorySelect_ = false;
    bool categoryRestore_ = false;
    DesignerChoice designer_;
    std::filesystem::path programsLog_;
};

// How long an open of a study runs before its progress is shown (ms; a
// second unless a test asks for another).
void SetOpenProgressDelayForTest(int ms);

} // namespace tervan
