// The loop workbook as the spreadsheet program prints it: LibreOffice
// converts a workbook of three sheets to PDF, which must come out one page
// wide, one page per sheet, with the designer line on each.  Skipped when
// LibreOffice is not installed.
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
        WriteStudy(folder, {ExampleLoopSheet(1, 8), ExampleLoopSheet(2, 8), ExampleLoopSheet(3, 8)});
        const Workbook book = BuildLoopWorkbook(ReadLoopPages(folder), "Γ. ΠΑΠΑΔΟΠΟΥΛΟΣ");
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
    }
};

QTEST_MAIN(TstLoopWorkbookPdf)
#include "tst_loopworkbookpdf.moc"
