/*
 * Shows one row per heated level of a building, each row holding that level's vertical supply
 * section as the levels document stores it: the start and end node, the length, the fitting counts
 * and the other pressure drops. A totals grid, the boiler position list and the pump side list sit
 * around it. The B command opens the sheet distribution window (FrmVRinLEV) and the E command
 * opens the fittings window (FrmUnarAccessories), both modally. After either returns, the rows are
 * rewritten from the document. A 500 ms timer blinks either a prompt arrow or the frame round the
 * end button, chosen by blinkingState_. The window closes only through done() with LoopsLeft,
 * Ended or Cancelled, because reject() does nothing.
 */
#include "levels/frmunarfloorsheets.h"

#include <QMouseEvent>

#include "platform/frmvers.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "foundation/wholenumbers.h"
#include "levels/frmunaraccessories.h"
#include "levels/frmvrinlev.h"
#include "levels/leveledits.h"
#include "levels/levelsdocument.h"
#include "levels/levelsmessages.h"
#include "levels/leveltotals.h"
#include "platform/desktop.h"
#include "platform/formkit.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"
#include "platform/spreadgrid.h"
#include "platform/usersettings.h"
#include "platform/windowhelpers.h"
#include "platform/windowkeys.h"

namespace tervan {

namespace {

// kColumns has one entry per column. kMinRows is only the starting row count: writeRow and the
// writers grow the grid when there are more levels.
constexpr int kCols = 16;
constexpr int kMinRows = 20;
// the totals per level below the Part's controls (twips)
constexpr int kTotalsHeight = 2400;
// This is only the starting column count. showTotals sets headings and widths for as many columns
// as the totals table brings.
constexpr int kTotalsCols = 6;

// heading lines are split by "\n". width is in characters. decimals >= 0 makes a number column
// with that many decimals.
struct Column {
    double width;
    const char *heading;
    int decimals; // -1: a text column
};

// The order must match writeRow: columns 1 to 3 are the nodes and the slash, 4 to 6 are the float
// fields, 7 to 14 are the whole-number counts, and 15 and 16 are the other pressure drops.
const Column kColumns[kCols] = {
    {5, "ΑΡΧ.\nΚΟΜ-\nΒΟΣ", -1},
    {2, "/", -1},
    {5, "ΤΕΛ.\nΚΟΜ-\nΒΟΣ", -1},
    {8, "ΜΗΚΟΣ\n[m]", 2},
    {6, "ΓΩ-\nΝΙΕΣ\n[τεμ.]", 2},
    {7, "ΚΑΜΠΥ-\nΛΕΣ 90°\n[τεμ.]", 2},
    {6, "ΒΑΝ-\nΝΕΣ\n[τεμ.]", 0},
    {6, "ΕΥΘ.\nΡΥΘΜ.\nΔΙΑΚ.\n[τεμ.]", 0},
    {6, "ΓΩΝ.\nΡΥΘΜ.\nΔΙΑΚ.\n[τεμ.]", 0},
    {6, "<ΤΑΥ>\nΣΕ\nΔΙΑ-\nΚΛΑ-\nΔΩΣΗ\n[τεμ.]", 0},
    {6, "<ΤΑΥ>\nΣΕ\nΔΙΕ-\nΛΕΥ-\nΣΗ\n[τεμ.]", 0},
    {6, "<ΤΑΥ>\nΣΕ\nΑΝΤΙΡ-\nΡΟΗ\n[τεμ.]", 0},
    {6, "<ΤΑΥ>\nΣΕ\nΣΥΜ-\nΒΟΛΗ\n[τεμ.]", 0},
    {6, "ΒΑΛΒΙ-\nΔΕΣ\nΑΝΤΕ-\nΠΙΣΤΡ.\n[τεμ.]", 0},
    {8, "ΑΛΛΗ ΠΤΩΣΗ\nΠΙΕΣΗΣ\n[mm Υ.Σ]", 2},
    {8, "ΑΛΛΗ ΠΤΩΣΗ\nΠΙΕΣΗΣ\n[Ισοδ. m]", 2},
};

// This is the first boiler list item, always with data -1, so findData(-1) finds it.
const QString kBelow = QStringLiteral("Σε Επίπεδο ΚΑΤΩ τού 1ου Θερμαινόμενου Επιπέδου");

} // namespace

// Text of a boiler list item. With levelCount 3, level 0 gives kBelow, level 2 gives the item for
// level 2, and level 4 gives the item above the 3rd level. With levelCount 0 no level counts as
// above, so level 1 gives the item for level 1, as the constructor uses it.
QString FrmUnarFloorSheets::BoilerItem(int level, int levelCount) {
    if (level < 1)
        return kBelow;
    if (level > levelCount && levelCount > 0)
        return QStringLiteral("Σε Επίπεδο ANΩ τού ") + QString::number(levelCount) +
               QStringLiteral("ου Θερμαινόμενου Επιπέδου");
    return QStringLiteral("Στο Θερμαινόμενο Επίπεδο < ") + QString::number(level) + QStringLiteral(" >");
}

// Builds every control in twips, wires the signals, then loads from doc_. The extra kTotalsHeight
// makes room for the totals grid under the level grid.
FrmUnarFloorSheets::FrmUnarFloorSheets(LevelsDocument &doc, QWidget *parent) : QDialog(parent), doc_(doc) {
    SetupDialog(
        this, "FrmUnarFloorSheets",
        QStringLiteral("ΚΑΤΑΧΩΡΗΣΕΙΣ ΟΡΟΦΩΝ, ΓΙΑ ΤΟΥΣ ΤΕΛΙΚΟΥΣ ΥΠΟΛΟΓΙΣΜΟΥΣ, ΣΩΛΗΝΩΣΕΩΝ & ΛΕΒΗΤΟΣΤΑΣΙΟΥ"),
        12915, 8280 + kTotalsHeight, QColor());
    const QColor darkGreen = BgrColor(0x008000);
    const QColor yellow = BgrColor(0x00FFFF);
    // The three shapes frame groups of controls. They are lowered at the end so they paint behind
    // what they surround.
    Shape1 = MakeShape(this, "Shape1", TwipsRect(120, 60, 12675, 1455), 2);
    Label7 = MakeLabel(this, "Label7", TwipsRect(240, 120, 3735, 285),
                       QStringLiteral("ΣΥΝΟΛΟ ΘΕΡΜΑΙΝΟΜΕΝΩΝ ΕΠΙΠΕΔΩΝ : "));
    LblFloorsTOT = MakeLabel(this, "LblFloorsTOT", TwipsRect(3960, 120, 735, 285), QString());
    SetColours(LblFloorsTOT, darkGreen, yellow, kWholeColours);
    Label1 =
        MakeLabel(this, "Label1", TwipsRect(4800, 120, 7875, 285),
                  QStringLiteral("α/α των ΦΥΛΛΩΝ ΥΠΟΛΟΓΙΣΜΩΝ (ΒΡΟΧΩΝ), που περιλαμβάνονται στο \"τρέχον\" "
                                 "Επίπεδο"));
    Label1->setAlignment(Qt::AlignCenter);
    // The sheets and length boxes are read-only: they change only through the two commands and the
    // level shown.
    TxtSheets = MakeBox(this, "TxtSheets", TwipsRect(4800, 420, 7875, 345), QString(), {.readOnly = true});
    SetColours(TxtSheets, BgrColor(0xFFFF80), QColor(), kWholeColours);
    Txt_aa = MakeBox(this, "Txt_aa", TwipsRect(240, 480, 615, 345), QString(), {.readOnly = true});
    Txt_aa->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Text1 = MakeBox(this, "Text1", TwipsRect(840, 480, 3135, 345), QStringLiteral("ο ΘΕΡΜΑΙΝΟΜΕΝΟ ΕΠΙΠΕΔΟ"),
                    {.readOnly = true});
    for (QLineEdit *b : {Txt_aa, Text1})
        SetColours(b, darkGreen, yellow, kWholeColours);
    LblBoilerLevel = MakeLabel(this, "LblBoilerLevel", TwipsRect(240, 900, 2895, 285),
                               QStringLiteral("ΑΝΤΛΙΑ-ΛΕΒΗΤΑΣ, ΒΡΙΣΚΟΝΤΑΙ :"));
    // The boiler list's items carry the position as data: -1 below, 1..n a level, n+1 above.
    // CboBoilerLevel_Click stores that data.
    CboBoilerLevel = new QComboBox(this);
    CboBoilerLevel->setObjectName(QStringLiteral("CboBoilerLevel"));
    CboBoilerLevel->setGeometry(TwipsRect(3120, 840, 6495, 375)); // its longest item shows whole
    CboBoilerLevel->setFont(ArialFont(11.25, true));
    // the pump row: the label shows whole, the list and the length boxes beside it
    Label6 = MakeLabel(this, "Label6", TwipsRect(240, 1620, 4515, 285),
                       QStringLiteral(" Ο ΚΥΚΛΟΦΟΡΗΤΗΣ (ΑΝΤΛΙΑ), ΤΟΠΟΘΕΤΕΙΤΑΙ ΣΤΗΝ"));
    CboCirc = new QComboBox(this);
    CboCirc->setObjectName(QStringLiteral("CboCirc"));
    CboCirc->setGeometry(TwipsRect(4740, 1560, 2055, 375));
    CboCirc->setFont(ArialFont(11.25, true));
    Text2 = MakeBox(this, "Text2", TwipsRect(6900, 1620, 4455, 285),
                    QStringLiteral(" Μήκος Κατακόρυφου Τροφοδοτικού Σωλήνα, m : "), {.readOnly = true});
    TxtPipeLength =
        MakeBox(this, "TxtPipeLength", TwipsRect(11340, 1620, 1215, 285), QString(), {.readOnly = true});
    TxtPipeLength->setAlignment(Qt::AlignCenter);
    TxtPipeLength->setToolTip(QStringLiteral(" ΜΗΚΟΣ ΤΡΟΦΟΔΟΤΙΚΟΥ ΣΩΛΗΝΑ, ΣΕ m "));
    SetColours(TxtPipeLength, BgrColor(0xC0FFFF), QColor(), kWholeColours);

    Shape2 = MakeShape(this, "Shape2", TwipsRect(120, 2040, 12675, 975), 2);
    CmdClear =
        MakeButton(this, "CmdClear", TwipsRect(240, 2160, 615, 735), QStringLiteral("✖"), BgrColor(0x0000FF));
    CmdClear->setToolTip(QStringLiteral(" ΔΙΑΓΡΑΦΗ ΟΛΩΝ ΤΩΝ ΚΑΤΑΧΩΡΗΣΕΩΝ "));
    Label2 = MakeLabel(this, "Label2", TwipsRect(900, 2160, 5850, 285),
                       QStringLiteral(" ΚΑΤΑΝΟΜΗ ΤΩΝ ΦΥΛΛΩΝ ΥΠΟΛΟΓΙΣΜΩΝ (ΒΡΟΧΩΝ ) ΣΤΑ ΕΠΙΠΕΔΑ "));
    CmdSheets = MakeButton(this, "CmdSheets", TwipsRect(6750, 2130, 495, 375), QStringLiteral("B"), QColor());
    CmdSheets->setFont(ArialFont(12, true));
    Label4 = MakeLabel(this, "Label4", TwipsRect(900, 2580, 5835, 285),
                       QStringLiteral(" ΕΞΑΡΤΗΜΑΤΑ ΣΤΟ ΤΡΕΧΟΝ ΤΜΗΜΑ ΣΩΛΗΝΟΣ"));
    CmdAccessories =
        MakeButton(this, "CmdAccessories", TwipsRect(6750, 2550, 495, 375), QStringLiteral("E"), QColor());
    CmdAccessories->setFont(ArialFont(12, true));
    CmdAccessories->setToolTip(
        QStringLiteral(" ΕΛΕΓΧΟΣ ΕΞΑΡΤΗΜΑΤΩΝ, ΓΙΑ ΤΟΝ \"ΤΡΕΧΟΝΤΑ\" ΤΡΟΦΟΔΟΤΙΚΟ ΣΩΛΗΝΑ "));
    LblPressHere = MakeLabel(this, "LblPressHere", TwipsRect(7800, 2160, 2415, 285),
                             QStringLiteral("... ΠΑΤΗΣΤΕ ΕΔΩ ..."));
    LblPressHere->setFont(ArialFont(11.25, true));
    SetColours(LblPressHere, darkGreen, yellow,
               kWholeColours); // yellow reads on dark green, not on the desktop's grey
    LblPressHere->hide();
    // Only Line[1], Line[4] and Line[5] are ever shown, as the arrow by "press here". For i = 1
    // the rectangle is (7260, 2240, 540, 60), and for i = 4 it is (7440, 2300, 120, 180).
    for (int i = 1; i <= 5; ++i) {
        Line[i] = new QFrame(this);
        Line[i]->setObjectName(QStringLiteral("Line%1").arg(i));
        Line[i]->setFrameShape(i == 1 ? QFrame::HLine : QFrame::VLine);
        // the arrow ends where the prompt begins
        Line[i]->setGeometry(TwipsRect(7200 + 60 * i, 2220 + 20 * i, i == 1 ? 540 : 120, i == 1 ? 60 : 180));
        SetColours(Line[i], yellow, QColor(), kWholeColours);
        Line[i]->hide();
    }
    LblEsc = MakeLabel(this, "LblEsc", TwipsRect(7800, 2640, 3735, 285),
                       QStringLiteral("Esc -> Επιστροφή στα Φύλλα Υπολογισμών"));
    SetColours(LblEsc, darkGreen, yellow, kWholeColours);
    // Shape3 lies behind the end buttons and is shown only in blinking state -2, to mark the end
    // command.
    Shape3 = new QFrame(this);
    Shape3->setObjectName(QStringLiteral("Shape3"));
    Shape3->setGeometry(TwipsRect(11580, 2100, 1095, 855));
    SetColours(Shape3, yellow, QColor(), kWholeColours);
    Shape3->hide();
    // CmdReturn and CmdClose share one rectangle and only one is shown at a time. The Esc key
    // picks its action by which of them is not hidden.
    CmdReturn =
        MakeButton(this, "CmdReturn", TwipsRect(11700, 2160, 855, 735), QStringLiteral("⏎"), QColor());
    CmdReturn->setToolTip(QStringLiteral(" ΕΠΙΣΤΡΟΦΗ ΣΤΑ ΦΥΛΛΑ ΥΠΟΛΟΓΙΣΜΩΝ "));
    CmdClose = MakeButton(this, "CmdClose", TwipsRect(11700, 2160, 855, 735), QStringLiteral("✔"),
                          BgrColor(0x008000));
    CmdClose->setToolTip(QStringLiteral(" ΤΕΛΟΣ ΚΑΤΑΧΩΡΗΣΕΩΝ ΚΑΤΑΚΟΡΥΦΩΝ ΣΩΛΗΝΩΝ ΤΡΟΦΟΔΟΣΙΑΣ ΟΡΟΦΩΝ  "));
    CmdClose->hide();
    Shape3->lower();
    Shape2->lower();
    Shape1->lower();

    // Row n of this grid is level n. showLevel and showRecord rely on that when a row is clicked
    // or left.
    fpSpread1 = new SpreadGrid(kMinRows, kCols, this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->setGeometry(TwipsRect(120, 3120, 12615, 5355 - 300));
    // the arrows move between the levels, Tab on to the next control
    fpSpread1->setTabMoves(TabMoves::LeaveGrid);
    // boxes that only label their neighbours are no stop of the Tab key
    for (QLineEdit *label : {Text1, Text2})
        label->setFocusPolicy(Qt::NoFocus);
    LblLevelTotals = MakeLabel(this, "LblLevelTotals", TwipsRect(120, 8280, 12615, 285),
                               Q(kLevelTotalsTitle) + QStringLiteral(" (από τα φύλλα υπολογισμών)"),
                               {.font = ArialFont(9, true)});
    // The level totals are read-only figures, rebuilt by showTotals after each change of the
    // levels.
    GrdLevelTotals = new SpreadGrid(1, kTotalsCols, this);
    GrdLevelTotals->setObjectName(QStringLiteral("GrdLevelTotals"));
    GrdLevelTotals->setGeometry(TwipsRect(120, 8580, 12615, kTotalsHeight - 420));
    // read-only figures: no stop of the Part's keyboard round
    GrdLevelTotals->setFocusPolicy(Qt::NoFocus);
    // The timer runs as long as the window does. In state -1 it toggles the arrow by Line[1]'s
    // visibility, and in state -2 it toggles Shape3. Any other state hides both, so setBlinking(0)
    // stops the blinking within one tick.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (blinkingState_ == -1)
            Line[1]->isVisible() ? TurnOff_BlinkingData() : TurnOn_BlinkingData();
        else if (blinkingState_ == -2)
            Shape3->isVisible() ? TurnOff_BlinkingData() : TurnOn_BlinkingData();
        else
            TurnOff_BlinkingData();
    });
    Timer1->start();

