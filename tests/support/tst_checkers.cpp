// The gallery's own checkers, each on a small window built here: a fault
// they must report, and its sound counterpart they must let pass, so a
// checker that went blind (or one that flags everything) fails here first.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTest>
#include <QWidget>
#include <memory>

#include "tests/support/closedcells.h"
#include "tests/support/layoutcheck.h"
#include "tests/support/tabwalk.h"

using namespace tervan::test;

namespace {

// A white window of one label: `text` in `font` and `colour`, the label
// `size` big.
struct OneLabel {
    QWidget window;
    QLabel *label;

    OneLabel(const QString &text, const QFont &font, const QColor &colour, QSize size) {
        window.setObjectName(QStringLiteral("FrmCheck"));
        QPalette back = window.palette();
        back.setColor(QPalette::Window, Qt::white);
        window.setPalette(back);
        window.setAutoFillBackground(true);
        window.setFixedSize(size + QSize(40, 40));
        label = new QLabel(text, &window);
        label->setObjectName(QStringLiteral("Label1"));
        label->setFont(font);
        QPalette ink = label->palette();
        ink.setColor(QPalette::WindowText, colour);
        label->setPalette(ink);
        label->setGeometry(QRect(QPoint(20, 20), size));
    }

    // The findings of one check on the window as shown.
    QStringList findings(LayoutCheck check) {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return {QStringLiteral("the window was never shown")};
        QStringList out;
        for (const LayoutFinding &f : CheckLayout(&window, window.grab().toImage()))
            if (f.check == check)
                out << Describe(f);
        return out;
    }
};

QFont Font(const QString &family, int pixels, bool italic = false) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setItalic(italic);
    return font;
}

// A grey of `ratio`:1 against white (within the 8 bits of a channel).
QColor GreyOf(double ratio) {
    for (int v = 255; v >= 0; --v)
        if (ContrastRatio(QColor(v, v, v), Qt::white) >= ratio)
            return QColor(v, v, v);
    return Qt::black;
}

// Three boxes whose Tab order is A, B, C; `back` sends the focus from C
// back to B (`times` times, then on as usual).
struct ThreeBoxes : QWidget {
    QLineEdit *a, *b, *c;
    int back = 0;

    ThreeBoxes() {
        setObjectName(QStringLiteral("FrmTabs"));
        a = new QLineEdit(this);
        b = new QLineEdit(this);
        c = new QLineEdit(this);
        a->setObjectName(QStringLiteral("TxtA"));
        b->setObjectName(QStringLiteral("TxtB"));
        c->setObjectName(QStringLiteral("TxtC"));
        b->move(0, 30);
        c->move(0, 60);
    }

protected:
    bool focusNextPrevChild(bool next) override {
        if (next && back > 0 && c->hasFocus()) {
            --back;
            b->setFocus(Qt::TabFocusReason);
            return true;
        }
        return QWidget::focusNextPrevChild(next);
    }
};

} // namespace

class TstCheckers : public QObject {
    Q_OBJECT
private slots:
    // A label's colour against the window's: below 3:1 is a finding, the
    // figure named; a grey that reads (and the 3:1 edge itself) is not.
    void contrastCheck() {
        const struct {
            double ratio;
            bool found;
        } cases[] = {{2.3, true}, {2.9, true}, {3.0, false}, {4.5, false}};
        for (const auto &c : cases) {
            const QColor grey = GreyOf(c.ratio);
            const double ratio = ContrastRatio(grey, Qt::white);
            QVERIFY2(ratio >= c.ratio && ratio < c.ratio + 0.1, qPrintable(grey.name())); // the fixture
            OneLabel w(QStringLiteral("Θερμοκρασία"), Font(QStringLiteral("DejaVu Sans"), 14), grey,
                       QSize(200, 24));
            const QStringList found = w.findings(LayoutCheck::Contrast);
            QVERIFY2(found.isEmpty() != c.found,
                     qPrintable(QString::number(c.ratio) + u' ' + found.join(u'\n')));
            if (c.found)
                QVERIFY2(found.front().contains(QString::number(ratio, 'f', 2) + QStringLiteral(":1")),
                         qPrintable(found.front()));
        }
    }

