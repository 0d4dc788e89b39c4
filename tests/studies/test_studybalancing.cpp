// The calculated study balanced (StudyBalancing): the small building of
// balancingstudy.h calculated, its loops balanced, one loop of each kind
// worked by hand from the figures the calculation left.
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <filesystem>

#include "apps/study/studybalancing.h"
#include "apps/study/studyreport.h"
#include "apps/study/studysnapshot.h"
#include "network/balancingtable.h"
#include "network/networkchoices.h"
#include "tests/studies/balancingstudy.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

const fs::path kSeed = TERVAN_SEED_DIR;

bool Near(double a, double b, double tolerance) {
    return std::abs(a - b) <= tolerance;
}

} // namespace

class TestStudyBalancing : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    fs::path dir;
    NetworkState ns;
    LevelsHandover handover;

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        dir = folder_.path().toStdString();
        QCOMPARE(WriteBalancingStudy(dir, kSeed, handover), std::string());
    }

    // Before the calculation of this run there is nothing to balance; the
    // loops are the sheets' all the same.
    void nothingBeforeTheCalculation() {
        const StudySnapshot s = TakeStudySnapshot(dir, ns, handover);
        QVERIFY(!StudyBalancing(s, BalancingValve()));
        const BalancingInput in = BalancingInputOf(s, BalancingValve());
        QCOMPARE(in.loops.size(), size_t{3});
        QVERIFY(in.sections.empty());
        QCOMPARE(in.pumpHeadMm, 0.0);
    }

    // The calculation left (final section file, mm w.g.):
    //   ANT/1    139,06   supply to the levels' branch
    //   1/2      779,92   level 2, its loops' 750,00 (loop 3) included
    //   2/ANT    143,58   return
    //   1/2      780,22   level 1, its loops' 774,00 (loop 1α) included
    // and the head H = 139,06 + 780,22 + 143,58 = 1.062,86 (the circuit of
    // level 1).  Each loop's own resistance R · (L + 2n + 13,5 + E), L 40 m,
    // E 3 m, as its page prints it:
    //   1α: 12 · 64,5 = 774,0;  2: 8 · 60,5 = 484,0;  3: 12 · 62,5 = 750,0
    // Without valves: level 1's loops have 774,00 (the index circuit), level
    // 2's 1.062,86 − (139,06 + 779,92 + 143,58 − 750,00) = 750,30; so the
    // excess is 0 for 1α (the index loop), 290,00 for 2, 0,30 for 3.
    // 1α's valve fully open (Kv 1,6) at 120,5 l/h takes (0,1205 / 1,6)² bar
    // = 0,0056720 bar = 57,838 mm: the head becomes 1.120,698 mm, and every
    // Δp_av rises by 57,838.
    //   loop 2: Δp_av 831,838, Δp_ex 347,838 mm = 0,034111 bar,
    //           Kv = 0,080 / √0,034111 = 0,080 / 0,184692 = 0,43315;
    //           presetting 3 (Kv 0,4) gives 73,88 l/h < 80: presetting 4
    //           (Kv 0,8), 0,8 · 0,184692 = 147,75 l/h.
    //   loop 3: Δp_av 808,138, Δp_ex 58,138, but fully open at 150 l/h its
    //           valve takes (0,15 / 1,6)² bar = 89,623 mm: 31,485 missing.
    void aBuildingWorkedByHand() {
        QVERIFY(CalculateBalancingStudy(dir, ns, handover));
        const StudySnapshot s = TakeStudySnapshot(dir, ns, handover);
        QVERIFY(s.network);
        const std::optional<BalancingResult> r = StudyBalancing(s, BalancingValve());
        QVERIFY(r);
        QVERIFY(r->messages.empty());
        QVERIFY(Near(r->partHeadMm, 1062.86, 0.005));
        QVERIFY(Near(r->headMm, 1120.698, 0.005));
        QCOMPARE(r->indexLoop, std::optional<size_t>(0));
        QCOMPARE(r->loops.size(), size_t{3});

        const LoopBalance &a = r->loops[0], &b = r->loops[1], &c = r->loops[2];
        QCOMPARE(a.loop.loopNo, std::string("1α"));
        QCOMPARE(a.loop.owner, std::string("ΔΙΑΜΕΡΙΣΜΑ 1"));
        QCOMPARE(a.level, 1);
        QCOMPARE(a.loop.dropMm, 774.0);
        QVERIFY(a.index);
        QVERIFY(Near(a.excessMm, 57.838, 0.001));
        QCOMPARE(a.presetting, size_t{4});
        QVERIFY(Near(a.flowLh, 120.5, 1e-9));

        QCOMPARE(b.loop.loopNo, std::string("2"));
        QCOMPARE(b.loop.flowLh, 80.0);
        QCOMPARE(b.loop.dropMm, 484.0);
        QVERIFY(Near(b.availableMm, 831.838, 0.005));
        QVERIFY(Near(b.excessMm, 347.838, 0.005));
        QVERIFY(b.kv && Near(*b.kv, 0.43315, 0.00005));
        QCOMPARE(b.presetting, size_t{3});
        QVERIFY(Near(b.flowLh, 147.75, 0.01));
        QVERIFY(!b.index && !b.starved);

        QCOMPARE(c.level, 2);
        QCOMPARE(c.loop.dropMm, 750.0);
        QVERIFY(Near(c.availableMm, 808.138, 0.005));
        QVERIFY(Near(c.excessMm, 58.138, 0.005));
        QVERIFY(Near(c.fullOpenDropMm, 89.623, 0.001));
        QVERIFY(c.starved);
        QVERIFY(Near(c.missingMm, 31.485, 0.005));
    }

    // Without a valve series every loop still gets the Kv of its excess,
    // with no index loop, no presetting and the Part's head alone.
    void withoutAValveSeriesKvOnly() {
        if (!ns.Results)
            QVERIFY(CalculateBalancingStudy(dir, ns, handover));
        const std::optional<BalancingResult> r = StudyBalancing(TakeStudySnapshot(dir, ns, handover), {});
        QVERIFY(r);
        QVERIFY(!r->indexLoop);
        QVERIFY(Near(r->headMm, 1062.86, 0.005));
        QCOMPARE(r->loops.size(), size_t{3});
        QVERIFY(!r->loops[0].kv); // no excess: no valve can be named
        QVERIFY(r->loops[1].kv && Near(*r->loops[1].kv, 0.08 / std::sqrt(290.0 / kMmWaterPerBar), 0.0005));
        QVERIFY(r->loops[2].kv);
        for (const LoopBalance &l : r->loops)
            QVERIFY(!l.starved && !l.index);
    }

    // The report's part «ΡΥΘΜΙΣΗ ΒΡΟΧΩΝ» comes right after the pump duty,
    // only with the network of this run: the heads, the loops' table with
    // the source of the bar under it, the starved loop; the series is the
    // one the study chose among the folder's.  The contents follow.
    void theReportPart() {
        if (!ns.Results)
            QVERIFY(CalculateBalancingStudy(dir, ns, handover));
        ValveCatalogue series;
        series.series = {BalancingValve("Πρώτη"), BalancingValve("Δεύτερη")};
        QCOMPARE(WriteValveCatalogue(dir, series), std::optional<std::string>());
        WriteNetworkChoices(dir, {"Δεύτερη", "", ""});
        ReportSettings settings;
        const StudyReportData d = ReportDataOf(TakeStudySnapshot(dir, ns, handover), settings);
        const std::vector<ReportTable> tables = ReportTables(d, ReportPart::Balancing);
        QCOMPARE(tables.size(), size_t{3});
        const QStringList heads = tables[0].rows[0] + tables[0].rows[1] + tables[0].rows[2];
        QVERIFY2(heads.contains(QStringLiteral("1.062,9 mm Υ.Σ. (10,42 kPa)")), qPrintable(heads.join('|')));
        QVERIFY2(heads.contains(QStringLiteral("1.120,7 mm Υ.Σ. (10,99 kPa)")), qPrintable(heads.join('|')));
        QVERIFY2(heads.contains(QStringLiteral("Δεύτερη, DN 15")), qPrintable(heads.join('|')));
        QCOMPARE(tables[1].rows.size(), size_t{3});
        QCOMPARE(tables[1].rows[1].value(static_cast<int>(BalancingCol::Kv)), QStringLiteral("0,433"));
        QCOMPARE(tables[1].rows[1].value(static_cast<int>(BalancingCol::Presetting)), QStringLiteral("4"));
        QVERIFY(tables[1].note.contains(QStringLiteral("1 bar = 10.197,16 mm Υ.Σ.")));
        QCOMPARE(tables[2].rows.size(), size_t{1});
        QCOMPARE(tables[2].rows[0].value(0), QStringLiteral("3"));
        QCOMPARE(tables[2].rows[0].value(5), QStringLiteral("31,5"));

        const StudyReport report(d);
        const std::vector<ReportEntry> &c = report.contents();
        for (size_t i = 1; i < c.size(); ++i)
            if (c[i].part == ReportPart::Balancing) {
                QCOMPARE(c[i - 1].part, ReportPart::PumpDuty);
                QCOMPARE(c[i].firstPage, c[i - 1].firstPage + c[i - 1].pages);
                QVERIFY(c[i].pages >= 1);
                QCOMPARE(c[i + 1].firstPage, c[i].firstPage + c[i].pages);
            }
        // without the network of this run: left out, told why
        const StudyReport without(ReportDataOf(TakeStudySnapshot(dir), settings));
        for (const ReportEntry &e : without.contents())
            if (e.part == ReportPart::Balancing) {
                QCOMPARE(e.firstPage, 0);
                QVERIFY(e.missing.contains(QStringLiteral("δεν έχει υπολογιστεί")));
            }
        fs::remove(dir / kValveSeriesFile);
        WriteNetworkChoices(dir, {});
    }
};

QTEST_MAIN(TestStudyBalancing)
#include "test_studybalancing.moc"
