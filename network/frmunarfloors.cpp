#include "catalogue/categoryworkbook.h"
#include "network/frmunarfloors.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <exception>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "foundation/programname.h"
#include "network/boilerroomentry.h"
#include "network/frmerror.h"
#include "network/frmsectionresults.h"
#include "network/frmriserdiagram.h"
#include "network/riserinput.h"
#include "network/sections.h"
#include "pipelib/frmtube.h"
#include "platform/desktop.h"
#include "platform/formkit.h"
#include "platform/frmvers.h"
#include "platform/gridprint.h"
#include "platform/printerchoice.h"
#include "platform/printjob.h"
#include "platform/printprogress.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"
#include "platform/spreadgrid.h"
#include "platform/windowhelpers.h"
#include "platform/windowkeys.h"

namespace tervan {

namespace {

// How long the calculation runs before its progress is shown (ms).
int &CalcProgressDelayMs() {
    static int ms = 1000;
    return ms;
}

struct Column {
    double width;
    const char *heading; // lines joined by "\n"
    int decimals;        // -1: a text column
};

// The window's width: the table and the rows above and below it take
// their places from it.
constexpr int kWindowTwips = 15240;
// How long the riser diagram's button waits for a layout still going on
// before it opens the window without it: no user notices it, and a
// building of hundreds of levels lays out well within it.
constexpr std::chrono::milliseconds kRiserWaitBeforeOpening{200};

// Widths in characters: the layout's, but for the two node columns, the
// length, the other drops and the load, narrowed (their headings and figures still whole)
// so that the table fits the narrower window.
const Column kColumns[kSectionCols] = {
    {4, "α/α\nΤΜΗ\nΜΑ-\nΤΟΣ", -1},
    {4.5, "ΑΡΧ.\nΚΟΜ-\nΒΟΣ", -1},
    {1, " ", -1},
    {4.5, "ΤΕΛ.\nΚΟΜ-\nΒΟΣ", -1},
    {6, "ΜΗΚΟΣ\n[m]", 2},
    {6, "ΓΩΝ.\n[τεμ.]", 2},
    {6, "ΚΑΜΠ.90°\n[τεμ.]", 2},
    {6, "ΒΑΝ-\nΝΕΣ\n[τεμ.]", 0},
    {6, "ΕΥΘ.\nΡΥΘΜ.\nΔΙΑΚ.\n[τεμ.]", 0},
    {6, "ΓΩΝ.\nΡΥΘΜ.\nΔΙΑΚ.\n[τεμ.]", 0},
    {6, "<ΤΑΥ>\nΣΕ ΔΙΑ-\nΚΛΑ-\nΔΩΣΗ\n[τεμ.]", 0},
    {6, "<ΤΑΥ>\nΣΕ ΔΙΕ-\nΛΕΥ-\nΣΗ\n[τεμ.]", 0},
    {6, "<ΤΑΥ>\nΣΕ\nΑΝΤΙΡ-\nΡΟΗ\n[τεμ.]", 0},
    {6, "<ΤΑΥ>\nΣΕ ΣΥΜ-\nΒΟΛΗ\n[τεμ.]", 0},
    {6, "ΒΑΛΒΙ-\nΔΕΣ\nΑΝΤΕ-\nΠΙΣΤΡ.\n[τεμ.]", 2},
    {6.5, "ΑΛΛΗ ΠΤΩΣΗ\n[mmΥ.Σ]", 2},
    {6.5, "ΑΛΛΗ ΠΤΩΣΗ\n[Ισοδ.m]", 2},
    {9.5, "ΦΟΡΤΙΟ\nΤΜΗΜΑΤΟΣ\nΣΩΛΗΝΟΣ\n[Kcal/h]", 2},
    {6, "ΕΙΚΟ-\nΝΙΚΟ\nΣΩΜΑ\nΘΕΡΜ.\nΕΠΙ-\nΠΕΔΟΥ", -1},
    // half a character wider than the layout's 11, for its heading's
    // longest word in Arial's widths
    {11.5, "ΟΝΟΜΑΣΤΙΚΗ\nΔΙΑΜΕΤΡΟΣ\nΣΩΛΗΝΟΣ", -1},
};

const QString kBody = QStringLiteral("ΝΑΙ");

// The column colours of the table (invalid: white).
QColor ColumnColour(int col) {
    switch (col) {
    case 2:
    case 4:
    case 17:
        return QColor(255, 255, 220);
    case 6:
    case 7:
    case 15:
        return QColor(220, 255, 220);
    case 8:
    case 9:
    case 10:
    case 16:
        return QColor(220, 255, 255);
    default:
        return QColor();
    }
}

} // namespace

// The section table, read when the grid shows it: the document's table as
// the window opened it, the sizes of the results shown, and the ordinals'
// colour.
class SectionSource : public GridSource {
public:
    const NetworkTable *table = nullptr;
    // The size column once results were pasted or taken off; until then the
    // table's own.
    std::optional<std::vector<std::string>> sizes;
    Separators seps = kGreekSeparators;
    QColor ordinalColour = Qt::black;

