#include "sheets/frmlowtempcheck.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>

#include "platform/cellvalidator.h"
#include "platform/formkit.h"
#include "platform/frmvers.h"
#include "platform/messagebox.h"
#include "platform/printerchoice.h"
#include "platform/savefilequestion.h"
#include "platform/windowkeys.h"
#include "sheets/lowtemppages.h"

namespace tervan {

namespace {

const QString kWarningTitle = QStringLiteral("  ! !   ΠΡΟΣΟΧΗ   ! ! ");
const QString kFilter = QStringLiteral("Special Files (*.xlsx)");
const QColor kRed = BgrColor(0x0000C0);
const QColor kBlueCaption = BgrColor(0x800000);
const QColor kLoopRow(230, 230, 230);
const QColor kShortBody(255, 210, 210);

void TellPrintFailed(QWidget *parent, const QString &reason) {
    ShowMessage(parent, kWarningTitle,
                QStringLiteral("... Η Εκτύπωση ΔΕΝ έγινε ...\r( ") + reason + QStringLiteral(" )\r"),
                MsgIcon::Critical, MsgButtons::Ok, 2);
}

QLabel *Caption(QWidget *form, const char *name, const QString &text, const QRect &place) {
    return MakeLabel(
        form, name, place, text,
        {.font = ArialFont(9, true), .text = kBlueCaption, .alignment = Qt::AlignRight | Qt::AlignVCenter});
}

} // namespace

FrmLowTempCheck::FrmLowTempCheck(std::vector<CheckLoop> loops, std::vector<LoopGroup> levels,
                                 std::string subject, QString designer,
                                 const std::filesystem::path &exchangeFolder, const Separators &seps,
                                 QWidget *parent)
    : QDialog(parent), loops_(std::move(loops)), levels_(std::move(levels)), subject_(std::move(subject)),
      designer_(std::move(designer)), exchangeFolder_(exchangeFolder), seps_(seps) {
    SetupDialog(this, "FrmLowTempCheck", Q(kLowTempCheckTitle), 14400, 10200, QColor());

    MakeLabel(this, "LblTitle", TwipsRect(120, 120, 14160, 375), Q(kLowTempCheckTitle),
              {.font = ArialFont(12, true), .text = kRed, .alignment = Qt::AlignCenter, .framed = true});

    Caption(this, "LblSupplyTemp", QStringLiteral("ΘΕΡΜΟΚΡΑΣΙΑ ΠΡΟΣΑΓΩΓΗΣ :"),
            TwipsRect(120, 660, 2760, 285));
    TxtSupplyTemp = MakeBox(this, "TxtSupplyTemp", TwipsRect(2940, 660, 735, 285), QString(),
                            {.alignment = Qt::AlignRight | Qt::AlignVCenter, .maxLength = 8});
    MakeLabel(this, "LblUnitSupplyTemp", TwipsRect(3720, 660, 600, 285), QStringLiteral("[ °C ]"),
              {.text = kBlueCaption, .alignment = Qt::AlignLeft | Qt::AlignVCenter});

    Caption(this, "LblFlowFactor", QStringLiteral("ΣΥΝΤΕΛΕΣΤΗΣ ΠΑΡΟΧΗΣ :"), TwipsRect(4380, 660, 2400, 285));
    TxtFlowFactor = MakeBox(this, "TxtFlowFactor", TwipsRect(6840, 660, 735, 285), QString(),
                            {.alignment = Qt::AlignRight | Qt::AlignVCenter, .maxLength = 8});

    Caption(this, "LblTolerance", QStringLiteral("ΑΝΟΧΗ ΕΛΛΕΙΜΜΑΤΟΣ :"), TwipsRect(7800, 660, 2280, 285));
    TxtTolerance = MakeBox(this, "TxtTolerance", TwipsRect(10140, 660, 735, 285), QString(),
                           {.alignment = Qt::AlignRight | Qt::AlignVCenter, .maxLength = 8});
    MakeLabel(this, "LblUnitTolerance", TwipsRect(10920, 660, 500, 285), QStringLiteral("[ % ]"),
              {.text = kBlueCaption, .alignment = Qt::AlignLeft | Qt::AlignVCenter});

    CmdCheck =
        MakeButton(this, "CmdCheck", TwipsRect(11880, 600, 2400, 405), QStringLiteral("ΕΛΕΓΧΟΣ"), kRed);
    CmdCheck->setToolTip(QStringLiteral(" ΕΛΕΓΧΟΣ ΤΩΝ ΣΩΜΑΤΩΝ ΣΤΗ ΘΕΡΜΟΚΡΑΣΙΑ ΠΡΟΣΑΓΩΓΗΣ, < Enter > "));

    MakeLabel(this, "LblExponentNote", TwipsRect(120, 1110, 14160, 420), Q(kLowTempExponentNote),
              {.font = ArialFont(8.25, false), .wordWrap = true});

    GrdCheck = new QTableWidget(0, CheckColCount, this);
    GrdCheck->setObjectName(QStringLiteral("GrdCheck"));
    GrdCheck->setGeometry(TwipsRect(120, 1590, 14160, 6150));
    GrdCheck->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdCheck->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdCheck->verticalHeader()->hide();
    GrdCheck->verticalHeader()->setDefaultSectionSize(20);
    GrdCheck->setFont(ArialFont(8.25, false));
    GrdCheck->horizontalHeader()->setFont(ArialFont(7.5, true));
    GrdCheck->horizontalHeader()->setMinimumHeight(
        3 * QFontMetrics(GrdCheck->horizontalHeader()->font()).lineSpacing() + 10);
    static const int kWidths[CheckColCount] = {40, 58, 54, 40, 70, 54, 50, 52, 60,
                                               34, 52, 60, 62, 62, 18, 66, 74};
    for (int c = 0; c < CheckColCount; ++c)
        GrdCheck->setColumnWidth(c, kWidths[c]);

    TxtSummary = new QPlainTextEdit(this);
    TxtSummary->setObjectName(QStringLiteral("TxtSummary"));
    TxtSummary->setGeometry(TwipsRect(120, 7860, 14160, 1440));
    TxtSummary->setReadOnly(true);
    TxtSummary->setFont(ArialFont(9, true));

    CmdPrint =
        MakeButton(this, "CmdPrint", TwipsRect(120, 9480, 2160, 495), QStringLiteral("ΕΚΤΥΠΩΣΗ"), QColor());
    CmdPrint->setToolTip(QStringLiteral(" ΕΚΤΥΠΩΣΗ ΤΟΥ ΕΛΕΓΧΟΥ, < Ctrl-P > "));
    CmdWorkbook = MakeButton(this, "CmdWorkbook", TwipsRect(2400, 9480, 2760, 495),
                             QStringLiteral("ΑΡΧΕΙΟ Excel"), QColor());
    CmdWorkbook->setToolTip(QStringLiteral(" ΔΗΜΙΟΥΡΓΙΑ ΑΡΧΕΙΟΥ Microsoft Excel ΜΕ ΤΟΝ ΕΛΕΓΧΟ "));
    CmdClose =
        MakeButton(this, "CmdClose", TwipsRect(12120, 9480, 2160, 495), QStringLiteral("ΕΞΟΔΟΣ"), QColor());
    CmdClose->setToolTip(QStringLiteral(" ΕΠΙΣΤΡΟΦΗ ΣΤΑ ΦΥΛΛΑ ΥΠΟΛΟΓΙΣΜΩΝ, < Esc > "));

    for (QLineEdit *box : {TxtSupplyTemp, TxtFlowFactor, TxtTolerance})
        box->installEventFilter(this);
    GrdCheck->installEventFilter(this);

    connect(CmdCheck, &QPushButton::clicked, this, [this] { runCheck(); });
    connect(CmdPrint, &QPushButton::clicked, this, &FrmLowTempCheck::CmdPrint_Click);
    connect(CmdWorkbook, &QPushButton::clicked, this, &FrmLowTempCheck::CmdWorkbook_Click);
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::reject);

