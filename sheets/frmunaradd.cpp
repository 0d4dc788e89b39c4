#include "sheets/frmunaradd.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <optional>

#include "foundation/numbers.h"
#include "platform/cellvalidator.h"
#include "platform/desktop.h"
#include "platform/windowhelpers.h"
#include "platform/formkit.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"
#include "platform/windowkeys.h"
#include "sheets/loopsheet.h"
#include "sheets/sheetdocument.h"
#include "sheets/frmunarsheets.h"

namespace tervan {

namespace {

const QColor kRed = BgrColor(0x0000FF);
const QColor kGreen = BgrColor(0x008000);

// The captions end where their boxes begin: room for the whole text in the
// font at hand, wider to the left, taller about the same middle line.
QLabel *RoomForText(QLabel *label) {
    QRect r = label->geometry();
    const QSize need = label->sizeHint();
    if (r.width() < need.width())
        r.setLeft(r.right() + 1 - need.width());
    if (r.height() < need.height()) {
        r.moveTop(r.top() - (need.height() - r.height()) / 2);
        r.setHeight(need.height());
    }
    label->setGeometry(r);
    return label;
}

} // namespace

// ---------------------------------------------------------------------------
// the dialog

FrmUnarAdd::FrmUnarAdd(SheetDocument &doc, QWidget *parent) : QDialog(parent), doc_(doc) {
    SetupDialog(this, "FrmUnarAdd", QStringLiteral("ΠΡΟΣΘΗΚΗ ΧΩΡΟΥ ή ΘΕΡΜΑΝΤΙΚΟΥ ΣΩΜΑΤΟΣ, ΣΤΗ ΛΙΣΤΑ"), 8895,
                2460, BgrColor(0xC0E0FF));

    // the frame first, so that the entries lie above it
    Shape1 = MakeShape(this, "Shape1", TwipsRect(120, 120, 8595, 1575), 2);

    const LabelLook caption{
        .font = ArialFont(9, true), .text = kRed, .alignment = Qt::AlignRight | Qt::AlignVCenter};
    const BoxLook entry{.font = ArialFont(9, true), .alignment = Qt::AlignCenter};
    Label6 = RoomForText(MakeLabel(this, "Label6", TwipsRect(1320, 300, 4755, 255),
                                   QStringLiteral("Ο α/α ΤΟΥ ΘΕΡΜΑΝΤΙΚΟΥ ΣΩΜΑΤΟΣ, ΝΑ ΟΝΟΜΑΣΘΕΙ :"), caption));
    TxtSomaName = MakeBox(this, "TxtSomaName", TwipsRect(6180, 240, 855, 285), QString(), entry);
    Label5 = RoomForText(MakeLabel(this, "Label5", TwipsRect(480, 780, 5595, 195),
                                   QStringLiteral("ΠΡΟΣΤΙΘΕΜΕΝΟ ΠΟΣΟ ΘΕΡΜΙΚΗΣ ΙΣΧΥΟΣ ΣΤΟΝ ΒΡΟΧΟ, [Kcal/h]"),
                                   caption));
    TxtAdded = MakeBox(this, "TxtAdded", TwipsRect(6180, 720, 1995, 285), QString(), entry);
    Label7 = RoomForText(MakeLabel(
        this, "Label7", TwipsRect(480, 1200, 6915, 195),
        QStringLiteral("ΕΠΙΘΥΜΗΤΗ ΘΕΡΜΟΚΡΑΣΙΑ ΤΟΥ ΧΩΡΟΥ, ΣΤΟΝ ΟΠΟΙΟ ΑΝΗΚΕΙ ΤΟ ΣΩΜΑ, [ oC ] :"), caption));
    CboRoomTemp = new QComboBox(this);
    CboRoomTemp->setObjectName(QStringLiteral("CboRoomTemp"));
    CboRoomTemp->setGeometry(TwipsRect(7440, 1140, 855, 345));
    CboRoomTemp->setFont(ArialFont(9, true));
    CboRoomTemp->setEditable(false);

    CmdOK = MakeButton(this, "CmdOK", TwipsRect(120, 1860, 1575, 435), QStringLiteral("ΚΑΤΑΧΩΡΗΣΗ"), kGreen);
    CmdSame = MakeButton(this, "CmdSame", TwipsRect(4140, 1800, 615, 555), QString(), QColor());
    CmdSame->setToolTip(QStringLiteral(" ΤΟ ΤΡΕΧΟΝ ΦΥΛΛΟ, ΘΑ ΓΙΝΕΙ ΟΜΟΙΟ ΜΕ ΤΟ ..."));
    CmdSame->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView, nullptr, CmdSame));
    CmdSame->setIconSize(QSize(24, 24));
    CmdCancel =
        MakeButton(this, "CmdCancel", TwipsRect(7140, 1860, 1575, 435), QStringLiteral("ΑΚΥΡΩΣΗ"), kRed);

    setTabOrder(TxtSomaName, TxtAdded);
    setTabOrder(TxtAdded, CboRoomTemp);
    setTabOrder(CboRoomTemp, CmdOK);
    setTabOrder(CmdOK, CmdSame);
    setTabOrder(CmdSame, CmdCancel);

    connect(CmdOK, &QPushButton::clicked, this, &FrmUnarAdd::CmdOK_Click);
    connect(CmdSame, &QPushButton::clicked, this, &FrmUnarAdd::CmdSame_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // the window sees the keys and focus changes of its controls first
    for (QWidget *w : {static_cast<QWidget *>(TxtSomaName), static_cast<QWidget *>(TxtAdded),
                       static_cast<QWidget *>(CboRoomTemp), static_cast<QWidget *>(CmdOK),
                       static_cast<QWidget *>(CmdSame), static_cast<QWidget *>(CmdCancel)})
        w->installEventFilter(this);

    // --- load ---------------------------------------------------------------
    PlaceTopRight(this, parentWidget());
    for (int t = 8; t <= 30; ++t)
        CboRoomTemp->addItem(QString::number(t));
    CboRoomTemp->setCurrentIndex(CboRoomTemp->findText(QStringLiteral("20")));
    TxtAdded->clear();
    runningLoopLoad_ = doc_.sheet().figures.load.value_or(0.0f);
    TxtSomaName->setFocus(Qt::OtherFocusReason);
}

