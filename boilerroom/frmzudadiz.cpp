#include "boilerroom/frmzudadiz.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include "boilerroom/boilerroom.h"
#include "boilerroom/boilerroomdocument.h"
#include "boilerroom/frmprintpages.h"
#include "foundation/programname.h"
#include "platform/desktop.h"
#include "platform/formkit.h"
#include "platform/frmvers.h"
#include "platform/messagebox.h"
#include "platform/printerchoice.h"
#include "platform/printsurface.h"
#include "platform/qtext.h"
#include "platform/spreadgrid.h"
#include "platform/windowhelpers.h"
#include "platform/windowkeys.h"

namespace tervan {

namespace {

const QColor kGrey(220, 220, 220);
const QColor kPaleYellow(255, 255, 220);
constexpr double kEquipmentPoints = 8; // the equipment grid's font, Arial

QIcon PrinterIcon() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 40, 40);
    p.setPen(QPen(ink, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 3, 14, 10));
    p.setBrush(QColor(170, 170, 170));
    p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 19, 16, 10));
    p.drawLine(QPointF(11, 23), QPointF(21, 23));
    p.drawLine(QPointF(11, 26), QPointF(19, 26));
    return QIcon(pm);
}

QIcon ExitIcon() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    p.setBrush(QColor(150, 100, 60));
    p.drawRect(QRectF(5, 3, 14, 26)); // the door
    p.setPen(QPen(QColor(200, 0, 0), 3));
    p.drawLine(QPointF(14, 16), QPointF(29, 16));
    p.drawLine(QPointF(23, 10), QPointF(29, 16));
    p.drawLine(QPointF(23, 22), QPointF(29, 16));
    return QIcon(pm);
}

// The error box of a printout, with the reason the job did not print.
void TellPrintFailed(QWidget *parent, const QString &reason) {
    ShowMessage(parent, QStringLiteral(" ...!! ΣΦΑΛΜΑ  !!... "),
                QStringLiteral("...!! Κάποιο σοβαρό σφάλμα προέκυψε !!...\r"
                               "... Η Εκτύπωση ΔΕΝ θα γίνει ...\r"
                               "...Π Ρ Ο Τ Α Σ Η :\r"
                               "... ΑΛΛΑΞΤΕ ΤΟΝ DEFAULT ΕΚΤΥΠΩΤΗ ΣΑΣ !...\r( ") +
                    reason + QStringLiteral(" )"),
                MsgIcon::Critical, MsgButtons::Ok);
}

// The work files that could not be read or were damaged, each by name, and
// what was left out for them.
void TellUnreadable(QWidget *parent, const std::vector<std::string> &files, bool loadDamaged,
                    bool pipesMissing, bool sectionsMissing) {
    QString text;
    for (const std::string &file : files)
        text += QStringLiteral("... ΤΟ ΑΡΧΕΙΟ «%1» ΔΕΝ ΔΙΑΒΑΖΕΤΑΙ Ή ΕΙΝΑΙ ΚΑΤΕΣΤΡΑΜΜΕΝΟ ...\r").arg(Q(file));
    if (loadDamaged)
        text += QStringLiteral("... Το συνολικό φορτίο του δικτύου είναι άκυρο: η απόδοση, ο λέβητας\r"
                               "και ο καυστήρας ΔΕΝ υπολογίστηκαν ...\r");
    if (pipesMissing)
        text += QStringLiteral("... Ο όγκος νερού, το δοχείο διαστολής, η βαλβίδα ασφαλείας, η καπνοδόχος\r"
                               "και η δεξαμενή καυσίμου ΔΕΝ υπολογίστηκαν ...\r");
    if (sectionsMissing)
        text += QStringLiteral("... Ο πίνακας των τμημάτων του δικτύου μένει κενός ...\r");
    text += QStringLiteral("... Κάντε ξανά τους ΥΠΟΛΟΓΙΣΜΟΥΣ του δικτύου ...");
    ShowMessage(parent, QStringLiteral("..!! ΠΡΟΣΟΧΗ !!..."), text, MsgIcon::Warning, MsgButtons::Ok);
}

} // namespace

