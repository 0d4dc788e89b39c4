// The study report's pages without a window: which parts a study gets,
// the contents' page numbers against the pages drawn, the tables that run
// over several pages (every row once, the headings on every page, the
// total row last) and the footer of every page.
#include <QSet>
#include <QTest>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <QTemporaryDir>

#include "apps/study/studyreport.h"
#include "platform/qtext.h"

using namespace tervan;

namespace {

StudyReportData Study(int sheets, int levels) {
    StudyReportData d;
    d.subject = QStringLiteral("ΠΟΛΥΚΑΤΟΙΚΙΑ ΟΔΟΥ ΑΙΟΛΟΥ 12");
    d.designer = QStringLiteral("Γ. ΜΗΧΑΝΙΚΟΣ");
    d.date = QStringLiteral("15/12/2026");
    d.program = QStringLiteral("Tervanel, έκδοση 0.1");
    d.sizingMethod = QStringLiteral("γραμμική");
    for (int i = 1; i <= sheets; ++i) {
        LoopPage p;
        p.sheet.SheetNo = static_cast<std::int16_t>(i);
        p.sheet.LoopNo = std::to_string(i);
        p.sheet.Load = 1000.0f * static_cast<float>(i);
        p.sheet.Output = p.sheet.Load;
        p.sheet.Flow = 50;
        p.sheet.Pipe = "Φ16x1";
        p.sheet.LoopLength = 20;
        p.bodies = 2;
        d.loops.push_back(p);
    }
    if (levels > 0) {
        LevelTotals t;
        for (int l = 1; l <= levels; ++l) {
            LevelTotalsRow r;
            r.level = static_cast<std::int16_t>(l);
            r.load = 1000;
            r.loops = 1;
            t.levels.push_back(r);
            t.building.load += r.load;
            t.building.loops += 1;
        }
        d.levels = t;
    }
    return d;
}

std::vector<ReportPart> PartsOf(const StudyReport &r) {
    std::vector<ReportPart> out;
    for (const ReportEntry &e : r.contents())
        if (e.firstPage > 0)
            out.push_back(e.part);
    return out;
}

} // namespace

class TstReportPages : public QObject {
    Q_OBJECT

private slots:
    // The parts a study gets by what it has done.
    void partsByStage() {
        using P = ReportPart;
        {
            // every part in the contents once, in its order, under a title of its own
            const StudyReport r(Study(1, 0));
            QCOMPARE(r.contents().size(), static_cast<size_t>(P::Bill) + 1);
            QSet<QString> titles;
            for (size_t i = 0; i < r.contents().size(); ++i) {
                QVERIFY(r.contents()[i].part == static_cast<P>(i));
                QCOMPARE(r.contents()[i].title, ReportPartTitle(static_cast<P>(i)));
                titles.insert(r.contents()[i].title);
            }
            QVERIFY(!titles.contains(QString()));
            QCOMPARE(static_cast<size_t>(titles.size()), r.contents().size());
        }
        {
            const StudyReport r(Study(3, 0));
            QCOMPARE(PartsOf(r), (std::vector<P>{P::Cover, P::Contents, P::DesignData, P::LoopSheets,
                                                 P::LoopTotals, P::Bill}));
            for (const ReportEntry &e : r.contents())
                QCOMPARE(e.firstPage == 0, !e.missing.isEmpty());
        }
        {
            const StudyReport r(Study(3, 2));
            QCOMPARE(PartsOf(r), (std::vector<P>{P::Cover, P::Contents, P::DesignData, P::LoopSheets,
                                                 P::LoopTotals, P::LevelTotals, P::Bill}));
            QCOMPARE(r.contents()[static_cast<size_t>(P::LoopSheets)].pages, 3);
        }
        {
            // nothing stored yet: the sheets are left out with a line
            const StudyReport r(Study(0, 0));
            QVERIFY(!r.contents()[static_cast<size_t>(P::LoopSheets)].missing.isEmpty());
        }
    }