    int rows() const override { return table ? static_cast<int>(table->rows.size()) : 0; }
    // The size column, to be changed.
    std::vector<std::string> &ownSizes() {
        if (!sizes) {
            sizes.emplace();
            if (table)
                for (const SectionRow &r : table->rows)
                    sizes->push_back(r.size);
        }
        return *sizes;
    }
    QColor textColour(int /*row*/, int col) const override {
        return col == kColOrdinal ? ordinalColour : QColor();
    }
    QString text(int row, int col) const override {
        const SectionRow &r = table->rows[static_cast<size_t>(row - 1)];
        switch (col) {
        case kColOrdinal:
            return QString::number(r.ordinal);
        case kColStart:
            return Q(r.start);
        case kColSlash:
            return QStringLiteral("/");
        case kColEnd:
            return Q(r.end);
        case kColLoad:
            return r.load ? Q(FormatFixed(*r.load, kColumns[kColLoad - 1].decimals, seps)) : QString();
        case kColBody:
            return r.load ? kBody : QString();
        case kColSize:
            return Q(sizes ? (*sizes)[static_cast<size_t>(row - 1)] : r.size);
        default:
            break;
        }
        if (col >= kColLength && col <= kColOtherEqLength)
            return Q(FormatFixed(r.figures[static_cast<size_t>(col - kColLength)], kColumns[col - 1].decimals,
                                 seps));
        return QString();
    }
};

namespace {

const QString kAttention = QStringLiteral("...!! ΠΡΟΣΟΧΗ !!...");

// The picture of the print button: a printer with a sheet in it.
QIcon PrinterPicture() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 3, 14, 10)); // the sheet going in
    p.setBrush(QColor(160, 160, 160));
    p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 19, 16, 10)); // the printed sheet
    p.drawLine(QPointF(11, 23), QPointF(21, 23));
    p.drawLine(QPointF(11, 26), QPointF(19, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 160, 0));
    p.drawEllipse(QPointF(24, 16), 1.5, 1.5); // the power lamp
    return QIcon(pm);
}

// The picture of the riser diagram's button: two risers and three levels.
QIcon RiserPicture() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(QColor(110, 110, 110), 1.5));
    for (int y : {6, 16, 26})
        p.drawLine(QPointF(3, y), QPointF(29, y));
    p.setPen(QPen(QColor(200, 0, 0), 2.5));
    p.drawLine(QPointF(11, 29), QPointF(11, 4));
    p.setPen(QPen(QColor(0, 0, 210), 2.5));
    p.drawLine(QPointF(21, 29), QPointF(21, 4));
    return QIcon(pm);
}

} // namespace