    connect(CmdSheets, &QPushButton::clicked, this, &FrmUnarFloorSheets::CmdSheets_Click);
    connect(CmdAccessories, &QPushButton::clicked, this, &FrmUnarFloorSheets::CmdAccessories_Click);
    connect(CmdClear, &QPushButton::clicked, this, &FrmUnarFloorSheets::CmdClear_Click);
    connect(CmdReturn, &QPushButton::clicked, this, &FrmUnarFloorSheets::CmdReturn_Click);
    connect(CmdClose, &QPushButton::clicked, this, &FrmUnarFloorSheets::CmdClose_Click);
    // activated fires only on the user's choice. The fillingCombos_ guard in the slot skips the
    // refills made in code.
    connect(CboBoilerLevel, &QComboBox::activated, this, [this] { CboBoilerLevel_Click(); });
    // currentIndexChanged also fires on changes made in code, so the loading step blocks its
    // signals. Index 1 means the return side and any other index the supply side.
    connect(CboCirc, &QComboBox::currentIndexChanged, this,
            [this](int index) { doc_.setPumpSide(index == 1 ? kPumpOnReturn : kPumpOnSupply); });
    // Clicking a cell, or moving to another row, makes that row's level the current one through
    // showLevel.
    connect(fpSpread1, &SpreadGrid::cellClicked, this, [this](int row, int) { showLevel(row); });
    connect(fpSpread1, &SpreadGrid::leaveCell, this,
            [this](int, int, int newRow, int) { showLevel(newRow); });

