// The main window: one calculation sheet (a loop of up to eight bodies) at
// a time, its header, its body grid and the button bar.
#pragma once

#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <string>

#include "foundation/studystate.h"
#include "sheets/loopcalc.h"
#include "sheets/sheetrecords.h"
#include "sheets/tervanui.h"

namespace tervan {

class FrmTervan : public QWidget {
    Q_OBJECT
public:
    FrmTervan(StudyState &state, const std::filesystem::path &programFolder,
              QWidget *parent = nullptr);
    ~FrmTervan() override;

    // The start-up of the window, run once before it is first shown.
    void Form_Load();

    TervanUi ui;

    // --- public operations -------------------------------------------------
    // Beeps twice and shows numbered message `code`; a question leaves
    // "YES" or "NO" in Answer.
    void UnarMessages(std::int16_t code);
    // Row checks; ReturnCode -1 when one fails (the cell is made active).
    void CheckWrittenValues(CheckMode mode);
    void Calc();
    void CalculateData();
    // Removes rows without a load up to the last data row; returns the bodies.
    std::int16_t GetLastDataRow();
    void DeleteResultsCells();
    void DeleteLoopData();
    // Sets the loop pipe's inner diameter and section from its text.
    void FindPipeArea(const QString &pipe);
    float LoopPipeDiameter() const { return loopPipeDiameter_; }
    float TotalLoad() const { return totalLoad_; }
    void SomethingHasChanged_Spread(int row, int col);
    // Stores the sheet on screen in the sheet files.
    void SaveTemporarData();
    // Gives the body-type list to the last `count` rows of the grid.
    void FIXData_in_Combo(int count);

    // --- the sheets ----------------------------------------------------------
    // Empties the whole grid and makes cell (1, 1) active.
    void DeleteSpreadData();
    // The load box shows the sum of the loads of the grid.
    void Set_TotalLoaD();
    // Copies the category of CboSomata's current item to the sizing copy,
    // rebuilds the body-type lists of the grid and sets SomaCategory.
    void FillSomaCategoryCombos();
    // Position in CboSomata of the first category whose number is `number`;
    // 0 when none is.
    int CategoryIndexOf(std::int16_t number) const;

    // Putting a stored sheet on screen and preparing a new one.
    void PutGenSheetData(const SheetRecord &sheet);
    void PutLoopDataOnScreen(const LoopRecord &loop);
    void SetInitialValues();
    // Shows stored sheet CurrentSheet.
    void ShowStoredSheet();
    // ReturnCode 0: the sheet may be left; -2 a header field is missing (told);
    // -1 the grid is incomplete.
    void CheckIfOkToProceed();

    // Grid editing.
    void CopyUpperValues();
    void EditSomeCols();
    void LockProperColumns();
    void GetTotalSheetLoaD(float &load, float &output);

    // Button commands (also reached by the window's keys).
    void CmdFirst_Click();
    void CmdPrev_Click();
    void CmdNext_Click();
    void CmdLast_Click();
    void CmdDeleteSheet_Click();
    void CmdAddSpaces_Click();
    void CmdRemoveSpaces_Click();
    void CmdOneRowUp_Click();
    void CmdOneRowDn_Click();

    const std::filesystem::path &programFolder() const { return folder_; }
    StudyState &state() { return st_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Target { First, Prev, Next, Last };
    void navigate(Target target);
    void deleteSheet();
    bool resultsQuestion();
    void pasteKey();
    void refreshLoopFigures();
    void moveRow(int from, int to);
    void showRunningSums();
    // Columns 5 to 9 of a row: its water temperatures, factor and load at 80/20.
    void putRowResults(int row, float tempIn, float tempOut, float tempMean, float factor,
                       float equivalentLoad);
    // Columns 11 to 14 of a row from its sizing; emptied for no sizing.
    void putSizedBody(int row, const SizedBody *sized);
    std::vector<std::filesystem::path> categoryFilePaths() const;
    void CboSomata_Click();
    // Selects the category of `number` in CboSomata as a stored sheet's own
    // (no question); `fillAlways` copies the first category when none has
    // the number.
    void selectSheetCategory(std::int16_t number, bool fillAlways);
    void rebuildCategoryList();
    void categoryStartUp();
    void CmdCalc_Click();
    bool handleWindowKey(QKeyEvent *key);
    bool handleBoxKey(QLineEdit *box, QKeyEvent *key);
    void boxFocusIn(QLineEdit *box);
    void boxFocusOut(QLineEdit *box);
    void temperatureBoxLeft(QLineEdit *box, double low, double high, std::int16_t code,
                            float before);
    void loadLoopPipes();
    void calculationFailed(int row, const QString &text);
    void focusGrid();
    void rememberCellValue(int row, int col);
    void commitGridEdit();

    double num(const QString &text);
    QString numText(float value) const;
    QString pattern(double value, int decimals, bool zeroDigit = true) const;

    StudyState &st_;
    std::filesystem::path folder_;
    QString title_;

    float loopPipeDiameter_ = 0;
    float totalLoad_ = 0;
    bool calcInProgress_ = false;
    float tempDropBefore_ = 0;
    float origTempBefore_ = 0;
    std::string themaBefore_;
    std::int32_t cellLoadBefore_ = 0;
    float cellTempBefore_ = 0;
    bool checkingBox_ = false;
    QStringList somaTypeNames_;
    int selRowFirst_ = 0, selRowLast_ = 0, selColFirst_ = 0, selColLast_ = 0;
    QList<QLineEdit *> headerBoxes_;
    // the category files in the order of CboSomata's items
    std::vector<std::filesystem::path> categoryFiles_;
    std::string copyCategoryText_;   // the category of the sizing copy
    bool categoryListRebuild_ = false;
    bool sheetCategorySelect_ = false;
    bool categoryRestore_ = false;
};

} // namespace tervan
