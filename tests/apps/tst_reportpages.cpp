// The study report's pages without a window: which parts a study gets,
// the contents' page numbers against the pages drawn, the tables that run
// over several pages (every row once, the headings on every page, the
// total row last) and the footer of every page.
#include <QDir>
#include <QImage>
#include <QSet>
#include <QTest>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <QTemporaryDir>

#include "apps/study/heatpumppages.h"
#include "apps/study/studyreport.h"
#include "boilerroom/heatpumpsizing.h"
#include "platform/qtext.h"
#include "tests/support/guitest.h"
#include "tests/support/paintedpage.h"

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

// The move to a heat pump of a building of 10 kW at -10 °C (heating limit
// 15 °C) with the datasheet's points at -7 and +7 °C, as the window's pages
// print it.
HeatPumpPrint HeatPumpOf(double at7below, double at7above) {
    HeatPumpStudy study;
    study.units = PowerUnits::Kw;
    HeatPumpCheck check;
    check.typed.designOutdoor = -10;
    check.typed.pointTemp1 = -7;
    check.typed.pointPower1 = at7below;
    check.typed.pointTemp2 = 7;
    check.typed.pointPower2 = at7above;
    check.designLoad = KwToKcalPerHour(10);
    HeatPumpSizingInputs in;
    in.designLoadKcalPerHour = check.designLoad;
    in.designOutdoorTemp = -10;
    in.heatingLimit = 15;
    in.ratings = {HeatPumpRating{-7, at7below}, HeatPumpRating{7, at7above}};
    check.sizing = SizeHeatPump(in);
    return HeatPumpPrintOf(study, check, kGreekSeparators);
}

// The text of page `p` of a report's PDF (pdftotext -raw): up to its
// footer, after the one before.
QString PdfPageText(const QString &text, int p, int pages) {
    const qsizetype from =
        p == 1 ? 0 : text.indexOf(ReportPageFooter(p - 1, pages)) + ReportPageFooter(p - 1, pages).size();
    const QString footer = ReportPageFooter(p, pages);
    return text.mid(from, text.indexOf(footer) + footer.size() - from);
}

// The report `job` printed to a PDF and read back (pdftotext -raw) into
// `text`, every word 2 mm high at least; with TERVAN_KEEP_REPORT naming a
// file, the PDF is kept there.
void PrintedText(const PagesJob &job, QString *text) {
    QTemporaryDir dir;
    const std::filesystem::path pdf = std::filesystem::path(S(dir.path())) / "τεύχος.pdf";
    QVERIFY(WriteReportPdf(pdf, job).isEmpty());
    if (qEnvironmentVariableIsSet("TERVAN_KEEP_REPORT"))
        std::filesystem::copy_file(pdf, S(qEnvironmentVariable("TERVAN_KEEP_REPORT")),
                                   std::filesystem::copy_options::overwrite_existing);
    *text = test::PdfRawText(Q(pdf.string()));
    QCOMPARE(test::SmallPdfWords(Q(pdf.string())).join(QLatin1Char(' ')), QString());
}

