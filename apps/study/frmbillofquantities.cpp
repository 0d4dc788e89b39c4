#include "apps/study/frmbillofquantities.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/formkit.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"
#include "platform/savefilequestion.h"
#include "platform/spreadgrid.h"
#include "platform/usersettings.h"
#include "platform/workbook.h"
#include "platform/workbookprogress.h"

namespace tervan {

namespace {

std::function<QString(QWidget *)> &ExportChooser() {
    static std::function<QString(QWidget *)> chooser;
    return chooser;
}

const char *const kGridNames[4] = {"GrdPipes", "GrdFittings", "GrdBodies", "GrdBoilerRoom"};
const char *const kTabTexts[4] = {"Σωλήνες", "Εξαρτήματα", "Σώματα", "Λεβητοστάσιο"};
const int kColumns[4] = {4, 4, 5, 2};
// column widths in digits: every column inside the window
const double kWidths[4][5] = {
    {14, 30, 22, 16, 0}, {30, 24, 16, 12, 0}, {40, 16, 12, 10, 10}, {60, 30, 0, 0, 0}};
const PowerUnits kUnits[3] = {PowerUnits::KcalPerHour, PowerUnits::Kw, PowerUnits::Both};

} // namespace

void FrmBillOfQuantities::SetExportPathChooserForTest(std::function<QString(QWidget *)> chooser) {
    ExportChooser() = std::move(chooser);
}

FrmBillOfQuantities::FrmBillOfQuantities(BillOfQuantities bill, std::string subject,
                                         std::filesystem::path folder, Separators seps,
                                         std::function<BillOfQuantities(PowerUnits)> remake, QWidget *parent)
    : QDialog(parent), bill_(std::move(bill)), subject_(std::move(subject)), folder_(std::move(folder)),
      seps_(seps), remake_(std::move(remake)) {
    SetupDialog(this, "FrmBillOfQuantities", QStringLiteral("ΠΡΟΜΕΤΡΗΣΗ ΥΛΙΚΩΝ"), 11400, 7200, QColor());
    auto *title = MakeLabel(this, "LblTitle", TwipsRect(120, 120, 7200, 315),
                            QStringLiteral("ΠΡΟΜΕΤΡΗΣΗ ΥΛΙΚΩΝ"), {.font = ArialFont(12, true)});
    (void)title;
    MakeLabel(this, "LblSubject", TwipsRect(120, 480, 11160, 285), Q(subject_));
    MakeLabel(this, "LblPowerUnits", TwipsRect(7440, 150, 1650, 285), QStringLiteral("Μονάδες ισχύος :"));
    CboPowerUnits = new QComboBox(this);
    CboPowerUnits->setObjectName(QStringLiteral("CboPowerUnits"));
    CboPowerUnits->setGeometry(TwipsRect(9120, 90, 2160, 375));
    for (PowerUnits u : kUnits)
        CboPowerUnits->addItem(Q(PowerUnitsCaption(u)));
    const PowerUnits chosen = LoadPowerUnits(folder_);
    for (int i = 0; i < 3; ++i)
        if (kUnits[i] == chosen)
            CboPowerUnits->setCurrentIndex(i);

    TabTables = new QTabWidget(this);
    TabTables->setObjectName(QStringLiteral("TabTables"));
    TabTables->setGeometry(TwipsRect(120, 840, 11160, 5640));
    for (int t = 0; t < 4; ++t) {
        auto *page = new QWidget(TabTables);
        auto *lay = new QVBoxLayout(page);
        grids_[t] = new SpreadGrid(1, kColumns[t], page);
        grids_[t]->setObjectName(QString::fromLatin1(kGridNames[t]));
        notes_[t] = new QLabel(page);
        notes_[t]->setObjectName(QStringLiteral("LblNote%1").arg(t + 1));
        notes_[t]->setWordWrap(true);
        lay->addWidget(grids_[t], 1);
        lay->addWidget(notes_[t]);
        TabTables->addTab(page, QString::fromUtf8(kTabTexts[t]));
    }
    CmdExport = MakeButton(this, "CmdExport", TwipsRect(120, 6600, 4200, 435),
                           QStringLiteral("ΕΞΑΓΩΓΗ ΣΕ ΒΙΒΛΙΟ ΕΡΓΑΣΙΑΣ"), QColor());
    CmdClose =
        MakeButton(this, "CmdClose", TwipsRect(9480, 6600, 1800, 435), QStringLiteral("ΚΛΕΙΣΙΜΟ"), QColor());
    connect(CmdExport, &QPushButton::clicked, this, &FrmBillOfQuantities::exportWorkbook);
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(CboPowerUnits, &QComboBox::activated, this, &FrmBillOfQuantities::unitsChosen);
    showBill();
}

SpreadGrid *FrmBillOfQuantities::grid(int table) const {
    return table >= 0 && table < 4 ? grids_[table] : nullptr;
}

void FrmBillOfQuantities::showBill() {
    const std::vector<BillTable> tables = BillTables(bill_, seps_);
    for (size_t t = 0; t < tables.size() && t < 4; ++t) {
        const BillTable &table = tables[t];
        SpreadGrid *g = grids_[t];
        const int cols = std::min(g->maxCols(), static_cast<int>(table.headings.size()));
        g->setMaxRows(std::max<int>(1, static_cast<int>(table.rows.size())));
        g->clearBlock(1, 1, g->maxRows(), g->maxCols());
        for (int c = 1; c <= cols; ++c) {
            g->setColumnHeading(c, Q(table.headings[static_cast<size_t>(c - 1)]));
            g->setColumnWidthChars(c, kWidths[t][c - 1]);
            g->setColumnLocked(c, true);
        }
        for (size_t r = 0; r < table.rows.size(); ++r)
            for (size_t c = 0; c < table.rows[r].size() && static_cast<int>(c) < cols; ++c)
                g->setText(static_cast<int>(r + 1), static_cast<int>(c + 1), Q(table.rows[r][c].text));
        notes_[t]->setText(Q(table.note));
        notes_[t]->setVisible(!table.note.empty());
    }
}

void FrmBillOfQuantities::unitsChosen(int index) {
    if (index < 0 || index >= 3)
        return;
    if (!SavePowerUnits(folder_, kUnits[index]))
        ShowMessage(this, QStringLiteral("ΠΡΟΜΕΤΡΗΣΗ ΥΛΙΚΩΝ"),
                    QStringLiteral("Η επιλογή των μονάδων ισχύος δεν φυλάχτηκε για την επόμενη φορά."),
                    MsgIcon::Warning, MsgButtons::Ok);
    if (remake_)
        bill_ = remake_(kUnits[index]);
    showBill();
}

void FrmBillOfQuantities::exportWorkbook() {
    QString path;
    if (ExportChooser()) {
        path = ExportChooser()(this);
    } else {
        path = AskSaveFileName(this, {QStringLiteral("ΕΞΑΓΩΓΗ ΣΕ ΒΙΒΛΙΟ ΕΡΓΑΣΙΑΣ"), QString(),
                                      QStringLiteral("Βιβλία εργασίας (*.xlsx)"), QStringLiteral("xlsx"),
                                      QStringLiteral("Προμέτρηση.xlsx")});
    }
    if (path.isEmpty())
        return;
    std::string error;
    // a large study's bill takes a while: «Ακύρωση» leaves no file
    const WorkbookWrite written =
        ReplaceWithWorkbookShown(this, QStringLiteral("ΠΡΟΜΕΤΡΗΣΗ ΥΛΙΚΩΝ"), std::filesystem::path(S(path)),
                                 {BillWorkbook(bill_, subject_, seps_)}, &error);
    if (written == WorkbookWrite::Stopped)
        return;
    if (written == WorkbookWrite::Written)
        ShowMessage(this, QStringLiteral("ΠΡΟΜΕΤΡΗΣΗ ΥΛΙΚΩΝ"),
                    QStringLiteral("Η προμέτρηση γράφτηκε στο βιβλίο εργασίας:\n%1").arg(path),
                    MsgIcon::Information, MsgButtons::Ok);
    else
        ShowMessage(this, QStringLiteral("ΠΡΟΜΕΤΡΗΣΗ ΥΛΙΚΩΝ"),
                    QStringLiteral("Το βιβλίο εργασίας δεν γράφτηκε:\n%1\n%2").arg(path, Q(error)),
                    MsgIcon::Critical, MsgButtons::Ok);
}

} // namespace tervan