    // what the windows opened from here change comes back on screen
    connect(&doc_, &LevelsDocument::levelsDeleted, this, [this] {
        fpSpread1->clearBlock(1, 1, fpSpread1->maxRows(), fpSpread1->maxCols());
        LblFloorsTOT->clear();
        Txt_aa->setText(QStringLiteral("1"));
        TxtPipeLength->clear();
        showTotals();
    });
    // Filtering every child lets B, E and Esc work whichever control has the focus. Only the
    // children that exist at this point are filtered.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);

    // --- load -----------------------------------------------------------------
    CenterForm(this);
    LevelsState &st = doc_.state();
    // Until levels exist, the list offers just the position below and level 1. FillFloorsCombo
    // replaces these items once levels are known.
    fillingCombos_ = true;
    CboBoilerLevel->addItem(kBelow, -1);
    CboBoilerLevel->addItem(BoilerItem(1, 0), 1);
    fillingCombos_ = false;
    Txt_aa->setText(QString::number(doc_.currentLevel()));
    // The sheets box is filled only when the current record's loop list holds text.
    if (const FloorRecord current = doc_.currentRecord(); !IsEmptyText(current.LoopList))
        TxtSheets->setText(Q(TrimmedText(current.LoopList)));
    MakeThisSpreadHeaders();
    // With no levels, the arrow blinks toward the B command. Otherwise every row and the full
    // boiler list are shown.
    if (doc_.levelCount() == 0) {
        setBlinking(-1);
    } else {
        WriteFULLDataOnSpread();
        FillFloorsCombo();
    }
    // Called after the lists are filled, so the stored boiler position can be found among the
    // items.
    selectBoilerLevel();
    {
        const QSignalBlocker hold(CboCirc); // the study's pump side stays until the user picks
        CboCirc->addItem(QStringLiteral("ΠΡΟΣΑΓΩΓΗ"));
        CboCirc->addItem(QStringLiteral("ΕΠΙΣΤΡΟΦΗ"));
        CboCirc->setCurrentIndex(st.PumpSide == kPumpOnReturn ? 1 : 0);
    }
    SetComboDropWidth(CboBoilerLevel);
    SetComboDropHeight(this, CboBoilerLevel);
    // Form_Activate picks the row to show and sets the blinking state, so it must run after the
    // grid and the lists are filled.
    Form_Activate();
}