FrmUnarFloors::FrmUnarFloors(NetworkDocument &doc, BoilerRoomEntry *boilerRoom, QWidget *parent)
    : QDialog(parent), doc_(doc), boilerRoom_(boilerRoom), source_(std::make_unique<SectionSource>()) {
    // Narrower than the layout's 16110 twips (1074 pixels, wider than a
    // 1024 x 768 screen with the window's frame): the right-hand controls
    // moved left, the table's wider columns a little narrower.
    SetupDialog(this, "FrmUnarFloors", QString(), kWindowTwips, 8580, QColor());
    const QColor green = BgrColor(0x008000);
    const QColor yellow = BgrColor(0x00FFFF);
    const QColor lightYellow = BgrColor(0xC0FFFF);
    const QColor lightGreen = BgrColor(0xC0FFC0);

    Shape3 = MakeShape(this, "Shape3", TwipsRect(120, 7680, kWindowTwips - 240, 795), 2);
    // from the window's edge to the list (the layout's 4215 from 120), so
    // that its text in Arial's widths shows whole
    Label1 = MakeLabel(this, "Label1", TwipsRect(0, 120, 4380, 315),
                       QStringLiteral(" ΣΥΣΤΗΜΑ ΣΩΛΗΝΩΝ ΓΙΑ ΤΟΥΣ ΥΠΟΛΟΓΙΣΜΟΥΣ : "));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setFrameShape(QFrame::Box);
    SetColours(Label1, green, yellow, kWholeColours);
    CboPipes = new QComboBox(this);
    CboPipes->setObjectName(QStringLiteral("CboPipes"));
    CboPipes->setGeometry(TwipsRect(4380, 120, kWindowTwips - 120 - 4380, 345));
    CboPipes->setFont(ArialFont(9, true));
    SetColours(CboPipes, green, yellow, kWholeColours);
    SetColours(CboPipes, green, yellow, kButtonColours);
    // the style's shading of the button lightens the green until the yellow
    // text hardly stands out: the list is drawn flat in the layout's green
    CboPipes->setStyleSheet(QStringLiteral("QComboBox#CboPipes { background-color: #008000; color: #ffff00;"
                                           " border: 1px solid #004000; padding-left: 4px; }"));

    // the two label boxes reach further left than the layout's (120 and
    // 10620), up to their number boxes, where their texts in Arial's widths
    // show whole
    Text3 = MakeBox(this, "Text3", TwipsRect(0, 540, 3660, 285),
                    QStringLiteral("Μέση Θερμοκρασία του Nερού, σε [ °C ] : "), {.readOnly = true});
    Text3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Text3->setFont(ArialFont(9, true));
    Text3->setFocusPolicy(Qt::NoFocus);
    TxtMeanTemp = MakeBox(this, "TxtMeanTemp", TwipsRect(3660, 540, 975, 285), QString());
    TxtMeanTemp->setAlignment(Qt::AlignCenter);
    TxtMeanTemp->setFont(ArialFont(9, true));
    Text5 =
        MakeBox(this, "Text5", TwipsRect(kWindowTwips - 120 - 855 - 4680, 600, 4680, 285),
                QStringLiteral("Μέση Ταχύτητα του Νερού, στο Δίκτυο, σε [ m/sec ] : "), {.readOnly = true});
    Text5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Text5->setFont(ArialFont(9, true));
    Text5->setFocusPolicy(Qt::NoFocus);
    for (QLineEdit *label : {Text3, Text5})
        label->setCursorPosition(0);
    TxtMeanVel = MakeBox(this, "TxtMeanVel", TwipsRect(kWindowTwips - 120 - 855, 600, 855, 285), QString());
    TxtMeanVel->setAlignment(Qt::AlignCenter);
    TxtMeanVel->setFont(ArialFont(9, true));
    TxtWait = MakeBox(this, "TxtWait", TwipsRect(5040, 540, 4155, 360),
                      QStringLiteral("... Παρακαλώ, Περιμένετε ..."), {.readOnly = true});
    TxtWait->setAlignment(Qt::AlignCenter);
    TxtWait->setFont(ArialFont(11.25, true));
    TxtWait->setFocusPolicy(Qt::NoFocus);
    SetColours(TxtWait, BgrColor(0x0000FF), yellow, kWholeColours);
    TxtWait->hide();

    // no rows until the table is read: a long table's rows are all read
    // from it, a short one gets empty cells below it (FillSpreadWithData)
    fpSpread1 = new SpreadGrid(0, kSectionCols, this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->setGeometry(TwipsRect(60, 960, kWindowTwips - 120, 6615));

    Cmd_Print = MakeButton(this, "Cmd_Print", TwipsRect(180, 7800, 495, 495), QString(), QColor());
    Cmd_Print->setIcon(PrinterPicture());
    Cmd_Print->setIconSize(QSize(24, 24));
    Cmd_Print->setToolTip(QStringLiteral(" Εκτύπωση Δεδομένων (στον 'τρέχοντα' Εκτυπωτή) "));
    // beside the print button, left of the pump's boxes
    CmdRiser = MakeButton(this, "CmdRiser", TwipsRect(735, 7800, 495, 495), QString(), QColor());
    CmdRiser->setIcon(RiserPicture());
    CmdRiser->setIconSize(QSize(24, 24));
    CmdRiser->setToolTip(QStringLiteral(" ΔΙΑΓΡΑΜΜΑ ΣΤΗΛΩΝ "));
    CmdRiser->setAccessibleName(QStringLiteral("ΔΙΑΓΡΑΜΜΑ ΣΤΗΛΩΝ"));
    LblPumpFlowRate = MakeLabel(this, "LblPumpFlowRate", TwipsRect(1740, 7800, 2520, 285),
                                QStringLiteral("ΠΑΡΟΧΗ ΑΝΤΛΙΑΣ, σε [m³/h]"));
    TxtPumpFlowRate =
        MakeBox(this, "TxtPumpFlowRate", TwipsRect(4290, 7800, 975, 285), QString(), {.readOnly = true});
    LblPumpHeight = MakeLabel(this, "LblPumpHeight", TwipsRect(1260, 8100, 3000, 285),
                              QStringLiteral("ΜΑΝΟΜΕΤΡΙΚΟ ΥΨΟΣ, σε [m Υ.Σ.]"));
    TxtPumpHeight =
        MakeBox(this, "TxtPumpHeight", TwipsRect(4290, 8100, 975, 285), QString(), {.readOnly = true});
    for (QLabel *l : {LblPumpFlowRate, LblPumpHeight})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLineEdit *b : {TxtPumpFlowRate, TxtPumpHeight}) {
        b->setAlignment(Qt::AlignCenter);
        b->setFont(ArialFont(9, true));
        SetColours(b, lightYellow, QColor(), kWholeColours);
    }
    showPumpBoxes(false);

    CmdPipes =
        MakeButton(this, "CmdPipes", TwipsRect(5340, 7860, 1215, 435), QStringLiteral("ΣΩΛΗΝΕΣ"), QColor());
    CmdPipes->setToolTip(QStringLiteral(" ΚΑΤΑΧΩΡΗΣΗ ΝΕΟΥ \"ΣΥΣΤΗΜΑΤΟΣ\" ΣΩΛΗΝΩΝ, ή ΔΙΟΡΘΩΣΗ ΥΠΑΡΧΟΝΤΟΣ "));
    CmdCalculate = MakeButton(this, "CmdCalculate", TwipsRect(6615, 7800, 1995, 555),
                              QStringLiteral("ΥΠΟΛΟΓΙΣΜΟΙ"), QColor());
    CmdCalculate->setFont(ArialFont(12, true));
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(TwipsRect(8655, 7740, 1935, 675));
    SetColours(Shape1, yellow, QColor(), kWholeColours);
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Shape1->hide();
    CmdBoiler = MakeButton(this, "CmdBoiler", TwipsRect(8775, 7860, 1695, 435),
                           QStringLiteral("ΛΕΒΗΤΟΣΤΑΣΙΟ"), QColor());
    CmdBoiler->setToolTip(QStringLiteral(" ΧΑΡΑΚΤΗΡΙΣΤΙΚΑ ΛΕΒΗΤΟΣΤΑΣΙΟΥ "));
    Label2 = MakeLabel(this, "Label2", TwipsRect(10620, 7800, 2505, 285),
                       QStringLiteral("ΣΥΝΟΛΙΚΟ ΦΟΡΤΙΟ, [Kcal/h]"));
    TxtLoaD = MakeBox(this, "TxtLoaD", TwipsRect(13155, 7800, 1305, 285), QString(), {.readOnly = true});
    Label3 = MakeLabel(this, "Label3", TwipsRect(10620, 8100, 2505, 285),
                       QStringLiteral("ΣΥΝΟΛΙΚΗ ΠΑΡΟΧΗ, [Lit/h]"));
    TxtFlow = MakeBox(this, "TxtFlow", TwipsRect(13155, 8100, 1305, 285), QString(), {.readOnly = true});
    for (QLineEdit *b : {TxtLoaD, TxtFlow}) {
        b->setAlignment(Qt::AlignCenter);
        b->setFont(ArialFont(9, true));
        SetColours(b, lightGreen, QColor(), kWholeColours);
    }
    Cmd_Exit = MakeButton(this, "Cmd_Exit", TwipsRect(kWindowTwips - 735, 7800, 495, 495),
                          QStringLiteral("⏏"), QColor());
    Cmd_Exit->setFont(ArialFont(14, true));
    Cmd_Exit->setToolTip(QStringLiteral(" ΚΛΕΙΣΙΜΟ ΦΟΡΜΑΣ - ΕΠΙΣΤΡΟΦΗ "));
    // the results per section, the loops' presettings and the move to a
    // heat pump share the free strip between the two setting boxes; the
    // results are shown with the pump duty once the network is calculated,
    // the other two refuse before that, as the boiler room does
    CmdSectionResults = MakeButton(this, "CmdSectionResults", TwipsRect(4770, 510, 1890, 405),
                                   QStringLiteral("ΑΠΟΤΕΛΕΣΜΑΤΑ\nΤΜΗΜΑΤΩΝ"), QColor());
    CmdSectionResults->setFont(ArialFont(7, true));
    CmdSectionResults->setToolTip(QStringLiteral(" ΠΑΡΟΧΗ, ΤΑΧΥΤΗΤΑ, ΑΝΤΙΣΤΑΣΗ ΚΑΙ ΠΙΕΣΗ ΚΑΘΕ ΤΜΗΜΑΤΟΣ "));
    CmdSectionResults->hide();
    CmdBalancing = MakeButton(this, "CmdBalancing", TwipsRect(6720, 510, 1410, 405),
                              QStringLiteral("ΡΥΘΜΙΣΗ\nΒΡΟΧΩΝ"), QColor());
    CmdBalancing->setFont(ArialFont(7, true));
    CmdBalancing->setToolTip(QStringLiteral(" ΠΡΟΡΥΘΜΙΣΗ ΤΗΣ ΒΑΛΒΙΔΑΣ ΚΑΘΕ ΒΡΟΧΟΥ "));
    CmdBalancing->setVisible(boilerRoom_ != nullptr);
    CmdHeatPump = MakeButton(this, "CmdHeatPump", TwipsRect(8190, 510, 1350, 405),
                             QStringLiteral("ΑΝΤΛΙΑ\nΘΕΡΜΟΤΗΤΑΣ"), QColor());
    CmdHeatPump->setFont(ArialFont(7, true));
    CmdHeatPump->setToolTip(QStringLiteral(" ΜΕΤΑΤΡΟΠΗ ΓΙΑ ΑΝΤΛΙΑ ΘΕΡΜΟΤΗΤΑΣ "));
    QWidget::setTabOrder(CmdBoiler, CmdHeatPump); // Tab reaches it after the boiler room
    TxtWait->raise();                             // a calculation's notice covers it
    Shape1->lower();
    Shape3->lower();

    connect(CboPipes, &QComboBox::activated, this, &FrmUnarFloors::CboPipes_Click);
    connect(CmdCalculate, &QPushButton::clicked, this, &FrmUnarFloors::CmdCalculate_Click);
    connect(CmdBoiler, &QPushButton::clicked, this, &FrmUnarFloors::CmdBoiler_Click);
    connect(CmdPipes, &QPushButton::clicked, this, &FrmUnarFloors::CmdPipes_Click);
    connect(Cmd_Print, &QPushButton::clicked, this, &FrmUnarFloors::Cmd_Print_Click);
    connect(CmdRiser, &QPushButton::clicked, this, &FrmUnarFloors::CmdRiser_Click);
    connect(Cmd_Exit, &QPushButton::clicked, this, &FrmUnarFloors::Cmd_Exit_Click);
    connect(CmdSectionResults, &QPushButton::clicked, this, &FrmUnarFloors::CmdSectionResults_Click);
    connect(CmdBalancing, &QPushButton::clicked, this, &FrmUnarFloors::CmdBalancing_Click);
    connect(CmdHeatPump, &QPushButton::clicked, this, &FrmUnarFloors::CmdHeatPump_Click);
    connect(&doc_, &NetworkDocument::resultsCleared, this, &FrmUnarFloors::ClearResults);
    // the flow report is finished after the run, while the window is free:
    // one that could not be written is told once; the results stay
    connect(&doc_, &NetworkDocument::reportFailed, this, [this](const QString &error) {
        ShowMessage(this, kAttention,
                    QStringLiteral("... ΔΕΝ ΗΤΑΝ ΔΥΝΑΤΗ Η ΕΓΓΡΑΦΗ ΤΗΣ ΑΝΑΦΟΡΑΣ ΡΟΩΝ (SectionsFlows.txt) ...\r"
                                   "... Τα αποτελέσματα των Υπολογισμών ισχύουν ...\r") +
                        error,
                    MsgIcon::Warning, MsgButtons::Ok);
    });
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);

    // --- load -----------------------------------------------------------------
    CenterForm(this);
    MakeSpreadHeaders();
    // Tab goes from cell to cell and on to the commands; the cursor stays
    // within the sections
    fpSpread1->setEnterMovesRight(true);
    fpSpread1->setTabMoves(TabMoves::CellsThenLeave);
    fpSpread1->setCursorWithinData(true);
    TxtMeanTemp->setText(Q(doc_.openingTempText()));
    TxtMeanVel->setText(Q(doc_.openingVelocityText()));
    for (const QLineEdit *box : {TxtMeanTemp, TxtMeanVel})
        acceptedText_[box] = box->text();
    FillPipeCombos();
    const int entry = OpeningLibraryEntry(doc_.libraries());
    if (entry >= 0) {
        CboPipes->setCurrentIndex(entry);
        CboPipes_Click(entry);
    }
    FillSpreadWithData();
    setWindowTitle(Q(doc_.caption()));
    SetComboDropWidth(CboPipes);
    SetComboDropHeight(this, CboPipes);
}