    // A label half a line tall cuts its text above and below: found, though
    // the width is ample; the same label a whole line tall is sound.
    void heightCheck() {
        const QFont font = Font(QStringLiteral("DejaVu Sans"), 16);
        const int line = QFontMetrics(font).height();
        for (const int height : {line / 2, line}) {
            OneLabel w(QStringLiteral("Ύψος γωνίας"), font, Qt::black, QSize(300, height));
            const QStringList found = w.findings(LayoutCheck::TextFits);
            if (height == line) {
                QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
            } else {
                QCOMPARE(found.size(), 1);
                QVERIFY2(found.front().contains(QStringLiteral("px tall")) &&
                             !found.front().contains(QStringLiteral("px wide")),
                         qPrintable(found.front()));
            }
        }
    }

    // An italic word in the box of its advance leans out of it on the
    // right: found.  The same word upright in its advance, and italic in a
    // box that holds its lean, are sound.
    void italicOverhangCheck() {
        const QString word = QStringLiteral("ΤΑΥ");
        const QFont italic = Font(QStringLiteral("DejaVu Serif"), 40, true);
        const QFont upright = Font(QStringLiteral("DejaVu Serif"), 40);
        const QFontMetrics fm(italic);
        const int advance = fm.horizontalAdvance(word);
        const int lean = fm.tightBoundingRect(word).right() + 1 - advance;
        QVERIFY2(lean >= 3, qPrintable(QString::number(lean))); // the fixture leans past the rounding
        const struct {
            QFont font;
            int width;
            bool found;
        } cases[] = {
            {italic, advance, true},
            {upright, QFontMetrics(upright).horizontalAdvance(word), false},
            {italic, advance + lean, false},
        };
        for (const auto &c : cases) {
            OneLabel w(word, c.font, Qt::black, QSize(c.width, QFontMetrics(c.font).height() + 4));
            const QStringList found = w.findings(LayoutCheck::TextFits);
            QVERIFY2(found.isEmpty() != c.found, qPrintable(QStringLiteral("%1 px, italic %2: %3")
                                                                .arg(c.width)
                                                                .arg(c.font.italic())
                                                                .arg(found.join(u'\n'))));
        }
    }

    // A word-wrapped italic label whose widest line breaks at a blank:
    // the layout leaves that line's lean out of its width (it counts only
    // a lean at a line's very end), yet its last letter leans out of a
    // place as wide as its advance (found); a place that holds the lean is
    // sound.
    void italicOverhangOfAWrappedLabel() {
        const QString word = QStringLiteral("ΤΑΥ");
        const QString words = word + word + QLatin1Char(' ') + word;
        const QFont italic = Font(QStringLiteral("DejaVu Serif"), 40, true);
        const QFontMetrics fm(italic);
        const int advance = fm.horizontalAdvance(word + word);
        const int lean = fm.tightBoundingRect(word).right() + 1 - fm.horizontalAdvance(word);
        QVERIFY2(lean >= 3, qPrintable(QString::number(lean))); // the fixture leans past the rounding
        QVERIFY(fm.horizontalAdvance(words) > advance + lean);  // and wraps in both places
        for (const int width : {advance, advance + lean}) {
            OneLabel w(words, italic, Qt::black, QSize(width, 3 * fm.lineSpacing()));
            w.label->setWordWrap(true);
            const QStringList found = w.findings(LayoutCheck::TextFits);
            QVERIFY2(found.isEmpty() == (width != advance),
                     qPrintable(QStringLiteral("%1 px: %2").arg(width).arg(found.join(u'\n'))));
        }
    }

