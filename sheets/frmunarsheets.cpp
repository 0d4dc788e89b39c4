#include "sheets/frmunarsheets.h"

#include "platform/formkit.h"

#include <QFrame>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <limits>

#include "foundation/files.h"
#include "sheets/sheetstore.h"
#include "foundation/numbers.h"
#include "foundation/wholenumbers.h"
#include "platform/desktop.h"
#include "platform/qtext.h"
#include "platform/windowkeys.h"
#include "sheets/loopsheet.h"
#include "sheets/sheetdocument.h"
#include "sheets/unarmessages.h"

namespace tervan {

namespace {

std::int16_t ToInt16(double value) {
    return FloatToInt16(value).value_or(0);
}

} // namespace

QString FrmUnarSheets::SheetLine(int n) {
    // three digits; a study of a thousand sheets or more shows its number whole
    return QStringLiteral("Φύλλο Υπολογισμών Νο : ") + QString::number(n).rightJustified(3, QLatin1Char('0'));
}

FrmUnarSheets::FrmUnarSheets(SheetDocument &doc, QWidget *parent, bool emptyGridFirst)
    : QDialog(parent), doc_(doc), emptyGridFirst_(emptyGridFirst) {
    SetupDialog(this, "FrmUnarSheets", QStringLiteral("Καταχωρημένα Φύλλα Υπολογισμών"), 4185, 3630,
                BgrColor(0x80FFFF));

    Shape1 = MakeShape(this, "Shape1", TwipsRect(120, 120, 3915, 2835), 2);
    LstSheets = new QListWidget(this);
    LstSheets->setObjectName(QStringLiteral("LstSheets"));
    LstSheets->setGeometry(TwipsRect(180, 180, 3795, 2490));
    LstSheets->setFont(ArialFont(11.25, true));
    LstSheets->setSelectionMode(QAbstractItemView::SingleSelection);
    SetColours(LstSheets, BgrColor(0x80C0FF));
    CmdOK = MakeButton(this, "CmdOK", TwipsRect(1140, 3060, 1935, 435), QStringLiteral("Επιλογή του Φύλλου"),
                       QColor());
    setTabOrder(LstSheets, CmdOK);

    connect(CmdOK, &QPushButton::clicked, this, &FrmUnarSheets::CmdOK_Click);
    connect(LstSheets, &QListWidget::itemDoubleClicked, this, [this] { CmdOK_Click(); });
    // the window sees the keys of its controls first
    LstSheets->installEventFilter(this);
    CmdOK->installEventFilter(this);

    // --- load ---------------------------------------------------------------
    PlaceTopRight(this, parentWidget());
    const int count = doc_.sheetCount();
    for (int n = 1; n <= count; ++n)
        LstSheets->addItem(SheetLine(n));
    LstSheets->setFocus(Qt::OtherFocusReason);
}

FrmUnarSheets::~FrmUnarSheets() = default;

// ---------------------------------------------------------------------------
// keys and painting

bool FrmUnarSheets::handleKey(QKeyEvent *key) {
    if (ManualKey(key))
        return true;
    switch (key->key()) {
    case Qt::Key_Escape:
        return true; // the picker has no cancel button: Esc does nothing
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (CmdOK->hasFocus()) {
            CmdOK->click();
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool FrmUnarSheets::eventFilter(QObject *, QEvent *event) {
    return KeyTaken(event, [this](QKeyEvent *key) { return handleKey(key); });
}

void FrmUnarSheets::keyPressEvent(QKeyEvent *event) {
    if (!KeyTaken(event, [this](QKeyEvent *key) { return handleKey(key); }))
        QDialog::keyPressEvent(event);
}

void FrmUnarSheets::paintEvent(QPaintEvent *event) {
    QDialog::paintEvent(event);
    PaintSunkenEdge(this);
}

// ---------------------------------------------------------------------------
// the copy

void FrmUnarSheets::CmdOK_Click() {
    const QList<QListWidgetItem *> chosen = LstSheets->selectedItems();
    if (chosen.isEmpty())
        return;
    const QString line = chosen.first()->text();
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    const std::int16_t sheet = colon < 0 ? 0 : ToInt16(doc_.parse(line.mid(colon + 1).toStdString()));
    if (sheet <= 0)
        return;

    // the records of the sheet: its bodies, and the rows without one
    const std::vector<LoopRecord> records = doc_.storedLoops(sheet);
    int bodies = 0;
    for (const LoopRecord &l : records)
        if (l.Row >= 1 && l.Row <= kBodyRows && !TrimBlanks(l.Label).empty())
            ++bodies;

    const int kept = emptyGridFirst_ ? 0 : doc_.sheet().lastRow();
    if (kept + bodies > kBodyRows) {
        ShowUnarMessage(this, -7);
        reject(); // the add-body dialog stays for single entries
        return;
    }

    if (emptyGridFirst_)
        doc_.clearBodies();
    for (const LoopRecord &l : records) {
        LoopRec = l;
        PutAddLoopDataOnSpread();
        doc_.clearLoopFigures();
    }
    doc_.markStudyChanged();
    accept();
}

void FrmUnarSheets::selectSheetCategory() {
    if (const auto stored = doc_.storedSheet(LoopRec.SheetNo))
        SheetRec = *stored;
    doc_.chooseCategory(StoredCategory(SheetRec.Category));
}

void FrmUnarSheets::PutAddLoopDataOnSpread() {
    const int r = doc_.sheet().lastRow() + 1;
    if (r == 1)
        selectSheetCategory();
    if (r > kBodyRows)
        return;
    const std::string label = TrimBlanks(LoopRec.Label);
    if (label.empty())
        return; // a gap in the stored sheet: the row after the last body stays empty
    BodyRow body;
    body.name = label;
    body.load = LoopRec.Load;
    body.roomTemp = LoopRec.RoomTemp;
    body.type = TrimBlanks(LoopRec.Type);
    doc_.putBody(r, body);
    // a body that names a room names it on this sheet too, its load a
    // share of the room's
    doc_.copyRoomOfBody(LoopRec.SheetNo, LoopRec.Row, r);
}

} // namespace tervan