FrmUnarAdd::~FrmUnarAdd() = default;

std::optional<double> FrmUnarAdd::addedLoadLeft() {
    QLineEdit *box = TxtAdded;
    const std::optional<double> v = ReadBoxNumber(this, box->text(), doc_.separators(), true);
    if (!v) {
        // refused: the load before stays, and the box the focus
        box->setText(addedBefore_);
        QTimer::singleShot(0, box, [box] { box->setFocus(Qt::OtherFocusReason); });
        return std::nullopt;
    }
    box->setText(Q(FormatPattern(*v, 0, false, doc_.separators())));
    return v;
}

// ---------------------------------------------------------------------------
// messages

bool FrmUnarAdd::MessagesUnarAdd(std::int16_t code) {
    Beep(2);
    const QString title = QStringLiteral("!! ΠΡΟΣΟΧΗ !!");
    if (code == -1) {
        const MsgResult r =
            ShowMessage(this, title,
                        QStringLiteral("!! ΥΠΑΡΧΟΥΝ ΚΑΙ ΑΛΛΕΣ ΚΑΤΑΧΩΡΗΣΕΙΣ ΣΤΟ ΠΑΡΟΝ ΦΥΛΛΟ !!\r"
                                       "  \r"
                                       "... Θέλετε αυτές να Διαγραφούν (Yes) ή να Παραμείνουν (No) ?? ...\r"),
                        MsgIcon::Critical, MsgButtons::YesNo);
        return r == MsgResult::Yes;
    }
    if (code == -2)
        ShowMessage(this, title, QStringLiteral("... ΔΕΝ ΕΧΕΤΕ ΚΑΤΑΧΩΡΗΣΕΙ ΤΗΝ ΙΔΙΟΚΤΗΣΙΑ ...\r"),
                    MsgIcon::Critical, MsgButtons::Ok);
    return false;
}

// ---------------------------------------------------------------------------
// the entry boxes

void FrmUnarAdd::selectSomaName() {
    // from right after the first character that is not a digit (the start
    // when all are digits), as long as the trimmed name, cut at the end
    const QString t = TxtSomaName->text();
    qsizetype start = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t.at(i) < QLatin1Char('0') || t.at(i) > QLatin1Char('9')) {
            start = i + 1;
            break;
        }
    }
    const qsizetype length = std::min(TrimmedBlanks(t).size(), t.size() - start);
    TxtSomaName->setSelection(int(start), int(length));
}