int CountColour(const QImage &image, const QRect &within, const QColor &colour) {
    int n = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                ++n;
    return n;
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
            // every part in the contents once, in its order, under a title of
            // its own; the pump's only where one was chosen
            const StudyReport r(Study(1, 0));
            QCOMPARE(r.contents().size(), static_cast<size_t>(P::Bill));
            QSet<QString> titles;
            for (size_t i = 0, part = 0; i < r.contents().size(); ++i, ++part) {
                if (static_cast<P>(part) == P::Pump)
                    ++part;
                QVERIFY(r.contents()[i].part == static_cast<P>(part));
                QCOMPARE(r.contents()[i].title, ReportPartTitle(static_cast<P>(part)));
                titles.insert(r.contents()[i].title);
            }
            titles.insert(ReportPartTitle(P::Pump));
            QVERIFY(!titles.contains(QString()));
            QCOMPARE(static_cast<size_t>(titles.size()), r.contents().size() + 1);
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

    // «ΚΥΚΛΟΦΟΡΗΤΗΣ» right after «ΡΥΘΜΙΣΗ ΒΡΟΧΩΝ», where a pump is chosen: its
    // tables (running over pages with a long catalogue), then the plot on a
    // page of its own; the contents and the later parts' pages follow, and
    // the plot's page carries the operating point.  A chosen pump no
    // longer in the catalogue is told in the contents.
    void chosenPumpPart() {
        using P = ReportPart;
        for (const int extra : {0, 120}) {
            StudyReportData d = Study(2, 0);
            d.network = ReportNetwork{};
            StudyPump pump;
            // H = 4 − 2Q² meets H = 1,28·(Q/0,8)² at its own point (1 m³/h, 2 m)
            pump.catalogue.pumps.push_back(
                Pump{"Δοκιμαστικός",
                     "Δ-1",
                     {PumpSpeed{"2", {{0, 4, 40}, {0.5, 3.5, 45}, {1, 2, 50}, {1.25, 0.875, 52}}}}});
            for (int i = 0; i < extra; ++i)
                pump.catalogue.pumps.push_back(
                    Pump{"Άλλος " + std::to_string(i),
                         "",
                         {PumpSpeed{"1", {{0, 3, {}}, {1, 2, {}}, {2, 0.5, {}}}}}});
            pump.duty = PumpDesignDutyOf(0.727f, 1064.0f, 1200.0);
            pump.system = SystemCurve{0.8, 1.28};
            pump.choices = NetworkChoices{"", "Δοκιμαστικός", "2"};
            pump.rows = PumpChoiceRows(pump.catalogue, pump.system);
            pump.chosen = ChosenPumpRow(pump.rows, pump.choices);
            pump.plot = PumpPlotDataOf(pump.catalogue.pumps.front(), "2", pump.system);
            d.pump = pump;

            const StudyReport r(d);
            const std::vector<ReportPart> parts = PartsOf(r);
            const auto at = std::find(parts.begin(), parts.end(), P::Pump);
            QVERIFY(at != parts.end() && at != parts.begin() && *(at - 1) == P::Balancing);
            const ReportEntry *before = nullptr, *own = nullptr, *bill = nullptr;
            for (const ReportEntry &e : r.contents())
                if (e.part == P::Balancing)
                    before = &e;
                else if (e.part == P::Pump)
                    own = &e;
                else if (e.part == P::Bill)
                    bill = &e;
            QVERIFY(before && own && bill);
            QCOMPARE(own->firstPage, before->firstPage + before->pages);
            QVERIFY(extra == 0 ? own->pages == 2 : own->pages >= 4);
            QCOMPARE(bill->firstPage, own->firstPage + own->pages);
            QCOMPARE(bill->firstPage + bill->pages - 1, r.pageCount());

            QString text;
            PrintedText(r.job(), &text);
            if (QTest::currentTestFailed())
                return;
            const auto page = [&](int p) { return PdfPageText(text, p, r.pageCount()); };
            // the plot's page: the last of the part, the operating point on it
            const QString plot = page(own->firstPage + own->pages - 1);
            for (const QString &want :
                 {QStringLiteral("ΚΥΚΛΟΦΟΡΗΤΗΣ (συνέχεια)"),
                  QStringLiteral("Q = 1,00 m³/h H = 2,00 m (125,0 % του Qd)"), QStringLiteral("Q (m³/h)"),
                  QStringLiteral("H (m)"), QStringLiteral("Δοκιμαστικός (Δ-1)"),
                  ReportPageFooter(own->firstPage + own->pages - 1, r.pageCount())})
                QVERIFY2(plot.contains(want), qPrintable(want + QStringLiteral(" in: ") + plot));
            const QString first = page(own->firstPage);
            for (const QString &want : {QStringLiteral("ΕΠΙΛΕΓΜΕΝΟΣ ΚΥΚΛΟΦΟΡΗΤΗΣ"), QStringLiteral("125,0"),
                                        QStringLiteral("ΚΥΚΛΟΦΟΡΗΤΕΣ ΚΑΙ ΣΗΜΕΙΟ ΛΕΙΤΟΥΡΓΙΑΣ")})
                QVERIFY2(first.contains(want), qPrintable(want + QStringLiteral(" in: ") + first));
            // every pump once, over the pages of the part
            if (extra > 0) {
                QString tables;
                for (int p = own->firstPage; p < own->firstPage + own->pages - 1; ++p)
                    tables += page(p);
                for (int i = 0; i < extra; ++i)
                    QCOMPARE(tables.count(QStringLiteral("Άλλος %1 ").arg(i)), 1);
            }
        }
        {
            StudyReportData d = Study(1, 0);
            d.network = ReportNetwork{};
            StudyPump pump;
            pump.system = SystemCurve{0.8, 1.28};
            pump.choices = NetworkChoices{"", "Σβησμένος", "3"};
            d.pump = pump;
            const StudyReport r(d);
            const ReportEntry &e = *std::find_if(r.contents().begin(), r.contents().end(),
                                                 [](const ReportEntry &x) { return x.part == P::Pump; });
            QCOMPARE(e.firstPage, 0);
            QVERIFY2(e.missing.contains(QStringLiteral("«Σβησμένος»")), qPrintable(e.missing));
        }
    }

    // The duty page: the study's duty with the valves first, the
    // calculation's without them beside, and the chosen pump's operating
    // point; where no pump of the catalogue reaches the duty, the page's
    // note and the pump part's contents line say so in a sentence (no pump
    // chosen), while a study whose pumps reach and that chose none has no
    // pump part at all.
    void dutyPageAndNoPumpReaching() {
        using P = ReportPart;
        // the calculation: 0,727 m³/h and 1.064 mm; the balanced loops need
        // 1.200 mm: with the margins 0,80 m³/h, 1,32 m with the valves and
        // 1,2 m without them
        const PumpDesignDuty duty = PumpDesignDutyOf(0.727f, 1064.0f, 1200.0);
        const auto studyWith = [&](const Pump &pump, const std::string &chosen) {
            StudyReportData d = Study(1, 0);
            d.network = ReportNetwork{};
            d.network->duty = duty;
            StudyPump p;
            p.duty = duty;
            p.system = duty.system();
            p.catalogue.pumps.push_back(pump);
            p.choices = NetworkChoices{"", chosen, chosen.empty() ? "" : "1"};
            p.rows = PumpChoiceRows(p.catalogue, p.system);
            p.chosen = ChosenPumpRow(p.rows, p.choices);
            if (p.chosen)
                p.plot = PumpPlotDataOf(p.catalogue.pumps.front(), "1", p.system);
            d.pumps = p;
            if (!chosen.empty())
                d.pump = p;
            return d;
        };
        const auto entryOf = [](const StudyReport &r) {
            const auto e = std::find_if(r.contents().begin(), r.contents().end(),
                                        [](const ReportEntry &x) { return x.part == P::Pump; });
            return e == r.contents().end() ? std::optional<ReportEntry>() : std::optional<ReportEntry>(*e);
        };
        const auto rowsOf = [](const StudyReport &r) {
            QStringList out;
            const ReportTable t = ReportTables(r.data(), P::PumpDuty).at(0);
            for (const QStringList &row : t.rows)
                out << row.join(QStringLiteral(" = "));
            return std::pair{out, t.note};
        };
        // meets the system curve H = 1,32·(Q/0,8)² at its own point
        // (1,2 m³/h, 2,97 m): 1,32 · 1,5² = 2,97
        const Pump strong{
            "Ισχυρός", "", {PumpSpeed{"1", {{0, 4, {}}, {0.6, 3.6, {}}, {1.2, 2.97, {}}, {1.5, 2, {}}}}}};
        // H = 1,5 − Q²: at 0,80 m³/h 0,86 m, short of the duty
        const Pump weak{"Αδύναμος", "", {PumpSpeed{"1", {{0, 1.5, {}}, {0.5, 1.25, {}}, {1, 0.5, {}}}}}};
        {
            const StudyReport r(studyWith(strong, "Ισχυρός"));
            const auto [rows, note] = rowsOf(r);
            QVERIFY(note.isEmpty());
            QCOMPARE(rows.mid(0, 4),
                     (QStringList{
                         QStringLiteral("Παροχή σχεδιασμού Q_d [m³/h] (με περιθώριο 10%) = 0,80"),
                         QStringLiteral("Μανομετρικό H_d [m Υ.Σ.] (με περιθώριο 10%, με τις βάνες "
                                        "ρύθμισης) = 1,32"),
                         QStringLiteral("Παροχή χωρίς τις βάνες ρύθμισης [m³/h] (με περιθώριο 10%) = 0,8"),
                         QStringLiteral("Μανομετρικό χωρίς τις βάνες ρύθμισης [m Υ.Σ.] (με περιθώριο "
                                        "10%) = 1,2")}));
            QVERIFY2(rows.contains(QStringLiteral("Επιλεγμένος κυκλοφορητής (ταχύτητα) = Ισχυρός (1)")),
                     qPrintable(rows.join('\n')));
            QVERIFY2(rows.contains(QStringLiteral("Παροχή στο σημείο λειτουργίας Q [m³/h] = 1,20")),
                     qPrintable(rows.join('\n')));
            QVERIFY2(rows.contains(QStringLiteral("Μανομετρικό στο σημείο λειτουργίας H [m Υ.Σ.] = 2,97")),
                     qPrintable(rows.join('\n')));
            QVERIFY(entryOf(r) && entryOf(r)->firstPage > 0);
        }
        {
            // some pump reaches, none chosen: no pump part, no note
            const StudyReport r(studyWith(strong, ""));
            QVERIFY(rowsOf(r).second.isEmpty());
            QVERIFY(!entryOf(r));
        }
        {
            // no network in this run (the command line's saved study): a
            // chosen pump's part is listed, left out and why; none chosen,
            // none listed
            StudyReportData d = Study(1, 0);
            d.chosenPump = "Ισχυρός";
            d.chosenPumpSpeed = "1";
            const std::optional<ReportEntry> e = entryOf(StudyReport(d));
            QVERIFY(e && e->firstPage == 0);
            QCOMPARE(e->missing,
                     QStringLiteral("Ο επιλεγμένος κυκλοφορητής «Ισχυρός» (ταχύτητα 1): Το δίκτυο "
                                    "δεν έχει υπολογιστεί: δεν περιλαμβάνεται."));
            d.chosenPump.clear();
            QVERIFY(!entryOf(StudyReport(d)));
        }
        {
            // none reaches: said on the duty page and in the contents
            const StudyReport r(studyWith(weak, ""));
            const QString sentence =
                QStringLiteral("Κανένας κυκλοφορητής του καταλόγου δεν φτάνει το σημείο σχεδιασμού "
                               "(Q_d = 0,80 m³/h, H_d = 1,32 m).");
            QCOMPARE(rowsOf(r).second, sentence);
            const std::optional<ReportEntry> e = entryOf(r);
            QVERIFY(e && e->firstPage == 0);
            QCOMPARE(e->missing, sentence);
            QString text;
            PrintedText(r.job(), &text);
            // on paper Q_d and H_d with the d lowered
            QVERIFY2(text.simplified().contains(QString(sentence).remove(QLatin1Char('_'))),
                     qPrintable(text));
        }
    }

    // «ΜΕΤΑΤΡΟΠΗ ΣΕ ΑΝΤΛΙΑ ΘΕΡΜΟΤΗΤΑΣ»: its tables, then the plot of the two
    // lines on a page of its own (the heat pump's plot of the window's
    // pages), counted in the contents; the bivalent point and the back-up
    // on it as the heat pump stands.  Figures that give no line: the
    // tables alone.  The plot's page is painted into
    // gallery/report-heatpump-*.png for a look.
    void heatPumpPlotAfterItsTables_data() {
        QTest::addColumn<double>("at7below");
        QTest::addColumn<double>("at7above");
        QTest::addColumn<bool>("plotted");
        QTest::addColumn<bool>("bivalent");
        QTest::addColumn<bool>("backup");
        QTest::newRow("bivalent") << 6.0 << 9.5 << true << true << true;
        QTest::newRow("covers alone") << 12.0 << 16.0 << true << false << false;
        QTest::newRow("never covers") << 6.0 << 1.0 << true << false << true;
        QTest::newRow("no line") << 0.0 << 0.0 << false << false << false;
    }
    void heatPumpPlotAfterItsTables() {
        QFETCH(double, at7below);
        QFETCH(double, at7above);
        QFETCH(bool, plotted);
        QFETCH(bool, bivalent);
        QFETCH(bool, backup);
        const HeatPumpPrint print = HeatPumpOf(at7below, at7above);
        QCOMPARE(print.plot.has_value(), plotted);
        StudyReportData d = Study(2, 0);
        d.heatPump = print.table;
        d.heatPumpPlot = print.plot;
        const StudyReport r(d);
        const auto entry = [&r](ReportPart part) {
            return *std::find_if(r.contents().begin(), r.contents().end(),
                                 [part](const ReportEntry &e) { return e.part == part; });
        };
        const ReportEntry own = entry(ReportPart::HeatPump), bill = entry(ReportPart::Bill);
        QVERIFY(own.firstPage > 0);
        QCOMPARE(bill.firstPage, own.firstPage + own.pages);
        QCOMPARE(bill.firstPage + bill.pages - 1, r.pageCount());

        RecordingSurface rec;
        for (int p = 1; p <= r.pageCount(); ++p) {
            rec.page = p;
            r.drawPage(rec, p);
        }
        // one drawing in the whole report: the plot, on the part's last page
        // under its title, the width of the tables and as high as on the
        // window's pages
        QCOMPARE(rec.drawings.size(), size_t(plotted ? 1 : 0));
        const int last = own.firstPage + own.pages - 1;
        const QStringList lastTexts = rec.texts(last);
        QCOMPARE(lastTexts.contains(QStringLiteral("ΙΣΧΥΣ ΑΝΤΛΙΑΣ ΘΕΡΜΟΤΗΤΑΣ ΚΑΙ ΦΟΡΤΙΟ ΚΤΙΡΙΟΥ")), plotted);
        // the tables: the heat pump's rows whole before the plot's page
        QString tables;
        for (int p = own.firstPage; p <= (plotted ? last - 1 : last); ++p)
            tables += rec.texts(p).join(QLatin1Char('\n'));
        QCOMPARE(tables.contains(QStringLiteral("Συμπληρωματική ισχύς στη θερμοκρασία σχεδιασμού")), plotted);
        QCOMPARE(tables.contains(QStringLiteral("Σημείο δισθενούς λειτουργίας")), bivalent);
        if (!plotted)
            return;
        const RecordingSurface::Picture &plot = rec.drawings.front();
        QCOMPARE(plot.page, last);
        QVERIFY(own.pages >= 2);
        QVERIFY(lastTexts.contains(ReportPartTitle(ReportPart::HeatPump) + QStringLiteral(" (συνέχεια)")));
        QCOMPARE(plot.place.height(), kHeatPumpPlotHeight);
        QCOMPARE(plot.place.left(), 850.0);
        QCOMPARE(plot.place.right(), 11906.0 - 850);
        QVERIFY(plot.place.top() > 1750 && plot.place.bottom() < 15900);

        // painted: the page at 100 dpi, both lines inside the plot's place,
        // the bivalent point (and the back-up bar) in their green
        const QImage page = test::PaintedA4([&](PrintSurface &surface) { r.drawPage(surface, last); });
        const double k = 100.0 / 1440;
        const QRect place(static_cast<int>(plot.place.left() * k), static_cast<int>(plot.place.top() * k),
                          static_cast<int>(plot.place.width() * k),
                          static_cast<int>(plot.place.height() * k));
        QVERIFY(CountColour(page, place, QColor(0x1F, 0x5F, 0xBF)) > 100); // the heat pump
        QVERIFY(CountColour(page, place, QColor(0xC0, 0x30, 0x20)) > 100); // the building
        QCOMPARE(CountColour(page, place, QColor(0x10, 0x80, 0x30)) > 0, bivalent || backup);
        const QString name =
            QString::fromUtf8(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        QDir().mkpath(TERVAN_GALLERY_DIR);
        QVERIFY(page.save(TERVAN_GALLERY_DIR "/report-heatpump-" + name + ".png"));

        // printed and read back: the plot's texts on its page
        QString printed;
        PrintedText(r.job(), &printed);
        if (QTest::currentTestFailed())
            return;
        const QString text = PdfPageText(printed, last, r.pageCount());
        for (const QString &want : {QStringLiteral("ΙΣΧΥΣ ΑΝΤΛΙΑΣ ΘΕΡΜΟΤΗΤΑΣ ΚΑΙ ΦΟΡΤΙΟ ΚΤΙΡΙΟΥ"),
                                    QStringLiteral("Εξωτερική θερμοκρασία [°C]"),
                                    QStringLiteral("Ισχύς [kW]"), QStringLiteral("Ισχύς αντλίας θερμότητας"),
                                    QStringLiteral("Φορτίο κτιρίου"), QStringLiteral("-10,0 °C")})
            QVERIFY2(text.contains(want), qPrintable(want + QStringLiteral(" in: ") + text));
        QCOMPARE(text.contains(QStringLiteral("Σημείο δισθενούς λειτουργίας")), bivalent);
        if (bivalent)
            QVERIFY2(text.contains(Q(print.plot->bivalentLabel)), qPrintable(text));
        QCOMPARE(text.contains(QStringLiteral("Εφεδρική ισχύς")), backup);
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