FrmUnarFloorSheets::~FrmUnarFloorSheets() = default;

QString FrmUnarFloorSheets::lengthText(float length) const {
    return Q(ShortestFloatText(length, doc_.separators()));
}

// ---------------------------------------------------------------------------
// the grid

void FrmUnarFloorSheets::MakeThisSpreadHeaders() {
    // The separators are set before the number formats, so the numbers show with the document's
    // separators.
    fpSpread1->setSeparators(doc_.separators());
    for (int c = 1; c <= kCols; ++c) {
        const Column &col = kColumns[c - 1];
        fpSpread1->setColumnWidthChars(c, col.width);
        fpSpread1->setColumnHeading(c, QString::fromUtf8(col.heading));
        // Number columns read the range ±99999999.99. Every column is locked: rows change only
        // through the fittings window and the document.
        if (col.decimals >= 0) {
            fpSpread1->setColumnKind(c, CellKind::Number);
            fpSpread1->setNumberFormat(c, col.decimals, -99999999.99, 99999999.99);
        }
        fpSpread1->setColumnLocked(c, true);
    }
    // 70 high, or as high as the headings of six lines need
    fpSpread1->setHeaderHeightAtLeast(70);
}

// The grid is grown when the row lies past its end. floats[c - 4] maps column 4 to Length, 5 to
// Elbows and 6 to Bends90. counts[c - 7] maps column 7 to Valves through column 14 to CheckValves.
void FrmUnarFloorSheets::writeRow(int row, const FloorRecord &f) {
    if (row > fpSpread1->maxRows())
        fpSpread1->setMaxRows(row);
    fpSpread1->setText(row, 1, Q(StartNode(f.SectionName)));
    fpSpread1->setText(row, 2, QStringLiteral("/"));
    fpSpread1->setText(row, 3, Q(EndNode(f.SectionName)));
    const float floats[] = {f.Length, f.Elbows, f.Bends90};
    const std::int16_t counts[] = {f.Valves,      f.StraightRegValves, f.AngleRegValves, f.TeesBranch,
                                   f.TeesThrough, f.TeesCounterflow,   f.TeesJunction,   f.CheckValves};
    for (int c = 4; c <= 6; ++c)
        fpSpread1->setNumber(row, c, floats[c - 4]);
    for (int c = 7; c <= 14; ++c)
        fpSpread1->setNumber(row, c, counts[c - 7]);
    fpSpread1->setNumber(row, 15, f.OtherDrop);
    fpSpread1->setNumber(row, 16, f.OtherEqLength);
}

