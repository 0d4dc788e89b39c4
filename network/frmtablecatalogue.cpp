#include "network/frmtablecatalogue.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "catalogue/categoryworkbook.h"
#include "platform/desktop.h"
#include "platform/formkit.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"
#include "platform/savefilequestion.h"
#include "platform/spreadgrid.h"
#include "platform/windowhelpers.h"

namespace tervan {

namespace {

constexpr int kGridRows = 60;
const QString kFilter = QStringLiteral("Βιβλία εργασίας (*.xlsx)");

// The question the body catalogue editor asks too.
bool AskSaveChanges(QWidget *parent) {
    return ShowMessage(parent, QStringLiteral("!!  ΠΡΟΣΟΧΗ   !!"),
                       QStringLiteral("     ... Υπάρχουν αλλαγές στα Δεδομένα ...     \r  \r"
                                      "... ΘΕΛΕΤΕ ΝΑ < ΣΩΘΟΥΝ > ΟΙ ΑΛΛΑΓΕΣ ΑΥΤΕΣ ?? ..."),
                       MsgIcon::Critical, MsgButtons::YesNo, 2, true) == MsgResult::Yes;
}

std::filesystem::path ExchangeFolder(const std::filesystem::path &folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder / kExchangeFolder, ec);
    return folder / kExchangeFolder;
}

} // namespace

FrmTableCatalogue::FrmTableCatalogue(std::unique_ptr<TableCatalogueDocument> doc,
                                     const TableCatalogueLook &look, QWidget *parent)
    : QDialog(parent), doc_(std::move(doc)), caption_(look.caption), workbookFile_(look.workbookFile) {
    buildControls(look);

    connect(LstEntries, &QListWidget::currentRowChanged, this, [this](int row) {
        if (showing_)
            return;
        takeTyped();
        showEntry(row);
    });
    connect(TxtName, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (showing_ || current_ < 0)
            return;
        doc_->setName(current_, S(text));
        if (QListWidgetItem *item = LstEntries->item(current_))
            item->setText(text);
    });
    connect(TxtCode, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!showing_)
            doc_->setCode(current_, S(text));
    });
    connect(TxtDn, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!showing_)
            doc_->setDn(current_, S(text));
    });
    connect(GrdTable, &SpreadGrid::cellChanged, this, [this](int row, int col) {
        if (!showing_)
            doc_->setCell(current_, row, col, S(GrdTable->text(row, col)));
    });
    connect(CmdAdd, &QPushButton::clicked, this, &FrmTableCatalogue::CmdAdd_Click);
    connect(CmdRemove, &QPushButton::clicked, this, &FrmTableCatalogue::CmdRemove_Click);
    connect(CmdDelRow, &QPushButton::clicked, this, &FrmTableCatalogue::CmdDelRow_Click);
    connect(CmdSave, &QPushButton::clicked, this, [this] { CmdSave_Click(); });
    connect(CmdExportToXL, &QPushButton::clicked, this, &FrmTableCatalogue::CmdExportToXL_Click);
    connect(CmdImportFromXL, &QPushButton::clicked, this, &FrmTableCatalogue::CmdImportFromXL_Click);
    connect(CmdExit, &QPushButton::clicked, this, [this] { close(); });

    loadMessages_ = doc_->load();
    showEntries(doc_->entries().empty() ? -1 : 0);
    CenterForm(this);
}

FrmTableCatalogue::~FrmTableCatalogue() = default;

