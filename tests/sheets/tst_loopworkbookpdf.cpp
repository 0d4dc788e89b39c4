// The loop workbook as the spreadsheet program prints it: LibreOffice
// converts a workbook of three sheets to PDF, which must come out one page
// wide, one page per sheet, with the designer line on each.  Skipped when
// LibreOffice is not installed.
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "platform/spreadsheetprogram.h"
#include "platform/workbook.h"
#include "sheets/loopprintout.h"
#include "tests/support/guitest.h"
#include "tests/support/storedstudy.h"

using namespace tervan;
using namespace tervan::test;

class TstLoopWorkbookPdf : public QObject {
    Q_OBJECT

private slots:
    void oneWidePagePerSheet() {
        const QString office = SpreadsheetProgram(); // the PATH's
        if (office.isEmpty())
            QSKIP("no spreadsheet program installed");
        QTemporaryDir study;
        const std::filesystem::path folder(study.path().toStdString());
        std::vector<StoredSheetSpec> sheets;
        for (int n = 1; n <= 3; ++n) {
            StoredSheetSpec s;
            s.sheet.Subject = "ΠΟΛΥΚΑΤΟΙΚΙΑ ΟΔΟΥ ΑΘΗΝΑΣ";
            s.sheet.Ownership = "ΔΙΑΜΕΡΙΣΜΑ " + std::to_string(n);
            s.sheet.LoopNo = std::to_string(n);
            s.sheet.Pipe = "Φ16x1";
            s.sheet.TempDrop = 20;
            s.sheet.InletTemp = 85;
            s.sheet.LoopLength = 40;
            s.sheet.SpecificResistance = 12;
            s.sheet.Velocity = 0.31f;
            s.sheet.Flow = 120.5f;
            s.sheet.Category = 1;
            s.sheet.Calculated = -1;
            for (int b = 1; b <= 8; ++b)
                s.bodies.push_back({"Σ" + std::to_string(n) + std::to_string(b), 1000.0f, 20, "II/905",
                                    "II/905/" + std::to_string(b), 85});
            sheets.push_back(s);
        }
        WriteStudy(folder, sheets);
        const Workbook book = BuildLoopWorkbook(ReadLoopPages(folder), "Γ. ΠΑΠΑΔΟΠΟΥΛΟΣ");
        QTemporaryDir work;
        const QString path = work.filePath(QStringLiteral("Βρόχοι.xlsx"));
        std::string error;
        QVERIFY2(WriteWorkbook(path.toStdString(), book, &error), error.c_str());

        const PdfConversion pdf = ConvertToPdf(office, path, work.path(), 180000);
        QVERIFY2(pdf.ok(), qPrintable(pdf.error));
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf.pdf});
        QVERIFY(info.waitForFinished(30000));
        const QRegularExpressionMatch pagesLine =
            QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
                .match(QString::fromUtf8(info.readAllStandardOutput()));
        QVERIFY(pagesLine.hasMatch());
        QCOMPARE(pagesLine.captured(1).toInt(), 3);
        const QStringList pages = PdfText(pdf.pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 3);
        for (int n = 1; n <= 3; ++n) {
            const QString &page = pages[n - 1];
            QVERIFY2(page.contains(QStringLiteral("Μελετητής : Γ. ΠΑΠΑΔΟΠΟΥΛΟΣ")), qPrintable(page));
            QVERIFY2(page.contains(QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ %1").arg(n)), qPrintable(page));
            QVERIFY2(page.contains(QStringLiteral("Σ%18").arg(n)), qPrintable(page)); // the last body row
        }
    }
};

QTEST_MAIN(TstLoopWorkbookPdf)
#include "tst_loopworkbookpdf.moc"
