// The printer pieces of the platform: the grid on a printer surface, pages
// on a PDF printer, the printer chooser, the choice with no printer, and
// the spreadsheet-missing message, the spreadsheet program's conversion and
// viewer, CUPS with no server, and the preview window.
#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QGraphicsView>
#include <QPrintPreviewWidget>
#include <QToolButton>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/cupsjob.h"
#include "platform/messagebox.h"
#include "platform/printerchoice.h"
#include "platform/printjob.h"
#include "platform/printpreview.h"
#include "platform/plotkit.h"
#include "platform/printsurface.h"
#include "platform/spreadsheetprogram.h"
#include "tests/support/fakeoffice.h"
#include "tests/support/guitest.h"
#include "tests/support/tabwalk.h"

using namespace tervan;
using namespace tervan::test;

// A bound that a program ending by itself never meets (it ends the test
// only if the program hangs).
constexpr int kNoPracticalLimitMs = 30 * 60 * 1000;

class TstPrinting : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // no CUPS server is reached, whatever this machine has
        qputenv("CUPS_SERVER", "127.0.0.1:9");
    }

    // A text is made to fit its room 5 % at a time: the first size that
    // fits, never a step more, and never below the smallest size (a text
    // that cannot fit stops there).  A width of 100 twips a point makes the
    // steps exact.
    void fontsShrinkToFit_data() {
        QTest::addColumn<double>("points");
        QTest::addColumn<double>("room");
        QTest::newRow("fits as it is") << 10.0 << 1000.0;
        QTest::newRow("a step") << 10.0 << 950.0;
        QTest::newRow("a few steps") << 10.0 << 900.0;
        QTest::newRow("to the smallest size") << 10.0 << 0.0;
        QTest::newRow("already small") << 1.5 << 0.0;
    }
    void fontsShrinkToFit() {
        QFETCH(double, points);
        QFETCH(double, room);
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(points);
        const auto width = [](const QFont &f) { return f.pointSizeF() * 100; };
        const double fitted = FontToFit(font, room, width).pointSizeF();
        QVERIFY2(fitted <= points, qPrintable(QString::number(fitted)));
        if (points * 100 <= room) {
            QCOMPARE(fitted, points);
        } else if (room / 100 > kSmallestFittedPoints) {
            QVERIFY2(fitted * 100 <= room && fitted / 0.95 * 100 > room, qPrintable(QString::number(fitted)));
        } else if (points > kSmallestFittedPoints) {
            QCOMPARE(fitted, kSmallestFittedPoints); // never below it
        } else {
            QCOMPARE(fitted, points);
        }
        // a text on a surface fits the room it was fitted to
        if (points <= 2 * kSmallestFittedPoints)
            return;
        RecordingSurface s;
        const QString text = QStringLiteral("ΟΝΟΜΑΣΤΙΚΗ ΔΙΑΜΕΤΡΟΣ");
        const double wide = s.textWidth(text, font);
        const QFont onPaper = FontToFit(s, text, font, wide * 0.7);
        QVERIFY(s.textWidth(text, onPaper) <= wide * 0.7);
    }

    // A row's text stays on one line inside its cell: one that fits keeps
    // the grid's font, a wider one (the steel library's nominal sizes in
    // the network table's narrow column) is drawn smaller until it fits.
    void rowTextsFitTheirCells() {
        PrintGrid g;
        g.font = QFont(QStringLiteral("Arial"));
        g.font.setPointSizeF(7);
        g.headingFont = g.font;
        g.columns = {700, 3000};
        g.headingHeight = 600;
        g.headings = {{QStringLiteral("ΟΝΟΜΑΣΤΙΚΗ\nΔΙΑΜΕΤΡΟΣ")}, {QStringLiteral("Β")}};
        const QStringList sizes = {QStringLiteral("DN32 1 1/4\""), QStringLiteral("DN40 1 1/2\""),
                                   QStringLiteral("DN15")};
        for (const QString &size : sizes)
            g.rows.push_back({{size}, {size}});
        RecordingSurface s;
        DrawGrid(s, g, 500, 1000);
        int smaller = 0;
        for (const auto &item : s.items) {
            if (!sizes.contains(item.text))
                continue;
            QVERIFY2(!(item.alignment & Qt::TextWordWrap), qPrintable(item.text));
            QVERIFY2(s.textWidth(item.text, item.font) <= item.place.width() - 2 * kTextPadding,
                     qPrintable(item.text));
            QVERIFY(item.font.pointSizeF() <= 7);
            if (item.font.pointSizeF() < 7)
                ++smaller;
            QVERIFY(item.place.width() == 3000 || item.text != QStringLiteral("DN15") ||
                    item.font.pointSizeF() == 7);
        }
        QCOMPARE(smaller, 2); // the two long sizes in the narrow column only
        // headings keep their lines, each a text of its own inside the cell
        QCOMPARE(s.items[0].text, QStringLiteral("ΟΝΟΜΑΣΤΙΚΗ"));
        QCOMPARE(s.items[1].text, QStringLiteral("ΔΙΑΜΕΤΡΟΣ"));
        QVERIFY(s.items[1].place.top() > s.items[0].place.top());
        // (a word wider than the cell at the least size stands at that size)
        for (int i : {0, 1})
            QVERIFY(s.textWidth(s.items[i].text, s.items[i].font) <= 700 - 2 * kTextPadding ||
                    s.items[i].font.pointSizeF() == kSmallestFittedPoints);
    }

    // A text that does not fit its cell on one line is wrapped rather than
    // made smaller than kSmallestFittedPoints (2 mm on paper): between
    // words, its explicit lines kept, a unit in brackets never broken; every
    // line inside the cell's width and the lines inside its height.
    void longTextsWrapNeverBelowTheLeast_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("fits") << QStringLiteral("ΚΑΤΑΣΤΗΜΑ") << 3000.0 << 255.0
                              << QStringList{QStringLiteral("ΚΑΤΑΣΤΗΜΑ")};
        QTest::newRow("a long owner in a row")
            << QStringLiteral("Διαμέρισμα Γ4 – Στεφανίδη & Αποθήκη") << 1100.0 << 255.0
            << QStringList{QStringLiteral("Διαμέρισμα Γ4 –"), QStringLiteral("Στεφανίδη & Αποθήκη")};
        QTest::newRow("a unit kept whole")
            << QStringLiteral("Φορτίο [kcal/ h]") << 700.0 << 600.0
            << QStringList{QStringLiteral("Φορτίο"), QStringLiteral("[kcal/ h]")};
        QTest::newRow("given lines") << QStringLiteral("Ταχύτητα\n[m/s]") << 1400.0 << 600.0
                                     << QStringList{QStringLiteral("Ταχύτητα"), QStringLiteral("[m/s]")};
        QTest::newRow("a message in a narrow column")
            << QStringLiteral("Κανένα σώμα της κατηγορίας δεν καλύπτει το φορτίο") << 1500.0 << 720.0
            << QStringList{};
    }
    void longTextsWrapNeverBelowTheLeast() {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(QStringList, lines);
        RecordingSurface s;
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(8);
        DrawFitted(s, QRectF(0, 0, width, height), text, font, Qt::AlignLeft | Qt::AlignVCenter);
        QStringList drawn;
        for (const auto &item : s.items) {
            drawn << item.text;
            QVERIFY2(item.font.pointSizeF() >= kSmallestFittedPoints - 1e-9, qPrintable(item.text));
            QVERIFY2(s.textWidth(item.text, item.font) <= width - 2 * kTextPadding + 1,
                     qPrintable(item.text));
            QVERIFY(item.place.top() >= -1 && item.place.bottom() <= height + 1);
            QVERIFY(!(item.alignment & Qt::TextWordWrap));
        }
        if (!lines.isEmpty())
            QCOMPARE(drawn, lines);
        // the whole text, in its words
        QCOMPARE(drawn.join(QLatin1Char(' ')).simplified(),
                 QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }

    // The plots' room: a legend goes to the first corner no curve crosses,
    // a label to the first place round its point clear of the points and
    // of what was placed before; with no clear place, the one that meets
    // least, inside the frame.
    void plotRoomKeepsBoxesOffCurvesAndPoints() {
        const QRectF frame(0, 0, 100, 100);
        const QSizeF legend(30, 20);
        {
            PlotRoom room(frame);
            room.addCurve(QPolygonF{QPointF(0, 100), QPointF(100, 0)}, 1); // across the upper right
            const QRectF at = room.place(PlacesInCorners(frame, legend, 2));
            QCOMPARE(at, QRectF(2, 2, 30, 20));                 // the upper left
            QCOMPARE(room.meets(at), at.width() * at.height()); // now taken
        }
        {
            PlotRoom room(frame);
            room.addPoint(QPointF(60, 40), 2);
            room.addPoint(QPointF(75, 35), 2); // where the first place would be
            const std::vector<QRectF> places = PlacesAround(QPointF(60, 40), QSizeF(20, 6), 2);
            QVERIFY(places.front().contains(QPointF(75, 35)));
            const QRectF label = room.place(places);
            QCOMPARE(label, places[1]); // the upper left
            QVERIFY(!label.intersects(QRectF(73, 33, 4, 4)) && !label.intersects(QRectF(58, 38, 4, 4)));
            QVERIFY(frame.contains(label));
        }
        {
            PlotRoom room(frame);
            for (int y = 5; y < 100; y += 5) // no clear place anywhere
                room.addCurve(QPolygonF{QPointF(0, y), QPointF(100, y)}, 1);
            QVERIFY(frame.contains(room.place({QRectF(90, 90, 30, 20), QRectF(-20, 40, 30, 20)})));
        }
    }

    // Every plot's axes: the smallest step of 1, 2 or 5 times a power of
    // ten that cuts the span into at most `most` parts (a span that is one
    // exactly takes it, whatever the binary fractions make of it), the ends
    // on ticks at or beyond the span's, as many decimals as the step needs.
    void axesTakeNiceSteps_data() {
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<int>("most");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("decimals");
        QTest::newRow("a step over") << 0.0 << 9.0 << 8 << 0.0 << 10.0 << 2.0 << 0;
        QTest::newRow("eight steps exactly") << 0.0 << 8.0 << 8 << 0.0 << 8.0 << 1.0 << 0;
        QTest::newRow("tenths exactly") << 0.0 << 1.6 << 8 << 0.0 << 1.6 << 0.2 << 1;
        QTest::newRow("to the next decade") << 0.0 << 0.07 << 8 << 0.0 << 0.07 << 0.01 << 2;
        QTest::newRow("thousands") << 0.0 << 12345.0 << 8 << 0.0 << 14000.0 << 2000.0 << 0;
        QTest::newRow("below zero") << -17.4 << 22.4 << 10 << -20.0 << 25.0 << 5.0 << 0;
        QTest::newRow("nothing to span") << 3.0 << 3.0 << 8 << 0.0 << 1.0 << 1.0 << 0;
        QTest::newRow("endless") << 0.0 << std::numeric_limits<double>::infinity() << 8 << 0.0 << 1.0 << 1.0
                                 << 0;
    }
    void axesTakeNiceSteps() {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(int, most);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, step);
        QFETCH(int, decimals);
        const PlotAxis a = NiceAxis(low, high, most);
        QVERIFY2(std::abs(a.step - step) < step * 1e-9, qPrintable(QString::number(a.step)));
        QVERIFY2(std::abs(a.min - min) < step * 1e-9, qPrintable(QString::number(a.min)));
        QVERIFY2(std::abs(a.max - max) < step * 1e-9, qPrintable(QString::number(a.max)));
        QCOMPARE(a.decimals, decimals);
        const std::vector<double> ticks = a.ticks();
        QCOMPARE(static_cast<double>(ticks.size()), std::round((max - min) / step) + 1);
        QVERIFY(std::abs(ticks.front() - min) < step * 1e-9 && std::abs(ticks.back() - max) < step * 1e-9);

        // the axes' ends at the frame's corners: the least at the lower left,
        // the greatest at the upper right (never a plot upside down)
        QImage image(300, 200, QImage::Format_ARGB32);
        QPainter painter(&image);
        const AxesLook look{QPen(Qt::gray), QPen(Qt::black), 4, 3, QFont(), QFont()};
        const QRectF area(0, 0, 300, 200);
        const QRectF frame = PlotFrame(painter, area, a, a, 10, look, kGreekSeparators);
        QVERIFY(area.contains(frame) && frame.width() > 100 && frame.height() > 100);
        QCOMPARE(PlotPoint(frame, a, a, a.min, a.min), frame.bottomLeft());
        QCOMPARE(PlotPoint(frame, a, a, a.max, a.max), frame.topRight());
    }

    // The legend goes to the first corner its box keeps clear of every
    // curve and point of the plot, and is drawn there.
    void legendKeepsOffTheCurves() {
        const QRectF frame(10, 10, 280, 180);
        // across the top and down the right: the upper corners and the lower right taken
        const QPolygonF curve{QPointF(10, 20), QPointF(260, 20), QPointF(260, 190)};
        QImage image(300, 200, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PlotRoom room(frame);
        room.addCurve(curve, 2);
        const QColor mark(0, 120, 0);
        const std::vector<LegendEntry> entries = {
            {LegendEntry::Mark::Line, QPen(mark, 3), Qt::NoBrush, QStringLiteral("Ισχύς")},
            {LegendEntry::Mark::Disc, QPen(mark), QBrush(mark), QStringLiteral("Σημείο Q_d")}};
        const QRectF box = DrawPlotLegend(painter, room, entries, {QFont(), 14, 20, 3, 4});
        painter.end();
        PlotRoom curveOnly(frame);
        curveOnly.addCurve(curve, 2);
        QCOMPARE(curveOnly.meets(box), 0.0);
        QVERIFY(frame.contains(box));
        QVERIFY2(box.left() < frame.center().x() && box.top() > frame.center().y(), "the lower left corner");
        // its marks drawn inside it
        int marked = 0;
        for (int y = static_cast<int>(box.top()); y < box.bottom(); ++y)
            for (int x = static_cast<int>(box.left()); x < box.right(); ++x)
                marked += image.pixelColor(x, y) == mark;
        QVERIFY(marked > 20);
    }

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
            // Q_d and H_d with the d lowered; an underscore of a name stays
            s.text(QRectF(1440, 2000, 9000, 300), QStringLiteral("Q_d = 0,80 m³/h, H_d = 1,28 m, ΜΕΛΕΤΗ_2"),
                   QFont(), Qt::AlignLeft);
        }));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QStringList pages =
            QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages[0].contains(QStringLiteral("Σελίδα 1")));
        QVERIFY(pages[1].contains(QStringLiteral("Σελίδα 2")));
        QVERIFY2(pages[0].contains(QStringLiteral("Qd = 0,80 m³/h, Hd = 1,28 m, ΜΕΛΕΤΗ_2")),
                 qPrintable(pages[0]));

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

    // The chooser from the keyboard: Tab round its three controls, the
    // arrows choose a printer, Enter is O.K. and Esc is Cancel.
    void chooserFromTheKeyboard() {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            FrmPreview_Who w({QStringLiteral("Office Printer"), QStringLiteral("Plotter 2")},
                             QStringLiteral("Office Printer"));
            QStringList round;
            onNextModal([&round, key](QWidget *d) {
                MODAL_CHILD(combo, d, QComboBox, QStringLiteral("Cbo_Printers"));
                round = TabRound(combo);
                QTest::keyClick(combo, Qt::Key_Down);
                QTest::keyClick(combo, key);
                if (d->isVisible())
                    closeModal(d);
            });
            ExecDialog(w);
            QCOMPARE(round, (QStringList{"Cbo_Printers", "Command1", "Command2", "Cbo_Printers"}));
            QCOMPARE(w.chosen(), key == Qt::Key_Return ? QStringLiteral("Plotter 2") : QString());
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

    // The program is the one in the folders searched, or none.
    void spreadsheetProgramFound() {
        SetSpreadsheetSearchPath(QStringList{});
        QCOMPARE(SpreadsheetProgram(), QString());
        FakeOffice office;
        QCOMPARE(SpreadsheetProgram(), office.bin.filePath(QStringLiteral("soffice")));
    }

    void conversionToPdf_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("error"); // a part of it; empty: converted
        QTest::newRow("converted") << FakeOffice::converts() << QString();
        QTest::newRow("error code")
            << QStringLiteral("echo 'Error: source file could not be loaded' >&2; exit 3\n")
            << QStringLiteral("κωδικό σφάλματος 3 (Error: source file could not be loaded)");
        QTest::newRow("no PDF") << QStringLiteral("exit 0\n") << QStringLiteral("δεν έγραψε αρχείο PDF");
        QTest::newRow("not a PDF") << QStringLiteral("echo no > \"$out/$name.pdf\"\n")
                                   << QStringLiteral("δεν έγραψε αρχείο PDF");
        QTest::newRow("crash") << QStringLiteral("kill -9 $$\n") << QStringLiteral("τερματίστηκε απότομα");
        // a program that hangs is stopped at the time limit
        QTest::newRow("hangs") << QStringLiteral("exec sleep 60\n") << QStringLiteral("δεν τελείωσε");
    }

    // The workbook converted in a private folder, with settings of its own.
    void conversionToPdf() {
        QFETCH(QString, script);
        QFETCH(QString, error);
        FakeOffice office(script);
        QTemporaryDir work;
        const QString book = work.filePath(QStringLiteral("Βρόχοι.xlsx"));
        QFile(book).open(QIODevice::WriteOnly);
        // a program that ends by itself is never stopped, however slowly it
        // runs; one that hangs is stopped at a limit it never meets
        const bool hangs = script.contains(QStringLiteral("sleep"));
        const PdfConversion pdf =
            ConvertToPdf(SpreadsheetProgram(), book, work.path(), hangs ? 1000 : kNoPracticalLimitMs);
        if (error.isEmpty()) {
            QVERIFY2(pdf.ok(), qPrintable(pdf.error));
            QCOMPARE(pdf.pdf, work.filePath(QStringLiteral("pdf/Βρόχοι.pdf")));
            QFile f(pdf.pdf);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), office.madeBytes());
            const QStringList args = office.args();
            QCOMPARE(args.mid(1), QStringList({"--headless", "--norestore", "--convert-to", "pdf", "--outdir",
                                               work.filePath(QStringLiteral("pdf")), book}));
            QCOMPARE(args[0], QStringLiteral("-env:UserInstallation=") +
                                  QUrl::fromLocalFile(work.filePath(QStringLiteral("profile")))
                                      .toString(QUrl::FullyEncoded));
        } else {
            QVERIFY(!pdf.ok());
            QVERIFY2(pdf.error.contains(error), qPrintable(pdf.error));
        }
    }

    // The viewer is started and followed without waiting for it: the call
    // returns before the program has even run; a program that fails is told
    // once it has ended, from the event loop; one that hands the file on
    // (ends with no error) is not told; one that runs on is told only when
    // it ends abnormally.  Every process the test starts is ended and
    // reaped before it returns.
    void viewerStart_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("error"); // told once it ended; empty: never told
        QTest::newRow("fails") << FakeOffice::converts()
                               << QStringLiteral(
                                      "το πρόγραμμα τελείωσε με κωδικό σφάλματος 1 (cannot open display)");
        // handed to a copy already running
        QTest::newRow("hands the file on") << QStringLiteral("exit 0\n") << QString();
        QTest::newRow("crashes") << QStringLiteral("kill -9 $$\n")
                                 << QStringLiteral("το πρόγραμμα τερματίστηκε απότομα");
        // still showing the file until the test ends it; a stand-in that
        // ends by itself when its folder goes
        QTest::newRow("runs on") << QStringLiteral("while [ -d \"$dir\" ]; do sleep 0.05; done\n")
                                 << QStringLiteral("το πρόγραμμα τερματίστηκε απότομα");
    }

    void viewerStart() {
        QFETCH(QString, script);
        QFETCH(QString, error);
        FakeOffice office(script);
        QObject context;
        QStringList told;
        const QPointer<QProcess> viewer = StartViewer(SpreadsheetProgram(), QStringLiteral("/x/Βρόχοι.xlsx"),
                                                      &context, [&told](const QString &r) { told << r; });
        QVERIFY(viewer);
        QVERIFY(told.isEmpty()); // never from inside the call
        QSignalSpy ended(viewer.data(), &QProcess::finished);
        if (QTest::currentDataTag() == QByteArray("runs on")) {
            // once it runs it is not told, however long it runs
            QTRY_COMPARE(office.args(), QStringList({"--view", "/x/Βρόχοι.xlsx"}));
            QTRY_COMPARE(viewer->state(), QProcess::Running);
            QCoreApplication::processEvents();
            QVERIFY(told.isEmpty());
            viewer->kill();
        }
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 30000);
        QTRY_VERIFY(!viewer); // the process object goes with the process
        QCOMPARE(office.args(), QStringList({"--view", "/x/Βρόχοι.xlsx"}));
        // the end is told from the event loop: a wait that flushed only the
        // deferred deletions may have left the telling still queued
        if (error.isEmpty()) {
            QCoreApplication::processEvents();
            QCOMPARE(told, QStringList());
        } else {
            QTRY_COMPARE(told, QStringList{error});
        }
    }

    // A program that cannot be started is told from the event loop; a
    // failure is not told once the one who asked is gone.
    void viewerThatCannotStart() {
        QStringList told;
        {
            QObject context;
            QPointer<QProcess> viewer =
                StartViewer(QStringLiteral("/nonexistent/soffice"), QStringLiteral("x"), &context,
                            [&told](const QString &r) { told << r; });
            QVERIFY(told.isEmpty());
            QTRY_COMPARE(told, QStringList{QStringLiteral("το πρόγραμμα δεν ξεκίνησε")});
            QTRY_VERIFY(!viewer);
        }
        told.clear();
        FakeOffice office(FakeOffice::converts());
        QPointer<QProcess> viewer;
        {
            QObject context;
            viewer = StartViewer(SpreadsheetProgram(), QStringLiteral("x"), &context,
                                 [&told](const QString &r) { told << r; });
        }
        QVERIFY(viewer);
        QSignalSpy ended(viewer.data(), &QProcess::finished);
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 30000);
        QTRY_VERIFY(!viewer);
        QVERIFY(told.isEmpty());
    }

    // The stand-in that runs on ends by itself once its folder is gone: a
    // test that forgets it leaves nothing behind.
    void runningStandInEndsWithItsFolder() {
        auto office =
            std::make_unique<FakeOffice>(QStringLiteral("while [ -d \"$dir\" ]; do sleep 0.05; done\n"));
        QObject context;
        const QPointer<QProcess> viewer = StartViewer(SpreadsheetProgram(), QStringLiteral("/x/Βρόχοι.xlsx"),
                                                      &context, [](const QString &) {});
        QTRY_VERIFY(!office->args().isEmpty()); // running
        // the process may have written before its start is told to QProcess
        QTRY_COMPARE(viewer->state(), QProcess::Running);
        QSignalSpy ended(viewer.data(), &QProcess::finished);
        office.reset();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 30000);
        QCOMPARE(ended.at(0).at(0).toInt(), 0); // it ended by itself
    }

    // With no CUPS server to reach, the real call gives no job and says why.
    void cupsJobWithoutAServer() {
        SetCupsJobSubmitter({});
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("p.pdf"));
        QFile(pdf).open(QIODevice::WriteOnly);
        const CupsJobResult r = SubmitCupsJob({QStringLiteral("Γραφείο"), pdf, QStringLiteral("Βρόχοι"), 2});
        QVERIFY(!r.queued());
        QCOMPARE(r.jobId, 0);
        QCOMPARE(r.error, QStringLiteral("δεν απαντά ο διακομιστής εκτυπώσεων (CUPS)"));
        QVERIFY(QFileInfo::exists(pdf)); // the file is the caller's
        // the stand-in of the window tests
        CupsJobRequest seen;
        SetCupsJobSubmitter([&seen](const CupsJobRequest &q) {
            seen = q;
            return CupsJobResult{42, {}};
        });
        QCOMPARE(SubmitCupsJob({QStringLiteral("Γραφείο"), pdf, QStringLiteral("Βρόχοι"), 2}).jobId, 42);
        QCOMPARE(seen.printer, QStringLiteral("Γραφείο"));
        QCOMPARE(seen.copies, 2);
        SetCupsJobSubmitter({});
    }

    // What following a queued job makes of each of the server's seven job
    // states: asked again, done, or told as failed with the server's words.
    void jobProgressOfEachState_data() {
        QTest::addColumn<int>("ippState");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reason");
        const int running = int(JobProgress::Kind::Running);
        const int done = int(JobProgress::Kind::Done);
        const int failed = int(JobProgress::Kind::Failed);
        QTest::newRow("pending") << 3 << running << QString();
        QTest::newRow("pending-held") << 4 << running << QString();
        QTest::newRow("processing") << 5 << running << QString();
        QTest::newRow("processing-stopped") << 6 << failed << QStringLiteral("σταμάτησε: χωρίς χαρτί");
        QTest::newRow("canceled") << 7 << failed << QStringLiteral("ακυρώθηκε: χωρίς χαρτί");
        QTest::newRow("aborted") << 8 << failed
                                 << QStringLiteral(
                                        "εγκαταλείφθηκε από τον διακομιστή εκτυπώσεων: χωρίς χαρτί");
        QTest::newRow("completed") << 9 << done << QString();
        QTest::newRow("no answer") << 0 << done << QString();
    }

    void jobProgressOfEachState() {
        QFETCH(int, ippState);
        QFETCH(int, kind);
        QFETCH(QString, reason);
        const JobProgress p = ProgressOf({ippState, QStringLiteral("χωρίς χαρτί")});
        QCOMPARE(int(p.kind), kind);
        QCOMPARE(p.reason, reason);
        // without the server's words, the state alone
        if (kind == int(JobProgress::Kind::Failed))
            QCOMPARE(ProgressOf({ippState, QString()}).reason, reason.section(QLatin1Char(':'), 0, 0));
    }

    // The preview's tool bar: page moves, the page number, zoom, print.
    void previewToolBar() {
        QPrinter printer(QPrinter::HighResolution);
        SetA4Portrait(printer);
        PrintPreview preview(&printer);
        connect(&preview, &PrintPreview::paintRequested, this, [](QPrinter *p) {
            PrintPages(*p, 3, [](PrintSurface &s, int n) {
                s.text(QRectF(1440, 1440, 5000, 300), QStringLiteral("Σελίδα %1").arg(n), QFont(),
                       Qt::AlignLeft);
            });
        });
        int printed = 0;
        bool answer = false;
        preview.setPrintCommand([&] {
            ++printed;
            return answer;
        });
        preview.show();
        QVERIFY(QTest::qWaitForWindowActive(&preview));
        QTRY_COMPARE(preview.view()->pageCount(), 3);
        CHILD(page, &preview, QLineEdit, "TxtPageNo");
        CHILD(count, &preview, QLabel, "LblPageCount");
        QVERIFY(page->isVisible()); // not pushed out of the tool bar
        QTRY_COMPARE(page->text(), QStringLiteral("1"));
        QCOMPARE(count->text().trimmed(), QStringLiteral("/ 3"));
        auto act = [&preview](const char *name) {
            return preview.findChild<QAction *>(QString::fromLatin1(name));
        };
        for (const char *name : {"ActZoomIn", "ActZoomOut", "ActFitWidth", "ActFitPage", "ActFirstPage",
                                 "ActPreviousPage", "ActNextPage", "ActLastPage", "ActPrint", "ActClose"}) {
            QAction *a = act(name);
            QVERIFY2(a, name);
            // a Greek tip on every tool
            QVERIFY2(a->toolTip().contains(QRegularExpression(QStringLiteral("[Α-Ωα-ω]"))), name);
        }
        QVERIFY(!act("ActPreviousPage")->isEnabled());
        act("ActNextPage")->trigger();
        QCOMPARE(preview.view()->currentPage(), 2);
        QCOMPARE(page->text(), QStringLiteral("2"));
        act("ActLastPage")->trigger();
        QCOMPARE(page->text(), QStringLiteral("3"));
        QVERIFY(!act("ActNextPage")->isEnabled());
        QVERIFY(act("ActFirstPage")->isEnabled());
        typeIntoBox(page, QStringLiteral("1"));
        QCOMPARE(page->text(), QStringLiteral("1"));
        QTest::keyClick(page, Qt::Key_Return);
        QCOMPARE(preview.view()->currentPage(), 1);
        const qreal zoom = preview.view()->zoomFactor();
        act("ActZoomIn")->trigger();
        QVERIFY(preview.view()->zoomFactor() > zoom);
        QVERIFY(!act("ActFitPage")->isChecked());
        act("ActFitWidth")->trigger();
        QCOMPARE(preview.view()->zoomMode(), QPrintPreviewWidget::FitToWidth);
        // without a mouse: Tab walks the tools, the page number and the pages
        // round, Shift+Tab back, Space presses a tool
        const QStringList round = TabRound(page);
        QCOMPARE(round, (QStringList{"TxtPageNo", "ActNextPage", "ActLastPage", "ActPrint", "ActClose",
                                     "PreviewPages", "ActFitWidth", "ActFitPage", "ActZoomIn", "ActZoomOut",
                                     "TxtPageNo"}));
        QCOMPARE(TabRound(page, true), Reversed(round));
        CHILD(fitPageTool, &preview, QToolButton, "ActFitPage");
        fitPageTool->setFocus(Qt::TabFocusReason);
        QTest::keyClick(fitPageTool, Qt::Key_Space);
        QCOMPARE(preview.view()->zoomMode(), QPrintPreviewWidget::FitInView);
        act("ActFitWidth")->trigger();
        // print: the caller's command; the preview closes once it printed
        act("ActPrint")->trigger();
        QCOMPARE(printed, 1);
        QVERIFY(preview.isVisible());
        answer = true;
        act("ActPrint")->trigger();
        QCOMPARE(printed, 2);
        QVERIFY(!preview.isVisible());
        QCOMPARE(preview.result(), int(QDialog::Accepted));

        // Esc closes it as its close tool does
        preview.show();
        QVERIFY(QTest::qWaitForWindowActive(&preview));
        QTest::keyClick(page, Qt::Key_Escape);
        QVERIFY(!preview.isVisible());
        QCOMPARE(preview.result(), int(QDialog::Rejected));
    }

    // Pages given by count are drawn as they come into view: the preview
    // opens with its first pages drawn, a page moved to is drawn (and its
    // text is on the paper shown), and walking a long printout keeps only
    // the last pages seen drawn.
    void previewDrawsPagesAsShown() {
        QPrinter printer(QPrinter::HighResolution);
        SetA4Portrait(printer);
        PrintPreview preview(&printer);
        std::vector<int> pass; // the pages the last drawing of the preview drew
        int previous = 0;
        preview.setPages(30, [&](PrintSurface &s, int n) {
            if (n <= previous)
                pass.clear(); // a new drawing of the pages
            previous = n;
            pass.push_back(n);
            // a page-wide black band, so that a drawn page shows dark
            s.fill(QRectF(0, 0, s.pageSize().width(), s.pageSize().height() / 2), Qt::black);
        });
        preview.resize(600, 500);
        preview.show();
        QVERIFY(QTest::qWaitForWindowActive(&preview));
        QTRY_COMPARE(preview.view()->pageCount(), 30);
        QCOMPARE(pass, (std::vector<int>{1, 2}));
        auto *pages = preview.view()->findChild<QGraphicsView *>();
        QVERIFY(pages);
        // the dark share of the page in the middle of the view
        const auto dark = [pages] {
            const QImage shot = pages->viewport()->grab().toImage();
            const QRgb c = shot.pixel(shot.width() / 2, shot.height() * 2 / 5);
            return qGray(c) < 60;
        };
        QVERIFY(dark());
        auto *last = preview.findChild<QAction *>(QStringLiteral("ActLastPage"));
        last->trigger();
        QTRY_VERIFY(preview.pageDrawn(30));
        QTRY_VERIFY(std::find(pass.begin(), pass.end(), 30) != pass.end());
        QVERIFY(std::find(pass.begin(), pass.end(), 15) == pass.end());
        QCOMPARE(preview.view()->currentPage(), 30); // still where the user went
        QTRY_VERIFY(dark());
        // every page in turn: each drawn when shown, never the whole printout
        auto *first = preview.findChild<QAction *>(QStringLiteral("ActFirstPage"));
        auto *next = preview.findChild<QAction *>(QStringLiteral("ActNextPage"));
        first->trigger();
        for (int n = 2; n <= 30; ++n) {
            next->trigger();
            QTRY_VERIFY2(preview.pageDrawn(n), qPrintable(QString::number(n)));
            QCOMPARE(preview.view()->currentPage(), n);
        }
        QTRY_VERIFY(dark());
        QVERIFY(pass.size() <= 10);
    }
};

QTEST_MAIN(TstPrinting)
#include "tst_printing.moc"