    // the loops' own supply temperature less 10 °C to start with
    double design = 0;
    for (const CheckLoop &l : loops_)
        design = std::max(design, static_cast<double>(l.designSupply));
    supply_ = design > 30 ? std::floor(design) - 10 : 70;
    TxtSupplyTemp->setText(Q(FormatFixed(supply_, 1, seps_)));
    TxtFlowFactor->setText(Q(FormatFixed(flowFactor_, 2, seps_)));
    TxtTolerance->setText(Q(FormatFixed(tolerance_, 1, seps_)));
    check_ = CheckStudy(loops_, levels_, supply_, flowFactor_, tolerance_);
    showCheck();
}

std::optional<double> FrmLowTempCheck::readBox(QLineEdit *box, double low, double high, const QString &what,
                                               int decimals) {
    const std::optional<double> v = ReadBoxNumber(this, box->text(), seps_, false);
    if (v && *v >= low && *v <= high) {
        box->setText(Q(FormatFixed(*v, decimals, seps_)));
        return v;
    }
    if (v)
        ShowMessage(this, kWarningTitle,
                    QStringLiteral("%1 δέχεται τιμές από %2 έως %3.")
                        .arg(what, Q(FormatNumberText(low, seps_)), Q(FormatNumberText(high, seps_))),
                    MsgIcon::Warning, MsgButtons::Ok, 2);
    box->setFocus();
    box->selectAll();
    return std::nullopt;
}