FrmUnarFloors::~FrmUnarFloors() = default;

QColor FrmUnarFloors::ordinalColour() const {
    return column1Hidden_ ? palette().color(QPalette::Button) : QColor(Qt::black);
}

// ---------------------------------------------------------------------------
// the table

void FrmUnarFloors::MakeSpreadHeaders() {
    fpSpread1->setSeparators(doc_.separators());
    for (int c = 1; c <= kSectionCols; ++c) {
        const Column &col = kColumns[c - 1];
        fpSpread1->setColumnWidthChars(c, col.width);
        fpSpread1->setColumnHeading(c, QString::fromUtf8(col.heading));
        if (col.decimals >= 0) {
            fpSpread1->setColumnKind(c, CellKind::Number);
            fpSpread1->setNumberFormat(c, col.decimals, 0, col.decimals > 0 ? 99999999.99 : 99999999);
        }
        // a display: nothing reads an edited cell back
        fpSpread1->setColumnLocked(c, true);
        const QColor colour = ColumnColour(c);
        if (colour.isValid())
            fpSpread1->setColumnBackground(c, colour);
    }
    fpSpread1->setColumnBackground(kColOrdinal, palette().color(QPalette::Button));
    // 70 high, or as high as the headings of six lines need
    fpSpread1->setHeaderHeightAtLeast(70);
}