bool FrmUnarAdd::addedKeyRefused(const QKeyEvent *key) const {
    // digits, the two separators (the reading of the text on leaving the box
    // tells a decimal) and Backspace only: no sign, no paste
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return false;
    default:
        break;
    }
    if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut))
        return true;
    const QString text = key->text();
    if (text.isEmpty())
        return false; // cursor keys and the like type nothing
    const QChar ch = text.size() == 1 ? text.at(0) : QChar();
    return !((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('.') ||
             ch == QLatin1Char(','));
}

bool FrmUnarAdd::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (ManualKey(key))
            return true;
        if (key->key() == Qt::Key_Escape) {
            CmdCancel->click();
            return true;
        }
        if (watched == TxtSomaName || watched == TxtAdded) {
            if (IsEnter(key)) {
                focusNextChild();
                return true;
            }
            return watched == TxtAdded && addedKeyRefused(key);
        }
        if (auto *btn = qobject_cast<QPushButton *>(watched); btn && IsEnter(key)) {
            btn->click();
            return true;
        }
        return false;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        if (watched != TxtSomaName && watched != TxtAdded)
            return false;
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // switching windows is not entering or leaving a box
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        auto *box = static_cast<QLineEdit *>(watched);
        if (event->type() == QEvent::FocusOut) {
            if (box == TxtAdded)
                addedLoadLeft();
            return false;
        }
        if (box == TxtAdded) {
            addedBefore_ = box->text();
            box->setText(Q(StripGroupSeparators(S(box->text()), doc_.separators())));
        }
        // once the click or Tab that brought the focus has done its own
        // selecting
        QTimer::singleShot(0, box, [this, box] {
            if (!box->hasFocus())
                return;
            if (box == TxtSomaName)
                selectSomaName();
            else
                SelectAllActive(box);
        });
        return false;
    }
    default:
        return false;
    }
}

void FrmUnarAdd::keyPressEvent(QKeyEvent *event) {
    if (ManualKey(event))
        return;
    QDialog::keyPressEvent(event); // Esc: reject, as ΑΚΥΡΩΣΗ
}

void FrmUnarAdd::paintEvent(QPaintEvent *event) {
    QDialog::paintEvent(event);
    PaintSunkenEdge(this);
}

// ---------------------------------------------------------------------------
// ΚΑΤΑΧΩΡΗΣΗ: one body into the next grid row

void FrmUnarAdd::squeezeEmptyRows() {
    doc_.squeezeBlankRows();
}

void FrmUnarAdd::CmdOK_Click() {
    squeezeEmptyRows();

    // the added load read the one way, as leaving its box reads it
    const std::optional<double> load = addedLoadLeft();
    if (!load)
        return;
    if (*load == 0.0) {
        TxtAdded->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString name = TrimmedBlanks(TxtSomaName->text());
    if (name.isEmpty()) {
        TxtSomaName->setFocus(Qt::OtherFocusReason);
        return;
    }
    // the list's own whole numbers
    const TypedNumber room = ReadTyped(CboRoomTemp->currentText(), doc_.separators(), true);
    if (!room.ok() || room.value == 0.0) {
        CboRoomTemp->setFocus(Qt::OtherFocusReason);
        return;
    }

    const int r = doc_.sheet().lastRow() + 1;
    if (r > kBodyRows) { // a full grid takes no more bodies
        accept();
        return;
    }
    BodyRow body;
    body.name = S(name);
    body.load = static_cast<float>(*load);
    body.roomTemp = static_cast<float>(room.value);
    runningLoopLoad_ = static_cast<float>(runningLoopLoad_ + *load);
    doc_.putBody(r, body);
    doc_.showLoopLoad(ShownFigure(runningLoopLoad_, 0));
    doc_.markStudyChanged();

    if (r < kBodyRows) {
        // the sheet's results are gone: the loop figures go with them
        doc_.showCurrentSheetNumber();
        doc_.clearLoopFigures();
        TxtSomaName->setFocus(Qt::OtherFocusReason);
    } else {
        accept();
    }
}

// ---------------------------------------------------------------------------
// the bodies of another sheet

void FrmUnarAdd::CmdSame_Click() {
    if (doc_.sheetCount() == 0)
        return;
    bool emptyGridFirst = false;
    if (doc_.sheet().lastRow() != 0)
        emptyGridFirst = MessagesUnarAdd(-1);
    // the picker empties the grid, when asked to, only if it copies a sheet
    FrmUnarSheets picker(doc_, this, emptyGridFirst);
    if (picker.exec() == QDialog::Accepted) {
        accept(); // a sheet was copied: the bodies are in
        return;
    }
    if (isVisible()) // nothing copied: this window takes the keyboard back
        activateWindow();
}

} // namespace tervan
