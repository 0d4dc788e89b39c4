// «ΠΡΟΜΕΤΡΗΣΗ ΥΛΙΚΩΝ»: the study's bill of quantities on screen, one tab a
// table (pipes, fittings, bodies, boiler room), the unit of the loads
// («Μονάδες ισχύος», the user's setting) and the export to a workbook.
// Opened from the main window over a bill already made; Esc closes it.
#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>

#include "apps/study/billofquantities.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace tervan {

class SpreadGrid;

class FrmBillOfQuantities : public QDialog {
    Q_OBJECT
public:
    // `remake` makes the bill again in another unit (the boiler's loads).
    FrmBillOfQuantities(BillOfQuantities bill, std::string subject, std::filesystem::path folder,
                        Separators seps, std::function<BillOfQuantities(PowerUnits)> remake, QWidget *parent);

    // The workbook's path is asked of the user; tests answer it here.
    static void SetExportPathChooserForTest(std::function<QString(QWidget *)> chooser);

    const BillOfQuantities &bill() const { return bill_; }
    SpreadGrid *grid(int table) const;

private:
    void showBill();
    void exportWorkbook();
    void unitsChosen(int index);

    BillOfQuantities bill_;
    std::string subject_;
    std::filesystem::path folder_;
    Separators seps_;
    std::function<BillOfQuantities(PowerUnits)> remake_;
    QTabWidget *TabTables = nullptr;
    SpreadGrid *grids_[4] = {};
    QLabel *notes_[4] = {};
    QComboBox *CboPowerUnits = nullptr;
    QPushButton *CmdExport = nullptr;
    QPushButton *CmdClose = nullptr;
};

} // namespace tervan