FrmZudadiz_NewShort::FrmZudadiz_NewShort(BoilerRoomDocument &doc, QWidget *parent)
    : QDialog(parent), doc_(doc) {
    SetupDialog(this, "FrmZudadiz_NewShort",
                QStringLiteral("ΤΕΧΝΙΚΑ ΧΑΡΑΚΤΗΡΙΣΤΙΚΑ ΛΕΒΗΤΟΣΤΑΣΙΟΥ ΚΑΙ ΣΩΛΗΝΟΔΙΚΤΥΟΥ"), 11385, 10470,
                QColor(212, 208, 200));

    MakeShape(this, "Shape1", TwipsRect(180, 120, 10995, 795), 2);
    const LabelLook white{.font = ArialFont(9, true),
                          .text = Qt::black,
                          .background = Qt::white,
                          .alignment = Qt::AlignCenter,
                          .framed = true};
    LblStudyMan = MakeLabel(this, "LblStudyMan", TwipsRect(240, 240, 10815, 255), QString(), white);
    LblThema = MakeLabel(this, "LblThema", TwipsRect(240, 540, 10815, 255), QString(), white);
    LblMihanostasio = MakeLabel(this, "LblMihanostasio", TwipsRect(150, 990, 7095, 345),
                                QStringLiteral("ΥΠΟΛΟΓΙΣΜΟΙ ΕΞΟΠΛΙΣΜΟΥ ΛΕΒΗΤΟΣΤΑΣΙΟΥ"),
                                {.font = LayoutFont(QStringLiteral("MS Sans Serif"), 9.75, true),
                                 .text = QColor(255, 255, 0),
                                 .background = QColor(0, 128, 0),
                                 .alignment = Qt::AlignCenter,
                                 .framed = true});

    fpSpread3 = new SpreadGrid(kEquipmentRows, 2, this);
    fpSpread3->setObjectName(QStringLiteral("fpSpread3"));
    fpSpread3->setGeometry(TwipsRect(180, 1380, 7035, 3855));
    // The captions with their units and the values do not fit the grid's
    // width in the window's font: the grid draws a point smaller, the value
    // column takes the width of its widest value (FitEquipmentColumns), and
    // the captions take the rest, flush right against their values.  Their
    // leading full stops are leaders: those that find no room are cut off at
    // the left edge, the words and the unit stay whole.
    fpSpread3->setFont(ArialFont(kEquipmentPoints, false));
    fpSpread3->setColumnWidthChars(1, 40.25);
    fpSpread3->setColumnWidthChars(2, 18.37);
    fpSpread3->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    fpSpread3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    fpSpread3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fpSpread3->setTextElideMode(Qt::ElideNone);
    fpSpread3->setColumnLocked(1, true);
    fpSpread3->setColumnLocked(2, true);

    MakeShape(this, "Shape2", TwipsRect(7560, 1080, 3615, 4875), 2);
    NetImg = new QLabel(this);
    NetImg->setObjectName(QStringLiteral("NetImg"));
    NetImg->setGeometry(TwipsRect(7560, 1080, 3615, 4875));
    NetImg->setScaledContents(true);

    CmdPrint = MakeButton(this, "CmdPrint", TwipsRect(240, 5400, 615, 555), QString(), QColor());
    CmdPrint->setIcon(PrinterIcon());
    CmdPrint->setIconSize(QSize(28, 28));
    CmdPrint->setToolTip(QStringLiteral(" ΕΚΤΥΠΩΣΗ ΤΕΧΝΙΚΩΝ ΧΑΡΑΚΤΗΡΙΣΤΙΚΩΝ ΛΕΒΗΤΟΣΤΑΣΙΟΥ "));
    LblProg = MakeLabel(this, "LblProg", TwipsRect(900, 5310, 5595, 735), Q(kCalculationsTitle),
                        {.font = LayoutFont(QStringLiteral("MS Sans Serif"), 13.5, true),
                         .alignment = Qt::AlignCenter,
                         .framed = true,
                         .wordWrap = true});
    CmdExit = MakeButton(this, "CmdExit", TwipsRect(6600, 5400, 615, 555), QString(), QColor());
    CmdExit->setIcon(ExitIcon());
    CmdExit->setIconSize(QSize(28, 28));
    CmdExit->setToolTip(QStringLiteral(" ΚΛΕΙΣΙΜΟ ΦΟΡΜΑΣ - ΕΠΙΣΤΡΟΦΗ"));

    fpSpread2 = new SpreadGrid(kSectionRowsLaidOut, kSectionColumns, this);
    fpSpread2->setObjectName(QStringLiteral("fpSpread2"));
    fpSpread2->setGeometry(TwipsRect(180, 6120, 11055, 4155));

    // Tab leaves a grid for the next control (the grids are read only, the
    // arrows walk their cells): fpSpread3, CmdPrint, CmdExit, fpSpread2.
    fpSpread3->setTabKeyNavigation(false);
    fpSpread2->setTabKeyNavigation(false);
    setTabOrder(fpSpread3, CmdPrint);
    setTabOrder(CmdPrint, CmdExit);
    setTabOrder(CmdExit, fpSpread2);

    connect(CmdPrint, &QPushButton::clicked, this, &FrmZudadiz_NewShort::CmdPrint_Click);
    connect(CmdExit, &QPushButton::clicked, this, &QDialog::accept);
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);

    FitAllEquipmentRows();

    // the loading: everything is read once
    CenterForm(this);
    Spread2Headers();
    doc_.load();
    showContents();
}

