// The category editor's spreadsheet exchange: export of the category on
// screen into an exchange workbook, import of an exchange workbook as the
// category on screen.  The cells are laid out and checked in
// catalogue/categoryworkbook.*; here are the dialogs and the messages.
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include "catalogue/categoryworkbook.h"
#include "catalogue/frmsomatypemaker.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"
#include "platform/savefilequestion.h"
#include "platform/spreadgrid.h"
#include "platform/workbookprogress.h"

namespace tervan {

namespace {

const QString kCannotWrite = QStringLiteral("Η δημιουργία Αρχείου του Microsoft Excel, ΔΕΝ ΕΙΝΑΙ ΔΥΝΑΤΗ");
const QString kCannotRead = QStringLiteral("!!...  Π-Ρ-Ο-Σ-Ο-Χ-Η  ...!!");
const QString kFilter = QStringLiteral("Special Files (*.xlsx)");

std::filesystem::path ExchangeFolder(const std::filesystem::path &folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder / kExchangeFolder, ec);
    return folder / kExchangeFolder;
}

} // namespace

std::string FrmSomaTypeMaker::XL_ToWhichFile() {
    return S(AskSaveFileName(this, {QString(), Q(ExchangeFolder(doc_.folder()).string()), kFilter,
                                    QStringLiteral("xlsx"), QString()}));
}

std::string FrmSomaTypeMaker::XL_FromWhichFile() {
    QFileDialog dialog(this, QString(), Q(ExchangeFolder(doc_.folder()).string()), kFilter);
    dialog.setObjectName(QStringLiteral("CommonDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return S(dialog.selectedFiles().first());
}

void FrmSomaTypeMaker::CmdExportToXL_Click() {
    if (!readScreen())
        return;
    if (doc_.sheet().lastRow() == 0) {
        focusGrid();
        return;
    }
    // the content of the boxes and the grid, as a save would take it
    const CheckFinding finding = doc_.check();
    if (finding.blocks()) {
        ShowMessage(this, Q(kCheckTitle), Q(CheckMessage(finding)), MsgIcon::Critical, MsgButtons::Ok);
        if (finding.row > 0)
            fpSpread1->setActiveCell(finding.row, static_cast<int>(finding.col));
        focusGrid();
        return;
    }
    const std::string chosen = XL_ToWhichFile();
    if (chosen.empty()) {
        focusGrid();
        return;
    }
    std::filesystem::path target(chosen);
    if (target.extension().empty())
        target += ".xlsx";
    const auto records = ToRecords(doc_.sheet(), doc_.sheet().header.number, doc_.separators());
    LblWait->show();
    LblWait->repaint();
    std::string error;
    // a category of a thousand types takes a while: «Ακύρωση» leaves no file
    const WorkbookWrite write =
        records.empty()
            ? WorkbookWrite::Failed
            : ReplaceWithWorkbookShown(this, QStringLiteral("ΔΗΜΙΟΥΡΓΙΑ ΑΡΧΕΙΟΥ Microsoft Excel"), target,
                                       CategoryWorkbook(records, doc_.sheet().header.exponent), &error);
    LblWait->hide();
    LblWait->repaint();
    if (write == WorkbookWrite::Stopped) {
        focusGrid();
        return;
    }
    const bool written = write == WorkbookWrite::Written;
    const QString name = Q(target.filename().string());
    if (!written) {
        ShowMessage(this, kCannotWrite,
                    QStringLiteral("... ΔΕΝ γράφτηκε το Αρχείο < %1 > ...\r%2").arg(name, Q(error)),
                    MsgIcon::Warning, MsgButtons::Ok);
    } else {
        // the program's own exchange folder is named as the program's; a
        // folder elsewhere by its name alone
        std::error_code ec;
        const bool ours =
            std::filesystem::equivalent(target.parent_path(), doc_.folder() / kExchangeFolder, ec);
        ShowMessage(this, QStringLiteral("ΔΗΜΙΟΥΡΓΙΑ ΑΡΧΕΙΟΥ Microsoft Excel"),
                    QStringLiteral("Δημιουργήθηκε το Αρχείο < %1 >, στο Folder < %2 >%3")
                        .arg(name, Q(target.parent_path().filename().string()),
                             ours ? QStringLiteral(" τού Προγράμματος") : QString()),
                    MsgIcon::Information, MsgButtons::Ok);
    }
    focusGrid();
}

void FrmSomaTypeMaker::CmdImportFromXL_Click() {
    if (!CheckForSAVE_Need())
        return;
    const std::string chosen = XL_FromWhichFile();
    auto end = [this] {
        fpSpread1->setActiveCell(1, 1);
        focusGrid();
    };
    if (chosen.empty()) {
        end();
        return;
    }
    const std::filesystem::path path(chosen);
    const QString name = Q(path.filename().string());
    LblWait->show();
    LblWait->repaint();
    // the whole workbook is read and checked before anything changes
    const WorkbookRead read = ReadWorkbook(path);
    const std::string file = CategoryFileOfWorkbook(path);
    CategoryImport imported;
    if (read.status == WorkbookReadStatus::Read)
        imported = ReadCategoryWorkbook(read.book, doc_.importNumber(file));
    LblWait->hide();
    LblWait->repaint();
    if (read.status != WorkbookReadStatus::Read) {
        ShowMessage(this, kCannotRead, Q(WorkbookReadText(read.status, path.filename().string())),
                    MsgIcon::Critical, MsgButtons::Ok);
    } else if (imported.problem) {
        ShowMessage(this, kCannotRead,
                    QStringLiteral("... Το Αρχείο < %1 > ΔΕΝ διαβάστηκε ...\r%2")
                        .arg(name, Q(CellProblemText(imported.problem, doc_.separators().decimal))),
                    MsgIcon::Critical, MsgButtons::Ok);
    } else {
        doc_.takeImport(imported.records, file, imported.exponent);
    }
    end();
}

} // namespace tervan