bool FrmLowTempCheck::runCheck() {
    const auto supply =
        readBox(TxtSupplyTemp, 20, kCheckHighestSupply, QStringLiteral("Η θερμοκρασία προσαγωγής"), 1);
    if (!supply) {
        TxtSupplyTemp->setText(Q(FormatFixed(supply_, 1, seps_)));
        return false;
    }
    const auto factor = readBox(TxtFlowFactor, 0.1, 5, QStringLiteral("Ο συντελεστής παροχής"), 2);
    if (!factor) {
        TxtFlowFactor->setText(Q(FormatFixed(flowFactor_, 2, seps_)));
        return false;
    }
    const auto tolerance = readBox(TxtTolerance, 0, 100, QStringLiteral("Η ανοχή ελλείμματος"), 1);
    if (!tolerance) {
        TxtTolerance->setText(Q(FormatFixed(tolerance_, 1, seps_)));
        return false;
    }
    supply_ = *supply;
    flowFactor_ = *factor;
    tolerance_ = *tolerance;
    check_ = CheckStudy(loops_, levels_, supply_, flowFactor_, tolerance_);
    showCheck();
    return true;
}

void FrmLowTempCheck::showCheck() {
    table_ = BuildCheckTable(subject_, loops_, check_, seps_);
    QStringList headings;
    for (const std::string &c : table_.columns) {
        // a word a line: the columns stay narrow enough to show whole
        QString h = Q(c);
        h.replace(QStringLiteral("60 K"), QStringLiteral("60\u00A0K"));
        h.replace(QLatin1Char(' '), QLatin1Char('\n'));
        headings << h;
    }
    GrdCheck->setHorizontalHeaderLabels(headings);
    GrdCheck->setRowCount(static_cast<int>(table_.rows.size()));
    for (int r = 0; r < static_cast<int>(table_.rows.size()); ++r) {
        const CheckTableRow &row = table_.rows[static_cast<size_t>(r)];
        for (int c = 0; c < CheckColCount; ++c) {
            auto *item = new QTableWidgetItem(Q(row.cells[static_cast<size_t>(c)]));
            const bool text = c == CheckColLoop || c == CheckColBody;
            item->setTextAlignment((text ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
            if (row.kind == CheckTableRow::Kind::Loop) {
                item->setBackground(kLoopRow);
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            } else if (row.marked) {
                item->setBackground(kShortBody);
                item->setForeground(kRed);
            }
            GrdCheck->setItem(r, c, item);
        }
    }
    QStringList lines;
    for (const std::string &l : table_.summary)
        lines << Q(l);
    TxtSummary->setPlainText(lines.join(QLatin1Char('\n')));
}

PrintOutcome FrmLowTempCheck::printTo(const PrintTarget &target) {
    PagesJob job;
    job.title = Q(kLowTempCheckTitle);
    job.pages = CheckPageCount(table_);
    const CheckTable table = table_;
    const QString designer = designer_;
    job.draw = [table, designer](PrintSurface &s, int page) { DrawCheckPage(s, table, page, designer); };
    return PrintToTarget(target, job);
}

void FrmLowTempCheck::CmdPrint_Click() {
    if (!runCheck())
        return;
    QPrinter printer(QPrinter::HighResolution);
    SetA4Portrait(printer);
    printer.setDocName(Q(kLowTempCheckTitle));
    const std::optional<PrintTarget> target =
        ChoosePrintTarget(this, printer, QStringLiteral("Έλεγχος θερμοκρασίας προσαγωγής.pdf"));
    if (!target)
        return;
    const PrintOutcome printed = printTo(*target);
    if (printed.printed())
        FollowPrintJob(this, target->printer, printed.jobId, TellPrintFailed);
    else
        TellPrintFailed(this, printed.reason);
}

void FrmLowTempCheck::CmdWorkbook_Click() {
    if (!runCheck())
        return;
    std::error_code ec;
    std::filesystem::create_directories(exchangeFolder_, ec);
    const QString chosen = AskSaveFileName(
        this, {QString(), Q(exchangeFolder_.string()), kFilter, QStringLiteral("xlsx"), QString()});
    if (chosen.isEmpty())
        return;
    const std::filesystem::path target(S(chosen));
    std::string error;
    const bool written = ReplaceWithWorkbook(target, {CheckWorkbook(table_, loops_, check_)}, &error);
    const QString name = Q(target.filename().string());
    if (!written)
        ShowMessage(this, QStringLiteral("Η δημιουργία Αρχείου του Microsoft Excel, ΔΕΝ ΕΙΝΑΙ ΔΥΝΑΤΗ"),
                    QStringLiteral("... ΔΕΝ γράφτηκε το Αρχείο < %1 > ...\r%2").arg(name, Q(error)),
                    MsgIcon::Warning, MsgButtons::Ok);
    else
        ShowMessage(this, QStringLiteral("ΔΗΜΙΟΥΡΓΙΑ ΑΡΧΕΙΟΥ Microsoft Excel"),
                    QStringLiteral("Δημιουργήθηκε το Αρχείο < %1 >, στο Folder < %2 >")
                        .arg(name, Q(target.parent_path().filename().string())),
                    MsgIcon::Information, MsgButtons::Ok);
}

bool FrmLowTempCheck::handleKey(QKeyEvent *key) {
    if (ManualKey(key))
        return true;
    if (IsEnter(key) &&
        (focusWidget() == TxtSupplyTemp || focusWidget() == TxtFlowFactor || focusWidget() == TxtTolerance)) {
        runCheck();
        return true;
    }
    if (key->key() == Qt::Key_P && key->modifiers() == Qt::ControlModifier) {
        CmdPrint_Click();
        return true;
    }
    return false;
}

bool FrmLowTempCheck::eventFilter(QObject *watched, QEvent *event) {
    if (KeyTaken(event, [this](QKeyEvent *key) { return handleKey(key); }))
        return true;
    return QDialog::eventFilter(watched, event);
}

void FrmLowTempCheck::keyPressEvent(QKeyEvent *event) {
    if (!KeyTaken(event, [this](QKeyEvent *key) { return handleKey(key); }))
        QDialog::keyPressEvent(event);
}

void FrmLowTempCheck::mouseDoubleClickEvent(QMouseEvent *event) {
    AboutBoxOnFreeArea(this, event);
}

} // namespace tervan
