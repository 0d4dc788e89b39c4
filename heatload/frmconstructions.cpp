#include "heatload/frmconstructions.h"

#include <QHeaderView>
#include <QPushButton>

#include <algorithm>
#include <exception>

#include "heatload/constructionsworkbook.h"
#include "platform/formkit.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"
#include "platform/savefilequestion.h"
#include "platform/spreadgrid.h"
#include "platform/workbook.h"

namespace tervan {

namespace {

const QString kTitle = QStringLiteral("ΚΑΤΑΣΚΕΥΕΣ");
const QString kWarningTitle = QStringLiteral("  ! !   ΠΡΟΣΟΧΗ   ! ! ");
const QString kFilter = QStringLiteral("Special Files (*.xlsx)");
// the program folder's folder of exchanged workbooks, as every workbook of the program
constexpr const char *kExchangeFolderName = "HXCH_XL Files";
constexpr ConstructionKind kKinds[] = {ConstructionKind::Wall, ConstructionKind::Opening,
                                       ConstructionKind::Roof, ConstructionKind::Floor,
                                       ConstructionKind::Inner};

bool AskSaveChanges(QWidget *parent) {
    return ShowMessage(parent, QStringLiteral("!!  ΠΡΟΣΟΧΗ   !!"),
                       QStringLiteral("     ... Υπάρχουν αλλαγές στα Δεδομένα ...     \r  \r"
                                      "... ΘΕΛΕΤΕ ΝΑ < ΣΩΘΟΥΝ > ΟΙ ΑΛΛΑΓΕΣ ΑΥΤΕΣ ?? ..."),
                       MsgIcon::Critical, MsgButtons::YesNo, 2, true) == MsgResult::Yes;
}

} // namespace

FrmConstructions::FrmConstructions(const std::filesystem::path &programFolder, Constructions catalogue,
                                   const Separators &seps, QWidget *parent)
    : QDialog(parent), folder_(programFolder), catalogue_(std::move(catalogue)), seps_(seps) {
    SetupDialog(this, "FrmConstructions", kTitle, 11400, 7200, QColor());
    grid_ = new SpreadGrid(12, 4, this);
    grid_->setObjectName(QStringLiteral("GrdConstructions"));
    grid_->setGeometry(TwipsRect(120, 120, 11160, 6240));
    grid_->setFont(ArialFont(8, false));
    grid_->horizontalHeader()->setFont(ArialFont(7, true));
    const char *headings[4] = {"ΚΑΤΑΣΚΕΥΗ", "ΕΙΔΟΣ", "U [W/m²K]", "ΣΗΜΕΙΩΣΗ"};
    const double widths[4] = {40, 28, 10, 32}; // the kind: «Εσωτερικό δομικό στοιχείο» whole
    for (int c = 0; c < 4; ++c) {
        grid_->setColumnHeading(c + 1, QString::fromUtf8(headings[c]));
        grid_->setColumnWidthChars(c + 1, widths[c]);
    }
    grid_->setColumnKind(1, CellKind::Text);
    grid_->setTextMaxLength(1, 60);
    QStringList kinds;
    for (ConstructionKind k : kKinds)
        kinds << QString::fromUtf8(ConstructionKindCaption(k));
    grid_->setColumnKind(2, CellKind::List);
    grid_->setColumnListItems(2, kinds);
    grid_->setColumnKind(3, CellKind::Number);
    grid_->setNumberFormat(3, 3, 0, 99.999);
    grid_->setColumnKind(4, CellKind::Text);
    grid_->setTextMaxLength(4, 60);
    grid_->setHeaderHeightAtLeast(36);
    grid_->setSeparators(seps_);
    grid_->setTabMoves(TabMoves::CellsThenLeave);
    connect(grid_, &SpreadGrid::cellChanged, this, [this](int row, int col) { edited(row, col); });

    auto *remove = MakeButton(this, "CmdDeleteConstruction", TwipsRect(120, 6540, 2100, 495),
                              QStringLiteral("ΔΙΑΓΡΑΦΗ ΣΕΙΡΑΣ"), QColor());
    connect(remove, &QPushButton::clicked, this, [this] {
        const int row = grid_->activeRow();
        if (row >= 1 && static_cast<std::size_t>(row) <= catalogue_.entries.size()) {
            catalogue_.entries.erase(catalogue_.entries.begin() + row - 1);
            changed_ = true;
            showRows();
        }
    });
    auto *toBook = MakeButton(this, "CmdExportXL", TwipsRect(2340, 6540, 2100, 495),
                              QStringLiteral("ΠΡΟΣ Excel"), QColor());
    toBook->setToolTip(QStringLiteral(" ΟΙ ΚΑΤΑΣΚΕΥΕΣ ΣΕ ΑΡΧΕΙΟ Microsoft Excel "));
    connect(toBook, &QPushButton::clicked, this, [this] { exportWorkbook(); });
    auto *fromBook = MakeButton(this, "CmdImportXL", TwipsRect(4560, 6540, 2100, 495),
                                QStringLiteral("ΑΠΟ Excel"), QColor());
    fromBook->setToolTip(QStringLiteral(" ΟΙ ΚΑΤΑΣΚΕΥΕΣ ΑΠΟ ΑΡΧΕΙΟ Microsoft Excel "));
    connect(fromBook, &QPushButton::clicked, this, [this] { importWorkbook(); });
    auto *saveButton = MakeButton(this, "CmdSave", TwipsRect(6780, 6540, 2100, 495),
                                  QStringLiteral("ΑΠΟΘΗΚΕΥΣΗ"), BgrColor(0x0000C0));
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    auto *close =
        MakeButton(this, "CmdClose", TwipsRect(9180, 6540, 2100, 495), QStringLiteral("ΕΞΟΔΟΣ"), QColor());
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    showRows();
}

void FrmConstructions::showRows() {
    const int wanted = std::max(static_cast<int>(catalogue_.entries.size()) + 1, 12);
    if (grid_->maxRows() != wanted)
        grid_->setMaxRows(wanted);
    grid_->beginWrites();
    for (int row = 1; row <= grid_->maxRows(); ++row) {
        const auto i = static_cast<std::size_t>(row - 1);
        const Construction *k = i < catalogue_.entries.size() ? &catalogue_.entries[i] : nullptr;
        grid_->setText(row, 1, k ? Q(k->name) : QString());
        grid_->setText(row, 2, k ? QString::fromUtf8(ConstructionKindCaption(k->kind)) : QString());
        grid_->setText(row, 3, k ? Q(FormatFixed(k->u, 3, seps_)) : QString());
        grid_->setText(row, 4, k ? Q(k->note) : QString());
    }
    grid_->endWrites();
}

void FrmConstructions::edited(int row, int col) {
    const auto i = static_cast<std::size_t>(row - 1);
    if (i > catalogue_.entries.size()) {
        showRows();
        return;
    }
    Construction k =
        i < catalogue_.entries.size()
            ? catalogue_.entries[i]
            : Construction{"Κατασκευή " + std::to_string(i + 1), ConstructionKind::Wall, 1.0, {}};
    const std::string text = S(grid_->text(row, col));
    switch (col) {
    case 1:
        k.name = text;
        break;
    case 2:
        for (ConstructionKind c : kKinds)
            if (text == ConstructionKindCaption(c))
                k.kind = c;
        break;
    case 3:
        k.u = ReadTypedNumber(text, seps_).value;
        break;
    default:
        k.note = text;
        break;
    }
    std::optional<std::string> fault = ConstructionFault(k);
    for (std::size_t j = 0; !fault && j < catalogue_.entries.size(); ++j)
        if (j != i && catalogue_.entries[j].name == k.name)
            fault = "Η κατασκευή «" + k.name + "» υπάρχει ήδη.";
    if (fault) {
        ShowMessage(this, kWarningTitle, Q(*fault), MsgIcon::Warning, MsgButtons::Ok, 1);
    } else if (i == catalogue_.entries.size()) {
        catalogue_.entries.push_back(std::move(k));
        changed_ = true;
    } else if (!(catalogue_.entries[i] == k)) {
        catalogue_.entries[i] = std::move(k);
        changed_ = true;
    }
    showRows();
}

bool FrmConstructions::save() {
    if (!grid_->commitEdit())
        return false;
    try {
        if (const auto fault = WriteConstructions(folder_, catalogue_)) {
            ShowMessage(this, kWarningTitle, Q(*fault), MsgIcon::Critical, MsgButtons::Ok, 2);
            return false;
        }
    } catch (const std::exception &e) {
        ShowMessage(this, kWarningTitle,
                    QStringLiteral("Οι κατασκευές ΔΕΝ αποθηκεύτηκαν:\n%1").arg(Q(e.what())),
                    MsgIcon::Critical, MsgButtons::Ok, 2);
        return false;
    }
    changed_ = false;
    return true;
}

void FrmConstructions::done(int result) {
    if (!grid_->commitEdit())
        return;
    if (changed_ && AskSaveChanges(this) && !save())
        return;
    QDialog::done(result);
}

void FrmConstructions::exportWorkbook() {
    if (!grid_->commitEdit())
        return;
    const std::filesystem::path exchange = folder_ / kExchangeFolderName;
    std::error_code ec;
    std::filesystem::create_directories(exchange, ec);
    const QString file = AskSaveFileName(this, {QString(), Q(exchange.string()), kFilter,
                                                QStringLiteral("xlsx"), QStringLiteral("Κατασκευές.xlsx")});
    if (file.isEmpty())
        return;
    std::string error;
    if (!ReplaceWithWorkbook(S(file), {ConstructionsWorkbook(catalogue_)}, &error))
        ShowMessage(this, kWarningTitle, QStringLiteral("Το αρχείο ΔΕΝ γράφτηκε:\n%1").arg(Q(error)),
                    MsgIcon::Critical, MsgButtons::Ok, 2);
}

void FrmConstructions::importWorkbook() {
    if (!grid_->commitEdit())
        return;
    const std::optional<std::filesystem::path> chosen =
        AskWorkbookToRead(this, folder_ / kExchangeFolderName);
    if (!chosen)
        return;
    const std::filesystem::path &path = *chosen;
    const WorkbookRead read = ReadWorkbook(path);
    if (read.status != WorkbookReadStatus::Read) {
        ShowMessage(this, kWarningTitle, Q(WorkbookReadText(read.status, path.filename().string())),
                    MsgIcon::Critical, MsgButtons::Ok, 2);
        return;
    }
    const ConstructionsImport in = ReadConstructionsWorkbook(read.book, seps_.decimal);
    if (in.fault) { // nothing taken
        ShowMessage(this, kWarningTitle, Q(*in.fault), MsgIcon::Critical, MsgButtons::Ok, 2);
        return;
    }
    if (!(in.catalogue == catalogue_)) {
        catalogue_ = in.catalogue;
        changed_ = true;
    }
    showRows();
}

} // namespace tervan
