// The main window: one calculation sheet (a loop of up to eight bodies) at
// a time, its header, its body grid and the button bar.
#pragma once

#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <string>

#include "foundation/studystate.h"
#include "sheets/loopcalc.h"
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

    const std::filesystem::path &programFolder() const { return folder_; }
    StudyState &state() { return st_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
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
    QList<QLineEdit *> headerBoxes_;
};

} // namespace tervan