    // Long tables run over pages: each row once, in order, the headings and
    // the title on every page, the total row on the last; the contents give
    // the pages the parts are drawn on, and every page has its footer.
    // The report's pages asked one by one: stopped at a page, nothing is
    // written and an earlier file at the target keeps its bytes; let go on,
    // every page is asked in order and the file is written.
    void stoppedBetweenPages() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::filesystem::path folder = S(dir.path());
        const std::filesystem::path pdf = folder / "τεύχος.pdf";
        const StudyReport r(Study(3, 2));
        QVERIFY(r.pageCount() >= 3);
        for (const bool earlier : {false, true}) {
            if (earlier)
                std::ofstream(pdf, std::ios::binary) << "earlier";
            std::vector<int> asked;
            const ReportFileOutcome stopped = WriteReportPdf(pdf, r.job(), [&](int page, int pages) {
                asked.push_back(page);
                return pages == r.pageCount() && page < 3;
            });
            QVERIFY(stopped.stopped);
            QVERIFY(stopped.error.isEmpty());
            QCOMPARE(asked, (std::vector<int>{1, 2, 3}));
            std::vector<std::string> left;
            for (const auto &e : std::filesystem::directory_iterator(folder))
                left.push_back(e.path().filename().string());
            QCOMPARE(left.size(), size_t(earlier ? 1 : 0));
            if (earlier) {
                std::ifstream in(pdf, std::ios::binary);
                std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                QCOMPARE(bytes, std::string("earlier"));
            }
        }
        std::vector<int> asked;
        const ReportFileOutcome written = WriteReportPdf(pdf, r.job(), [&](int page, int) {
            asked.push_back(page);
            return true;
        });
        QVERIFY(written.written());
        QCOMPARE(static_cast<int>(asked.size()), r.pageCount());
        QVERIFY(std::is_sorted(asked.begin(), asked.end()));
        QVERIFY(std::filesystem::file_size(pdf) > 1000);
    }

    void longTablesRunOver() {
        const StudyReport r(Study(130, 70));
        RecordingSurface s;
        for (int p = 1; p <= r.pageCount(); ++p) {
            s.page = p;
            r.drawPage(s, p);
        }
        for (int p = 1; p <= r.pageCount(); ++p)
            QVERIFY(s.texts(p).contains(ReportPageFooter(p, r.pageCount())));
        int expected = 1;
        for (const ReportEntry &e : r.contents()) {
            if (e.firstPage == 0)
                continue;
            QCOMPARE(e.firstPage, expected);
            expected += e.pages;
        }
        QCOMPARE(expected - 1, r.pageCount());

        const ReportEntry &totals = r.contents()[static_cast<size_t>(ReportPart::LoopTotals)];
        QVERIFY(totals.pages >= 2);
        QStringList sheets; // the first column's cells, page after page
        for (int p = totals.firstPage; p < totals.firstPage + totals.pages; ++p) {
            const QStringList texts = s.texts(p);
            QVERIFY(texts.contains(QStringLiteral("ΙΔΙΟΚΤΗΣΙΑ"))); // the headings
            QVERIFY(texts.contains(p == totals.firstPage ? QStringLiteral("ΣΥΝΟΛΑ ΒΡΟΧΩΝ")
                                                         : QStringLiteral("ΣΥΝΟΛΑ ΒΡΟΧΩΝ (συνέχεια)")));
            for (const RecordingSurface::Item &i : s.items)
                if (i.page == p && std::abs(i.place.x() - 850) < 1 && i.place.y() > 1750 &&
                    !i.text.contains(QStringLiteral("ΣΥΝΟΛΑ")) && i.text != QStringLiteral("ΦΥΛΛΟ") &&
                    !i.text.startsWith(QStringLiteral("σελίδα")))
                    sheets << i.text;
        }
        QCOMPARE(sheets.size(), 130); // every sheet once (the total row's first cell is empty)
        for (int i = 0; i < 130; ++i)
            QCOMPARE(sheets[i], QString::number(i + 1));
        // the total row on the last page of the part
        const QStringList last = s.texts(totals.firstPage + totals.pages - 1);
        QVERIFY(last.contains(QStringLiteral("ΣΥΝΟΛΟ")));
        QVERIFY(last.contains(
            Q(ShowLoad(1000.0 * 130 * 131 / 2, PowerUnits::KcalPerHour, kGreekSeparators, false))));

        // each part's title above its pages: as it is on the first page,
        // «(συνέχεια)» after it on the others
        for (const ReportEntry &e : r.contents()) {
            if (e.firstPage == 0 || e.part == ReportPart::Cover || e.part == ReportPart::LoopSheets)
                continue;
            for (int p = e.firstPage; p < e.firstPage + e.pages; ++p) {
                QStringList titles; // the texts on the title's line
                for (const RecordingSurface::Item &i : s.items)
                    if (i.page == p && std::abs(i.place.y() - 1050) < 1)
                        titles << i.text;
                const QString title = ReportPartTitle(e.part);
                QCOMPARE(titles,
                         QStringList{p == e.firstPage ? title : title + QStringLiteral(" (συνέχεια)")});
            }
        }

        // nothing below the content's bottom but the footer
        for (const RecordingSurface::Item &i : s.items) {
            if (i.text.startsWith(QStringLiteral("σελίδα")))
                continue;
            const bool own = i.page >= totals.firstPage; // the loop pages are the loop printout's
            if (own)
                QVERIFY2(i.place.bottom() <= 15900 + 1, qPrintable(i.text));
        }
    }

    // The loops' total row adds each column of its own: the loads, the
    // outputs, the flows, the bodies and the lengths.
    void loopTotalsAddEachColumn() {
        StudyReportData d = Study(3, 0);
        for (size_t i = 0; i < d.loops.size(); ++i) {
            d.loops[i].sheet.Output = d.loops[i].sheet.Load + 250.0f; // 1250, 2250, 3250
            d.loops[i].sheet.Flow = 40.0f + static_cast<float>(i);
            d.loops[i].bodies = static_cast<int>(i) + 2;
            d.loops[i].sheet.LoopLength = 10.5f * static_cast<float>(i + 1);
        }
        const std::vector<ReportTable> t = ReportTables(d, ReportPart::LoopTotals);
        QCOMPARE(t.size(), size_t(1));
        QVERIFY(t[0].total);
        const QStringList total = t[0].rows.back();
        const auto load = [](double v) {
            return Q(ShowLoad(v, PowerUnits::KcalPerHour, kGreekSeparators, false));
        };
        QCOMPARE(total[1], QStringLiteral("ΣΥΝΟΛΟ"));
        QCOMPARE(total[3], load(6000));
        QCOMPARE(total[4], load(6750));
        QCOMPARE(total[5], QStringLiteral("123,0"));
        QCOMPARE(total[6], QStringLiteral("9"));
        QCOMPARE(total[7], QStringLiteral("63,0"));
    }

    // The loads follow the power units; kcal/h stay in the files.
    void loadsInTheChosenUnits() {
        StudyReportData d = Study(1, 1);
        d.units = PowerUnits::Kw;
        const std::vector<ReportTable> t = ReportTables(d, ReportPart::LevelTotals);
        QCOMPARE(t.size(), size_t(1));
        QVERIFY(t[0].headings[1].contains(QStringLiteral("kW")));
        QCOMPARE(t[0].rows[0][1], Q(ShowLoad(1000, PowerUnits::Kw, kGreekSeparators, false)));
    }
};

QTEST_MAIN(TstReportPages)
#include "tst_reportpages.moc"
