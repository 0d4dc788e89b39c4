// The sizing method of a study and the bypass share of its loops through
// the main window: a study sized by the bodies' characteristic with α < 1,
// saved, opened again after a new study and printed; the method changed on
// a stored study; a damaged side file.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "catalogue/categories.h"
#include "catalogue/categoryexponents.h"
#include "foundation/numbers.h"
#include "platform/messagebox.h"
#include "platform/spreadsheetprogram.h"
#include "sheets/sheetrecords.h"
#include "sheets/studyfiles.h"
#include "sheets/studysizing.h"
#include "tests/sheets/mainwindow.h"
#include "tests/support/filebytes.h"
#include "tests/support/storedstudy.h"

// A number text with the window's decimal separator in place of the comma.
#define L(text)                                                                                              \
    QString(QStringLiteral(text)).replace(QLatin1Char(','), QLatin1Char(m.w->document().separators().decimal))

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

const QString kCancel = QStringLiteral("ΑΚΥΡΩΣΗ");

// A grid cell's figure as the user reads it.
double Cell(MainWindow &m, int row, int col) {
    return ParseNumber(m.grid()->text(row, col).toStdString(), m.w->document().separators());
}

} // namespace

class TstSizing : public QObject {
    Q_OBJECT
    MainWindow m;
    QComboBox *method = nullptr;
    QLabel *said = nullptr;
    QLineEdit *share = nullptr;
    QLabel *note = nullptr;

    void findControls() {
        method = m.w->findChild<QComboBox *>(QStringLiteral("CboSizingMethod"));
        said = m.w->findChild<QLabel *>(QStringLiteral("LblSizingMethod"));
        share = m.w->findChild<QLineEdit *>(QStringLiteral("TxtBypassShare"));
        note = m.w->findChild<QLabel *>(QStringLiteral("LblBypassNote"));
        QVERIFY(method && said && share && note);
    }

    // Two bodies, 1000 kcal/h at 20 °C and 800 kcal/h at 18 °C, calculated:
    // 90 l/h from 85 °C with a drop of 20 K.
    void twoBodies() {
        m.fillHeader();
        m.typeBody(1, QStringLiteral("Α1"), QStringLiteral("1000"), QStringLiteral("20"),
                   QStringLiteral("II/905"));
        m.typeBody(2, QStringLiteral("Α2"), QStringLiteral("800"), QStringLiteral("18"),
                   QStringLiteral("II/905"));
        m.key(Qt::Key_F10);
        QVERIFY(m.w->document().calculated());
    }

    QStringList rows() { return m.row(1, {5, 6, 7, 8, 9, 11}) + m.row(2, {5, 6, 7, 8, 9, 11}); }

private slots:
    void initTestCase() {
        SetSpreadsheetSearchPath(QStringList{}); // the program's own pages
        qputenv("CUPS_SERVER", "127.0.0.1:9");   // and no CUPS server
    }
    void cleanup() { m.w.reset(); }