void FrmUnarFloors::FillSpreadWithData() {
    std::string error;
    if (!doc_.readTable(&error))
        ShowMessage(this, kAttention,
                    QStringLiteral("... ΔΕΝ ΗΤΑΝ ΔΥΝΑΤΗ Η ΑΝΑΓΝΩΣΗ ΤΩΝ ΑΡΧΕΙΩΝ ΤΟΥ ΔΙΚΤΥΟΥ ...\r") + Q(error),
                    MsgIcon::Critical, MsgButtons::Ok);
    const bool first = fpSpread1->maxRows() == 0;
    if (first && doc_.table().rows.size() < static_cast<size_t>(kSectionGridRows)) {
        // the grid's fifty rows, empty cells below a shorter table
        fpSpread1->setMaxRows(kSectionGridRows);
        fpSpread1->setText(1, kColStart, QStringLiteral("ANT"));
        for (int r = 1; r <= fpSpread1->maxRows(); ++r)
            if (QTableWidgetItem *it = fpSpread1->item(r - 1, 0))
                it->setForeground(Qt::black);
    }
    // the grid reads the table when it shows it
    source_->table = &doc_.table();
    source_->sizes.reset();
    source_->seps = fpSpread1->separators();
    source_->ordinalColour = ordinalColour();
    fpSpread1->setSource(kColOrdinal, kColSize, source_.get());
    if (first)
        fpSpread1->setActiveCell(1, 1);
    TxtLoaD->setText(Q(doc_.loadText()));
    TxtFlow->setText(Q(doc_.flowText()));
}

void FrmUnarFloors::ClearResults() {
    riserAhead_ = {};
    for (std::string &size : source_->ownSizes())
        size.clear();
    const int n = source_->rows();
    if (n > 0)
        fpSpread1->sourceChanged(1, kColSize, n, kColSize);
    const int last = fpSpread1->lastDataRow();
    if (last > n)
        fpSpread1->clearBlock(n + 1, kColSize, last, kColSize);
    showPumpBoxes(false);
}

void FrmUnarFloors::PasteResults(const NetworkCalcOutcome &outcome) {
    std::vector<std::string> &sizes = source_->ownSizes();
    const size_t n = sizes.size();
    for (size_t i = 0; i < outcome.tableSizes.size(); ++i) {
        if (i < n)
            sizes[i] = outcome.tableSizes[i];
        else
            fpSpread1->setText(static_cast<int>(i + 1), kColSize, Q(outcome.tableSizes[i]));
    }
    if (n > 0)
        fpSpread1->sourceChanged(1, kColSize, static_cast<int>(n), kColSize);
    TxtPumpFlowRate->setText(Q(outcome.pumpFlowText));
    TxtPumpHeight->setText(Q(outcome.pumpHeadText));
    showPumpBoxes(true);
}

void FrmUnarFloors::showPumpBoxes(bool on) {
    for (QWidget *w :
         std::initializer_list<QWidget *>{LblPumpFlowRate, TxtPumpFlowRate, LblPumpHeight, TxtPumpHeight})
        w->setVisible(on);
    if (CmdSectionResults)
        CmdSectionResults->setVisible(on && doc_.calculated());
}

// ---------------------------------------------------------------------------
// the pipe libraries

void FrmUnarFloors::FillPipeCombos() {
    const QSignalBlocker hold(CboPipes);
    CboPipes->clear();
    const PipeLibraryListing &listing = doc_.listLibraries();
    for (const PipeLibraryEntry &e : listing.entries)
        CboPipes->addItem(Q(e.text));
    if (listing.unsuitable || !listing.unreadable.empty()) {
        QString text = QStringLiteral("Ακατάλληλες Βιβλιοθήκες Σωλήνων");
        for (const std::string &name : listing.unreadable)
            text += QStringLiteral("\r«%1» : ΔΕΝ διαβάζεται").arg(Q(name));
        ShowMessage(this, QStringLiteral("! ΠΡΟΣΟΧΗ !"), text, MsgIcon::Critical, MsgButtons::Ok);
    }
    if (!listing.shared.empty()) {
        QString text = QStringLiteral("... Βιβλιοθήκες Σωλήνων με τον ίδιο αριθμό ...");
        for (const SharedLibraryNumber &s : listing.shared)
            text += QStringLiteral("\r«%1» και «%2» : στη λίστα μόνο το «%1»").arg(Q(s.listed), Q(s.leftOut));
        ShowMessage(this, QStringLiteral("! ΠΡΟΣΟΧΗ !"), text, MsgIcon::Information, MsgButtons::Ok);
    }
}