void FrmTableCatalogue::buildControls(const TableCatalogueLook &look) {
    SetupDialog(this, look.objectName, look.caption, 11400, 7000, QColor());
    LblEntries = MakeLabel(this, "LblEntries", TwipsRect(120, 120, 3600, 255), look.entriesLabel,
                           {.font = ArialFont(9, true)});
    LstEntries = new QListWidget(this);
    LstEntries->setObjectName(QStringLiteral("LstEntries"));
    LstEntries->setGeometry(TwipsRect(120, 420, 3600, 5300));
    CmdAdd =
        MakeButton(this, "CmdAdd", TwipsRect(120, 5820, 1750, 420), QStringLiteral("ΠΡΟΣΘΗΚΗ"), QColor());
    CmdRemove =
        MakeButton(this, "CmdRemove", TwipsRect(1970, 5820, 1750, 420), QStringLiteral("ΔΙΑΓΡΑΦΗ"), QColor());

    LblName = MakeLabel(this, "LblName", TwipsRect(3900, 450, 2200, 255), QStringLiteral("Όνομα :"));
    TxtName = MakeBox(this, "TxtName", TwipsRect(6200, 420, 5080, 315));
    TxtName->setMaxLength(80);
    LblCode =
        MakeLabel(this, "LblCode", TwipsRect(3900, 850, 2200, 255), QStringLiteral("Κωδικός κατασκευαστή :"));
    TxtCode = MakeBox(this, "TxtCode", TwipsRect(6200, 820, 2600, 315));
    TxtCode->setMaxLength(40);
    LblDn = MakeLabel(this, "LblDn", TwipsRect(9000, 850, 800, 255), QStringLiteral("DN :"));
    TxtDn = MakeBox(this, "TxtDn", TwipsRect(9800, 820, 1480, 315));
    TxtDn->setAlignment(Qt::AlignRight);
    LblDn->setVisible(doc_->hasDn());
    TxtDn->setVisible(doc_->hasDn());

    GrdTable = new SpreadGrid(kGridRows, doc_->columns(), this);
    GrdTable->setObjectName(QStringLiteral("GrdTable"));
    GrdTable->setGeometry(TwipsRect(3900, 1260, 7380, 4460));
    GrdTable->setSeparators(doc_->separators());
    GrdTable->setReplaceTyping(true);
    GrdTable->setEnterMovesRight(true);
    GrdTable->setTabMoves(TabMoves::CellsThenLeave);
    for (int c = 1; c <= doc_->columns(); ++c) {
        GrdTable->setColumnHeading(c, look.gridHeadings.value(c - 1));
        GrdTable->setColumnKind(c, CellKind::Text);
        GrdTable->setTextMaxLength(c, 20);
        GrdTable->setColumnWidthChars(c, doc_->columns() > 2 ? 12 : 20);
    }
    GrdTable->setHeaderHeightAtLeast(24);
    CmdDelRow = MakeButton(this, "CmdDelRow", TwipsRect(3900, 5820, 2600, 420),
                           QStringLiteral("ΔΙΑΓΡΑΦΗ ΓΡΑΜΜΗΣ"), QColor());

    CmdSave =
        MakeButton(this, "CmdSave", TwipsRect(120, 6420, 2200, 420), QStringLiteral("ΑΠΟΘΗΚΕΥΣΗ"), QColor());
    CmdExportToXL = MakeButton(this, "CmdExportToXL", TwipsRect(3900, 6420, 2600, 420),
                               QStringLiteral("ΕΞΑΓΩΓΗ ΣΕ EXCEL"), QColor());
    CmdImportFromXL = MakeButton(this, "CmdImportFromXL", TwipsRect(6600, 6420, 2800, 420),
                                 QStringLiteral("ΕΙΣΑΓΩΓΗ ΑΠΟ EXCEL"), QColor());
    CmdExit =
        MakeButton(this, "CmdExit", TwipsRect(9900, 6420, 1380, 420), QStringLiteral("ΕΞΟΔΟΣ"), QColor());
    for (QPushButton *b : {CmdAdd, CmdRemove, CmdDelRow, CmdSave, CmdExportToXL, CmdImportFromXL, CmdExit})
        PressedByEnter(b);
}

void FrmTableCatalogue::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // what the reading of the file told, once the editor shows
    if (told_ || loadMessages_.empty())
        return;
    told_ = true;
    QTimer::singleShot(0, this, [this] {
        QString text;
        for (const std::string &m : loadMessages_)
            text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + Q(m);
        ShowMessage(this, caption_, text, MsgIcon::Warning, MsgButtons::Ok);
    });
}

void FrmTableCatalogue::showEntries(int entry) {
    showing_ = true;
    LstEntries->clear();
    for (const TableEntry &e : doc_->entries())
        LstEntries->addItem(Q(e.name));
    showing_ = false;
    showEntry(entry);
}

void FrmTableCatalogue::showEntry(int entry) {
    const int count = static_cast<int>(doc_->entries().size());
    current_ = entry >= 0 && entry < count ? entry : -1;
    showing_ = true;
    LstEntries->setCurrentRow(current_);
    const TableEntry blank;
    const TableEntry &e = current_ >= 0 ? doc_->entries()[static_cast<size_t>(current_)] : blank;
    TxtName->setText(Q(e.name));
    TxtCode->setText(Q(e.code));
    TxtDn->setText(Q(e.dn));
    for (QWidget *w : {static_cast<QWidget *>(TxtName), static_cast<QWidget *>(TxtCode),
                       static_cast<QWidget *>(TxtDn), static_cast<QWidget *>(GrdTable),
                       static_cast<QWidget *>(CmdDelRow), static_cast<QWidget *>(CmdRemove)})
        w->setEnabled(current_ >= 0);
    const int rows = static_cast<int>(e.rows.size());
    if (GrdTable->maxRows() < rows + 20)
        GrdTable->setMaxRows(rows + 20);
    GrdTable->beginWrites();
    GrdTable->clearBlock(1, 1, GrdTable->maxRows(), doc_->columns());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < static_cast<int>(e.rows[static_cast<size_t>(r)].size()); ++c)
            GrdTable->setText(r + 1, c + 1, Q(e.rows[static_cast<size_t>(r)][static_cast<size_t>(c)]));
    GrdTable->endWrites();
    GrdTable->setActiveCell(1, 1);
    showing_ = false;
}

void FrmTableCatalogue::takeTyped() {
    // text cells take whatever was typed
    (void)GrdTable->commitEdit();
}

void FrmTableCatalogue::CmdAdd_Click() {
    takeTyped();
    const int entry = doc_->add();
    showEntries(entry);
    TxtName->setFocus();
    TxtName->selectAll();
}

