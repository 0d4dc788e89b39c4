// The loop printouts through the main window: printing the stored sheets to
// a PDF file through the print dialog, the preview, and the refusal of a
// study too large for the workbook.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "foundation/numbers.h"
#include "platform/designerlist.h"
#include "platform/messagebox.h"
#include "platform/printsurface.h"
#include "platform/qtext.h"
#include "sheets/looppages.h"
#include "tests/sheets/mainwindow.h"
#include "tests/support/storedstudy.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

StoredSheetSpec Sheet(int n) {
    StoredSheetSpec s;
    s.sheet.Subject = "ΠΟΛΥΚΑΤΟΙΚΙΑ ΟΔΟΥ ΑΘΗΝΑΣ";
    s.sheet.Ownership = "ΔΙΑΜΕΡΙΣΜΑ " + std::to_string(n);
    s.sheet.LoopNo = std::to_string(n);
    s.sheet.Pipe = "Φ16x1";
    s.sheet.TempDrop = 20;
    s.sheet.InletTemp = 85;
    s.sheet.LoopLength = 40;
    s.sheet.OtherRes = 3;
    s.sheet.SpecificResistance = 12;
    s.sheet.Velocity = 0.31f;
    s.sheet.Flow = 120.5f;
    s.sheet.Category = 1;
    s.sheet.Calculated = -1;
    for (int b = 1; b <= 4; ++b)
        s.bodies.push_back({"Σ" + std::to_string(n) + std::to_string(b),
                            b == 1   ? 1200.0f
                            : b == 2 ? 800.0f
                                     : 1000.0f,
                            20, "II/905", "II/905/" + std::to_string(b), 85});
    return s;
}

// What the main window shows, box by box and cell by cell.
QStringList ScreenTexts(MainWindow &m) {
    QStringList t;
    for (QLineEdit *b : m.w->findChildren<QLineEdit *>())
        t << b->objectName() + QLatin1Char('=') + b->text();
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 13; ++c)
            t << m.grid()->text(r, c);
    return t;
}

} // namespace

class TstPrintouts : public QObject {
    Q_OBJECT
    MainWindow m;

private slots:
    void cleanup() { m.w.reset(); }