    // A word-wrapped italic label whose widest line is its last, ending in
    // a letter: the layout counts that line's lean in its width already, so
    // a place as wide as the advance and the lean is sound (the lean is not
    // counted twice), and one as wide as the advance alone still is found.
    void italicOverhangOfAWrappedLineEndingInALetter() {
        const QString word = QStringLiteral("ΤΑΥ");
        const QString words = word + QLatin1Char(' ') + word + word;
        const QFont italic = Font(QStringLiteral("DejaVu Serif"), 40, true);
        const QFontMetrics fm(italic);
        const int advance = fm.horizontalAdvance(word + word);
        const int lean = fm.tightBoundingRect(word).right() + 1 - fm.horizontalAdvance(word);
        QVERIFY2(lean >= 3, qPrintable(QString::number(lean))); // the fixture leans past the rounding
        QVERIFY(fm.horizontalAdvance(words) > advance + lean);  // and wraps in both places
        const struct {
            int width;
            bool found;
        } cases[] = {{advance, true}, {advance + lean, false}, {advance + lean + 4, false}};
        for (const auto &c : cases) {
            OneLabel w(words, italic, Qt::black, QSize(c.width, 3 * fm.lineSpacing()));
            w.label->setWordWrap(true);
            const QStringList found = w.findings(LayoutCheck::TextFits);
            QVERIFY2(found.isEmpty() != c.found,
                     qPrintable(QStringLiteral("%1 px: %2").arg(c.width).arg(found.join(u'\n'))));
        }
    }

    // The check that a table of figures takes no typing: a table whose
    // columns are all locked passes; one open column is found, whichever
    // way the typing starts.
    void closedCellsCheck() {
        for (const bool oneOpen : {false, true}) {
            tervan::SpreadGrid grid(3, 3);
            grid.setObjectName(QStringLiteral("fpSpread1"));
            for (int c = 1; c <= 3; ++c) {
                grid.setColumnKind(c, tervan::CellKind::Number);
                grid.setNumberFormat(c, 2, 0, 99999);
                grid.setColumnLocked(c, !(oneOpen && c == 2));
                grid.setNumber(1, c, 10 * c);
            }
            grid.show();
            QVERIFY(QTest::qWaitForWindowExposed(&grid));
            grid.setFocus(Qt::OtherFocusReason);
            const QString found = CellTypedInto(&grid, 2);
            QVERIFY2(found.isEmpty() != oneOpen, qPrintable(found));
            if (oneOpen)
                QVERIFY2(found.startsWith(QStringLiteral("cell 1,2 ")), qPrintable(found));
        }
    }

    // A label with a buddy draws "&x" as an underlined x: measured without
    // the ampersand, the text fits a place of its drawn width; a label
    // without one draws the ampersand, and the same place is too narrow.
    void mnemonicOfALabel() {
        const QFont font = Font(QStringLiteral("DejaVu Sans"), 14);
        const int drawn = QFontMetrics(font).horizontalAdvance(QStringLiteral("Όνομα αρχείου:"));
        for (const bool buddy : {true, false}) {
            OneLabel w(QStringLiteral("Όνομα &αρχείου:"), font, Qt::black,
                       QSize(drawn + 1, QFontMetrics(font).height()));
            if (buddy)
                w.label->setBuddy(new QLineEdit(&w.window));
            const QStringList found = w.findings(LayoutCheck::TextFits);
            QVERIFY2(found.isEmpty() == buddy, qPrintable(found.join(u'\n')));
        }
    }

    // Tab that comes back to a control shows it twice in the walk; a walk
    // that never reaches its first control again does not end on it.
    void tabWalkShowsAControlPassedTwice() {
        const QStringList sound = {"TxtA", "TxtB", "TxtC", "TxtA"};
        {
            ThreeBoxes w;
            w.show();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QCOMPARE(TabRound(w.a), sound);
            QCOMPARE(TabRound(w.a, true), Reversed(sound));
            w.back = 1;
            QCOMPARE(TabRound(w.a), (QStringList{"TxtA", "TxtB", "TxtC", "TxtB", "TxtC", "TxtA"}));
        }
        {
            ThreeBoxes w;
            w.back = 1000;
            w.show();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            w.a->setFocus(Qt::TabFocusReason);
            const QStringList walk = TabWalk(false, 7);
            QCOMPARE(walk, (QStringList{"TxtA", "TxtB", "TxtC", "TxtB", "TxtC", "TxtB", "TxtC", "TxtB"}));
        }
    }
};

QTEST_MAIN(TstCheckers)
#include "tst_checkers.moc"
