// «ΜΕΤΑΤΡΟΠΗ ΓΙΑ ΑΝΤΛΙΑ ΘΕΡΜΟΤΗΤΑΣ»: the user gives the supply
// temperature, the loops' and the heat pump's drops, the design outdoor
// temperature, the heat pump's two datasheet points, the heating limit and
// the velocity limit; «ΕΛΕΓΧΟΣ» shows the bodies with their proposals, the
// loops' pipes, the network at the new flows and the heat pump with its
// plot; it prints them as A4 pages and writes them to a workbook.
#pragma once

#include <QDialog>
#include <array>
#include <filesystem>
#include <optional>

#include "apps/study/heatpumppages.h"
#include "apps/study/heatpumpstudy.h"
#include "platform/printjob.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace tervan {

class FrmHeatPump : public QDialog {
    Q_OBJECT
public:
    FrmHeatPump(HeatPumpDocument &doc, QString designer, const std::filesystem::path &exchangeFolder,
                const Separators &seps, QWidget *parent = nullptr);

    // Reads the boxes and checks again; false when an entry was refused
    // (told, its box selected).
    bool runCheck();
    // The pages to `target`.
    PrintOutcome printTo(const PrintTarget &target);
    // What the pages and the workbook are made of (made when first asked
    // after each check).
    const HeatPumpPrint &print() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool handleKey(QKeyEvent *key);
    void showCheck();
    void showEntries();
    void CmdPrint_Click();
    void CmdWorkbook_Click();

    HeatPumpDocument &doc_;
    QString designer_;
    std::filesystem::path exchangeFolder_;
    Separators seps_;
    mutable std::optional<HeatPumpPrint> print_;
    // the table shown: its headings, lines and heat pump part, and the rows
    // of its other parts as the grids ask for them
    std::optional<HeatPumpTable> frame_;
    std::optional<HeatPumpRows> rows_;
    bool refusalTold_ = false;

    class SectionModel;
    std::array<SectionModel *, 4> models_{};
    std::array<QTableView *, 4> grids_{};
    std::array<QPlainTextEdit *, 4> lines_{};
    std::array<QLineEdit *, kHeatPumpEntryCount> boxes_{};
    class PlotView;
    PlotView *plot_ = nullptr;

    QTabWidget *TabHeatPump = nullptr;
    QPushButton *CmdCheck = nullptr;
    QPushButton *CmdPrint = nullptr;
    QPushButton *CmdWorkbook = nullptr;
    QPushButton *CmdClose = nullptr;
};

} // namespace tervan