    void sizedByTheCharacteristicSavedOpenedAndPrinted() {
        m.prepare();
        OPEN_MAIN(m);
        findControls();
        QCOMPARE(method->currentText(), QStringLiteral("Γραμμική (κλασική)"));
        QCOMPARE(said->text(), QStringLiteral("Μέθοδος: γραμμική"));
        QCOMPARE(share->text(), L("1,00"));
        QVERIFY(!note->isVisible());
        const int ownHeight = m.w->height();

        // the method from the keyboard, the share typed as the user means it
        method->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(method, Qt::Key_Down);
        QCOMPARE(method->currentText(), QStringLiteral("Χαρακτηριστική σωμάτων (EN 442)"));
        QCOMPARE(said->text(), QStringLiteral("Μέθοδος: EN 442, n = ") + L("1,30"));
        m.typeBox(share, L("0,5"));
        m.leaveBox();
        QCOMPARE(share->text(), L("0,50"));
        // why the outlet column no longer meets the next row's inlet
        QVERIFY2(m.grid()->toolTip().contains(QStringLiteral("ανάμιξη με την παράκαμψη")),
                 qPrintable(m.grid()->toolTip()));
        QVERIFY(share->toolTip().contains(QStringLiteral("ανάμιξη με την παράκαμψη")));
        // and in a line of its own under the button bar, the window one line taller
        QVERIFY(note->isVisible());
        QVERIFY2(note->text().startsWith(L("Με α = 0,50 ")), qPrintable(note->text()));
        QVERIFY(note->text().contains(QStringLiteral("δεν ισούται με την είσοδο του επόμενου")));
        QVERIFY(m.w->height() > ownHeight);
        QVERIFY(note->geometry().bottom() < m.w->height());
        twoBodies();

        // worked by hand: half of 90 l/h through each body
        const double out1 = 85 - 1000 / 45.0, mean1 = (85 + out1) / 2;
        const double in2 = 85 - 1000 / 90.0, out2 = in2 - 800 / 45.0, mean2 = (in2 + out2) / 2;
        const double f1 = std::pow(60 / (mean1 - 20), 1.3), f2 = std::pow(60 / (mean2 - 18), 1.3);
        QCOMPARE(Cell(m, 1, 6), std::round(out1 * 100) / 100);
        QCOMPARE(Cell(m, 1, 7), std::round(mean1 * 100) / 100);
        QCOMPARE(Cell(m, 2, 5), std::round(in2 * 100) / 100); // the mixed loop water
        QCOMPARE(Cell(m, 2, 6), std::round(out2 * 100) / 100);
        QVERIFY(std::abs(Cell(m, 1, 9) - 1000 * f1) < 0.011);
        QVERIFY(std::abs(Cell(m, 2, 9) - 800 * f2) < 0.011);
        const QStringList sized = rows();

        NameNextSave(QStringLiteral("Κτίριο EN"));
        m.key(Qt::Key_S, {}, nullptr, Qt::ControlModifier);
        const fs::path szm = StudyFolder(m.folder()) / "Κτίριο EN.szm";
        QTRY_VERIFY(fs::exists(szm));
        // with the exponent the sheets of the category were sized with
        QCOMPARE(Bytes(szm), "TERVAN SIZING 2\nmethod characteristic\nexponent " +
                                 std::to_string(m.doc().category()) + " 1.3\nbypass 1 0.5\n");
        QVERIFY(!m.doc().studyChanged());

        // a new study is classic again, with no side file
        m.click(m.ui.CmdNew, {kYesText});
        QTRY_COMPARE(method->currentIndex(), 0);
        QCOMPARE(share->text(), L("1,00"));
        QCOMPARE(said->text(), QStringLiteral("Μέθοδος: γραμμική"));
        QCOMPARE(m.grid()->toolTip(), QString());
        QVERIFY(!note->isVisible());
        QCOMPARE(m.w->height(), ownHeight);
        QVERIFY(!fs::exists(m.folder() / kStudySizingFile));

        // opened: method, share and figures back
        OpenFromNextList(0);
        m.key(Qt::Key_O, {}, nullptr, Qt::ControlModifier);
        QTRY_COMPARE(m.doc().sheetCount(), std::int16_t(1));
        QCOMPARE(method->currentIndex(), 1);
        QCOMPARE(said->text(), QStringLiteral("Μέθοδος: EN 442, n = ") + L("1,30"));
        QCOMPARE(share->text(), L("0,50"));
        QVERIFY(note->isVisible());
        QCOMPARE(rows(), sized);
        QVERIFY(!m.doc().studyChanged());

        // printed: the method and the share with the loop's header
        const QString pdf = m.dir.filePath(QStringLiteral("sizing.pdf"));
        bool dialogSeen = false;
        PrintToPdf(pdf, &dialogSeen);
        m.click(m.ui.CmdPrint);
        QTRY_VERIFY(dialogSeen);
        QTRY_VERIFY(QFileInfo::exists(pdf));
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Μέθοδος: EN 442, n = ") + L("1,30")), qPrintable(text));
        QVERIFY2(text.contains(L("α = 0,50")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("ανάμιξη με την")), qPrintable(text));
    }

    // The line under the button bar follows the sheet's share, whatever the
    // method: the straight line with a share below 1 walks the loop the same
    // way, its outlet column is not the next inlet either.
    void theOutletLineFollowsTheShare() {
        m.prepare();
        OPEN_MAIN(m);
        findControls();
        m.fillHeader();
        const int ownHeight = m.w->height();
        const struct {
            int method;
            const char *typed;
            bool shown;
        } cases[] = {{0, "0,5", true}, {1, "0,5", true}, {1, "1", false}, {0, "1", false}};
        for (const auto &c : cases) {
            if (method->currentIndex() != c.method) {
                answerModals({kYesText});
                method->setFocus(Qt::OtherFocusReason);
                QTest::keyClick(method, c.method == 1 ? Qt::Key_Down : Qt::Key_Up);
                QTRY_COMPARE(method->currentIndex(), c.method);
            }
            m.typeBox(share, QString::fromLatin1(c.typed).replace(QLatin1Char(','),
                                                                  QLatin1Char(m.doc().separators().decimal)));
            m.leaveBox();
            const QByteArray what = QByteArray::number(c.method) + " " + c.typed;
            QVERIFY2(note->isVisible() == c.shown, what.constData());
            QVERIFY2((m.w->height() > ownHeight) == c.shown, what.constData());
        }
    }