void FrmTableCatalogue::CmdRemove_Click() {
    takeTyped();
    if (current_ < 0)
        return;
    const QString name = Q(doc_->entries()[static_cast<size_t>(current_)].name);
    if (ShowMessage(this, caption_, QStringLiteral("Να διαγραφεί το «%1» με όλον τον πίνακά του;").arg(name),
                    MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    const int at = current_;
    doc_->remove(at);
    showEntries(std::min(at, static_cast<int>(doc_->entries().size()) - 1));
}

void FrmTableCatalogue::CmdDelRow_Click() {
    takeTyped();
    if (current_ < 0)
        return;
    const int row = GrdTable->activeRow();
    doc_->removeRow(current_, row);
    showEntry(current_);
    GrdTable->setActiveCell(row, 1);
    GrdTable->setFocus();
}

void FrmTableCatalogue::tell(const TableFinding &finding, const QString &title) {
    ShowMessage(this, title, Q(finding.message), MsgIcon::Critical, MsgButtons::Ok);
    if (finding.entry < 0)
        return;
    if (finding.entry != current_)
        showEntry(finding.entry);
    if (finding.row > 0) {
        GrdTable->setActiveCell(finding.row, std::max(finding.col, 1));
        GrdTable->setFocus();
    } else {
        (finding.col == kDnBox ? TxtDn : TxtName)->setFocus();
    }
}

FrmTableCatalogue::SaveOutcome FrmTableCatalogue::CmdSave_Click() {
    takeTyped();
    if (const std::optional<TableFinding> finding = doc_->save()) {
        tell(*finding, QStringLiteral("ΑΠΟΘΗΚΕΥΣΗ: ΤΙΠΟΤΑ ΔΕΝ ΓΡΑΦΤΗΚΕ"));
        return finding->entry >= 0 ? SaveOutcome::Refused : SaveOutcome::Failed;
    }
    return SaveOutcome::Saved;
}

bool FrmTableCatalogue::CheckForSAVE_Need() {
    takeTyped();
    if (!doc_->changed())
        return true;
    if (!AskSaveChanges(this))
        return true;
    return CmdSave_Click() == SaveOutcome::Saved;
}

void FrmTableCatalogue::done(int result) {
    if (closing_)
        return;
    closing_ = true;
    const bool proceed = CheckForSAVE_Need();
    closing_ = false;
    if (proceed)
        QDialog::done(result);
}

void FrmTableCatalogue::CmdExportToXL_Click() {
    takeTyped();
    std::vector<Workbook> book;
    if (const std::optional<TableFinding> finding = doc_->exportBook(book)) {
        tell(*finding, QStringLiteral("ΕΞΑΓΩΓΗ ΣΕ EXCEL"));
        return;
    }
    const QString chosen = AskSaveFileName(this, {QString(), Q(ExchangeFolder(doc_->folder()).string()),
                                                  kFilter, QStringLiteral("xlsx"), workbookFile_});
    if (chosen.isEmpty())
        return;
    const std::filesystem::path target(S(chosen));
    std::string error;
    if (ReplaceWithWorkbook(target, book, &error))
        ShowMessage(this, QStringLiteral("ΕΞΑΓΩΓΗ ΣΕ EXCEL"),
                    QStringLiteral("Δημιουργήθηκε το αρχείο «%1».").arg(Q(target.filename().string())),
                    MsgIcon::Information, MsgButtons::Ok);
    else
        ShowMessage(
            this, QStringLiteral("ΕΞΑΓΩΓΗ ΣΕ EXCEL"),
            QStringLiteral("Το αρχείο «%1» δεν γράφτηκε:\n%2").arg(Q(target.filename().string()), Q(error)),
            MsgIcon::Warning, MsgButtons::Ok);
}

void FrmTableCatalogue::CmdImportFromXL_Click() {
    if (!CheckForSAVE_Need())
        return;
    QFileDialog dialog(this, QString(), Q(ExchangeFolder(doc_->folder()).string()), kFilter);
    dialog.setObjectName(QStringLiteral("CommonDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const std::filesystem::path path(S(dialog.selectedFiles().first()));
    const QString name = Q(path.filename().string());
    const QString title = QStringLiteral("ΕΙΣΑΓΩΓΗ ΑΠΟ EXCEL");
    // the whole workbook is read and checked before anything changes
    const WorkbookRead read = ReadWorkbook(path);
    if (read.status != WorkbookReadStatus::Read) {
        ShowMessage(this, title, Q(WorkbookReadText(read.status, path.filename().string())),
                    MsgIcon::Critical, MsgButtons::Ok);
        return;
    }
    if (const std::optional<std::string> problem = doc_->importBook(read.book)) {
        ShowMessage(
            this, title,
            QStringLiteral("Το αρχείο «%1» δεν διαβάστηκε· τίποτα δεν άλλαξε.\n%2").arg(name, Q(*problem)),
            MsgIcon::Critical, MsgButtons::Ok);
        return;
    }
    showEntries(doc_->entries().empty() ? -1 : 0);
}

} // namespace tervan