    void printsEverySheetToPdf() {
        m.prepare();
        WriteStudy(m.folder(), {Sheet(1), Sheet(2), Sheet(3)});
        answerNextModal(QStringLiteral("ΝΑΙ")); // the study left in the folder is revived
        OPEN_MAIN(m);
        QVERIFY(m.w->document().calculated());
        m.w->designerChoice().ClientName = "Γ. ΠΑΠΑΔΟΠΟΥΛΟΣ";
        m.w->SaveTemporarData(); // the sheet on screen as the print command stores it
        const QStringList before = ScreenTexts(m);
        const QString pdf = m.dir.filePath(QStringLiteral("loops.pdf"));
        bool dialogSeen = false;
        PrintToPdf(pdf, &dialogSeen);
        m.click(m.ui.CmdPrint);
        QTRY_VERIFY(dialogSeen);
        QTRY_VERIFY(QFileInfo::exists(pdf));
        QTRY_VERIFY(m.ui.LblCircuit->isVisible());
        QVERIFY(!m.ui.LblWait->isVisible());

        const QString text = PdfText(pdf);
        const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 3);
        const Separators seps = m.w->document().separators();
        for (int n = 1; n <= 3; ++n) {
            const QString &page = pages[n - 1];
            QVERIFY2(page.contains(QStringLiteral("ΜΕΛΕΤΗΤΗΣ : Γ. ΠΑΠΑΔΟΠΟΥΛΟΣ")), qPrintable(page));
            QVERIFY(page.contains(QStringLiteral("ΠΟΛΥΚΑΤΟΙΚΙΑ ΟΔΟΥ ΑΘΗΝΑΣ")));
            QVERIFY(page.contains(QStringLiteral("ΦΥΛΛΟ ΥΠΟΛΟΓΙΣΜΩΝ : %1").arg(n)));
            QVERIFY(page.contains(QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ %1").arg(n)));
            QVERIFY(page.contains(QStringLiteral("Σ%1%2").arg(n).arg(4)));
            // Lu 21.5, Lt 64.5 and the running sums
            for (double v : {21.5, 64.5})
                QVERIFY2(page.contains(Q(FormatPattern(v, 1, true, seps))), qPrintable(page));
            for (double v : {2000.0, 3000.0, 4000.0})
                QVERIFY(page.contains(Q(FormatPattern(v, 0, true, seps))));
            QVERIFY(page.contains(QStringLiteral("ΣΥΝΟΛΙΚΗ ΑΝΤΙΣΤΑΣΗ ΤΡΙΒΩΝ ΘΕΡΜΙΚΟΥ ΚΥΚΛΩΜΑΤΟΣ, mm ΥΣ :")));
        }
        // the sheet on screen is as it was
        QCOMPARE(ScreenTexts(m), before);
    }

    // Every line of a page at its place, on the recording surface.
    void pageLinesAtTheirPlaces() {
        LoopPage page;
        page.sheet.SheetNo = 7;
        page.sheet.Ownership = "  ΙΣΟΓΕΙΟ ";
        page.sheet.SpecificResistance = 12;
        page.bodies = 3;
        page.lu = 19.5f;
        page.lt = 62.5f;
        page.friction = 750;
        page.category = "Panel 600";
        const float loads[] = {1200, 800, 1000};
        for (int r = 1; r <= 8; ++r) {
            LoopRecord l;
            l.SheetNo = 7;
            l.Row = static_cast<std::int16_t>(r);
            if (r <= 3) {
                l.Label = "Σ" + std::to_string(r);
                l.Type = "II/905";
                l.Load = loads[r - 1];
                l.BodySurface = r == 2 ? 0.0f : 1.5f;
            }
            page.records.push_back(l);
        }
        LoopPageTexts texts;
        texts.designer = QStringLiteral(" Γ. ΜΗΧΑΝΙΚΟΣ ");
        texts.studyTitle = QStringLiteral("ΘΕΜΑ");
        texts.companyLine = QStringLiteral("Γραφείο Μελετών");
        texts.separators = kGreekSeparators;
        RecordingSurface s;
        DrawLoopPage(s, page, texts);
        auto place = [&s](const QString &text) {
            for (const auto &i : s.items)
                if (i.text == text)
                    return i.place.topLeft();
            return QPointF(-1, -1);
        };
        QCOMPARE(place(QStringLiteral("ΜΕΛΕΤΗΤΗΣ : Γ. ΜΗΧΑΝΙΚΟΣ")), QPointF(600, 150));
        QCOMPARE(place(QStringLiteral("ΘΕΜΑ")), QPointF(600, 405));
        QCOMPARE(place(QStringLiteral("ΥΠΟΛΟΓΙΣΜΟΣ ΣΤΟΙΧΕΙΩΝ DODIDIRUR ΚΥΚΛΩΜΑΤΟΣ (ΒΡΟΧΟΥ)")),
                 QPointF(1050, 1350));
        QCOMPARE(place(QStringLiteral("ΦΥΛΛΟ ΥΠΟΛΟΓΙΣΜΩΝ : 7")), QPointF(1050, 1850));
        QCOMPARE(place(QStringLiteral("ΙΔΙΟΚΤΗΣΙΑ : ")), QPointF(500, 2400));
        QCOMPARE(place(QStringLiteral(" ΙΣΟΓΕΙΟ")).y(), 2400.0);
        QCOMPARE(place(QStringLiteral("19,5")).y(), 2400.0 + 11 * 255);
        QCOMPARE(place(QStringLiteral("750,0")).y(), 2400.0 + 13 * 255);
        QCOMPARE(place(QStringLiteral(" Panel 600")).y(), 2400.0 + 14 * 255);
        // the body table: headings 65 points high, then the rows by number
        QCOMPARE(place(QStringLiteral("Σ1")).y(), 7000.0 + 1300);
        QCOMPARE(place(QStringLiteral("Σ3")).y(), 7000.0 + 1300 + 2 * 255);
        QStringList row2;
        for (const auto &i : s.items)
            if (i.place.y() == 7000.0 + 1300 + 255)
                row2 << i.text;
        // label, loss, room, running sum, ... (no surface: column 13 empty)
        QCOMPARE(row2.mid(0, 5), QStringList({"2", "Σ2", "800", "0,0", "2.000"}));
        // column 13, the surface: shown when above 0, empty for 0
        const double surfaceX = 500 + 4 * 112 + 86 * 112;
        QCOMPARE(place(QStringLiteral("1,50")), QPointF(surfaceX, 7000.0 + 1300));
        for (const auto &i : s.items)
            QVERIFY(!(i.place.x() == surfaceX && i.place.y() == 7000.0 + 1300 + 255));
        QCOMPARE(place(QStringLiteral("3.000")).y(), 7000.0 + 1300 + 2 * 255);
        QCOMPARE(place(QStringLiteral("  Πρόγραμμα Υπολογισμών Dodidirur Συστήματος Θέρμανσης")),
                 QPointF(500, 15800));
        QCOMPARE(place(QStringLiteral("Γραφείο Μελετών")).y(), 15800.0);
        QCOMPARE(RunningLoads(page), (std::vector<double>{1200, 2000, 3000}));
    }

    void cancelledChoicePrintsNothing() {
        m.prepare();
        WriteStudy(m.folder(), {Sheet(1)});
        answerNextModal(QStringLiteral("ΝΑΙ")); // the study left in the folder is revived
        OPEN_MAIN(m);
        onNextModal([](QWidget *w) {
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                for (auto *b : box->findChildren<QAbstractButton *>())
                    if (b->text() == kNoText)
                        b->click();
            } else {
                static_cast<QDialog *>(w)->reject();
            }
        });
        m.click(m.ui.CmdPrint);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(m.ui.LblCircuit->isVisible());
        QVERIFY(!m.ui.LblWait->isVisible());
        QCOMPARE(fs::exists(m.folder() / "Βρόχοι.pdf"), false);
    }