void FrmZudadiz_NewShort::FitAllEquipmentRows() {
    // the title bar and a desktop panel take this much of the screen's height
    constexpr int kChrome = 80;
    const int needed = fpSpread3->horizontalHeader()->sizeHint().height() +
                       kEquipmentRows * fpSpread3->verticalHeader()->defaultSectionSize() +
                       2 * fpSpread3->frameWidth();
    const int more = needed - fpSpread3->height();
    if (more <= 0 || height() + more + kChrome > ScreenPixels().height())
        return; // the grid scrolls to its last rows
    const int below = fpSpread3->geometry().bottom();
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->y() > below)
            w->move(w->x(), w->y() + more);
    fpSpread3->resize(fpSpread3->width(), fpSpread3->height() + more);
    setFixedSize(width(), height() + more);
}

void FrmZudadiz_NewShort::Spread2Headers() {
    const auto &columns = SectionColumns();
    fpSpread2->setSeparators(doc_.inputs().separators);
    fpSpread2->setHeaderHeight(6 * fontMetrics().height() + 6);
    for (int c = 1; c <= kSectionColumns; ++c) {
        const SectionColumn &col = columns[static_cast<size_t>(c - 1)];
        QStringList lines;
        for (const std::string &l : col.heading)
            lines << Q(l);
        fpSpread2->setColumnHeading(c, lines.join(QLatin1Char('\n')));
        fpSpread2->setColumnWidthChars(c, col.widthChars);
        fpSpread2->setColumnBackground(c, QColor(col.background.r, col.background.g, col.background.b));
        fpSpread2->setColumnLocked(c, true); // nothing reads the table back
    }
    fpSpread2->setText(1, 2, QStringLiteral("ANT"));
}