// Level i of the document goes to row i + 1. Rows past the level count are not cleared here, so
// callers clear the grid first when levels shrink.
void FrmUnarFloorSheets::WriteFULLDataOnSpread() {
    const std::vector<FloorRecord> &levels = doc_.levels();
    if (doc_.levelCount() > fpSpread1->maxRows())
        fpSpread1->setMaxRows(doc_.levelCount());
    LblFloorsTOT->setText(QString::number(doc_.levelCount()));
    for (size_t i = 0; i < levels.size(); ++i)
        writeRow(static_cast<int>(i + 1), levels[i]);
    showTotals();
}

// Rewrites only the current level's row, plus the totals. The write is skipped when the document
// has no record for that level.
void FrmUnarFloorSheets::WriteDataOnSpread() {
    if (doc_.levelCount() > fpSpread1->maxRows())
        fpSpread1->setMaxRows(doc_.levelCount());
    if (const std::optional<FloorRecord> rec = doc_.level(doc_.currentLevel()))
        writeRow(doc_.currentLevel(), *rec);
    showTotals();
}

// The totals of each level over the sheets it lists now, and the building's
// (the loads in the user's unit).
void FrmUnarFloorSheets::showTotals() {
    // The table is rebuilt in full each time. The row count stays at least 1, and the old text is
    // cleared before the new cells are written.
    const TextTable table =
        LevelTotalsTextTable(doc_.totals(), LoadPowerUnits(doc_.folder()), doc_.separators());
    const int cols = static_cast<int>(table.columns.size());
    for (int c = 1; c <= cols; ++c) {
        const TextColumn &col = table.columns[static_cast<size_t>(c - 1)];
        GrdLevelTotals->setColumnHeading(c, Q(col.heading));
        GrdLevelTotals->setColumnWidthChars(c, col.width);
        GrdLevelTotals->setColumnLocked(c, true);
    }
    GrdLevelTotals->setMaxRows(std::max(1, static_cast<int>(table.rows.size())));
    GrdLevelTotals->clearBlock(1, 1, GrdLevelTotals->maxRows(), cols);
    for (size_t r = 0; r < table.rows.size(); ++r)
        for (int c = 1; c <= cols; ++c)
            GrdLevelTotals->setText(static_cast<int>(r + 1), c,
                                    Q(table.rows[r].cells[static_cast<size_t>(c - 1)]));
}