void FrmUnarFloors::CboPipes_Click(int index) {
    if (doc_.chooseLibrary(index))
        tellNoMoreResults();
}

void FrmUnarFloors::tellNoMoreResults() {
    ShowMessage(this, kAttention, QStringLiteral("... Δεν υπάρχουν, πλέον, Υπολογισμοί !..."),
                MsgIcon::Information, MsgButtons::Ok);
}

void FrmUnarFloors::CmdPipes_Click() {
    if (pressRefused(CmdPipes))
        return;
    doc_.beforePipeEditor();
    ShowPipeLibrary(this, doc_.folder());
    FillPipeCombos();
    const bool cleared = doc_.afterPipeEditor();
    {
        const QSignalBlocker hold(CboPipes);
        CboPipes->setCurrentIndex(doc_.chosenEntry());
    }
    if (cleared)
        tellNoMoreResults();
}

// ---------------------------------------------------------------------------
// the setting boxes

NetworkBoxes FrmUnarFloors::boxes() const {
    NetworkBoxes b;
    b.meanTemp = S(TxtMeanTemp->text());
    b.meanVelocity = S(TxtMeanVel->text());
    b.load = S(TxtLoaD->text());
    b.flow = S(TxtFlow->text());
    b.pumpFlow = S(TxtPumpFlowRate->text());
    b.pumpHead = S(TxtPumpHeight->text());
    return b;
}

bool FrmUnarFloors::checkBox(QLineEdit *box) {
    const bool temperature = box == TxtMeanTemp;
    const NetworkBoxes texts = boxes();
    // an accepted value is shown back at once as it was read
    const auto showRead = [this, box] {
        box->setText(
            Q(FormatNumberText(static_cast<float>(doc_.boxValue(S(box->text()))), doc_.separators())));
    };
    switch (temperature ? doc_.checkTemperature(texts.meanTemp) : doc_.checkVelocity(texts.meanVelocity)) {
    case BoxCheck::Kept:
        blockedCommand_ = nullptr;
        showRead();
        acceptedText_[box] = box->text();
        return true;
    case BoxCheck::Cleared:
        blockedCommand_ = nullptr;
        showRead();
        acceptedText_[box] = box->text();
        tellNoMoreResults();
        return true;
    case BoxCheck::Refused:
        break;
    }
    // the box gets back the value it held, as every window does
    box->setText(acceptedText_[box]);
    const QString title = QStringLiteral("...!!  ΠΡΟΣΟΧΗ  !!...");
    if (temperature)
        ShowMessage(
            this, title,
            QStringLiteral("... Η Μέση Θεροκρασία τού Νερού ...\r... πρέπει να είναι μεταξύ 50 °C & 90 °C"),
            MsgIcon::Critical, MsgButtons::Ok);
    else
        ShowMessage(this, title,
                    QStringLiteral("... Η Μέση Ταχύτητα τού Νερού στο Δίκτυο ...\r"
                                   "... πρέπει να είναι μεταξύ 0,2 m/sec & 3,0 m/sec"),
                    MsgIcon::Critical, MsgButtons::Ok);
    box->setFocus(Qt::OtherFocusReason);
    SelectAllActive(box);
    return false;
}

bool FrmUnarFloors::filterBoxKey(QLineEdit *, QKeyEvent *key) {
    const QString text = key->text();
    if (text.isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Return ||
        key->key() == Qt::Key_Enter)
        return false;
    const QChar c = text.front();
    if (c.isDigit() && c.unicode() < 128)
        return false;
    // both separators pass: the reading of the text decides what they are
    if (c == QLatin1Char('.') || c == QLatin1Char(','))
        return false;
    if (!c.isPrint())
        return false; // control keys (Tab, Esc) go their way
    return true;      // any other character is dropped
}

// ---------------------------------------------------------------------------
// the commands

bool FrmUnarFloors::pressRefused(QPushButton *command) {
    if (!command || command != blockedCommand_)
        return false;
    blockedCommand_ = nullptr;
    return true;
}

