/*
 * Shows and stores one pipe section of a level: its start and end node names, its length and its
 * fittings, with a side panel of tee and cross buttons that add to the four tee counters. The
 * constructor builds every control at twips positions, loads the current level's record from the
 * LevelsDocument into the boxes, and keeps a copy of their texts as the baseline for change
 * detection. An event filter on every child routes keys and focus: focus-in remembers a number
 * box's text, and focus-out checks it or applies the node-name rules. The end command reads every
 * number, checks the nodes and the length, saves a FittingsEntry through the document, and closes
 * with StoredChanged or Accepted.
 */
#include "levels/frmunaraccessories.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "foundation/wholenumbers.h"
#include "platform/cellvalidator.h"
#include "levels/floorsums.h"
#include "levels/leveledits.h"
#include "levels/levelsdocument.h"
#include "levels/levelsmessages.h"
#include "platform/desktop.h"
#include "platform/formkit.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"
#include "platform/windowhelpers.h"
#include "platform/windowkeys.h"

namespace tervan {

namespace {

// Tee counters are clamped to plus or minus this in countTee, which matches the 4-character limit
// of the count boxes.
constexpr int kMaxCount = 9999;
// Caption of the end command when the level had no stored data (levelDataExist_ false);
// kCorrection is used when it had.
const QString kFirstEntry = QStringLiteral("Τέλος Καταχώρησης Εξαρτημάτων του Τμήματος");
const QString kCorrection = QStringLiteral("Τέλος Διόρθωσης Εξαρτημάτων του Τμήματος");
// Title of every refusal message that refuse shows.
const QString kRefusedTitle = QStringLiteral("!!... ΠΡΟΣΟΧΗ : Απαράδεκτη Καταχώρηση ...!!");

// One fittings row: number is its index in Txt and Label and the digit in the "Txt%1"/"Text%1"
// object names, top is its twips top edge, and colour is in BGR order as BgrColor reads it.
struct Row {
    int number;
    int top;
    const char *label;
    unsigned colour; // &H00BBGGRR&, 0: the default
    bool yellowText;
};

// Rows 6 to 17 in screen order, 360 twips apart; rows 11 to 14 are the tee counters, drawn
// narrower so that Cmd_Tau (top 4440, height 1335) fits beside all four.
const Row kRows[] = {
    {6, 2640,
     "Πλήθος Γωνιών, σε [τεμ.] .....................................................................",
     0x00FF00, false},
    {7, 3000,
     "Πλήθος Καμπυλών 90°, σε [τεμ.] ...............................................................",
     0x00FF00, false},
    {8, 3360,
     "Πλήθος Βαννών, οποιουδήποτε τύπου, σε [τεμ.] ..................................................",
     0xFFFF00, false},
    {9, 3720,
     "Πλήθος Ευθέων Ρυθμιστικών Διακοπτών, σε [τεμ.] ...............................................",
     0xFFFF00, false},
    {10, 4080,
     "Πλήθος Γωνιακών Ρυθμιστικών Διακοπτών, σε [τεμ.] ............................................",
     0xFFFF00, false},
    {11, 4440,
     "Πλήθος Διακλαδώσεων σε < ΤΑΥ > (< ΤΑΥ > σε Διακλάδωση) ......................................", 0,
     false},
    {12, 4800,
     "Πλήθος Διελεύσεων από < ΤΑΥ > (< ΤΑΥ > σε Διέλευση), [τεμ.] .................................", 0,
     false},
    {13, 5160,
     "Πλήθος Αντιρροών σε < ΤΑΥ > (< ΤΑΥ > σε Αντιρροή), σε [τεμ.] ................................", 0,
     false},
    {14, 5520,
     "Πλήθος Συμβολών σε < ΤΑΥ > (< ΤΑΥ > σε Συμβολή), σε [τεμ.] ..................................", 0,
     false},
    {15, 5880,
     "Πλήθος Βαλβίδων Αντεπιστροφής, σε [τεμ.] ....................................................",
     0x00FF00, false},
    {16, 6240, "Άλλη Πτώση Πίεσης, σε [mm w.g.] ..........................................................",
     0x008000, true},
    {17, 6600, "Άλλη Πτώση Πίεσης, σε Ισοδύναμα [m] Σωλήνος ..............................................",
     0x800000, true},
};

// A box's colours as its row gives them: a background of 0 keeps the
// box's own; yellow text or the box's own.
void ColourBox(QWidget *w, unsigned bgr, bool yellowText) {
    SetColours(w, bgr != 0 ? BgrColor(bgr) : QColor(), yellowText ? BgrColor(0x00FFFF) : QColor());
}

// Greek letters on the keys of A..T of a Greek keyboard.
char LatinOfKey(const QKeyEvent *key) {
    // Latin key codes map straight to 'A'+offset; otherwise the typed text, upper-cased, is looked
    // up in the string below, whose position i stands for 'A'+i. For example, a typed "δ" becomes
    // "Δ", found at 3, and gives 'D'. No match returns 0, which no TeeButton letter equals.
    if (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z)
        return static_cast<char>('A' + (key->key() - Qt::Key_A));
    static const QString greek = QStringLiteral("ΑΒΨΔΕΦΓΗΙΞΚΛΜΝΟΠ:ΡΣΤ");
    const QString t = key->text().toUpper();
    if (t.size() == 1) {
        const int at = greek.indexOf(t[0]);
        if (at >= 0)
            return static_cast<char>('A' + at);
    }
    return 0;
}

// A picture of the flows at a tee (pictures 1 to 4: a straight pipe with a
// branch down from its middle) or a cross (5 and 6): black pipes on a light
// ground, a red arrow at each end where the water comes in, a blue one
// where it goes out.
class FittingPicture : public QWidget {
public:
    enum End { Left, Right, Top, Bottom };
    struct Flow {
        End end;
        bool in;
    };

    FittingPicture(int picture, QWidget *parent) : QWidget(parent), picture_(picture) {}