// The level of `rec` becomes the current one, shown in the three boxes.
void FrmUnarFloorSheets::showRecord(const FloorRecord &rec) {
    // This also sets the document's current level, so a click on a row decides which level the E
    // command opens.
    Txt_aa->setText(QString::number(rec.LevelNo));
    doc_.setCurrentLevel(rec.LevelNo);
    TxtSheets->setText(Q(TrimmedText(rec.LoopList)));
    TxtPipeLength->setText(lengthText(rec.Length));
}

// A row of 0 or less is ignored. A row past the last data row clears the three boxes but leaves
// the current level as it was.
void FrmUnarFloorSheets::showLevel(int row) {
    if (row <= 0)
        return;
    if (row > fpSpread1->lastDataRow()) {
        Txt_aa->clear();
        TxtSheets->clear();
        TxtPipeLength->clear();
        return;
    }
    if (const std::optional<FloorRecord> rec = doc_.level(row))
        showRecord(*rec);
}

// ---------------------------------------------------------------------------
// activation and blinking

void FrmUnarFloorSheets::Form_Activate() {
    // The row shown is the current level when it lies in 1..levels, else row 1. With 4 levels and
    // current level 6, row 1 is shown and becomes current.
    const std::int16_t levels = doc_.levelCount();
    if (levels > 0) {
        const int row = doc_.currentLevel() > 0 && doc_.currentLevel() <= levels ? doc_.currentLevel() : 1;
        fpSpread1->setFocus(Qt::OtherFocusReason);
        fpSpread1->setActiveCell(row, 1);
        if (const std::optional<FloorRecord> rec = doc_.level(row))
            showRecord(*rec);
        CmdReturn->hide();
        CmdClose->show();
        LblEsc->show();
    }
    setBlinking(doc_.levelCount() == 0 ? -1 : -2);
}

// The state is also kept as the QObject property "BlinkingState", which can be read from outside.
void FrmUnarFloorSheets::setBlinking(int state) {
    blinkingState_ = state;
    setProperty("BlinkingState", state);
}

// State -1 shows the arrow and its label. State -2 shows the frame round the end button. Any other
// state shows nothing.
void FrmUnarFloorSheets::TurnOn_BlinkingData() {
    if (blinkingState_ == -1) {
        for (int i : {1, 4, 5})
            Line[i]->show();
        LblPressHere->show();
    } else if (blinkingState_ == -2) {
        Shape3->show();
    }
}

// Hides every blinking part whatever the state, so the next timer tick starts from hidden.
void FrmUnarFloorSheets::TurnOff_BlinkingData() {
    for (int i : {1, 4, 5})
        Line[i]->hide();
    LblPressHere->hide();
    Shape3->hide();
}

// ---------------------------------------------------------------------------
// the boiler position

void FrmUnarFloorSheets::FillFloorsCombo() {
    // With 3 levels the items carry the data -1, 1, 2, 3 and 4, where 4 is the item above the 3rd
    // level. fillingCombos_ keeps the clear and the adds from storing a position.
    fillingCombos_ = true;
    CboBoilerLevel->clear();
    CboBoilerLevel->addItem(kBelow, -1);
    for (int n = 1; n <= doc_.levelCount(); ++n)
        CboBoilerLevel->addItem(BoilerItem(n, doc_.levelCount()), n);
    CboBoilerLevel->addItem(BoilerItem(doc_.levelCount() + 1, doc_.levelCount()), doc_.levelCount() + 1);
    CboBoilerLevel->setCurrentIndex(0);
    fillingCombos_ = false;
    selectBoilerLevel();
}

void FrmUnarFloorSheets::selectBoilerLevel() {
    // When the stored position is not in the list, for instance past the new level count, the
    // first item is shown. The document itself is not changed here.
    const int at = CboBoilerLevel->findData(static_cast<int>(doc_.state().BoilerLevel));
    fillingCombos_ = true;
    CboBoilerLevel->setCurrentIndex(at >= 0 ? at : 0);
    fillingCombos_ = false;
}

// Stores the chosen position in the document. If that fails, the message is shown and the list
// goes back to the stored position.
void FrmUnarFloorSheets::CboBoilerLevel_Click() {
    if (fillingCombos_)
        return;
    const LevelsEdit moved =
        doc_.setBoilerLevel(static_cast<std::int16_t>(CboBoilerLevel->currentData().toInt()));
    if (moved.failed()) {
        // the step stops: the list shows the boiler where it stays
        ShowIfFailed(this, moved);
        selectBoilerLevel();
        return;
    }
    // After a move, the user is warned about sheets left without a level. The answer does not undo
    // the move.
    if (const int unplaced = doc_.unplacedSheets(); unplaced > 0)
        unusedLoopsWarning(unplaced); // its answer changes nothing here
}

// ---------------------------------------------------------------------------
// the commands

