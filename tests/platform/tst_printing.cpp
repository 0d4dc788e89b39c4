// The printer pieces of the platform: the grid on a printer surface, pages
// on a PDF printer, the printer chooser, the choice with no printer, and
// the spreadsheet-missing message.
#include <QComboBox>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "platform/messagebox.h"
#include "platform/printerchoice.h"
#include "platform/printsurface.h"
#include "tests/support/guitest.h"

using namespace tervan;
using namespace tervan::test;

class TstPrinting : public QObject {
    Q_OBJECT

private slots:
    // Every cell at its place: row-number column, heading row, then rows.
    void gridCellsAtTheirPlaces() {
        PrintGrid g;
        g.columns = {1000, 500};
        g.rowHeight = 255;
        g.headingHeight = 600;
        g.rowNumberWidth = 400;
        g.headings = {{QStringLiteral("Α")}, {QStringLiteral("Β")}};
        g.rows = {{{QStringLiteral("α1")}, {QStringLiteral("β1")}}, {{QString()}, {QStringLiteral("β2")}}};
        RecordingSurface s;
        const double height = DrawGrid(s, g, 500, 7000);
        QCOMPARE(height, 600.0 + 2 * 255);
        auto at = [&s](const QString &text) {
            for (const auto &i : s.items)
                if (i.text == text)
                    return i.place;
            return QRectF();
        };
        QCOMPARE(at(QStringLiteral("Α")), QRectF(900, 7000, 1000, 600));
        QCOMPARE(at(QStringLiteral("β1")), QRectF(1900, 7600, 500, 255));
        QCOMPARE(at(QStringLiteral("β2")), QRectF(1900, 7855, 500, 255));
        QCOMPARE(at(QStringLiteral("2")), QRectF(500, 7855, 400, 255)); // the row number
        QCOMPARE(s.texts(1), QStringList({"Α", "Β", "1", "α1", "β1", "2", "β2"}));
    }

    void pagesOnAPdfPrinter() {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("p.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        SetA4Portrait(printer);
        QVERIFY(PrintPages(printer, 2, [](PrintSurface &s, int n) {
            s.text(QRectF(1440, 1440, 5000, 300), QStringLiteral("Σελίδα %1").arg(n), QFont(), Qt::AlignLeft);
        }));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QStringList pages =
            QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages[0].contains(QStringLiteral("Σελίδα 1")));
        QVERIFY(pages[1].contains(QStringLiteral("Σελίδα 2")));

        // a PDF printer without a file writes nothing and says so
        QPrinter nowhere(QPrinter::HighResolution);
        nowhere.setOutputFormat(QPrinter::PdfFormat);
        QVERIFY(!PrintPages(nowhere, 1, [](PrintSurface &, int) {}));
    }

    void chooserPreselectsTheDefault() {
        {
            FrmPreview_Who w({QStringLiteral("Office Printer"), QStringLiteral("Plotter 2")},
                             QStringLiteral("Plotter 2"));
            CHILD(combo, &w, QComboBox, QStringLiteral("Cbo_Printers"));
            QCOMPARE(combo->currentText(), QStringLiteral("Plotter 2"));
            onNextModal([](QWidget *d) {
                MODAL_CHILD(button, d, QPushButton, QStringLiteral("Command1"));
                button->click();
            });
            ExecDialog(w);
            QCOMPARE(w.chosen(), QStringLiteral("Plotter 2"));
        }
        {
            // a default that is not installed: the first printer
            FrmPreview_Who w({QStringLiteral("Office Printer"), QStringLiteral("Plotter 2")},
                             QStringLiteral("Fax"));
            CHILD(combo, &w, QComboBox, QStringLiteral("Cbo_Printers"));
            QCOMPARE(combo->currentIndex(), 0);
            onNextModal([](QWidget *d) {
                MODAL_CHILD(button, d, QPushButton, QStringLiteral("Command2"));
                button->click();
            });
            ExecDialog(w);
            QCOMPARE(w.chosen(), QString());
        }
    }

    void noPrinterOffersAPdfFile() {
        if (!InstalledPrinters().isEmpty())
            QSKIP("a printer is installed here");
        QPrinter printer;
        ModalSeen seen;
        answerNextModal(kNoText, &seen);
        QCOMPARE(ChoosePrinter(nullptr, printer, QStringLiteral("x.pdf")), PrinterChoice::Cancelled);
        QVERIFY(seen.seen);
        QVERIFY(seen.text.contains(QStringLiteral("ΔΕΝ υπάρχει εγκατεστημένος Εκτυπωτής")));
        QVERIFY(seen.text.contains(QStringLiteral("PDF")));
    }

    void spreadsheetMissingMessage() {
        int beeps = BeepCount();
        ExcelMissingMessage(nullptr, 0);
        ExcelMissingMessage(nullptr, 2);
        QCOMPARE(BeepCount(), beeps + 4);
        QVERIFY(!QApplication::activeModalWidget());

        ModalSeen seen;
        answerNextModal(kOkText, &seen);
        beeps = BeepCount();
        ExcelMissingMessage(nullptr, 1);
        QVERIFY(seen.seen);
        QCOMPARE(BeepCount(), beeps + 2);
        QCOMPARE(seen.title, QStringLiteral("  ! !   ΠΡΟΣΟΧΗ   ! ! "));
        QVERIFY(seen.text.startsWith(QStringLiteral(
            "... Το Πρόγραμμα < Microsoft Excel >, ΔΕΝ είναι εγκατεστημένο στο Σύστημα αυτό ...")));
        QVERIFY(seen.text.contains(
            QStringLiteral("... Μπορείτε να κάνετε Εκτύπωση, μόνο μέσω του Προγράμματος ...")));
    }
};

QTEST_MAIN(TstPrinting)
#include "tst_printing.moc"