    void previewShowsThePagesWithoutASpreadsheetProgram() {
        if (!QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            QSKIP("a spreadsheet program is installed: the workbook goes to it");
        m.prepare();
        WriteStudy(m.folder(), {Sheet(1), Sheet(2)});
        answerNextModal(QStringLiteral("ΝΑΙ")); // the study left in the folder is revived
        OPEN_MAIN(m);
        bool seen = false;
        onModalNamed(QStringLiteral("PrintPreview"), [&seen](QWidget *w) {
            seen = true;
            static_cast<QDialog *>(w)->reject();
        });
        m.click(m.ui.CmdPreview);
        QTRY_VERIFY(seen);
        QTRY_VERIFY(m.ui.LblCircuit->isVisible());
    }

    // With a spreadsheet program on the PATH the preview hands it the loop
    // workbook (a stand-in program here records what it was given).
    void previewHandsTheWorkbookToTheSpreadsheetProgram() {
        m.prepare();
        WriteStudy(m.folder(), {Sheet(1), Sheet(2)});
        QTemporaryDir bin;
        const QString log = bin.filePath(QStringLiteral("args.txt"));
        {
            QFile script(bin.filePath(QStringLiteral("soffice")));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$(dirname "
                         "\"$0\")/args.txt\"\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8() + ':' + path);
        answerNextModal(QStringLiteral("ΝΑΙ")); // the study left in the folder is revived
        OPEN_MAIN(m);
        m.w->designerChoice().ClientName = "Γ. ΠΑΠΑΔΟΠΟΥΛΟΣ";
        m.click(m.ui.CmdPreview);
        qputenv("PATH", path);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(log), 10000);
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList args = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(args.size(), 2);
        QCOMPARE(args[0], QStringLiteral("--view"));
        QVERIFY(args[1].endsWith(QStringLiteral(".xlsx")));
        QProcess read;
        read.start(QStringLiteral(TERVAN_PYTHON3), {QStringLiteral(TERVAN_READXLSX), args[1]});
        QVERIFY(read.waitForFinished(30000));
        const QString cells = QString::fromUtf8(read.readAllStandardOutput());
        // the next preview's workbook replaces this one, which is removed
        QFile::remove(log);
        qputenv("PATH", bin.path().toUtf8() + ':' + path);
        m.click(m.ui.CmdPreview);
        qputenv("PATH", path);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(log), 10000);
        QVERIFY(!QFileInfo::exists(args[1]));
        {
            QFile next(log);
            QVERIFY(next.open(QIODevice::ReadOnly));
            const QStringList nextArgs =
                QString::fromUtf8(next.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QCOMPARE(nextArgs.size(), 2);
            QVERIFY(QFileInfo::exists(nextArgs[1]));
            QFile::remove(nextArgs[1]);
        }
        QVERIFY2(cells.contains(QStringLiteral("CELL\t1\t1\ts\tΜελετητής : Γ. ΠΑΠΑΔΟΠΟΥΛΟΣ")),
                 qPrintable(cells.left(500)));
        QVERIFY(cells.contains(QStringLiteral("CELL\t51\t1\ts\tΜελετητής : Γ. ΠΑΠΑΔΟΠΟΥΛΟΣ")));
        QVERIFY(cells.contains(QStringLiteral("BREAK\t50")));
        QVERIFY(cells.contains(QStringLiteral("MAXROW\t100")));
        // one page wide, as many high as the breaks give
        QVERIFY2(cells.contains(QStringLiteral("FIT\tTrue\t1\t0")),
                 qPrintable(cells.mid(cells.indexOf(QStringLiteral("AREA")))));
        QTRY_VERIFY(m.ui.LblCircuit->isVisible());
        QVERIFY(!QApplication::activeModalWidget()); // no preview of our own
    }

    // More than a hundred sheets: the workbook for the spreadsheet program is
    // refused before any dialog; the program's own preview shows them all.
    void moreThanAHundredSheetsAreRefused() {
        m.prepare();
        std::vector<StoredSheetSpec> study(101, Sheet(1));
        WriteStudy(m.folder(), study);
        answerNextModal(QStringLiteral("ΝΑΙ")); // the study left in the folder is revived
        OPEN_MAIN(m);
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) {
            int pages = 0;
            onModalNamed(QStringLiteral("PrintPreview"), [&pages](QWidget *w) {
                if (auto *view = w->findChild<QPrintPreviewWidget *>())
                    pages = view->pageCount();
                static_cast<QDialog *>(w)->reject();
            });
            m.click(m.ui.CmdPreview);
            QTRY_COMPARE(pages, 101);
            QTRY_VERIFY(!QApplication::activeModalWidget());
        }
        // a stand-in spreadsheet program on the PATH
        QTemporaryDir bin;
        {
            QFile script(bin.filePath(QStringLiteral("soffice")));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\nexit 0\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8() + ':' + path);
        QList<ModalSeen> first;
        m.click(m.ui.CmdPrint, {kOkText}, &first);
        QTRY_VERIFY(!first.isEmpty() && first[0].seen);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(first.size(), 1);
        QCOMPARE(first[0].title, QStringLiteral("Η ΕΚΤΥΠΩΣΗ - μέσω του Microsoft Excel - ΔΕΝ ΕΙΝΑΙ ΔΥΝΑΤΗ"));
        QList<ModalSeen> seen;
        m.click(m.ui.CmdPreview, {kOkText}, &seen);
        qputenv("PATH", path);
        QTRY_VERIFY(seen[0].seen);
        QCOMPARE(seen[0].title, QStringLiteral("Η ΕΚΤΥΠΩΣΗ - μέσω του Microsoft Excel - ΔΕΝ ΕΙΝΑΙ ΔΥΝΑΤΗ"));
        QCOMPARE(seen[0].text, QStringLiteral("... Λείπει κάποιο βασικό Αρχείο ..."));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(m.ui.LblCircuit->isVisible());
    }

    // The designer button opens the list (unprotected here) over the window.
    void designerButtonOpensTheList() {
        m.prepare();
        DesignerList list;
        list.names = {"Α. ΜΗΧΑΝΙΚΟΣ"};
        list.passwordField = std::string(20, ' ');
        WriteDesignerList(m.folder(), list);
        OPEN_MAIN(m);
        bool seen = false;
        onModalNamed(QStringLiteral("FrmCLient"), [&seen](QWidget *w) {
            seen = true;
            static_cast<QDialog *>(w)->reject();
        });
        m.click(m.ui.Cmd_Client);
        QTRY_VERIFY(seen);
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    void uncalculatedSheetPrintsNothing() {
        m.prepare();
        StoredSheetSpec s = Sheet(1);
        s.sheet.Calculated = 0;
        WriteStudy(m.folder(), {s});
        answerNextModal(QStringLiteral("ΝΑΙ")); // the study left in the folder is revived
        OPEN_MAIN(m);
        QVERIFY(!m.w->document().calculated());
        const int beeps = BeepCount();
        m.click(m.ui.CmdPrint);
        m.click(m.ui.CmdPreview);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(BeepCount(), beeps);
    }
};

QTEST_MAIN(TstPrintouts)
#include "tst_printouts.moc"