    // Another method on a stored study asks first; its yes leaves every
    // sheet to be calculated again, its no changes nothing.
    void anotherMethodMarksEverySheetForCalculation() {
        m.prepare();
        OPEN_MAIN(m);
        findControls();
        twoBodies();
        m.key(Qt::Key_PageDown, {kCancel});
        QTRY_COMPARE(m.doc().currentSheet(), std::int16_t(2));
        twoBodies();
        m.w->SaveTemporarData();
        const std::string sheets = Bytes(m.folder() / kSheetsFile);

        QList<ModalSeen> seen;
        answerModals({kNoText}, &seen);
        method->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(method, Qt::Key_Down);
        QTRY_VERIFY(!seen.isEmpty() && seen[0].seen);
        QVERIFY2(seen[0].text.contains(QStringLiteral("νέους Υπολογισμούς")), qPrintable(seen[0].text));
        QCOMPARE(method->currentIndex(), 0);
        QVERIFY(m.w->document().calculated());
        QCOMPARE(Bytes(m.folder() / kSheetsFile), sheets);
        QVERIFY(!fs::exists(m.folder() / kStudySizingFile));

        answerModals({kYesText});
        QTest::keyClick(method, Qt::Key_Down);
        QTRY_COMPARE(method->currentIndex(), 1);
        QVERIFY(!m.w->document().calculated());
        QCOMPARE(m.grid()->text(1, 9), QString());
        for (const SheetRecord &s : ReadStoredSheets(m.folder()))
            QCOMPARE(s.Calculated, 0.0f);
        QVERIFY(m.doc().studyChanged());
        QCOMPARE(ReadStudySizing(m.folder()).sizing.method, SizingMethod::Characteristic);

        // the same figures as the straight line with n = 1 is left to the
        // core; here: calculated again under the new method
        m.key(Qt::Key_F10);
        QVERIFY(m.w->document().calculated());
        QVERIFY(Cell(m, 1, 8) > 0);
    }

    // A share outside 0,10 - 1,00 is refused and the box gets back what it held.
    void aShareOutsideItsRangeIsRefused() {
        m.prepare();
        OPEN_MAIN(m);
        findControls();
        m.fillHeader();
        // (a letter never reaches the box: its keys take digits and separators)
        for (const QString &typed : {L("0,05"), L("1,5"), QStringLiteral("0")}) {
            QList<ModalSeen> seen;
            answerModals({kOkText}, &seen);
            m.typeBox(share, typed);
            m.leaveBox();
            QTRY_VERIFY(!seen.isEmpty() && seen[0].seen);
            QCOMPARE(share->text(), L("1,00"));
        }
        QCOMPARE(m.w->document().sheet().header.bypassShare, 1.0f);
    }

    // A damaged side file beside a set: told, and the study opens classic.
    void aDamagedSideFileIsRefusedWithAMessage() {
        m.prepare();
        OPEN_MAIN(m);
        findControls();
        twoBodies();
        NameNextSave(QStringLiteral("Κτίριο"));
        m.key(Qt::Key_S, {}, nullptr, Qt::ControlModifier);
        const fs::path sht = StudyFolder(m.folder()) / "Κτίριο.sht";
        QTRY_VERIFY(fs::exists(sht));
        QVERIFY(!fs::exists(StudyFolder(m.folder()) / "Κτίριο.szm")); // a classic study has none
        std::ofstream(StudyFolder(m.folder()) / "Κτίριο.szm", std::ios::binary)
            << "TERVAN SIZING 1\nmethod\n";

        m.click(m.ui.CmdNew, {kYesText});
        QList<ModalSeen> seen;
        OpenFromNextList(0);
        answerModals({kOkText}, &seen);
        m.key(Qt::Key_O, {}, nullptr, Qt::ControlModifier);
        QTRY_VERIFY(!seen.isEmpty() && seen[0].seen);
        QVERIFY2(seen[0].text.contains(QStringLiteral("Κτίριο.szm")), qPrintable(seen[0].text));
        // the figures were sized by a rule no longer known: to be calculated again
        QVERIFY2(seen[0].text.contains(QStringLiteral("θα υπολογιστούν ξανά")), qPrintable(seen[0].text));
        QTRY_COMPARE(m.doc().sheetCount(), std::int16_t(1));
        QCOMPARE(method->currentIndex(), 0);
        QCOMPARE(share->text(), L("1,00"));
        QVERIFY(!m.w->document().calculated());
        QCOMPARE(ReadStoredSheets(m.folder()).front().Calculated, 0.0f);
    }

