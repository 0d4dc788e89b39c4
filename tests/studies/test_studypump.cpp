// The pump the calculated study chose (StudyPumpOf): the small building of
// balancingstudy.h calculated, its system curve through the calculation's
// flow and the head with the index loop's valve (worked by hand in
// test_studybalancing), the chosen pump at its operating point, and what
// the report and the boiler room take of it.
#include <QTest>

#include <cmath>
#include <filesystem>

#include "apps/study/studypump.h"
#include "apps/study/studyreport.h"
#include "apps/study/studysnapshot.h"
#include "network/pumpcatalogue.h"
#include "tests/studies/balancingstudy.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

const fs::path kSeed = TERVAN_SEED_DIR;
const std::string kPump = "Κυκλοφορητής 25-40 (παράδειγμα)";

} // namespace

class TestStudyPump : public QObject {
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
        // first a series of a narrower valve: the head would be other with it
        const ValveSeries narrow{"Άλλη", "", 15, {{1, 0.1}, {2, 0.4}}};
        QCOMPARE(WriteValveCatalogue(dir, ValveCatalogue{{narrow, BalancingValve()}}), std::nullopt);
    }

    // Nothing before the calculation of this run, nor before a pump is chosen.
    void nothingUntilCalculatedAndChosen() {
        WriteNetworkChoices(dir, NetworkChoices{"", kPump, "3"});
        QVERIFY(!StudyPumpOf(TakeStudySnapshot(dir, ns, handover)));
        QVERIFY(CalculateBalancingStudy(dir, ns, handover));
        WriteNetworkChoices(dir, NetworkChoices{"Δοκιμαστική", "", ""});
        const StudySnapshot s = TakeStudySnapshot(dir, ns, handover);
        QVERIFY(!StudyPumpOf(s));
        QVERIFY(!StudyPumpPlot(s));
        ReportSettings settings;
        const StudyReport r(ReportDataOf(s, settings));
        for (const ReportEntry &e : r.contents())
            QVERIFY(e.part != ReportPart::Pump);
    }

    // The head with the valve of the series the choices name (not the
    // first of the catalogue): 1.152,183 mm, the head loop 3 needs.
    void theChosenPumpOnTheSystemCurve() {
        if (!ns.Results)
            QVERIFY(CalculateBalancingStudy(dir, ns, handover));
        WriteNetworkChoices(dir, NetworkChoices{"Δοκιμαστική", kPump, "3"});
        const StudySnapshot s = TakeStudySnapshot(dir, ns, handover);
        const std::optional<StudyPump> p = StudyPumpOf(s);
        QVERIFY(p);
        // the duty with the margins of 10 %: the head with the valve, and the
        // calculation's without it beside
        QCOMPARE(p->system.qd, static_cast<double>(s.network->results.pumpFlow) * 1.1);
        QVERIFY(std::abs(p->system.hd - 1.152183 * 1.1) < 0.00001);
        QVERIFY(p->duty.withValves);
        QCOMPARE(p->duty.system().hd, p->system.hd);
        QVERIFY(std::abs(p->duty.partHeadM - 1.06286 * 1.1) < 0.000005);
        QVERIFY(p->chosen);
        QCOMPARE(p->chosen->duty.speed, std::string("3"));
        const OperatingPoint &o = p->chosen->duty.point;
        QCOMPARE(o.kind, OperatingPoint::Kind::Met);
        // on both curves at once
        QVERIFY(std::abs(o.h - p->system.headAt(o.q)) < 1e-9);
        QVERIFY(o.q > p->system.qd);
        QCOMPARE(p->plot.point->q, o.q);
        QVERIFY(StudyPumpPlot(s));

        ReportSettings settings;
        const StudyReport r(ReportDataOf(s, settings));
        const auto own = std::find_if(r.contents().begin(), r.contents().end(),
                                      [](const ReportEntry &e) { return e.part == ReportPart::Pump; });
        QVERIFY(own != r.contents().end());
        QCOMPARE(own->pages, 2);
        const std::vector<ReportTable> tables = ReportTables(r.data(), ReportPart::Pump);
        QCOMPARE(tables.size(), size_t{2});
        QCOMPARE(tables[0].rows[0][1], QString::fromStdString(kPump));
        QCOMPARE(tables[0].rows[4][1], QStringLiteral("1,27")); // H_d, with the valves
        QVERIFY(tables[0].rows[4][0].contains(QStringLiteral("με τις βάνες ρύθμισης")));
        QCOMPARE(tables[0].rows[6][1], QStringLiteral("1,2")); // the calculation's, as its window shows it
        QVERIFY(tables[0].rows[6][0].contains(QStringLiteral("χωρίς τις βάνες ρύθμισης")));
    }

    // A chosen pump no longer in the catalogue: the report tells it, the
    // boiler room has no page for it.
    void aPumpGoneFromTheCatalogue() {
        if (!ns.Results)
            QVERIFY(CalculateBalancingStudy(dir, ns, handover));
        WriteNetworkChoices(dir, NetworkChoices{"", "Σβησμένος", "1"});
        const StudySnapshot s = TakeStudySnapshot(dir, ns, handover);
        const std::optional<StudyPump> p = StudyPumpOf(s);
        QVERIFY(p && !p->chosen);
        QVERIFY(!StudyPumpPlot(s));
        ReportSettings settings;
        const StudyReport r(ReportDataOf(s, settings));
        const auto own = std::find_if(r.contents().begin(), r.contents().end(),
                                      [](const ReportEntry &e) { return e.part == ReportPart::Pump; });
        QVERIFY(own != r.contents().end() && own->firstPage == 0);
        QVERIFY(own->missing.contains(QStringLiteral("Σβησμένος")));
    }
};

QTEST_MAIN(TestStudyPump)
#include "test_studypump.moc"