void FrmZudadiz_NewShort::showContents() {
    LblStudyMan->setText(doc_.designerCaption());
    LblThema->setText(doc_.subjectCaption());

    // the network table
    const auto &rows = doc_.sections();
    const auto &columns = SectionColumns();
    fpSpread2->setMaxRows(std::max<int>(kSectionRowsLaidOut, static_cast<int>(rows.size())));
    for (int r = 1; r <= static_cast<int>(rows.size()); ++r)
        for (int c = 1; c <= kSectionColumns; ++c) {
            fpSpread2->setText(r, c, Q(rows[size_t(r - 1)][size_t(c - 1)]));
            if (QTableWidgetItem *it = fpSpread2->item(r - 1, c - 1))
                it->setTextAlignment((columns[size_t(c - 1)].number ? Qt::AlignRight : Qt::AlignLeft) |
                                     Qt::AlignVCenter);
        }
    fpSpread2->setActiveCell(1, 1);
    fpSpread2->scrollToTop();

    // the picture
    if (!doc_.picture().isNull())
        NetImg->setPixmap(QPixmap::fromImage(doc_.picture()));

    // the equipment
    // with the study's duty with the valves, its two rows after the
    // circulator's
    const EquipmentResult &eq = doc_.equipment();
    const std::vector<EquipmentRow> rows3 = EquipmentRowsOf(eq);
    fpSpread3->setMaxRows(static_cast<int>(rows3.size()));
    for (int r = 1; r <= static_cast<int>(rows3.size()); ++r) {
        const EquipmentRow &row = rows3[size_t(r - 1)];
        fpSpread3->setText(r, 1, Q(row.caption));
        fpSpread3->setText(r, 2, Q(row.value));
        const int n = row.row;
        const bool grey = n == 1 || (n >= 6 && n <= 11) || n == 13;
        for (int c = 1; c <= 2; ++c)
            if (QTableWidgetItem *it = fpSpread3->item(r - 1, c - 1)) {
                it->setBackground(grey ? kGrey : kPaleYellow);
                if (c == 1)
                    it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
    }
    FitEquipmentColumns();
    if (eq.complete) {
        fpSpread3->setActiveCell(1, 1);
        fpSpread3->scrollToTop();
    }
}

void FrmZudadiz_NewShort::FitEquipmentColumns() {
    const QFontMetricsF fm(fpSpread3->font());
    double widest = 0;
    for (int r = 1; r <= fpSpread3->rowCount(); ++r) {
        const QString value = fpSpread3->text(r, 2);
        widest = std::max({widest, fm.horizontalAdvance(value), fm.boundingRect(value).right()});
    }
    // room for the cell's grid line and a few pixels to spare, in widths of
    // the digit as the grid counts them
    const int zero = std::max(1, fpSpread3->fontMetrics().horizontalAdvance(QLatin1Char('0')));
    fpSpread3->setColumnWidthChars(2, std::max(18.37, std::ceil(widest + 4) / zero));
}

void FrmZudadiz_NewShort::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (told_ || (!doc_.pipeResultsMissing() && doc_.unreadableFiles().empty()))
        return;
    told_ = true;
    QTimer::singleShot(0, this, [this] {
        if (!doc_.unreadableFiles().empty()) {
            TellUnreadable(this, doc_.unreadableFiles(), doc_.loadDamaged(), doc_.pipeResultsMissing(),
                           doc_.sectionsUnreadable());
            return;
        }
        ShowMessage(
            this, QStringLiteral("..!! ΠΡΟΣΟΧΗ !!..."),
            QStringLiteral("... ΛΕΙΠΟΥΝ ΤΑ ΑΠΟΤΕΛΕΣΜΑΤΑ ΤΩΝ ΣΩΛΗΝΩΣΕΩΝ ΤΟΥ ΔΙΚΤΥΟΥ ...\r"
                           "... Ο όγκος νερού, το δοχείο διαστολής, η βαλβίδα ασφαλείας, η καπνοδόχος\r"
                           "και η δεξαμενή καυσίμου ΔΕΝ υπολογίστηκαν ...\r"
                           "... Κάντε ξανά τους ΥΠΟΛΟΓΙΣΜΟΥΣ του δικτύου ..."),
            MsgIcon::Information, MsgButtons::Ok);
    });
}

void FrmZudadiz_NewShort::CmdPrint_Click() {
    FrmPrintPages pages(doc_.state(), this, doc_.hasPump());
    ExecDialog(pages);
    if (!doc_.pageChosen())
        return;
    Print_UnarResults();
}

void FrmZudadiz_NewShort::Print_UnarResults() {
    QPrinter printer(QPrinter::HighResolution);
    SetA4Portrait(printer);
    printer.setDocName(doc_.jobName());
    const std::optional<PrintTarget> target =
        ChoosePrintTarget(this, printer, QStringLiteral("Λεβητοστάσιο.pdf"));
    if (!target)
        return;
    const PrintOutcome printed = doc_.printChosenPage(*target);
    if (printed.printed())
        FollowPrintJob(this, target->printer, printed.jobId, TellPrintFailed);
    else
        TellPrintFailed(this, printed.reason);
}

bool FrmZudadiz_NewShort::eventFilter(QObject *watched, QEvent *event) {
    if (KeyTaken(event, ManualKey))
        return true; // no control sees the key
    return QDialog::eventFilter(watched, event);
}

void FrmZudadiz_NewShort::keyPressEvent(QKeyEvent *event) {
    if (KeyTaken(event, ManualKey))
        return;
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        CmdExit->click(); // Esc leaves as the exit button does
        return;
    }
    if (IsEnter(event) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // the window has no default command: Enter presses the button that
        // has the focus
        if (auto *button = qobject_cast<QPushButton *>(focusWidget())) {
            event->accept();
            button->click();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void FrmZudadiz_NewShort::mouseDoubleClickEvent(QMouseEvent *event) {
    AboutBoxOnFreeArea(this, event);
}

void ShowBoilerRoom(QWidget *parent, const BoilerRoomInputs &inputs, BoilerRoomState &state,
                    const std::filesystem::path &folder) {
    BoilerRoomDocument doc(inputs, state, folder);
    FrmZudadiz_NewShort window(doc, parent);
    ExecDialog(window);
}

} // namespace tervan
