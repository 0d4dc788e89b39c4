// One size per section, everywhere it is shown.  The smallest building
// whose level branch fits a loop's pipe (two levels, one loop each, the
// lower loop two bodies of 2.230,75 kcal/h, 223 l/h: DN8 at 1 m/s) is placed
// on its levels and calculated in the real network window on the shipped
// steel pipes.  Every section then has one size, never a loop's pipe of
// 14 mm bore or less, and the same size, velocity and drop in the network
// window's table, the final section file (the results grid, the report and
// the boiler room read it), the riser diagram's input, the statistics and
// the bill; the velocity is the one of the size installed.
#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <map>

#include "apps/study/billofquantities.h"
#include "boilerroom/sectionrows.h"
#include "foundation/text.h"
#include "network/frmunarfloors.h"
#include "network/networkdocument.h"
#include "network/networktable.h"
#include "network/riserdiagram.h"
#include "network/riserinput.h"
#include "network/sectionresults.h"
#include "network/sizing.h"
#include "network/statistfile.h"
#include "pipelib/pipefiles.h"
#include "platform/cp1253.h"
#include "platform/qtext.h"
#include "platform/recordfile.h"
#include "platform/spreadgrid.h"
#include "tests/studies/levelsstage.h"
#include "tests/support/guitest.h"
#include "tests/support/storedstudy.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

namespace {

const fs::path kSeed = TERVAN_SEED_DIR;

// A calculated loop of `bodies` bodies of `load` kcal/h each, 20 K drop.
StoredSheetSpec Loop(int n, int bodies, float load) {
    StoredSheetSpec s = ExampleLoopSheet(n, bodies);
    s.bodies.clear();
    for (int b = 1; b <= bodies; ++b)
        s.bodies.push_back({"Σ" + std::to_string(n) + std::to_string(b), load, 20, "II/905",
                            "II/905/" + std::to_string(8 + b), 85});
    s.sheet.Load = load * static_cast<float>(bodies);
    s.sheet.Flow = s.sheet.Load / 20;
    return s;
}

} // namespace

class TstSectionSize : public QObject {
    Q_OBJECT

private slots:
    void oneSizeEverywhere() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const fs::path dir = folder.path().toStdString();
        fs::copy(kSeed, dir, fs::copy_options::recursive);
        WriteStudy(dir, {Loop(1, 2, 2230.75f), Loop(2, 1, 3000)});

        LevelsState st;
        LevelsHandover handover;
        QCOMPARE(PlaceOnLevels(dir, {{{1}, LevelFittings(1, 3.0f, 2)}, {{2}, LevelFittings(2, 3.0f)}}, -1,
                               kPumpOnSupply, st, handover),
                 std::string());