void FrmUnarFloorSheets::CmdSheets_Click() {
    // Blinking stops while the distribution runs. The inner scope destroys that window before the
    // screen is updated, and levelsKept is read while it still exists.
    TurnOff_BlinkingData();
    setBlinking(0);
    int accepted = QDialog::Rejected;
    bool levelsKept = false; // the levels there were are there still
    {
        FrmVRinLEV distribution(doc_, doc_.levelCount() > 0, this);
        accepted = ExecDialog(distribution);
        levelsKept = distribution.levelDataExist();
    }
    // the end button that fits what the distribution came to
    if (accepted == FrmVRinLEV::Accepted) {
        // Results other than Accepted and Dropped leave the end buttons as they were.
        CmdReturn->hide();
        CmdClose->show();
    } else if (accepted == FrmVRinLEV::Dropped) {
        CmdReturn->show();
        CmdClose->hide();
    }
    const std::int16_t n = doc_.levelCount();
    // With no levels left, the boiler list falls back to below and level 1, and the arrow blinks
    // again.
    if (n == 0) {
        setBlinking(-1);
        FillFloorsCombo();
        Form_Activate();
        return;
    }
    if (levelsKept) {
        // the levels that existed were kept
        if (n > fpSpread1->maxRows())
            fpSpread1->setMaxRows(n);
        // Reads the level number shown. A text that does not read as a whole number gives 0.
        const auto shown = FloatToInt16(ParseNumber(S(Txt_aa->text()), doc_.separators())).value_or(0);
        if (const std::optional<FloorRecord> rec = doc_.level(shown)) {
            TxtPipeLength->setText(lengthText(rec->Length));
            TxtSheets->setText(Q(TrimmedText(rec->LoopList)));
        }
        FillFloorsCombo();
        Form_Activate();
        return;
    }
    // new levels: shown whole, then each level's fittings in turn
    fpSpread1->clearBlock(1, 1, fpSpread1->maxRows(), fpSpread1->maxCols());
    WriteFULLDataOnSpread();
    fpSpread1->setActiveCell(1, 1);
    const FloorRecord rec1 = doc_.level(1).value_or(FloorRecord{});
    TxtSheets->setText(Q(TrimmedText(rec1.LoopList)));
    Txt_aa->setText(QStringLiteral("1"));
    LblFloorsTOT->setText(QString::number(doc_.levelCount()));
    // A length of 0 shows an empty box. That empty box is the test below that starts the walk
    // through every level.
    TxtPipeLength->setText(rec1.Length == 0 ? QString() : lengthText(rec1.Length));
    FillFloorsCombo();
    // Each row in turn is shown and made current, its fittings window is opened, and the level is
    // saved with what the length and sheets boxes then hold. The save runs whatever the fittings
    // window returned. last is read once, before the walk.
    if (TxtPipeLength->text().isEmpty()) {
        const int last = fpSpread1->lastDataRow();
        for (int r = 1; r <= last; ++r) {
            fpSpread1->setActiveCell(r, 1);
            showLevel(r);
            doc_.setCurrentLevel(static_cast<std::int16_t>(r));
            CmdAccessories_Click();
            SaveToUNARFLOORS();
        }
    }
    Form_Activate();
}

void FrmUnarFloorSheets::CmdAccessories_Click() {
    // An empty or unreadable level number reads as 0, and then nothing opens.
    if (ParseNumber(S(Txt_aa->text()), doc_.separators()) == 0)
        return;
    if (TrimmedBlanks(TxtSheets->text()).isEmpty()) {
        ShowMessage(
            this, QStringLiteral("!!... ΠΡΟΣΟΧΗ ...!!"),
            QStringLiteral("... ΔΕΝ έχετε περιλάβει κάποιους Βρόχους (Φύλλα Υπολογισμών) στον Όροφο ..."),
            MsgIcon::Critical, MsgButtons::Ok);
        TxtSheets->setFocus(Qt::OtherFocusReason);
        return;
    }
    // accessoriesOpen_ makes the Return and Close commands ignore clicks while the fittings window
    // is open.
    accessoriesOpen_ = true;
    int stored = QDialog::Rejected;
    {
        // a correction where the level's section data were entered, else a first entry
        FrmUnarAccessories fittings(doc_, doc_.levelCount() > 0 && doc_.currentLevelEntered(), this);
        stored = ExecDialog(fittings);
    }
    accessoriesOpen_ = false;
    // Only a store updates the length and the row. fittingsChanged_ then records whether the
    // stored fittings changed.
    if (stored != QDialog::Rejected) {
        // the stored length on screen, the level's row again
        if (const std::optional<FloorRecord> rec = doc_.level(doc_.currentLevel()))
            TxtPipeLength->setText(lengthText(rec->Length));
        WriteDataOnSpread();
        fittingsChanged_ = stored == FrmUnarAccessories::StoredChanged;
    }
    // fittingsChanged_ stays true from an earlier call until SaveToUNARFLOORS resets it, so the
    // arrow can blink again even after an unchanged store.
    if (fittingsChanged_)
        setBlinking(-1);
    fpSpread1->setFocus(Qt::OtherFocusReason);
}

// The length is read from its box with the document's separators. If the save fails, the message
// is shown and the screen is left as it was.
void FrmUnarFloorSheets::SaveToUNARFLOORS() {
    const float length = static_cast<float>(ParseNumber(S(TxtPipeLength->text()), doc_.separators()));
    if (!ShowIfFailed(this, doc_.saveLevel(length, S(TxtSheets->text()))))
        return;
    LblFloorsTOT->setText(QString::number(doc_.levelCount()));
    WriteDataOnSpread();
    fpSpread1->setFocus(Qt::OtherFocusReason);
    fpSpread1->setActiveCell(doc_.currentLevel(), 1);
    TurnOff_BlinkingData();
    setBlinking(0);
    fittingsChanged_ = false;
    Txt_aa->setText(QString::number(doc_.currentLevel()));
    TxtSheets->setText(Q(TrimmedText(doc_.currentRecord().LoopList)));
    FillFloorsCombo();
}

