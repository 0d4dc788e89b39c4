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
    // Each loop's path without its loops' drop: level 1 1.062,86 − 774,00 =
    // 288,86; level 2 139,06 + 779,92 + 143,58 − 750,00 = 312,56.  Each
    // loop needs its path, its own resistance and its valve fully open (Kv
    // 1,6) at its flow, (G / 1.600)² bar:
    //   1α: 288,86 + 774,0 + 57,838 = 1.120,698
    //   2:  288,86 + 484,0 + 25,493 =   798,353
    //   3:  312,56 + 750,0 + 89,623 = 1.152,183
    // Loop 3 needs the most though 1α has the least excess at the
    // calculation's head (0 against 0,30): the head is 1.152,183 mm, loop 3
    // the index loop, fully open, and every Δp_av rises by 89,323.
    //   1α: Δp_av 863,323, Δp_ex 89,323 = 0,0087596 bar, Kv = 0,1205 /
    //       0,093593 = 1,2875; through loop and valve at 863,323 mm Kv 1,6
    //       gives 122,76 l/h (+1,9 %), Kv 0,8 111,66 (−7,3 %): presetting 5
    //   2:  Δp_ex 379,323 = 0,037199 bar, Kv = 0,080 / 0,192868 = 0,41479;
    //       Kv 0,4 gives 78,71 l/h (−1,6 %), Kv 0,8 97,10: presetting 3
    //   3:  Δp_av 839,623, Δp_ex 89,623 = its valve fully open at 150 l/h.
    // No loop is short, and the solve of the whole network keeps these
    // presettings: every loop within ±10 % of its flow.
    void aBuildingWorkedByHand() {
        QVERIFY(CalculateBalancingStudy(dir, ns, handover));
        const StudySnapshot s = TakeStudySnapshot(dir, ns, handover);
        QVERIFY(s.network);
        const std::optional<BalancingResult> r = StudyBalancing(s, BalancingValve());
        QVERIFY(r);
        QVERIFY(r->messages.empty());
        QVERIFY(Near(r->partHeadMm, 1062.86, 0.005));
        QVERIFY(Near(r->headMm, 1152.183, 0.01));
        QCOMPARE(r->indexLoop, std::optional<size_t>(2));
        QCOMPARE(r->loops.size(), size_t{3});

        const LoopBalance &a = r->loops[0], &b = r->loops[1], &c = r->loops[2];
        QCOMPARE(a.loop.loopNo, std::string("1α"));
        QCOMPARE(a.loop.owner, std::string("ΔΙΑΜΕΡΙΣΜΑ 1"));
        QCOMPARE(a.level, 1);
        QCOMPARE(a.loop.dropMm, 774.0);
        QVERIFY(!a.index && !a.starved);
        QVERIFY(Near(a.availableMm, 863.323, 0.01));
        QVERIFY(Near(a.excessMm, 89.323, 0.01));
        QVERIFY(a.kv && Near(*a.kv, 1.2875, 0.0005));
        QCOMPARE(a.presetting, size_t{4});

        QCOMPARE(b.loop.loopNo, std::string("2"));
        QCOMPARE(b.loop.flowLh, 80.0);
        QCOMPARE(b.loop.dropMm, 484.0);
        QVERIFY(Near(b.availableMm, 863.323, 0.01));
        QVERIFY(Near(b.excessMm, 379.323, 0.01));
        QVERIFY(b.kv && Near(*b.kv, 0.41479, 0.00005));
        QCOMPARE(b.presetting, size_t{2});
        QVERIFY(!b.index && !b.starved);

        QCOMPARE(c.level, 2);
        QCOMPARE(c.loop.dropMm, 750.0);
        QVERIFY(c.index && !c.starved);
        QVERIFY(Near(c.availableMm, 839.623, 0.01));
        QVERIFY(Near(c.excessMm, 89.623, 0.01));
        QVERIFY(Near(c.fullOpenDropMm, 89.623, 0.001));
        QCOMPARE(c.presetting, size_t{4});

        QVERIFY2(r->solved, r->solveNote.c_str());
        for (const LoopBalance &l : r->loops)
            QVERIFY2(l.reach == LoopReach::Within && std::abs(l.share() - 1) <= 0.10, l.loop.loopNo.c_str());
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
        // the heads, the loops; no loop is short nor outside ±10 % in the solve
        QCOMPARE(tables.size(), size_t{2});
        QStringList heads;
        for (const QStringList &row : tables[0].rows)
            heads += row;
        QVERIFY2(heads.contains(QStringLiteral("1.062,9 mm Υ.Σ. (10,42 kPa)")), qPrintable(heads.join('|')));
        QVERIFY2(heads.contains(QStringLiteral("1.152,2 mm Υ.Σ. (11,30 kPa)")), qPrintable(heads.join('|')));
        QVERIFY2(heads.contains(QStringLiteral("Επίλυση του δικτύου με τις προρυθμίσεις")),
                 qPrintable(heads.join('|')));
        QVERIFY2(heads.contains(QStringLiteral("Δεύτερη, DN 15")), qPrintable(heads.join('|')));
        QCOMPARE(tables[1].rows.size(), size_t{3});
        QCOMPARE(tables[1].rows[1].value(static_cast<int>(BalancingCol::Kv)), QStringLiteral("0,415"));
        QCOMPARE(tables[1].rows[1].value(static_cast<int>(BalancingCol::Presetting)), QStringLiteral("3"));
        QVERIFY(tables[1].note.contains(QStringLiteral("1 bar = 10.197,16 mm Υ.Σ.")));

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