    // A study saved before the exponents were kept (the first version of
    // its side file) is written back byte for byte when nothing about its
    // sizing changed; a changed exponent is kept, in the second version.
    void aFirstVersionStudyIsWrittenBackAsItCame() {
        m.prepare();
        OPEN_MAIN(m);
        findControls();
        method->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(method, Qt::Key_Down);
        QCOMPARE(method->currentIndex(), 1);
        twoBodies();
        NameNextSave(QStringLiteral("Παλιά"));
        m.key(Qt::Key_S, {}, nullptr, Qt::ControlModifier);
        const fs::path szm = StudyFolder(m.folder()) / "Παλιά.szm";
        QTRY_VERIFY(fs::exists(szm));
        const std::string firstVersion = "TERVAN SIZING 1\nmethod characteristic\nbypass 1 0.5\n";
        std::ofstream(szm, std::ios::binary | std::ios::trunc) << firstVersion;

        m.click(m.ui.CmdNew, {kYesText});
        OpenFromNextList(0);
        m.key(Qt::Key_O, {}, nullptr, Qt::ControlModifier);
        QTRY_COMPARE(m.doc().sheetCount(), std::int16_t(1));
        QCOMPARE(said->text(), QStringLiteral("Μέθοδος: EN 442, n = ") + L("1,30"));
        QVERIFY(m.w->document().calculated());
        // moved about and saved, the sizing untouched
        m.key(Qt::Key_F10);
        NameNextSave(QStringLiteral("Παλιά"));
        m.key(Qt::Key_S, {}, nullptr, Qt::ControlModifier);
        QTRY_VERIFY(!m.doc().studyChanged());
        QCOMPARE(Bytes(szm), firstVersion);

        // the category's exponent changed in the editor: the sheet is sized
        // again with it, and the set keeps it
        std::string file;
        for (const CategoryEntry &c : ListCategories(m.folder()))
            if (c.number == m.doc().category() && file.empty())
                file = c.file;
        QVERIFY(!file.empty());
        onNextModal([&](QWidget *editor) {
            WriteCategoryExponent(m.folder(), file, 1.5);
            editor->close();
        });
        answerNextBox(kOkText);
        m.click(m.ui.CmdSomaType);
        QTRY_VERIFY(!m.w->document().calculated());
        m.key(Qt::Key_F10);
        QVERIFY(m.w->document().calculated());
        NameNextSave(QStringLiteral("Παλιά"));
        m.key(Qt::Key_S, {}, nullptr, Qt::ControlModifier);
        QTRY_VERIFY(!m.doc().studyChanged());
        QCOMPARE(Bytes(szm), "TERVAN SIZING 2\nmethod characteristic\nexponent " +
                                 std::to_string(m.doc().category()) + " 1.5\nbypass 1 0.5\n");
    }

    // A category's exponent changed in the category editor: the stored
    // sheets of that category are marked for a new calculation, the sheet on
    // screen loses its results, and the screen says the new n.
    void aChangedExponentMarksTheSheetsOfItsCategory() {
        m.prepare();
        OPEN_MAIN(m);
        findControls();
        method->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(method, Qt::Key_Down);
        QCOMPARE(method->currentIndex(), 1);
        twoBodies();
        m.key(Qt::Key_PageDown, {kCancel});
        QTRY_COMPARE(m.doc().currentSheet(), std::int16_t(2));
        twoBodies();
        m.w->SaveTemporarData();
        for (const SheetRecord &s : ReadStoredSheets(m.folder()))
            QVERIFY(s.Calculated != 0);
        std::string file;
        for (const CategoryEntry &c : ListCategories(m.folder()))
            if (c.number == m.doc().category() && file.empty())
                file = c.file;
        QVERIFY(!file.empty());

        // the editor saves another exponent for the category and is closed
        onNextModal([&](QWidget *editor) {
            WriteCategoryExponent(m.folder(), file, 1.5);
            editor->close();
        });
        ModalSeen told;
        answerNextBox(kOkText, &told);
        m.click(m.ui.CmdSomaType);
        QTRY_VERIFY(told.seen);
        QVERIFY2(told.text.contains(L("1,50")) && told.text.contains(QStringLiteral("1, 2")),
                 qPrintable(told.text));
        for (const SheetRecord &s : ReadStoredSheets(m.folder()))
            QCOMPARE(s.Calculated, 0.0f);
        QVERIFY(!m.w->document().calculated());
        QCOMPARE(m.grid()->text(1, 9), QString());
        QCOMPARE(said->text(), QStringLiteral("Μέθοδος: EN 442, n = ") + L("1,50"));
        QVERIFY(m.doc().studyChanged());

        // calculated again: with the new n, and nothing more to tell
        m.key(Qt::Key_F10);
        QVERIFY(m.w->document().calculated());
        QCOMPARE(ReadStudySizing(m.folder()).sizing.sizedWith.at(m.doc().category()), 1.5);
    }