// The question is asked only when the grid shows rows. The boxes are cleared before the document
// is. If clearing fails, the window stays open with the boxes empty.
void FrmUnarFloorSheets::CmdClear_Click() {
    if (fpSpread1->lastDataRow() >= 1) {
        const MsgResult answer = ShowMessage(
            this, QStringLiteral("...!! ΠΡΟΣΟΧΗ  !!..."),
            QStringLiteral("... ΕΧΕΤΕ ΕΠΙΛΕΞΕΙ ΤΗΝ ΔΙΑΓΡΑΦΗ ΤΩΝ ΜΕΧΡΙ ΤΩΡΑ ΔΕΔΟΜΕΝΩΝ ...\r"
                           "... Τα Δεδομένα θα χαθούν, και θα επιστρέψετε στην Κεντρική Οθόνη, με τα Φύλλα "
                           "Υπολογισμών (Βρόχους) ...\r"
                           "... Να προχωρήσω στην Διαγραφή ; ..."),
            MsgIcon::Critical, MsgButtons::YesNo);
        if (answer != MsgResult::Yes)
            return;
        fpSpread1->clearBlock(1, 1, fpSpread1->lastDataRow(), fpSpread1->maxCols());
    }
    LblFloorsTOT->clear();
    TxtSheets->clear();
    TxtPipeLength->clear();
    if (!ShowIfFailed(this, doc_.clearLevels()))
        return;
    done(LoopsLeft); // every loop left over: back to the sheets
}

// True when the user agrees to leave with sheets unplaced.
bool FrmUnarFloorSheets::unusedLoopsWarning(int unplaced) {
    return AskLeaveWithUnplacedLoops(this, unplaced);
}

// With every sheet placed, this command does nothing. If the user refuses to leave, the arrow
// blinks toward the B command.
void FrmUnarFloorSheets::CmdReturn_Click() {
    if (accessoriesOpen_)
        return;
    const int unplaced = doc_.unplacedSheets();
    if (unplaced == 0)
        return; // every loop placed: the window is left through the end command
    if (!unusedLoopsWarning(unplaced)) {
        setBlinking(-1);
        return;
    }
    TurnOff_BlinkingData();
    setBlinking(0);
    done(LoopsLeft);
}

// With sheets unplaced, the user must agree first. The chosen boiler position and pump side are
// then stored through endEntry. The result is LoopsLeft when sheets stay unplaced and Ended
// otherwise.
void FrmUnarFloorSheets::CmdClose_Click() {
    if (accessoriesOpen_)
        return;
    const int unplaced = doc_.unplacedSheets();
    if (unplaced > 0) {
        if (!unusedLoopsWarning(unplaced)) {
            setBlinking(-1);
            return;
        }
        TurnOff_BlinkingData();
        setBlinking(0);
    }
    const auto boiler = static_cast<std::int16_t>(CboBoilerLevel->currentData().toInt());
    const std::string pump = CboCirc->currentIndex() == 1 ? kPumpOnReturn : kPumpOnSupply;
    if (!ShowIfFailed(this, doc_.endEntry(boiler, pump)))
        return;
    done(unplaced > 0 ? LoopsLeft : Ended);
}

// ---------------------------------------------------------------------------
// keys

void FrmUnarFloorSheets::reject() {}

// Keys held with Ctrl or Alt are not taken. Matching both the key code and the upper-cased text
// lets B and E work on Latin and Greek layouts alike. Esc is always taken: it returns when
// CmdReturn is not hidden, and cancels when CmdClose is not hidden.
bool FrmUnarFloorSheets::handleKey(QKeyEvent *key) {
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString t = key->text().toUpper();
    if (key->key() == Qt::Key_B || t == QStringLiteral("Β")) {
        CmdSheets_Click();
        return true;
    }
    if (key->key() == Qt::Key_E || t == QStringLiteral("Ε")) {
        CmdAccessories_Click();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        if (!CmdReturn->isHidden()) {
            CmdReturn_Click();
        } else if (!CmdClose->isHidden()) {
            done(Cancelled);
        }
        return true;
    }
    return ManualKey(key);
}

// Catches keys meant for any filtered child before the child handles them.
bool FrmUnarFloorSheets::eventFilter(QObject *watched, QEvent *event) {
    if (KeyTaken(event, [this](QKeyEvent *key) { return handleKey(key); }))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Keys sent to the window itself go through the same handleKey. Keys it does not take go to
// QDialog.
void FrmUnarFloorSheets::keyPressEvent(QKeyEvent *event) {
    if (!KeyTaken(event, [this](QKeyEvent *key) { return handleKey(key); }))
        QDialog::keyPressEvent(event);
}

// A double click on the window's free area opens the about box.
void FrmUnarFloorSheets::mouseDoubleClickEvent(QMouseEvent *event) {
    AboutBoxOnFreeArea(this, event);
}

} // namespace tervan