void FrmUnarFloors::CmdCalculate_Click() {
    if (pressRefused(CmdCalculate))
        return;
    // a value never confirmed by leaving its box is checked here
    if (!checkBox(TxtMeanTemp) || !checkBox(TxtMeanVel))
        return;
    if (doc_.calculated())
        return;
    if (doc_.chosenEntry() < 0) {
        ShowMessage(this, kAttention,
                    QStringLiteral("... ΔΕΝ υπάρχει Σύστημα Σωλήνων για τους Υπολογισμούς ...\r"
                                   "... Καταχωρήστε ένα, με το πλήκτρο < ΣΩΛΗΝΕΣ > ..."),
                    MsgIcon::Critical, MsgButtons::Ok);
        return;
    }
    // The run holds the window's thread: no input reaches the window before
    // it ends, and the wait box is all it shows meanwhile.  The commands are
    // left as they are: turning them off and on again would repaint every
    // one of them, the whole table with them, for nothing a user sees.
    TxtWait->show();
    TxtWait->repaint();
    const NetworkBoxes texts = boxes();
    // a run of many levels takes a while: its steps' progress, and a way to
    // stop it that leaves the study's files and the window as they were
    QProgressDialog progress(QStringLiteral("Γίνονται οι υπολογισμοί του δικτύου…"),
                             QStringLiteral("Ακύρωση"), 0, 1, this);
    progress.setObjectName(QStringLiteral("DlgCalcProgress"));
    progress.setWindowTitle(QStringLiteral("ΥΠΟΛΟΓΙΣΜΟΙ"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(CalcProgressDelayMs());
    progress.setAutoReset(false);
    const CalcPress press =
        doc_.calculate(texts.meanTemp, texts.meanVelocity, [&progress](int step, int steps) {
            progress.setMaximum(steps);
            progress.setValue(step);
            return !progress.wasCanceled();
        });
    progress.reset();
    // hiding the notice repaints what it covered; the rest is as it was
    TxtWait->hide();
    if (press.outcome.stopped) {
        CmdCalculate->setFocus();
        return;
    }
    for (const CalcMessage &m : press.outcome.run.messages)
        ShowMessage(this, Q(m.title), Q(m.text), MsgIcon::Critical, MsgButtons::Ok, m.beeps);
    if (press.outcome.run.end == CalcEnd::NameErrors) {
        FrmError errors(press.banner, press.outcome.run.results.errorLines, this);
        ExecDialog(errors);
    }
    if (press.outcome.calculated) {
        // the riser diagram laid out beside the window from now on, while
        // the results are pasted and painted and the messages read
        layRiserAhead();
        PasteResults(press.outcome);
        Shape1->show();
    }
    CmdCalculate->setFocus();
}

void FrmUnarFloors::layRiserAhead() {
    riserAhead_ = {};
    if (!doc_.calculated())
        return;
    RiserSettings settings;
    settings.seps = doc_.separators();
    // what the document holds is copied here, on the window's thread; the
    // files the calculation wrote are read, and the diagram laid out, on
    // the layout's own (a file that fails is read again by the diagram's
    // button, which tells what fails); what was read stays with the layout's
    // task, so that the diagram is there without its input taken apart
    // first
    riserAhead_ = std::async(std::launch::async, [levels = doc_.levels(), table = doc_.table(),
                                                  results = doc_.results(), folder = doc_.folder(),
                                                  set = doc_.sectionSet(), settings,
                                                  input = std::optional<RiserInput>()]() mutable {
                      input = RiserInputOf(levels, table, results, ReadFinalSections(folder, set),
                                           StudySheets::Read(folder));
                      return BuildRiserDiagram(*input, settings);
                  }).share();
}

// The later stages open on a calculated network only: a press refused, or
// one before «ΥΠΟΛΟΓΙΣΜΟΙ» told so.
bool FrmUnarFloors::refusedBeforeCalculation(QPushButton *command) {
    if (pressRefused(command))
        return true;
    if (doc_.calculated())
        return false;
    ShowMessage(this, Q(kCalculationsTitle),
                QStringLiteral("... Πατήστε, πρώτα, το πλήκτρο < ΥΠΟΛΟΓΙΣΜΟΙ > ..."), MsgIcon::Information,
                MsgButtons::Ok);
    return true;
}

void FrmUnarFloors::CmdBoiler_Click() {
    if (refusedBeforeCalculation(CmdBoiler))
        return;
    Shape1->hide();
    if (boilerRoom_)
        boilerRoom_->OpenBoilerRoom(this);
}

void FrmUnarFloors::CmdHeatPump_Click() {
    if (refusedBeforeCalculation(CmdHeatPump))
        return;
    if (boilerRoom_)
        boilerRoom_->OpenHeatPump(this);
}

void FrmUnarFloors::CmdSectionResults_Click() {
    if (pressRefused(CmdSectionResults) || !doc_.results())
        return;
    const SectionResultsTable table =
        SectionResultsOf(doc_.table(), ReadFinalSections(doc_.folder(), doc_.sectionSet()), *doc_.results(),
                         doc_.levels().SingleLevelNetwork);
    FrmSectionResults results(table, doc_.separators(), this);
    ExecDialog(results);
}

void FrmUnarFloors::CmdBalancing_Click() {
    if (refusedBeforeCalculation(CmdBalancing))
        return;
    if (boilerRoom_)
        boilerRoom_->OpenBalancing(this);
    CmdBalancing->setFocus();
}

void FrmUnarFloors::CmdRiser_Click() {
    if (pressRefused(CmdRiser))
        return;
    RiserSettings settings;
    settings.seps = doc_.separators();
    // the diagram laid out beside the window since the results came: the
    // window opens at once and draws it when it is there
    std::shared_future<RiserDiagram> diagram = riserAhead_;
    try {
        // a layout about to end is waited for here, so that the window
        // opens with it drawn rather than hearing of it from another thread
        // a moment later; a long one goes on beside the open window
        if (diagram.valid() && diagram.wait_for(kRiserWaitBeforeOpening) == std::future_status::ready) {
            try {
                diagram.get();
            } catch (const std::exception &) {
                diagram = {}; // laid out again here, and what fails told
            }
        }
        if (!diagram.valid()) {
            std::promise<RiserDiagram> laid;
            laid.set_value(BuildRiserDiagram(RiserInputOf(doc_), settings));
            diagram = laid.get_future().share();
        }
        if (diagram.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            diagram.get(); // a layout that failed is told here
    } catch (const std::exception &e) {
        ShowMessage(this, kAttention,
                    QStringLiteral("... ΔΕΝ ΗΤΑΝ ΔΥΝΑΤΗ Η ΑΝΑΓΝΩΣΗ ΤΩΝ ΑΡΧΕΙΩΝ ΤΟΥ ΔΙΚΤΥΟΥ ...\r") +
                        Q(e.what()),
                    MsgIcon::Critical, MsgButtons::Ok);
        return;
    }
    const SectionPrintTexts names = doc_.printTexts(boxes());
    // the drawings go to the program's exchange folder, as every other
    // export: the program folder's own files are no export's target
    FrmRiserDiagram w(std::move(diagram), doc_.folder() / kExchangeFolder, QStringLiteral("ΔΙΑΓΡΑΜΜΑ ΣΤΗΛΩΝ"),
                      Q(names.studyTitle), Q(names.designer), this);
    ExecDialog(w);
    CmdRiser->setFocus();
}

void FrmUnarFloors::Cmd_Print_Click() {
    if (pressRefused(Cmd_Print))
        return;
    // the page prints the two settings: a value never confirmed by leaving
    // its box is checked first
    if (!checkBox(TxtMeanTemp) || !checkBox(TxtMeanVel))
        return;
    const SectionPrintTexts texts = doc_.printTexts(boxes());
    GridPrintout out;
    out.jobName = doc_.reportJobName();
    for (const std::string &line : SectionPrintHeader(texts, doc_.separators()))
        out.header << Q(line);
    for (const std::string &line : SectionPrintFooter(texts, doc_.separators()))
        out.footer << Q(line);
    out.row1 = 1;
    out.row2 = fpSpread1->lastDataRow();
    out.col1 = 1;
    out.col2 = fpSpread1->maxCols();
    for (int c = 1; c <= kSectionCols; ++c)
        out.columnColours.push_back(c == kColOrdinal ? palette().color(QPalette::Button) : ColumnColour(c));

    // the default printer, as the command always printed; with none the
    // user chooses one, or a PDF file when no printer is installed
    PrintTarget target;
    if (std::unique_ptr<QPrinter> printer = doc_.makePrinter()) {
        if (printer->outputFormat() == QPrinter::PdfFormat)
            target.file = printer->outputFileName();
        else
            target.printer = printer->printerName();
    } else {
        QPrinter choice(QPrinter::HighResolution);
        SetA4Portrait(choice);
        choice.setDocName(out.jobName);
        const std::optional<PrintTarget> chosen =
            ChoosePrintTarget(this, choice, QStringLiteral("Δίκτυο.pdf"));
        if (!chosen) {
            fpSpread1->setFocus();
            return;
        }
        target = *chosen;
    }
    // a large network's table takes a while: its progress, and a stop that
    // leaves no file and queues nothing
    PrintOutcome printed;
    {
        PrintProgress progress(this, windowTitle());
        printed = PrintGridBlock(target, *fpSpread1, out, &progress);
    }
    if (printed.kind == PrintOutcome::Kind::Stopped) {
        fpSpread1->setFocus();
        return;
    }
    const auto tell = [](QWidget *over, const QString &reason) {
        ShowMessage(
            over, QStringLiteral(" ...!! ΣΦΑΛΜΑ  !!... "),
            QStringLiteral("...!! Κάποιο σοβαρό σφάλμα προέκυψε !!...\r... Η Εκτύπωση ΔΕΝ θα γίνει ...\r"
                           "...Π Ρ Ο Τ Α Σ Η :\r... ΑΛΛΑΞΤΕ ΤΟΝ DEFAULT ΕΚΤΥΠΩΤΗ ΣΑΣ !...\r( ") +
                reason + QStringLiteral(" )"),
            MsgIcon::Critical, MsgButtons::Ok);
    };
    if (printed.printed())
        FollowPrintJob(this, target.printer, printed.jobId, tell);
    else
        tell(this, printed.reason);
    fpSpread1->setFocus();
}

void FrmUnarFloors::Cmd_Exit_Click() {
    if (pressRefused(Cmd_Exit))
        return;
    closing_ = true;
    accept();
}

void FrmUnarFloors::reject() {}

void FrmUnarFloors::closeEvent(QCloseEvent *event) {
    if (closing_) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    Cmd_Exit_Click();
}

// ---------------------------------------------------------------------------
// keys and mouse

bool FrmUnarFloors::handleKey(QKeyEvent *key) {
    if (key->modifiers() == Qt::NoModifier && ManualKey(key))
        return true;
    if (key->key() == Qt::Key_F12) {
        if (HiddenKey(key)) {
            column1Hidden_ = !column1Hidden_;
            const QColor colour = ordinalColour();
            source_->ordinalColour = colour;
            for (int r = 1; r <= fpSpread1->maxRows(); ++r)
                if (QTableWidgetItem *it = fpSpread1->item(r - 1, 0))
                    it->setForeground(colour);
            if (const int n = source_->rows(); n > 0)
                fpSpread1->sourceChanged(1, kColOrdinal, n, kColOrdinal);
        }
        return true; // F12 reaches no control
    }
    return false;
}

bool FrmUnarFloors::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (KeyTaken(event, [this](QKeyEvent *key) { return handleKey(key); }))
            return true;
        auto *key = static_cast<QKeyEvent *>(event);
        if ((watched == TxtMeanTemp || watched == TxtMeanVel) &&
            filterBoxKey(static_cast<QLineEdit *>(watched), key))
            return true;
        break;
    }
    case QEvent::FocusIn:
        if (watched == TxtMeanTemp || watched == TxtMeanVel) {
            auto *box = static_cast<QLineEdit *>(watched);
            QTimer::singleShot(0, box, [box] {
                if (box->hasFocus())
                    SelectAllActive(box);
            });
        }
        break;
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // a box or window that opens over this one is no leaving
        if ((watched == TxtMeanTemp || watched == TxtMeanVel) && !closing_ && isVisible() &&
            reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // a command whose press took the focus from a refused box does not run
            QWidget *to = QApplication::focusWidget();
            if (!checkBox(static_cast<QLineEdit *>(watched)))
                blockedCommand_ = qobject_cast<QPushButton *>(to);
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void FrmUnarFloors::keyPressEvent(QKeyEvent *event) {
    if (!KeyTaken(event, [this](QKeyEvent *key) { return handleKey(key); }))
        QDialog::keyPressEvent(event);
}

void FrmUnarFloors::mouseDoubleClickEvent(QMouseEvent *event) {
    AboutBoxOnFreeArea(this, event);
}

void FrmUnarFloors::paintEvent(QPaintEvent *) {
    PaintSunkenEdge(this);
}

void SetCalcProgressDelayForTest(int ms) {
    CalcProgressDelayMs() = ms;
}

} // namespace tervan