    // Every page of Ctrl+P names the rule its figures were sized with, the
    // program's own pages and the workbook the spreadsheet program prints
    // alike: the exponent with the user's decimal separator, a marked sheet
    // «Μέθοδος: εκκρεμεί νέος υπολογισμός» whole on a line of its own (never
    // running into the share's caption), and with a share below 1 why the
    // outlet column is not the next body's inlet.
    void everyPageNamesTheRuleItWasSizedWith_data() {
        QTest::addColumn<bool>("workbook");
        QTest::newRow("own pages") << false;
        QTest::newRow("workbook") << true;
    }
    void everyPageNamesTheRuleItWasSizedWith() {
        QFETCH(bool, workbook);
        if (workbook) {
            SetSpreadsheetSearchPath(std::nullopt); // the PATH's
            const bool found = !SpreadsheetProgram().isEmpty();
            if (!found) {
                SetSpreadsheetSearchPath(QStringList{});
                QSKIP("no spreadsheet program installed");
            }
        }
        m.prepare();
        StoredSheetSpec marked = ExampleLoopSheet(2);
        marked.sheet.Calculated = 0; // its figures wait for a new calculation
        WriteStudy(m.folder(), {ExampleLoopSheet(1), marked});
        StudySizing sizing;
        sizing.method = SizingMethod::Characteristic;
        sizing.sizedWith[1] = 1.3;
        sizing.setBypassShare(1, 0.5f);
        sizing.setBypassShare(2, 0.5f);
        WriteStudySizing(m.folder(), sizing);
        answerNextModal(QStringLiteral("ΝΑΙ")); // the study left in the folder is revived
        OPEN_MAIN(m);
        findControls();
        QVERIFY(m.doc().calculated());
        QCOMPARE(said->text(), QStringLiteral("Μέθοδος: EN 442, n = ") + L("1,30"));

        const QString pdf = m.dir.filePath(QStringLiteral("loops.pdf"));
        bool dialogSeen = false;
        PrintToPdf(pdf, &dialogSeen);
        m.key(Qt::Key_P, {}, nullptr, Qt::ControlModifier);
        QTRY_VERIFY(dialogSeen);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(pdf) && m.ui.LblCircuit->isVisible(), 180000);
        SetSpreadsheetSearchPath(QStringList{});
        const QStringList pages = PdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 2);
        const auto methodLine = [](const QString &page) {
            for (const QString &line : page.split(QLatin1Char('\n')))
                if (line.contains(QStringLiteral("Μέθοδος:")))
                    return line.simplified();
            return QString();
        };
        const QString first = methodLine(pages[0]), second = methodLine(pages[1]);
        QVERIFY2(first.endsWith(QStringLiteral("Μέθοδος: EN 442, n = ") + L("1,30")), qPrintable(first));
        QVERIFY2(second.endsWith(QStringLiteral("Μέθοδος: εκκρεμεί νέος υπολογισμός")), qPrintable(second));
        for (const QString &line : {first, second})
            QVERIFY2(!line.contains(QStringLiteral("ΜΕΡΙΔΙΟ")), qPrintable(line));
        // the note under the bodies of the calculated loop with α < 1; the
        // marked loop's α waits for its new calculation, and so does the note
        const QString note = L("Με α = 0,50 από κάθε σώμα");
        QVERIFY2(pages[0].simplified().contains(note), qPrintable(pages[0]));
        QVERIFY2(pages[0].simplified().contains(QStringLiteral("Η είσοδος του επόμενου σώματος")),
                 qPrintable(pages[0]));
        QVERIFY2(!pages[1].contains(QStringLiteral("Με α =")), qPrintable(pages[1]));
    }
};

QTEST_MAIN(TstSizing)
#include "tst_sizing.moc"