        NetworkState ns;
        NetworkDocument doc(ns, handover, dir, kGreekSeparators);
        FrmUnarFloors window(doc, nullptr, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        CHILD(pipes, &window, QComboBox, "CboPipes");
        int entry = -1;
        for (size_t i = 0; i < doc.libraries().entries.size(); ++i)
            if (doc.libraries().entries[i].number == 1)
                entry = static_cast<int>(i);
        QVERIFY(entry >= 0);
        pipes->setCurrentIndex(entry);
        emit pipes->activated(entry);
        QVERIFY(typeIntoBox(&window, QStringLiteral("TxtMeanTemp"), QStringLiteral("80")));
        QVERIFY(typeIntoBox(&window, QStringLiteral("TxtMeanVel"), QStringLiteral("1")));
        QVERIFY(clickButton(&window, QStringLiteral("CmdCalculate")));
        QVERIFY(doc.calculated());
        QCOMPARE(doc.finishReport(), ReportEnd::Placed);

        // the library's bores and the calculation's records
        std::map<std::string, float> bores;
        for (const TubeRecord &t : ReadPipeEntries(doc.chosenLibraryFile()))
            bores[TrimBlanks(t.NomiDiameter)] = t.InDiameter;
        std::vector<DataResRecord> records;
        {
            RecordFile f(dir / kDataResFile, DataResRecord::kLength, RecordFile::Access::ReadOnly);
            for (std::int32_t i = 1; i <= f.count(); ++i)
                records.push_back(DataResRecord::FromRecord(f.read(i)));
        }
        const std::vector<FloorRecord> final = ReadFinalSections(dir, doc.sectionSet());
        const NetworkTable reread = ReadNetworkTable(dir, false, doc.sectionSet());
        const SectionResultsTable results =
            SectionResultsOf(doc.table(), final, *doc.results(), doc.levels().SingleLevelNetwork);
        const RiserDiagram riser = BuildRiserDiagram(RiserInputOf(doc));
        const SectionTable boiler =
            ReadSectionTable(dir, handover.LevelCount, handover.BoilerLevel, kGreekSeparators);
        CHILD(grid, &window, SpreadGrid, "fpSpread1");
        const size_t n = records.size();
        QCOMPARE(static_cast<size_t>(grid->lastDataRow()), n);
        QCOMPARE(final.size(), n);
        QCOMPARE(reread.rows.size(), n);
        QCOMPARE(results.rows.size(), n);
        QCOMPARE(riser.sections.size(), n);
        QVERIFY(boiler.rows.size() >= n); // the grid's rows, the sections first

        std::map<std::string, double> metres; // per size, as the sections give them
        bool branchOnDn15 = false;
        for (size_t i = 0; i < n; ++i) {
            const DataResRecord &d = records[i];
            const std::string size = TrimBlanks(cp1253::Decode(d.PipeSize));
            const std::string where = "section " + std::to_string(i + 1) + " " + size;
            QVERIFY2(bores.count(size) == 1, where.c_str());
            const float bore = bores[size];
            QVERIFY2(bore > 14.0f, where.c_str()); // never a loop's pipe
            QCOMPARE(d.InnerDiameter, bore);
            const double v = (4.0 / (3.6 * 3.141593f)) * d.Flow / (double(bore) * bore);
            QCOMPARE(d.Velocity, RoundHalfUp(static_cast<float>(v), 2));
            // the same size in every place, with the same figures
            QCOMPARE(grid->text(static_cast<int>(i + 1), kColSize), Q(size));
            QCOMPARE(TrimmedText(final[i].NominalDiameter), size);
            QCOMPARE(final[i].InnerDiameter, bore);
            QCOMPARE(reread.rows[i].size, size);
            QCOMPARE(static_cast<float>(results.rows[i].velocity), d.Velocity);
            QCOMPARE(static_cast<float>(results.rows[i].drop), d.SectionDrop);
            QCOMPARE(riser.sections[i].size, size);
            QCOMPARE(static_cast<float>(riser.sections[i].dropMm), d.SectionDrop);
            QCOMPARE(TrimBlanks(boiler.rows[i][9]), size);
            QCOMPARE(boiler.rows[i][8], FormatPattern(d.Velocity, 2, true, kGreekSeparators));
            metres[size] += d.Length;
            if (d.Flow > 223 && d.Flow < 224 && size == "DN15 1/2\"")
                branchOnDn15 = true;
        }
        QVERIFY2(branchOnDn15, "the lower level's branch of 223 l/h on DN15");

        // the statistics and the bill: the metres of each size are its sections'
        const auto statistics = ReadStatistics(dir);
        QVERIFY(statistics);
        for (const StatistRecord &s : *statistics) {
            const std::string size = TrimBlanks(s.NomiDiameter);
            const auto sized = metres.find(size);
            const double want = sized == metres.end() ? 0.0 : sized->second;
            QVERIFY2(std::abs(s.TotalLength - want) < 1e-4, size.c_str());
        }
        const BillOfQuantities bill = MakeBill(ReadBillSources(dir));
        std::map<std::string, double> billed;
        for (const BillPipeRow &r : bill.pipes)
            if (r.part == BillPart::Network)
                billed[r.size] += r.metres;
        QCOMPARE(billed.size(), metres.size());
        for (const auto &[size, m] : metres)
            QVERIFY2(std::abs(billed[size] - m) < 1e-4, size.c_str());
    }
};

QTEST_MAIN(TstSectionSize)
#include "tst_sectionsize.moc"
