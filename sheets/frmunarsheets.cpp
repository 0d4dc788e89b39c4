#include "sheets/frmunarsheets.h"

#include "platform/formkit.h"

#include <QFrame>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <limits>

#include "foundation/files.h"
#include "foundation/numbers.h"
#include "platform/desktop.h"
#include "platform/qtext.h"
#include "sheets/frmtervan.h"
#include "sheets/frmunaradd.h"

namespace tervan {


namespace {

constexpr int kBodyRows = 8;

std::int16_t ToInt16(double value) {
    const double v = RoundHalfEven(value);
    return static_cast<std::int16_t>(std::clamp<double>(v, std::numeric_limits<std::int16_t>::min(),
                                                        std::numeric_limits<std::int16_t>::max()));
}

} // namespace

QString FrmUnarSheets::SheetLine(int n) {
    // three digits; a study of a thousand sheets or more shows its number whole
    return QStringLiteral("Φύλλο Υπολογισμών Νο : ") +
           QString::number(n).rightJustified(3, QLatin1Char('0'));
}

std::int16_t FrmUnarSheets::StoredSheetCount(const std::filesystem::path &folder) {
    const FileState f = FileExistsLen(folder / kSheetsFile);
    const std::int64_t n = f.length / static_cast<std::int64_t>(SheetRecord::kLength);
    return static_cast<std::int16_t>(std::min<std::int64_t>(n, std::numeric_limits<std::int16_t>::max()));
}

FrmUnarSheets::FrmUnarSheets(FrmTervan &main, FrmUnarAdd &add, bool emptyGridFirst)
    : QDialog(&add), main_(main), add_(add), emptyGridFirst_(emptyGridFirst) {
    SetupDialog(this, "FrmUnarSheets", QStringLiteral("Καταχωρημένα Φύλλα Υπολογισμών"), 4185,
                3630, BgrColor(0x80FFFF));

    Shape1 = MakeShape(this, "Shape1", TwipsRect(120, 120, 3915, 2835), 2);
    LstSheets = new QListWidget(this);
    LstSheets->setObjectName(QStringLiteral("LstSheets"));
    LstSheets->setGeometry(TwipsRect(180, 180, 3795, 2490));
    LstSheets->setFont(ArialFont(11.25, true));
    LstSheets->setSelectionMode(QAbstractItemView::SingleSelection);
    {
        QPalette p = LstSheets->palette();
        p.setColor(QPalette::Base, BgrColor(0x80C0FF));
        LstSheets->setPalette(p);
    }
    CmdOK = MakeButton(this, "CmdOK", TwipsRect(1140, 3060, 1935, 435),
                       QStringLiteral("Επιλογή του Φύλλου"), QColor());
    setTabOrder(LstSheets, CmdOK);

    connect(CmdOK, &QPushButton::clicked, this, &FrmUnarSheets::CmdOK_Click);
    connect(LstSheets, &QListWidget::itemDoubleClicked, this, [this] { CmdOK_Click(); });
    // the window sees the keys of its controls first
    LstSheets->installEventFilter(this);
    CmdOK->installEventFilter(this);

    // --- load ---------------------------------------------------------------
    PlaceTopRight(this, &add_);
    StudyState &st = main_.state();
    st.SheetCount = StoredSheetCount(main_.programFolder());
    for (int n = 1; n <= st.SheetCount; ++n)
        LstSheets->addItem(SheetLine(n));
    LstSheets->setFocus(Qt::OtherFocusReason);
}

FrmUnarSheets::~FrmUnarSheets() = default;

// ---------------------------------------------------------------------------
// keys and painting

bool FrmUnarSheets::handleKey(QKeyEvent *key) {
    switch (key->key()) {
    case Qt::Key_F1:
        OpenUserManual();
        return true;
    case Qt::Key_Escape:
        return true;   // the picker has no cancel button: Esc does nothing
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
    if (event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QKeyEvent *>(event));
    return false;
}

void FrmUnarSheets::keyPressEvent(QKeyEvent *event) {
    if (!handleKey(event))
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
    StudyState &st = main_.state();
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    const std::int16_t sheet =
        colon < 0 ? 0 : ToInt16(st.parse(S(line.mid(colon + 1))));
    if (sheet <= 0)
        return;

    const std::filesystem::path loopsPath = main_.programFolder() / kLoopsFile;
    const bool haveLoops = FileExists(loopsPath);

    // the bodies of the sheet
    int bodies = 0;
    if (haveLoops) {
        RecordFile loops(loopsPath, LoopRecord::kLength);
        Record rec(LoopRecord::kLength);
        for (int row = 1; row <= kBodyRows; ++row) {
            if (!loops.read(LoopRecordNo(sheet, row), rec))
                break;
            const LoopRecord lr = LoopRecord::FromRecord(rec);
            if (lr.SheetNo > sheet)
                break;
            if (lr.SheetNo == sheet && !TrimmedBlanks(Q(lr.Label)).isEmpty())
                ++bodies;
        }
    }

    SpreadGrid *g = main_.ui.fpSpread1;
    const int kept = emptyGridFirst_ ? 0 : g->lastDataRow();
    if (kept + bodies > kBodyRows) {
        main_.UnarMessages(-7);
        reject();   // the add-body dialog stays for single entries
        return;
    }

    if (emptyGridFirst_)
        main_.DeleteSpreadData();
    if (haveLoops) {
        RecordFile loops(loopsPath, LoopRecord::kLength);
        Record rec(LoopRecord::kLength);
        const std::int32_t count = loops.count();
        for (std::int32_t n = 1; n <= count; ++n) {
            if (!loops.read(n, rec))
                break;
            const LoopRecord lr = LoopRecord::FromRecord(rec);
            if (lr.SheetNo > sheet)
                break;
            if (lr.SheetNo != sheet)
                continue;
            LoopRec = lr;
            PutAddLoopDataOnSpread();
            main_.DeleteLoopData();
        }
    }
    st.StudyChanged = true;
    accept();
    add_.accept();
}

void FrmUnarSheets::selectSheetCategory() {
    StudyState &st = main_.state();
    const std::filesystem::path sheetsPath = main_.programFolder() / kSheetsFile;
    if (FileExists(sheetsPath)) {
        RecordFile sheets(sheetsPath, SheetRecord::kLength);
        st.SheetCount = static_cast<std::int16_t>(
            std::min<std::int32_t>(sheets.count(), std::numeric_limits<std::int16_t>::max()));
        Record rec(SheetRecord::kLength);
        if (sheets.read(LoopRec.SheetNo, rec))
            SheetRec = SheetRecord::FromRecord(rec);
    }
    std::int16_t category = ToInt16(SheetRec.Category);
    if (category == 0)
        category = 1;
    st.SomaCategory = category;
    QComboBox *cbo = main_.ui.CboSomata;
    if (cbo->count() == 0)
        return;
    // no guard: the main window takes it as the user's choice of category
    cbo->setCurrentIndex(main_.CategoryIndexOf(category));
}

void FrmUnarSheets::PutAddLoopDataOnSpread() {
    SpreadGrid *g = main_.ui.fpSpread1;
    const int r = g->lastDataRow() + 1;
    if (r == 1)
        selectSheetCategory();
    if (r > g->maxRows())
        return;
    const QString label = TrimmedBlanks(Q(LoopRec.Label));
    if (label.isEmpty()) {
        // a gap in the stored sheet: the row after the last body stays empty
        g->clearBlock(r, 1, r, g->maxCols());
        return;
    }
    g->setText(r, 1, label);
    g->setNumber(r, 2, LoopRec.Load);
    g->setNumber(r, 3, LoopRec.RoomTemp);
    g->setText(r, 4, QString());
    g->setText(r, 10, TrimmedBlanks(Q(LoopRec.Type)));
}

} // namespace tervan