    // Which ends carry water in (red) or out (blue) for each picture; pictures 1 and 2 have one
    // inflow and two outflows, 3 and 4 two inflows and one outflow, 5 one in and three out, and
    // any other number gets picture 6's set.
    static std::vector<Flow> Flows(int picture) {
        switch (picture) {
        case 1:
            return {{Left, true}, {Right, false}, {Bottom, false}};
        case 2:
            return {{Bottom, true}, {Left, false}, {Right, false}};
        case 3:
            return {{Left, true}, {Bottom, true}, {Right, false}};
        case 4:
            return {{Left, true}, {Right, true}, {Bottom, false}};
        case 5:
            return {{Left, true}, {Right, false}, {Top, false}, {Bottom, false}};
        default:
            return {{Left, true}, {Right, true}, {Top, true}, {Bottom, false}};
        }
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool cross = picture_ >= 5;
        // Inset by half a pixel so the 1-pixel border falls on whole pixels.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.fillRect(rect(), cross ? QColor(0xC0, 0xFF, 0xFF) : QColor(0xFF, 0xFF, 0xC0));
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(r);
        const double w = width(), h = height();
        // The pipe thickness follows the height but never drops below 3 pixels.
        const double pipe = std::max(3.0, h / 12);
        // A tee's main pipe lies at 38% of the height and its branch runs from there down to 92%;
        // a cross spans 8% to 92% both ways. For example, with h = 100 a tee has its pipe at y =
        // 38 and its branch from 38 to 92.
        const QPointF centre(w / 2, cross ? h / 2 : h * 0.38);
        const double x0 = w * 0.08, x1 = w * 0.92, y0 = cross ? h * 0.08 : centre.y(), y1 = h * 0.92;
        p.setPen(QPen(Qt::black, pipe, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(x0, centre.y()), QPointF(x1, centre.y()));
        p.drawLine(QPointF(centre.x(), y0), QPointF(centre.x(), y1));
        for (const Flow &f : Flows(picture_)) {
            // the arrow lies beside its end of the pipe, pointing along the flow
            QPointF outer, inner;
            // Arrows sit 1.6 pipe widths off the pipe, and their length is 22% of the smaller
            // side.
            const double gap = pipe * 1.6, len = std::min(w, h) * 0.22;
            switch (f.end) {
            case Left:
                // outer lies near the pipe's end and inner toward the centre, so the choice of
                // from and to below makes the head point inward for inflow and outward for
                // outflow.
                outer = QPointF(x0 + len * 0.1, centre.y() - gap);
                inner = outer + QPointF(len, 0);
                break;
            case Right:
                outer = QPointF(x1 - len * 0.1, centre.y() - gap);
                inner = outer - QPointF(len, 0);
                break;
            case Top:
                outer = QPointF(centre.x() + gap, y0 + len * 0.1);
                inner = outer + QPointF(0, len);
                break;
            case Bottom:
                outer = QPointF(centre.x() + gap, y1 - len * 0.1);
                inner = outer - QPointF(0, len);
                break;
            }
            const QPointF from = f.in ? outer : inner, to = f.in ? inner : outer;
            const QColor colour = f.in ? QColor(0xE0, 0, 0) : QColor(0, 0, 0xE0);
            p.setPen(QPen(colour, std::max(2.0, pipe / 2), Qt::SolidLine, Qt::RoundCap));
            p.drawLine(from, to);
            // d is the unit direction of the arrow and n its normal; together they span a triangle
            // head 'head' long and 'head' wide at its base.
            const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
            const QPointF n(-d.y(), d.x());
            const double head = std::max(5.0, len * 0.35);
            QPolygonF tip;
            tip << to << to - d * head + n * head * 0.5 << to - d * head - n * head * 0.5;
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawPolygon(tip);
        }
    }

private:
    int picture_;
};

} // namespace

// Each button's four increments go to Txt[11]..Txt[14] in order, as countTee applies them. For
// example, 'M' adds 2 to Txt[12], and 'Q' adds 1 to Txt[11] and 1 to Txt[14]. The array is static,
// so the references the constructor's click lambdas hold stay valid, and name matches the button's
// object name, which countTee compares with blockedCommand_.
const std::array<FrmUnarAccessories::TeeButton, 20> &FrmUnarAccessories::TeeButtons() {
    static const std::array<TeeButton, 20> buttons = {{
        {'A', "SSCommand1", {0, 1, 0, 0}},  {'B', "SSCommand3", {0, 0, 0, 0}},
        {'C', "SSCommand2", {1, 0, 0, 0}},  {'D', "SSCommand12", {0, 0, 0, 0}},
        {'E', "SSCommand11", {0, 0, 0, 1}}, {'F', "SSCommand13", {0, 0, 0, 0}},
        {'G', "SSCommand4", {0, 0, 1, 0}},  {'H', "SSCommand5", {0, 0, 1, 0}},
        {'I', "SSCommand6", {0, 0, 0, 0}},  {'J', "SSCommand10", {0, 1, 0, 0}},
        {'K', "SSCommand9", {0, 1, 0, 0}},  {'L', "SSCommand8", {1, 0, 0, 0}},
        {'M', "SSCommand14", {0, 2, 0, 0}}, {'N', "SSCommand17", {1, 0, 0, 0}},
        {'O', "SSCommand16", {0, 0, 0, 0}}, {'P', "SSCommand15", {1, 0, 0, 0}},
        {'Q', "SSCommand18", {1, 0, 0, 1}}, {'R', "SSCommand21", {0, 2, 0, 0}},
        {'S', "SSCommand20", {1, 0, 0, 1}}, {'T', "SSCommand19", {0, 0, 0, 0}},
    }};
    return buttons;
}

FrmUnarAccessories::FrmUnarAccessories(LevelsDocument &doc, bool levelDataExist, QWidget *parent)
    : QDialog(parent), doc_(doc), levelDataExist_(levelDataExist) {
    // The window opens at the narrow width; the tee panel, placed from 8580 twips, is seen only
    // after setPanelOpen(true) widens it.
    SetupDialog(this, "FrmUnarAccessories", QStringLiteral("ΚΑΤΑΧΩΡΗΣΗ ΔΕΔΟΜΕΝΩΝ ΤΜΗΜΑΤΩΝ ΣΩΛΗΝΩΝ"),
                kNarrowTwips, 8235, QColor());
    const QFont bold = ArialFont(9, true);
    MakeShape(this, "Shape2", TwipsRect(120, 60, 8175, 855), 2);
    Txt_Floor = MakeBox(this, QStringLiteral("Txt_Floor"), TwipsRect(240, 195, 2955, 330),
                        QStringLiteral("ΚΑΤΑΚΟΡΥΦΟΣ ΣΩΛΗΝΑΣ"), {.readOnly = true});
    TxtFloorNo = MakeBox(this, QStringLiteral("TxtFloorNo"), TwipsRect(660, 480, 555, 345), QString(),
                         {.readOnly = true});
    Text5 = MakeBox(this, QStringLiteral("Text5"), TwipsRect(1200, 480, 1515, 345),
                    QStringLiteral("ος ΟΡΟΦΟΣ"), {.readOnly = true});
    for (QLineEdit *b : {Txt_Floor, TxtFloorNo, Text5}) {
        b->setFont(ArialFont(11.25, true));
        ColourBox(b, 0x008000, true);
    }
    Txt_Floor->setAlignment(Qt::AlignCenter);
    TxtFloorNo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Text4 = MakeBox(this, QStringLiteral("Text4"), TwipsRect(3240, 360, 1575, 285),
                    QStringLiteral(" α/α Τμήματος :"), {.readOnly = true});
    Txt_aa = MakeBox(this, QStringLiteral("Txt_aa"), TwipsRect(4800, 360, 855, 285), QString(),
                     {.readOnly = true});
    Txt_aa->setAlignment(Qt::AlignCenter);
    ColourBox(Text4, 0x00FFFF, false);
    ColourBox(Txt_aa, 0x00FFFF, false);
    // Cmd_Same gives way to Lbl_Same and CboSame when pressed; both start hidden, and UpdateScreen
    // hides them again.
    Cmd_Same = MakeButton(this, "Cmd_Same", TwipsRect(6360, 240, 1815, 495),
                          QStringLiteral("Τμήμα Όμοιο με ..."), QColor());
    Lbl_Same = new QLabel(QStringLiteral("Όμοιο με :"), this);
    Lbl_Same->setObjectName(QStringLiteral("Lbl_Same"));
    Lbl_Same->setGeometry(TwipsRect(6000, 360, 1095, 255));
    Lbl_Same->setAlignment(Qt::AlignCenter);
    Lbl_Same->setFrameShape(QFrame::Box);
    Lbl_Same->hide();
    CboSame = new QComboBox(this);
    CboSame->setObjectName(QStringLiteral("CboSame"));
    CboSame->setGeometry(TwipsRect(7260, 360, 855, 315));
    CboSame->hide();

    MakeShape(this, "Shape3", TwipsRect(120, 1020, 8175, 1155), 2);
    auto *label2 = new QLabel(QStringLiteral("ΟΝΟΜΑΣΙΑ ΚΑΙ ΜΗΚΟΣ ΤΜΗΜΑΤΟΣ ΣΩΛΗΝΟΣ"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setGeometry(TwipsRect(240, 1080, 7935, 255));
    label2->setAlignment(Qt::AlignCenter);
    label2->setFont(ArialFont(9.75, true));
    QLineEdit *text1 = MakeBox(
        this, QStringLiteral("Text1"), TwipsRect(180, 1380, 6375, 285),
        QStringLiteral("Ονομασία Τμήματος (Ονομα Αρχικού Κόμβου/Ονομα Τελικού Κόμβου)..................."),
        {.readOnly = true});
    Txt0 =
        MakeBox(this, QStringLiteral("Txt0"), TwipsRect(6720, 1380, 615, 285), QString(), {.readOnly = true});
    ColourBox(Txt0, 0x00FF00, false);
    auto *slash = new QLabel(QStringLiteral("/"), this);
    slash->setObjectName(QStringLiteral("Label1"));
    slash->setGeometry(TwipsRect(7320, 1320, 240, 360));
    Txt1 =
        MakeBox(this, QStringLiteral("Txt1"), TwipsRect(7560, 1380, 615, 285), QString(), {.readOnly = true});
    ColourBox(Txt1, 0x00FFFF, false);
    QLineEdit *text2 = MakeBox(
        this, QStringLiteral("Text2"), TwipsRect(180, 1740, 6735, 285),
        QStringLiteral(
            "Μήκος Τμήματος Σωλήνος, σε [m]..............................................................."),
        {.readOnly = true});
    for (QLineEdit *label : {text1, text2})
        label->setCursorPosition(0);
    // The length box is the one editable entry above the fittings; the node boxes are read-only
    // and are changed only by key handling and the node rules.
    Txt2 = MakeBox(this, QStringLiteral("Txt2"), TwipsRect(7080, 1740, 1095, 285));
    Txt2->setMaxLength(15);

    MakeShape(this, "Shape4", TwipsRect(120, 2280, 8175, 4695), 2);
    auto *label3 = new QLabel(QStringLiteral("ΕΞΑΡΤΗΜΑΤΑ ΣΩΛΗΝΩΝ"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    label3->setGeometry(TwipsRect(240, 2340, 7935, 255));
    label3->setAlignment(Qt::AlignCenter);
    label3->setFont(ArialFont(9.75, true));
    // The row loop is the only place that fills Txt and Label, at indices 6 to 17.
    for (const Row &row : kRows) {
        const bool tee = row.number >= 11 && row.number <= 14;
        QLineEdit *text = MakeBox(this, QStringLiteral("Text%1").arg(row.number),
                                  TwipsRect(180, row.top, tee ? 6135 : 6735, 285),
                                  QString::fromUtf8(row.label), {.readOnly = row.number <= 11});
        QLineEdit *box = MakeBox(this, QStringLiteral("Txt%1").arg(row.number),
                                 TwipsRect(tee ? 6480 : 7080, row.top, 1095, 285));
        // The count rows 8 to 15 take at most 4 characters, so up to kMaxCount; decimal rows 6, 7,
        // 16 and 17 take 15.
        box->setMaxLength(row.number >= 8 && row.number <= 15 ? 4 : 15);
        ColourBox(text, row.colour, row.yellowText);
        text->setCursorPosition(0); // the leader dots are cut at the right, not the words at the left
        ColourBox(box, row.colour, row.yellowText);
        Txt[static_cast<size_t>(row.number)] = box;
        Label[static_cast<size_t>(row.number)] = text;
    }
    // Covers the two node boxes and the length box as well as the twelve fittings boxes.
    for (QLineEdit *box : valueBoxes()) {
        box->setAlignment(Qt::AlignCenter);
        box->setFont(bold);
    }

    MakeShape(this, "Shape1", TwipsRect(120, 7080, 8175, 975), 0)
        ->setStyleSheet(QStringLiteral("background: #00C0C0"));
    // The caption set here is replaced at load according to levelDataExist_.
    Cmd_End = MakeButton(this, "Cmd_End", TwipsRect(1920, 7500, 4575, 375), kFirstEntry, BgrColor(0xC00000));
    TxtWait = MakeBox(this, QStringLiteral("TxtWait"), TwipsRect(840, 7140, 6735, 285),
                      QStringLiteral("... Παρακαλώ, Περιμένετε ..."), {.readOnly = true});
    TxtWait->hide();
    CmdSaveF = MakeButton(this, "CmdSaveF", TwipsRect(1560, 7500, 375, 375), QString(), QColor());
    CmdSaveF->setToolTip(QStringLiteral(" Save "));
    CmdSaveF->hide();
    // CmdNoTau writes "0" into the four tee counters (see its click handler below).
    CmdNoTau = MakeButton(this, "CmdNoTau", TwipsRect(7680, 7320, 495, 615), QStringLiteral("T̶"),
                          BgrColor(0x0000FF));
    CmdNoTau->setToolTip(QStringLiteral(" Μηδενισμός όλων των < ΤΑΥ > "));
    CmdANT = MakeButton(this, "CmdANT", TwipsRect(7920, 1080, 255, 255), QString(), QColor());
    CmdANT->hide();
    Cmd_Tau = MakeButton(this, "Cmd_Tau", TwipsRect(7680, 4440, 495, 1335), QStringLiteral("T"), QColor());
    Cmd_Tau->setToolTip(QStringLiteral(" Αυτόματος Καθορισμός < ΤΑΥ > "));

    // the tee and cross panel, to the right of the entry column
    struct Frame {
        const char *name;
        int left, top, width, height;
        const char *caption;
    };
    // The first two frames hold tees and the last two crosses; their left edges lie past the
    // narrow width.
    const Frame frames[] = {
        {"SSFrame3", 8580, 60, 3135, 4215, "< ΤΑΥ >  (Οι Ροές Αποκλίνουν) "},
        {"SSFrame5", 11940, 60, 2895, 4215, " < ΤΑΥ >  (Οι Ροές Συγκλίνουν) "},
        {"SSFrame6", 8580, 4380, 3135, 3255, " < ΣΤΑΥΡΟΙ > (Ροές Αποκλίνουν) "},
        {"SSFrame7", 11700, 4380, 3135, 3255, " < ΣΤΑΥΡΟΙ > (Ροές Συγκλίνουν) "},
    };
    QGroupBox *boxes[4] = {};
    for (int i = 0; i < 4; ++i) {
        boxes[i] = new QGroupBox(QString::fromUtf8(frames[i].caption), this);
        boxes[i]->setObjectName(QString::fromLatin1(frames[i].name));
        boxes[i]->setGeometry(TwipsRect(frames[i].left, frames[i].top, frames[i].width, frames[i].height));
    }
    struct Place {
        char letter;
        int frame, left, top;
        bool upright; // above or below a pipe
    };
    // Every letter A..T of TeeButtons appears here exactly once, so the find_if below always finds
    // its place. Upright buttons are 375 wide by 255 tall, the others 255 by 375.
    const Place places[] = {
        {'A', 0, 120, 480, false},   {'B', 0, 2520, 480, false},  {'C', 0, 1320, 1680, true},
        {'G', 0, 120, 2520, false},  {'H', 0, 2640, 2520, false}, {'I', 0, 1320, 3720, true},
        {'D', 1, 120, 480, false},   {'E', 1, 2520, 480, false},  {'F', 1, 1320, 1680, true},
        {'J', 1, 120, 2520, false},  {'K', 1, 2520, 2520, false}, {'L', 1, 1320, 3720, true},
        {'M', 2, 120, 1560, false},  {'N', 2, 1320, 360, true},   {'O', 2, 2640, 1560, false},
        {'P', 2, 1320, 2760, true},  {'Q', 3, 120, 1560, false},  {'R', 3, 1440, 360, true},
        {'S', 3, 2760, 1560, false}, {'T', 3, 1440, 2760, true},
    };
    std::map<char, QPushButton *> lettered;
    for (const TeeButton &b : TeeButtons()) {
        const Place *p = std::find_if(std::begin(places), std::end(places),
                                      [&](const Place &pl) { return pl.letter == b.letter; });
        QPushButton *button = lettered[b.letter] =
            MakeButton(boxes[p->frame], b.name,
                       TwipsRect(p->left, p->top, p->upright ? 375 : 255, p->upright ? 255 : 375),
                       QString(QLatin1Char(b.letter)), QColor());
        // b refers into the static TeeButtons array, so the reference outlives the dialog.
        connect(button, &QPushButton::clicked, this, [this, &b] { countTee(b); });
    }
    // the pictures of the flows, and the lines between the two tees of a frame
    const int imageFrame[] = {0, 0, 1, 1, 2, 3};
    const QRect imagePlace[] = {{480, 360, 1935, 1215},  {480, 2400, 2055, 1215}, {480, 360, 1935, 1215},
                                {480, 2400, 1935, 1215}, {480, 720, 2055, 1935},  {480, 720, 2175, 1935}};
    for (int i = 0; i < 6; ++i) {
        auto *image = new FittingPicture(i + 1, boxes[imageFrame[i]]);
        image->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        const QRect &at = imagePlace[i];
        image->setGeometry(TwipsRect(at.x(), at.y(), at.width(), at.height()));
        // Lowered so the lettered buttons in the same frame stay on top of the picture.
        image->lower();
    }
    // A horizontal rule at 2160 twips separates the two tees in each of the first two frames.
    for (int i = 0; i < 2; ++i) {
        auto *line = new QFrame(boxes[i]);
        line->setObjectName(QStringLiteral("Line%1").arg(i + 1));
        line->setFrameShape(QFrame::HLine);
        line->setGeometry(TwipsRect(60, 2160, (i == 0 ? 3135 : 2895) - 120, 30));
    }
    Cmd_CloseTees = MakeButton(this, "Cmd_CloseTees", TwipsRect(9660, 7740, 4035, 375),
                               QStringLiteral("<== ΚΛΕΙΣΙΜΟ ΤΩΝ < Ταυ > και < Σταυρών >"), QColor());

    // the tab order: the entries, the end command, the panel's buttons, then
    // the head and the label boxes (hidden controls are passed over)
    std::vector<QWidget *> order = {Txt2,    Txt[6],  Txt[7],  Txt[8],   Txt[9],  Txt[10],
                                    Txt[11], Txt[12], Txt[13], Txt[14],  Txt[15], Txt[16],
                                    Txt[17], Cmd_End, Cmd_Tau, CmdNoTau, TxtWait, CmdSaveF};
    // The panel buttons join the tab chain in this letter order, looked up through lettered.
    for (char letter : std::string("IHGBCAJKLFDENOPMRSTQ"))
        order.push_back(lettered[letter]);
    for (QWidget *w : std::initializer_list<QWidget *>{Cmd_CloseTees, CboSame, Txt_aa, Text4, Txt_Floor,
                                                       Cmd_Same, text2, Txt1, Txt0, text1, CmdANT})
        order.push_back(w);
    for (int n : {17, 15, 14, 13, 12, 16, 11, 10, 9, 8, 7, 6})
        order.push_back(Label[static_cast<size_t>(n)]);
    order.push_back(TxtFloorNo);
    order.push_back(Text5);
    // Each widget is chained to the one after it, so the order is exactly the vector's order.
    for (size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(Cmd_End, &QPushButton::clicked, this, &FrmUnarAccessories::Cmd_End_Click);
    connect(Cmd_Tau, &QPushButton::clicked, this, [this] { setPanelOpen(true); });
    connect(Cmd_CloseTees, &QPushButton::clicked, this, [this] { setPanelOpen(false); });
    connect(CmdNoTau, &QPushButton::clicked, this, [this] {
        for (int n = 11; n <= 14; ++n)
            Txt[static_cast<size_t>(n)]->setText(QStringLiteral("0"));
    });
    // Sets the end node to "ANT" and moves on to the length, except in an open circuit or on level
    // 1 of a closed circuit.
    connect(CmdANT, &QPushButton::clicked, this, [this] {
        const NetworkStage &net = doc_.network();
        if (!net.OpenCircuit() && !(doc_.currentLevel() == 1 && net.ClosedCircuit())) {
            Txt1->setText(QStringLiteral("ANT"));
            Txt2->setFocus(Qt::OtherFocusReason);
        }
    });
    // Level 1 has no earlier level to resemble, so nothing happens. Otherwise the list preselects
    // the last choice, clamped to count − 1 (−1, no selection, when the list is empty).
    // fillingSame_ makes sameChosen ignore anything during that selection.
    connect(Cmd_Same, &QPushButton::clicked, this, [this] {
        if (doc_.currentLevel() == 1)
            return;
        Cmd_Same->hide();
        CboSame->show();
        Lbl_Same->show();
        fillingSame_ = true;
        CboSame->setCurrentIndex(std::min(sameListIndex_, CboSame->count() - 1));
        fillingSame_ = false;
    });
    connect(CboSame, &QComboBox::activated, this, [this] { sameChosen(); });
    // Installed on the children that exist now; the key, focus and double-click handling below
    // depends on it.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);

    // --- load -----------------------------------------------------------------
    CenterForm(this);
    TxtFloorNo->setText(QString::number(doc_.currentLevel()));
    Txt_aa->setText(QString::number(doc_.currentLevel()));
    // UpdateScreen must come before GiveValuesToArray, so that the baseline CheckForChanges
    // compares with is the loaded text and not the empty boxes.
    UpdateScreen();
    UpdateCboSame();
    GiveValuesToArray();
    Cmd_End->setText(levelDataExist_ ? kCorrection : kFirstEntry);
    Txt2->setFocus(Qt::OtherFocusReason);
}

FrmUnarAccessories::~FrmUnarAccessories() = default;

// Positions match accessoryValues_ index for index; Txt0 is placed last so that CheckForChanges
// can stop at 14 and leave it out.
std::array<QLineEdit *, 15> FrmUnarAccessories::valueBoxes() const {
    // in the order of the change detection: Txt1, Txt2, Txt6 .. Txt17, Txt0
    return {Txt1,    Txt2,    Txt[6],  Txt[7],  Txt[8],  Txt[9],  Txt[10], Txt[11],
            Txt[12], Txt[13], Txt[14], Txt[15], Txt[16], Txt[17], Txt0};
}

// Count boxes are read as whole numbers, and any text the reading refuses counts as 0.
double FrmUnarAccessories::num(const QLineEdit *box) const {
    const TypedNumber read = ReadTyped(box->text(), doc_.separators(), isCountBox(box));
    return read.ok() ? read.value : 0.0;
}

// A node name is "ANT" or a whole number other than 0; for example "0" and an empty box are not
// names.
bool FrmUnarAccessories::isNodeName(const QLineEdit *box) const {
    const QString text = TrimmedBlanks(box->text());
    if (text == QStringLiteral("ANT"))
        return true;
    const TypedNumber read = ReadTyped(text, doc_.separators(), true);
    return read.ok() && read.value != 0;
}

// ---------------------------------------------------------------------------
// the record on screen

void FrmUnarAccessories::UpdateScreen() {
    // With no levels at all f stays default-built and stored stays false, so the length is left
    // empty and every fittings box shows "0". For a level without data the record is cleared by
    // ResetAccessoryVariables, which keeps the length, so a stored level still shows its length.
    const Separators &seps = doc_.separators();
    bool stored = false;
    FloorRecord f;
    if (doc_.levelCount() > 0) {
        // a level not yet in the file starts from a cleared record
        f = doc_.currentRecord();
        stored = doc_.currentLevel() <= doc_.levelCount();
        if (!levelDataExist_)
            ResetAccessoryVariables(f);
    }
    if (!levelDataExist_) {
        // Proposed nodes for a new entry: level 1 runs from "ANT", and level n runs from n − 1 to
        // n (level 4 gives 3 / 4).
        Txt0->setText(doc_.currentLevel() == 1 ? QStringLiteral("ANT")
                                               : QString::number(doc_.currentLevel() - 1));
        Txt1->setText(QString::number(doc_.currentLevel()));
    } else {
        Txt0->setText(Q(StartNode(f.SectionName)));
        Txt1->setText(Q(EndNode(f.SectionName)));
    }
    Txt_aa->setText(QString::number(doc_.currentLevel()));
    if (stored) {
        Txt2->setText(Q(ShortestFloatText(f.Length, seps)));
        const float floats[] = {f.Elbows, f.Bends90};
        Txt[6]->setText(Q(ShortestFloatText(floats[0], seps)));
        Txt[7]->setText(Q(ShortestFloatText(floats[1], seps)));
        // In box order Txt[8]..Txt[15]; Txt[11]..Txt[14] are the four tee counters that the panel
        // adds to.
        const std::int16_t counts[] = {f.Valves,      f.StraightRegValves, f.AngleRegValves, f.TeesBranch,
                                       f.TeesThrough, f.TeesCounterflow,   f.TeesJunction,   f.CheckValves};
        for (int i = 0; i < 8; ++i)
            Txt[static_cast<size_t>(8 + i)]->setText(QString::number(counts[i]));
        Txt[16]->setText(Q(ShortestFloatText(f.OtherDrop, seps)));
        Txt[17]->setText(Q(ShortestFloatText(f.OtherEqLength, seps)));
    } else {
        Txt2->clear();
        for (int n = 6; n <= 17; ++n)
            Txt[static_cast<size_t>(n)]->setText(QStringLiteral("0"));
    }
    Cmd_Same->show();
    CboSame->hide();
    Lbl_Same->hide();
}

// Item i holds level i + 1, which sameChosen relies on when it keeps only the index.
void FrmUnarAccessories::UpdateCboSame() {
    CboSame->clear();
    for (int n = 1; n <= doc_.levelCount(); ++n)
        CboSame->addItem(QString::number(n));
}

// Trimmed copies of the texts, so that padding alone does not count as a change in
// CheckForChanges.
void FrmUnarAccessories::GiveValuesToArray() {
    const auto boxes = valueBoxes();
    for (size_t i = 0; i < boxes.size(); ++i)
        accessoryValues_[i] = Trimmed(boxes[i]->text());
}

// Compares Txt1, Txt2 and Txt6 to Txt17 against the baseline; the first difference returns true.
bool FrmUnarAccessories::CheckForChanges() const {
    const auto boxes = valueBoxes();
    for (size_t i = 0; i < 14; ++i) // the start node is not compared
        if (Trimmed(boxes[i]->text()) != accessoryValues_[i])
            return true;
    return false;
}

// Only the chosen index is kept and the study marked changed; no values are copied into the boxes
// here.
void FrmUnarAccessories::sameChosen() {
    if (fillingSame_)
        return;
    // the list holds the level numbers 1 .. the level count in order
    if (CboSame->currentIndex() >= 0) {
        sameListIndex_ = CboSame->currentIndex();
        doc_.markStudyChanged();
    }
}

// ---------------------------------------------------------------------------
// the end command

void FrmUnarAccessories::refuse(QLineEdit *box, const QString &text) {
    ShowMessage(this, kRefusedTitle, text, MsgIcon::Critical, MsgButtons::Ok);
    box->setFocus(Qt::OtherFocusReason);
}

// The decimal boxes (length, elbows, bends, the two other drops) plus the whole-number count boxes
// 8 to 15.
bool FrmUnarAccessories::isNumberBox(const QObject *box) const {
    for (int n : {2, 6, 7, 16, 17})
        if (box == (n == 2 ? Txt2 : Txt[static_cast<size_t>(n)]))
            return true;
    return isCountBox(box);
}

bool FrmUnarAccessories::isCountBox(const QObject *box) const {
    for (int n = 8; n <= 15; ++n)
        if (box == Txt[static_cast<size_t>(n)])
            return true;
    return false;
}

// The text the box had when it was entered by focus; a box never entered falls back to its
// baseline from GiveValuesToArray.
QString FrmUnarAccessories::previousText(const QLineEdit *box) const {
    if (const auto entered = enteredText_.find(box); entered != enteredText_.end())
        return entered->second;
    // never entered: what the window opened with (or last stored)
    const auto boxes = valueBoxes();
    const auto at = std::find(boxes.begin(), boxes.end(), box);
    return at == boxes.end() ? QString() : Q(accessoryValues_[static_cast<size_t>(at - boxes.begin())]);
}

// Stops at the first refused box, puts its earlier text back and tells why; later boxes are not
// checked.
bool FrmUnarAccessories::readsAll(const std::vector<QLineEdit *> &boxes) {
    for (QLineEdit *box : boxes) {
        const QString why = refusalOf(box, isCountBox(box));
        if (why.isEmpty())
            continue;
        box->setText(previousText(box));
        refuse(box, why);
        return false;
    }
    return true;
}

// More than one decimal separator is refused here only for decimal boxes; count boxes are left to
// ReadTyped's whole-number reading. An empty result means the text is accepted.
QString FrmUnarAccessories::refusalOf(const QLineEdit *box, bool wholeOnly) const {
    const Separators &seps = doc_.separators();
    std::int16_t code = 0;
    CountDecimalSeparators(S(box->text()), seps, code);
    if (code >= 2 && !wholeOnly) // as the end command tells it
        return QStringLiteral("!! Περισσότερες από μια Υποδιαστολές !!");
    const TypedNumber read = ReadTyped(box->text(), seps, wholeOnly);
    if (read.reading == TypedReading::Malformed || read.reading == TypedReading::NotWhole)
        return NumberRefusedText(read.reading, box->text(), seps);
    return QString();
}

// Accepted text is rewritten in its normal form, whole or shortest float, with the study's
// separators. Refused text is put back at once and the message deferred, while blockedCommand_
// remembers a button that took the focus so that its click handler returns once without acting.
void FrmUnarAccessories::numberBoxLeft(QLineEdit *box, QWidget *to) {
    const Separators &seps = doc_.separators();
    const bool whole = isCountBox(box);
    const QString why = refusalOf(box, whole);
    if (why.isEmpty()) {
        blockedCommand_ = nullptr;
        const TypedNumber read = ReadTyped(box->text(), seps, whole);
        if (read.ok())
            box->setText(whole ? Q(FormatNumberText(read.value, seps))
                               : Q(ShortestFloatText(static_cast<float>(read.value), seps)));
        return;
    }
    box->setText(previousText(box));
    // the focus is on its way elsewhere: the message comes once it has
    // arrived, and a command whose press took it does not run
    blockedCommand_ = qobject_cast<QPushButton *>(to);
    // The deferred message is skipped if the window has closed in the meantime.
    QTimer::singleShot(0, this, [this, box, why] {
        if (isVisible())
            refuse(box, why);
    });
}

// The order matters: numbers first, then the node names, then the length, and only then the change
// detection and the save.
void FrmUnarAccessories::Cmd_End_Click() {
    if (blockedCommand_ == Cmd_End) {
        blockedCommand_ = nullptr;
        return;
    }
    blockedCommand_ = nullptr;
    // every number as the one reading reads it, before anything else: a
    // text it refuses stops the command (told, the box back as it was)
    if (!readsAll({Txt2, Txt[6], Txt[7], Txt[8], Txt[9], Txt[10], Txt[11], Txt[12], Txt[13], Txt[14], Txt[15],
                   Txt[16], Txt[17]}))
        return;
    const QString start = TrimmedBlanks(Txt0->text());
    const QString end = TrimmedBlanks(Txt1->text());
    if (start.isEmpty()) {
        refuse(Txt0, QStringLiteral("!! Δεν έχει δοθεί Όνομα Αρχικού Κόμβου !!"));
        return;
    }
    if (end.isEmpty()) {
        refuse(Txt1, QStringLiteral("!! Δεν έχει δοθεί Όνομα Τελικού Κόμβου !!"));
        return;
    }
    if (end == start) {
        refuse(Txt1, QStringLiteral("!! Ο Αρχικός και ο Τελικός Κόμβος είναι ίδιοι !!"));
        return;
    }
    // A zero or unreadable length sends the focus back to the length box without a message.
    if (num(Txt2) == 0) {
        Txt2->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Change detection runs before the save, and the baseline is renewed, so the result code below
    // reflects the texts on screen.
    const bool changed = CheckForChanges();
    if (changed) {
        doc_.markStudyChanged();
        GiveValuesToArray();
    }
    FittingsEntry e;
    e.startNode = S(start);
    e.endNode = S(end);
    e.length = static_cast<float>(num(Txt2));
    e.elbows = static_cast<float>(num(Txt[6]));
    e.bends90 = static_cast<float>(num(Txt[7]));
    for (size_t i = 0; i < 8; ++i)
        e.counts[i] = FloatToInt16(num(Txt[8 + i])).value_or(0);
    e.otherDrop = static_cast<float>(num(Txt[16]));
    e.otherEqLength = static_cast<float>(num(Txt[17]));
    // If ShowIfFailed reports a failed save, the window stays open with its entries.
    if (!ShowIfFailed(this, doc_.saveFittings(e)))
        return;
    // StoredChanged tells the caller that the entries differed from the baseline; Accepted means
    // an unchanged save.
    done(changed ? int(StoredChanged) : int(QDialog::Accepted));
}

// ---------------------------------------------------------------------------
// the tee and cross panel

void FrmUnarAccessories::countTee(const TeeButton &button) {
    // Each press adds the button's increments, half-even rounded and clamped to ±kMaxCount. For
    // example, 'Q' with Txt[11] "3" and Txt[14] "9999" gives 4 and 9999. The junction box is also
    // rewritten for 'D', whose increments are all zero, which only puts its count in normal form.
    if (blockedCommand_ && blockedCommand_->objectName() == QLatin1String(button.name)) {
        blockedCommand_ = nullptr; // pressed while leaving a refused box
        return;
    }
    // a counter is added to as the one reading reads it: a text it refuses
    // counts nothing
    if (!readsAll({Txt[11], Txt[12], Txt[13], Txt[14]}))
        return;
    for (int i = 0; i < 4; ++i) {
        QLineEdit *box = Txt[static_cast<size_t>(11 + i)];
        if (button.add[static_cast<size_t>(i)] == 0 && !(button.letter == 'D' && i == 3))
            continue;
        const double value = std::clamp(RoundHalfEven(num(box)) + button.add[static_cast<size_t>(i)],
                                        -static_cast<double>(kMaxCount), static_cast<double>(kMaxCount));
        box->setText(Q(FormatNumberText(value, doc_.separators())));
    }
    // After a count the focus goes to the check-valve box, the row after the tees.
    Txt[15]->setFocus(Qt::OtherFocusReason);
}

// Only the width changes; the panel's controls always exist, and the window is centred again at
// its new size.
void FrmUnarAccessories::setPanelOpen(bool open) {
    setFixedSize(TwipsRect(0, 0, open ? kWideTwips : kNarrowTwips, 8235).size());
    CenterForm(this);
    update();
}

// ---------------------------------------------------------------------------
// node names

void FrmUnarAccessories::startNodeRule() {
    if (doc_.currentLevel() == 1 && doc_.network().ClosedCircuit()) {
        Txt0->setText(QStringLiteral("ANT"));
        return;
    }
    if (!isNodeName(Txt0))
        Txt0->clear(); // the end command asks for a name
}

// Level 1 of a closed circuit always ends at node 1; elsewhere an end equal to the start, or not a
// node name, is cleared.
void FrmUnarAccessories::endNodeRule() {
    if (doc_.currentLevel() == 1 && doc_.network().ClosedCircuit()) {
        Txt1->setText(QStringLiteral("1"));
        return;
    }
    if (TrimmedBlanks(Txt1->text()) == TrimmedBlanks(Txt0->text()))
        Txt1->clear();
    else if (!isNodeName(Txt1))
        Txt1->clear();
}

// ---------------------------------------------------------------------------
// keys

void FrmUnarAccessories::reject() {}

// ManualKey goes first. The arrow keys move through the tab chain, and Ctrl or Alt with Enter runs
// the end command. Plain Enter returns false, so handleBoxKey moves to the next box. Ctrl+L
// selects a box's text, and Ctrl+D is swallowed. Shift with a letter A..T, Latin or Greek, presses
// that tee button even while the panel is closed.
bool FrmUnarAccessories::handleKey(QKeyEvent *key) {
    if (ManualKey(key))
        return true;
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_Down:
        focusNextChild();
        return true;
    case Qt::Key_Up:
        focusPreviousChild();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods & (Qt::ControlModifier | Qt::AltModifier)) {
            Cmd_End_Click();
            return true;
        }
        return false;
    default:
        break;
    }
    if (mods == Qt::ControlModifier && key->key() == Qt::Key_L) {
        if (auto *box = qobject_cast<QLineEdit *>(focusWidget()))
            SelectAllActive(box);
        return true;
    }
    if (mods == Qt::ControlModifier && key->key() == Qt::Key_D)
        return true;
    if (mods == Qt::ShiftModifier) {
        const char letter = LatinOfKey(key);
        for (const TeeButton &b : TeeButtons())
            if (b.letter == letter) {
                countTee(b);
                return true;
            }
    }
    return false;
}

// Returning false lets the box receive the key, and true swallows it. The end node box takes only
// A or alpha, which sets "ANT" and moves to the length, or a digit, which sets the current level.
// The start node box takes nothing, and the other boxes take ASCII digits and both separators.
bool FrmUnarAccessories::handleBoxKey(QLineEdit *box, QKeyEvent *key) {
    const int k = key->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        focusNextChild();
        return true;
    }
    if (k == Qt::Key_Backspace || k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Left ||
        k == Qt::Key_Right || k == Qt::Key_Home || k == Qt::Key_End || k == Qt::Key_Delete ||
        (key->modifiers() & Qt::ControlModifier))
        return false;
    const QString text = key->text();
    if (text.isEmpty())
        return false;
    const QChar c = text[0];
    if (box == Txt1) {
        if (c == QLatin1Char('A') || c == QLatin1Char('a') || c == QChar(0x0391) || c == QChar(0x03B1)) {
            Txt1->setText(QStringLiteral("ANT"));
            Txt2->setFocus(Qt::OtherFocusReason);
        } else if (c.isDigit()) {
            Txt1->setText(QString::number(doc_.currentLevel())); // the proposed end node
        }
        return true;
    }
    if (box == Txt0)
        return true; // read-only: nothing typed
    // Every number box takes both separators: the reading of the text
    // decides what they are, and a count refuses one aloud.  (A separator
    // dropped as it is typed made «0.5» a drop of 5 and «2,5» pieces 25.)
    if ((c.isDigit() && c.unicode() < 128) || c == QLatin1Char('.') || c == QLatin1Char(','))
        return false;
    return true; // dropped
}

// Any child's key press goes to handleKey first and only then to the value-box filter. Focus
// changes caused by window activation or popups are ignored both ways, so a message box neither
// renews the remembered text nor runs the checks again.
bool FrmUnarAccessories::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (handleKey(key))
            return true;
        if (auto *box = qobject_cast<QLineEdit *>(watched);
            box && valueBoxes().end() != std::find(valueBoxes().begin(), valueBoxes().end(), box))
            return handleBoxKey(box, key);
    } else if (event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (auto *box = qobject_cast<QLineEdit *>(watched)) {
            box->selectAll();
            // back from a message or another window the box is not entered anew
            if (isNumberBox(box) && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                enteredText_[box] = box->text();
        }
    } else if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible()) {
            if (watched == Txt0)
                startNodeRule();
            else if (watched == Txt1)
                endNodeRule();
            else if (isNumberBox(watched))
                numberBoxLeft(static_cast<QLineEdit *>(watched), QApplication::focusWidget());
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && (watched == Lbl_Same || watched == CboSame)) {
        // A double click on the list puts the button back without choosing; a double click on the
        // label takes the current choice.
        if (watched == CboSame) {
            Cmd_Same->show();
            CboSame->hide();
            Lbl_Same->hide();
        } else {
            sameChosen();
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FrmUnarAccessories::keyPressEvent(QKeyEvent *event) {
    // Escape is accepted and goes no further, so it does not close the window.
    if (handleKey(event) || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FrmUnarAccessories::paintEvent(QPaintEvent *event) {
    // The sunken edge is drawn after the dialog's own painting so that it lies on top.
    QDialog::paintEvent(event);
    PaintSunkenEdge(this);
}

} // namespace tervan
