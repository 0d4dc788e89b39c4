// The loop workbook as the spreadsheet program prints it: every text in
// the font the program draws Arial with, each inside its place and apart
// from its neighbours; LibreOffice converts a workbook of three sheets to
// PDF, which must come out one page wide, one page per sheet, with the
// designer line on each (skipped when LibreOffice is not installed).
#include <QFontMetricsF>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "foundation/numbers.h"
#include "platform/fontnames.h"
#include "platform/qtext.h"
#include "platform/spreadsheetprogram.h"
#include "platform/workbook.h"
#include "sheets/loopprintout.h"
#include "tests/support/guitest.h"
#include "tests/support/storedstudy.h"

using namespace tervan;
using namespace tervan::test;

namespace {

// What tests/sheets/readxlsx.py prints of a workbook.
QStringList ReadBack(const QString &xlsx) {
    QProcess read;
    read.start(QStringLiteral(TERVAN_PYTHON3), {QStringLiteral(TERVAN_READXLSX), xlsx});
    if (!read.waitForFinished(60000) || read.exitCode() != 0)
        return {};
    return QString::fromUtf8(read.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The width of `text` in `family` at `pixels`, measured large and scaled,
// so that the screen's resolution does not enter.
double Advance(const QString &family, bool bold, double pixels, const QString &text) {
    QFont font(family);
    font.setBold(bold);
    font.setPixelSize(1000);
    return QFontMetricsF(font).horizontalAdvance(text) * pixels / 1000;
}

// A spreadsheet program lays a sheet out at 96 dots per inch.
double Pixels(double points) {
    return points * 96 / 72;
}

// One filled cell, as the sheet shows it.
struct ShownCell {
    int col = 0;
    QString font, align, text;
    double size = 11;
    bool bold = false, number = false, wrap = false;
    double left = 0, right = 0; // the cell's edges, px
    double x0 = 0, x1 = 0;      // its text's ink, px
};

// The text a number shows in its format ("#,##0.00" and the like).
QString Shown(double value, const QString &format) {
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(format.size() - point - 1);
    if (format == QLatin1String("General"))
        return QString::number(value, 'g', 15);
    return Q(FormatPattern(value, decimals, true, kGreekSeparators));
}

} // namespace

class TstLoopWorkbookPdf : public QObject {
    Q_OBJECT

private slots:
    // Every text of the printed sheet in Liberation Sans (Arial's widths),
    // the workbook's default included; every number inside its cell, every
    // text inside the page's columns, and no two texts of a row closer than
    // a digit: the equivalent load and the body beside it read as two.
    void textsKeepToTheirCells() {
        QTemporaryDir study;
        const std::filesystem::path folder(study.path().toStdString());
        std::vector<StoredSheetSpec> sheets = {ExampleLoopSheet(1, 8)};
        // the widest a body's figures and names come: five letters, a
        // body of three parts, loads in the tens of thousands
        for (StoredBody &b : sheets[0].bodies) {
            b.label = "ΣΑΛ12";
            b.body = "III/655/15";
            b.load = 99999;
        }
        WriteStudy(folder, sheets);
        std::vector<LoopPage> pages = ReadLoopPages(folder);
        QCOMPARE(pages.size(), size_t(1));
        for (LoopRecord &r : pages[0].records) {
            r.EquivalentLoad = 99999;
            r.BodyOutput = 99999;
        }
        const Workbook book = BuildLoopWorkbook(pages, "ΓΕΩΡΓΙΟΣ ΠΑΠΑΔΟΠΟΥΛΟΣ", kGreekSeparators);
        QTemporaryDir work;
        const QString path = work.filePath(QStringLiteral("Βρόχοι.xlsx"));
        std::string error;
        QVERIFY2(WriteWorkbook(path.toStdString(), book, &error), error.c_str());
        const QStringList lines = ReadBack(path);
        QVERIFY2(!lines.isEmpty(), "the workbook could not be read back");

        const QString family = QString::fromLatin1(kArialLikeFamily);
        QMap<int, double> widths;         // column: characters
        QMap<int, QList<ShownCell>> rows; // row: its filled cells, by column
        for (const QString &line : lines) {
            const QStringList f = line.split(QLatin1Char('\t'));
            if (f[0] == QLatin1String("FONTS")) {
                QVERIFY2(f.size() > 1, "the workbook names no font");
                for (const QString &name : f.mid(1))
                    QCOMPARE(name, family);
            } else if (f[0] == QLatin1String("WIDTH")) {
                widths[f[1].toInt()] = f[2].toDouble();
            } else if (f[0] == QLatin1String("STYLE") && f.size() >= 11) {
                ShownCell c;
                c.col = f[2].toInt();
                c.font = f[3];
                c.size = f[4].toDouble();
                c.bold = f[5] == QLatin1String("True");
                c.align = f[6];
                c.wrap = f[7] == QLatin1String("True");
                c.number = f[9] == QLatin1String("n");
                c.text = c.number ? Shown(f[10].toDouble(), f[8]) : f[10];
                rows[f[1].toInt()].append(c);
            }
        }
        QVERIFY(!rows.isEmpty());
        // the columns in pixels: characters of the default font's digit
        const int digit = qRound(Advance(family, false, Pixels(11), QStringLiteral("0")));
        QMap<int, double> lefts;
        double x = 0;
        for (int col = 1; col <= 13; ++col) {
            QVERIFY2(widths.contains(col), qPrintable(QString::number(col)));
            lefts[col] = x;
            x += std::floor(widths[col] * digit);
        }
        const double pageRight = x;
        constexpr double kPad = 2; // the space a spreadsheet keeps inside a cell's edge
        QStringList wrong;
        for (auto row = rows.begin(); row != rows.end(); ++row) {
            QList<ShownCell> &cells = row.value();
            std::sort(cells.begin(), cells.end(),
                      [](const ShownCell &a, const ShownCell &b) { return a.col < b.col; });
            for (ShownCell &c : cells) {
                const QString at =
                    QStringLiteral("%1%2 «%3»").arg(QChar(u'A' + c.col - 1)).arg(row.key()).arg(c.text);
                if (c.font != family)
                    wrong << at + QStringLiteral(" in ") + c.font;
                c.left = lefts[c.col] + kPad;
                c.right = lefts[c.col] + std::floor(widths[c.col] * digit) - kPad;
                double ink = 0;
                if (c.wrap) { // each word on a line of its own at the worst
                    for (const QString &word : c.text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                        ink = std::max(ink, Advance(family, c.bold, Pixels(c.size), word));
                } else {
                    ink = Advance(family, c.bold, Pixels(c.size), c.text);
                }
                const bool right =
                    c.align == QLatin1String("right") || (c.align == QLatin1String("general") && c.number);
                if (c.align == QLatin1String("center")) {
                    c.x0 = (c.left + c.right - ink) / 2;
                    c.x1 = c.x0 + ink;
                } else if (right) {
                    c.x1 = c.right;
                    c.x0 = c.x1 - ink;
                } else {
                    c.x0 = c.left;
                    c.x1 = c.x0 + ink;
                }
                // a number or a centred text stays in its cell; a text to the
                // left may run on over empty cells, never off the page
                if ((c.number || c.align == QLatin1String("center")) && (c.x0 < c.left || c.x1 > c.right))
                    wrong << at + QStringLiteral(" needs %1 px of %2").arg(ink).arg(c.right - c.left);
                if (c.x1 > pageRight)
                    wrong << at + QStringLiteral(" runs off the page");
            }
            for (qsizetype i = 1; i < cells.size(); ++i)
                if (cells[i - 1].x1 + digit > cells[i].x0)
                    wrong << QStringLiteral("row %1: «%2» and «%3» run together (%4 px apart)")
                                 .arg(row.key())
                                 .arg(cells[i - 1].text, cells[i].text)
                                 .arg(cells[i].x0 - cells[i - 1].x1);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    void oneWidePagePerSheet() {
        const QString office = SpreadsheetProgram(); // the PATH's
        if (office.isEmpty())
            QSKIP("no spreadsheet program installed");
        QTemporaryDir study;
        const std::filesystem::path folder(study.path().toStdString());
        WriteStudy(folder, {ExampleLoopSheet(1, 8), ExampleLoopSheet(2, 8), ExampleLoopSheet(3, 8)});
        const Workbook book = BuildLoopWorkbook(ReadLoopPages(folder), "Γ. ΠΑΠΑΔΟΠΟΥΛΟΣ", kGreekSeparators);
        QTemporaryDir work;
        const QString path = work.filePath(QStringLiteral("Βρόχοι.xlsx"));
        std::string error;
        QVERIFY2(WriteWorkbook(path.toStdString(), book, &error), error.c_str());

        const PdfConversion pdf = ConvertToPdf(office, path, work.path(), 180000);
        QVERIFY2(pdf.ok(), qPrintable(pdf.error));
        QCOMPARE(PdfPages(pdf.pdf), 3);
        const QStringList pages = PdfText(pdf.pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 3);
        for (int n = 1; n <= 3; ++n) {
            const QString &page = pages[n - 1];
            QVERIFY2(page.contains(QStringLiteral("Μελετητής : Γ. ΠΑΠΑΔΟΠΟΥΛΟΣ")), qPrintable(page));
            QVERIFY2(page.contains(QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ %1").arg(n)), qPrintable(page));
            QVERIFY2(page.contains(QStringLiteral("Σ%18").arg(n)), qPrintable(page)); // the last body row
        }
        // printed in the font the workbook names, not in the program's own default
        QProcess fonts;
        fonts.start(QStringLiteral("pdffonts"), {pdf.pdf});
        if (!fonts.waitForFinished(60000))
            QSKIP("pdffonts is not installed");
        const QString used = QString::fromUtf8(fonts.readAllStandardOutput());
        QVERIFY2(used.contains(QStringLiteral("LiberationSans")), qPrintable(used));
        QVERIFY2(!used.contains(QStringLiteral("DejaVu")), qPrintable(used));
    }
};

QTEST_MAIN(TstLoopWorkbookPdf)
#include "tst_loopworkbookpdf.moc"
