// The valve series and the pumps in their side files of the program folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "network/pumpcatalogue.h"
#include "network/valvecatalogue.h"
#include "platform/recordcommit.h"
#include "platform/recordfile.h"
#include "platform/sidefile.h"
#include "sheets/sheetrecords.h"
#include "tests/support/tempfolder.h"
#include "tools/seedhydronics.h"

using namespace tervan;
namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Put(const fs::path &p, const std::string &bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

bool Mentions(const std::vector<std::string> &messages, const std::string &what) {
    for (const std::string &m : messages)
        if (m.find(what) != std::string::npos)
            return true;
    return false;
}

ValveSeries Valve(const std::string &name, std::vector<ValvePresetting> table, int dn = 15) {
    return ValveSeries{name, "V-" + name, dn, std::move(table)};
}

PumpSpeed Speed(const std::string &name, std::vector<PumpPoint> points) {
    return PumpSpeed{name, std::move(points)};
}

// A sound pump of three speeds, one without P1.
Pump SoundPump(const std::string &name) {
    return Pump{
        name,
        "P-1",
        {Speed("1", {{0, 2, 20}, {0.5, 1.7, 22}, {1.1, 0.9, 23}}),
         Speed("2", {{0, 3, 30}, {0.7, 2.6, 33}, {1.3, 1.5, 35}, {1.9, 0.2, 36}}),
         Speed("max", {{0.1, 4.05, std::nullopt}, {1.2, 3.3, std::nullopt}, {2.8, 0.35, std::nullopt}})}};
}

} // namespace

// The text is what the writer gives and reads back as the same values,
// Greek names and figures that are no short decimals included.
TEST(ValvePumpText, RoundTripsExactly) {
    ValveCatalogue valves;
    valves.series.push_back(Valve("Προρύθμιση DN15 «Α»", {{1, 0.05}, {1.5, 0.1 + 0.2}, {7, 1.0 / 3}}));
    valves.series.push_back(ValveSeries{"DN20", "", 20, {{0, 0.4}, {2, 2.5}}});
    const std::string vb = ValveCatalogueBytes(valves);
    EXPECT_TRUE(vb.starts_with(
        "TERVAN VALVES 1\nseries\tΠρορύθμιση DN15 «Α»\tV-Προρύθμιση DN15 «Α»\t15\nkv\t1\t0.05\n"))
        << vb;
    const ValveCatalogueRead v = ParseValveCatalogue(vb);
    EXPECT_FALSE(v.refused);
    EXPECT_TRUE(v.messages.empty());
    EXPECT_EQ(v.catalogue, valves);

    PumpCatalogue pumps;
    pumps.pumps = {SoundPump("Κυκλοφορητής Α"), SoundPump("B")};
    const std::string pb = PumpCatalogueBytes(pumps);
    EXPECT_NE(pb.find("speed\tmax\npoint\t0.1\t4.05\t\n"), std::string::npos) << pb;
    const PumpCatalogueRead p = ParsePumpCatalogue(pb);
    EXPECT_FALSE(p.refused);
    EXPECT_EQ(p.catalogue, pumps);

    EXPECT_EQ(ValveCatalogueBytes({}), "");
    EXPECT_EQ(PumpCatalogueBytes({}), "");
}

// Entries that are no valve series or no pump are left out, each named;
// the sound ones beside them are kept.
TEST(ValvePumpText, UnsoundEntriesAreLeftOutAndNamed) {
    const ValveSeries good = Valve("καλή", {{1, 0.1}, {2, 0.2}});
    const struct {
        ValveSeries bad;
        const char *says;
    } valves[] = {
        {Valve("μία γραμμή", {{1, 0.1}}), "λιγότερες από δύο"},
        {Valve("ίδια ρύθμιση", {{1, 0.1}, {1, 0.2}}), "δεν αυξάνονται"},
        {Valve("πίσω ρύθμιση", {{2, 0.1}, {1, 0.2}}), "δεν αυξάνονται"},
        {Valve("Kv πέφτει", {{1, 0.3}, {2, 0.2}}), "Kv δεν αυξάνεται"},
        {Valve("Kv ίσο", {{1, 0.3}, {2, 0.3}}), "Kv δεν αυξάνεται"},
        {Valve("Kv μηδέν", {{1, 0}, {2, 0.3}}), "θετικό"},
        {Valve("DN μηδέν", {{1, 0.1}, {2, 0.3}}, 0), "DN"},
    };
    for (const auto &c : valves) {
        ValveCatalogue cat;
        cat.series = {c.bad, good};
        const ValveCatalogueRead r = ParseValveCatalogue(ValveCatalogueBytes(cat));
        EXPECT_FALSE(r.refused) << c.bad.name;
        ASSERT_EQ(r.catalogue.series.size(), 1u) << c.bad.name;
        EXPECT_EQ(r.catalogue.series[0], good);
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_TRUE(Mentions(r.messages, "«" + c.bad.name + "»")) << r.messages[0];
        EXPECT_TRUE(Mentions(r.messages, c.says)) << r.messages[0];
    }

    const Pump sound = SoundPump("καλός");
    const auto withSpeed = [](const std::string &name, PumpSpeed s) {
        return Pump{name, "", {std::move(s)}};
    };
    const struct {
        Pump bad;
        const char *says;
    } pumps[] = {
        {withSpeed("δύο σημεία", Speed("1", {{0, 3, 10}, {1, 2, 12}})), "τρία σημεία"},
        {withSpeed("Q πίσω", Speed("1", {{0, 3, 10}, {1, 2, 12}, {0.5, 1, 13}})), "παροχή Q δεν αυξάνεται"},
        {withSpeed("H ανεβαίνει", Speed("1", {{0, 3, 10}, {1, 3.5, 12}, {2, 1, 13}})), "δεν μειώνεται"},
        {withSpeed("H ίσο", Speed("1", {{0, 3, 10}, {1, 3, 12}, {2, 1, 13}})), "δεν μειώνεται"},
        {withSpeed("P1 μισή", Speed("1", {{0, 3, 10}, {1, 2, std::nullopt}, {2, 1, 13}})),
         "σε όλα τα σημεία"},
        {withSpeed("H αρνητικό", Speed("1", {{0, 3, 10}, {1, 2, 11}, {2, -1, 13}})), "μανομετρικό"},
        {Pump{"χωρίς καμπύλη", "", {}}, "καμπύλη"},
        {Pump{"ίδια βαθμίδα", "", {sound.speeds[0], sound.speeds[0]}}, "δύο φορές"},
    };
    for (const auto &c : pumps) {
        PumpCatalogue cat;
        cat.pumps = {sound, c.bad};
        const PumpCatalogueRead r = ParsePumpCatalogue(PumpCatalogueBytes(cat));
        EXPECT_FALSE(r.refused) << c.bad.name;
        ASSERT_EQ(r.catalogue.pumps.size(), 1u) << c.bad.name;
        EXPECT_EQ(r.catalogue.pumps[0], sound);
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_TRUE(Mentions(r.messages, "«" + c.bad.name + "»")) << r.messages[0];
        EXPECT_TRUE(Mentions(r.messages, c.says)) << r.messages[0];
    }

    // a repeated name: the first kept
    PumpCatalogue twice;
    twice.pumps = {sound, SoundPump("καλός")};
    twice.pumps[1].code = "άλλος";
    const PumpCatalogueRead r = ParsePumpCatalogue(PumpCatalogueBytes(twice));
    ASSERT_EQ(r.catalogue.pumps.size(), 1u);
    EXPECT_EQ(r.catalogue.pumps[0].code, "P-1");
    EXPECT_TRUE(Mentions(r.messages, "δύο φορές"));
}

// A text that is no side file of this version is refused whole: nothing of
// it is taken, and the message names the file.
TEST(ValvePumpText, DamagedOrLaterTextIsRefusedWhole) {
    const struct {
        const char *bytes;
        bool later;
    } valves[] = {
        {"", false},
        {"TERVAN VALVES 1", false},                                          // no line end
        {"TERVAN VALVES 1\nseries\tA\t\t15\nkv\t1\t0.1\nkv\t2\t0.2", false}, // torn last line
        {"TERVAN VALVE 1\n", false},
        {"kv\t1\t0.1\n", false},
        {"TERVAN VALVES 1\nkv\t1\t0.1\n", false},                              // a presetting of no series
        {"TERVAN VALVES 1\nseries\tA\t\t15\nkv\t1\t0,1\nkv\t2\t0.2\n", false}, // a screen number
        {"TERVAN VALVES 1\nseries\tA\t\t15\nkv\t1\t0.1 \nkv\t2\t0.2\n", false},
        {"TERVAN VALVES 1\nseries\tA\t\t15.5\nkv\t1\t0.1\nkv\t2\t0.2\n", false},
        {"TERVAN VALVES 1\nseries\tA\t15\nkv\t1\t0.1\nkv\t2\t0.2\n", false}, // a field short
        {"TERVAN VALVES 1\nseries\tA\t\t15\nkv\t1\t0.1\t3\n", false},        // a field over
        {"TERVAN VALVES 1\nseries\tA\t\t15\nkv\t1\tnan\nkv\t2\t0.2\n", false},
        {"TERVAN VALVES 1\nseries\tA\t\t15\nkv\t1\t1e999\nkv\t2\t0.2\n", false},
        {"TERVAN VALVES 1\nvalve\tA\t\t15\n", false},
        {"TERVAN VALVES 1\nseries\n", false},
        {"TERVAN VALVES 2\nseries\tA\t\t15\nkv\t1\t0.1\nkv\t2\t0.2\n", true},
        {"TERVAN VALVES 12\nanything new\n", true},
    };
    for (const auto &c : valves) {
        const ValveCatalogueRead r = ParseValveCatalogue(c.bytes);
        EXPECT_TRUE(r.refused) << c.bytes;
        EXPECT_EQ(r.laterVersion, c.later) << c.bytes;
        EXPECT_TRUE(r.catalogue.series.empty()) << c.bytes;
        ASSERT_EQ(r.messages.size(), 1u) << c.bytes;
        EXPECT_TRUE(Mentions(r.messages, kValveSeriesFile));
        EXPECT_TRUE(Mentions(r.messages, c.later ? "νεότερης έκδοσης" : "κατεστραμμένο")) << r.messages[0];
    }
    const struct {
        const char *bytes;
        bool later;
    } pumps[] = {
        {"TERVAN PUMPS 1\npoint\t0\t3\t\n", false},                    // a point of no pump
        {"TERVAN PUMPS 1\npump\tA\t\npoint\t0\t3\t\n", false},         // a point of no speed
        {"TERVAN PUMPS 1\npump\tA\t\nspeed\t1\npoint\t0\t3\n", false}, // P1's field missing
        {"TERVAN PUMPS 1\npump\tA\t\nspeed\t1\npoint\t0\t3\tW\n", false},
        {"TERVAN PUMPS 1\npump\tA\t\nspeed\t1\npoint\t0\t3\t", false}, // torn
        {"TERVAN PUMPS 1\npump\n", false},
        {"TERVAN PUMPS 1\npump\tA\t\nspeed\n", false},
        {"TERVAN PUMPS 3\npump\tA\t\n", true},
    };
    for (const auto &c : pumps) {
        const PumpCatalogueRead r = ParsePumpCatalogue(c.bytes);
        EXPECT_TRUE(r.refused) << c.bytes;
        EXPECT_EQ(r.laterVersion, c.later) << c.bytes;
        EXPECT_TRUE(r.catalogue.pumps.empty()) << c.bytes;
        EXPECT_TRUE(Mentions(r.messages, kPumpsFile));
    }
}

class ValvePumpFiles : public tervan::test::TempFolderTest {};

// Written through the folder's change: no scratch file left, an empty
// catalogue leaves no file, and an unsound entry writes nothing.
TEST_F(ValvePumpFiles, WrittenWholeAndReadBack) {
    EXPECT_FALSE(ReadValveCatalogue(dir).refused);
    EXPECT_TRUE(ReadValveCatalogue(dir).messages.empty());

    ValveCatalogue valves;
    valves.series = {Valve("A", {{1, 0.1}, {2, 0.3}})};
    EXPECT_EQ(WriteValveCatalogue(dir, valves), std::nullopt);
    EXPECT_EQ(ReadValveCatalogue(dir).catalogue, valves);
    EXPECT_FALSE(fs::exists(dir / ("~" + std::string(kValveSeriesFile))));

    ValveCatalogue bad = valves;
    bad.series.push_back(Valve("B", {{1, 0.1}}));
    const std::optional<std::string> refused = WriteValveCatalogue(dir, bad);
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find("«B»"), std::string::npos);
    EXPECT_EQ(ReadValveCatalogue(dir).catalogue, valves);
    ValveCatalogue twice = valves;
    twice.series.push_back(valves.series[0]);
    EXPECT_TRUE(WriteValveCatalogue(dir, twice));

    EXPECT_EQ(WriteValveCatalogue(dir, {}), std::nullopt);
    EXPECT_FALSE(fs::exists(dir / kValveSeriesFile));

    PumpCatalogue pumps;
    pumps.pumps = {SoundPump("Π")};
    EXPECT_EQ(WritePumpCatalogue(dir, pumps), std::nullopt);
    EXPECT_EQ(ReadPumpCatalogue(dir).catalogue, pumps);
    PumpCatalogue two = pumps;
    two.pumps[0].speeds[1].points.pop_back();
    two.pumps[0].speeds[1].points.pop_back();
    const std::optional<std::string> curve = WritePumpCatalogue(dir, two);
    ASSERT_TRUE(curve);
    EXPECT_NE(curve->find("«2»"), std::string::npos) << *curve;
    EXPECT_EQ(ReadPumpCatalogue(dir).catalogue, pumps);
}

// A later version's file is never written over; a damaged or huge one is
// refused unread and replaced by the next write.
TEST_F(ValvePumpFiles, LaterDamagedAndHugeFiles) {
    const std::string later = "TERVAN PUMPS 2\npump\tnew\n";
    Put(dir / kPumpsFile, later);
    EXPECT_TRUE(ReadPumpCatalogue(dir).laterVersion);
    PumpCatalogue pumps;
    pumps.pumps = {SoundPump("Π")};
    EXPECT_THROW(WritePumpCatalogue(dir, pumps), RecordFileError);
    EXPECT_EQ(Slurp(dir / kPumpsFile), later);

    Put(dir / kValveSeriesFile, "TERVAN VALVES 1\nseries\tA\t\t15\nkv\t1\t0.1\nkv\t2\t0.2\n");
    fs::resize_file(dir / kValveSeriesFile, kMostSideFileBytes + 1);
    const ValveCatalogueRead huge = ReadValveCatalogue(dir);
    EXPECT_TRUE(huge.refused);
    EXPECT_FALSE(huge.laterVersion);
    EXPECT_TRUE(huge.catalogue.series.empty());
    EXPECT_TRUE(Mentions(huge.messages, kValveSeriesFile));
    // too large is said so, not called damaged
    EXPECT_TRUE(Mentions(huge.messages, "πολύ μεγάλο")) << huge.messages[0];
    EXPECT_FALSE(Mentions(huge.messages, "κατεστραμμένο")) << huge.messages[0];
    // a pump file of 1,6 MB that would read line by line
    const std::string sound =
        "TERVAN PUMPS 1\npump\tA\t\nspeed\t1\npoint\t0\t3\t\npoint\t1\t2\t\npoint\t2\t1\t\n";
    ASSERT_FALSE(ParsePumpCatalogue(sound).refused);
    Put(dir / kPumpsFile, sound + std::string(1'600'000, '\n'));
    const PumpCatalogueRead bigPumps = ReadPumpCatalogue(dir);
    EXPECT_TRUE(bigPumps.refused);
    EXPECT_FALSE(bigPumps.laterVersion);
    EXPECT_TRUE(Mentions(bigPumps.messages, kPumpsFile));
    EXPECT_TRUE(Mentions(bigPumps.messages, "πολύ μεγάλο")) << bigPumps.messages[0];
    EXPECT_FALSE(Mentions(bigPumps.messages, "κατεστραμμένο")) << bigPumps.messages[0];
    ValveCatalogue valves;
    valves.series = {Valve("A", {{1, 0.1}, {2, 0.3}})};
    EXPECT_EQ(WriteValveCatalogue(dir, valves), std::nullopt);
    EXPECT_EQ(ReadValveCatalogue(dir).catalogue, valves);
}

// The program folder's recovery knows both files: a write stopped after its
// commit point is finished, one stopped before it leaves the old file.
TEST_F(ValvePumpFiles, AKilledWriteIsFinishedOrUndoneByTheRecovery) {
    EXPECT_EQ(ProgramFolderRecordLength(kValveSeriesFile), 1u);
    EXPECT_EQ(ProgramFolderRecordLength(kPumpsFile), 1u);
    ValveCatalogue before;
    before.series = {Valve("A", {{1, 0.1}, {2, 0.3}})};
    ASSERT_EQ(WriteValveCatalogue(dir, before), std::nullopt);
    ValveCatalogue after = before;
    after.series.push_back(Valve("B", {{0, 0.2}, {5, 2}}));
    struct Stop {};
    const struct {
        const char *step;
        bool made;
    } kills[] = {{"prepared", false}, {"committed", true}, {"renamed", true}};
    for (const auto &[step, made] : kills) {
        SetCommitHookForTest([&](const char *at) {
            if (std::string(at) == step)
                throw Stop{};
        });
        EXPECT_THROW(WriteValveCatalogue(dir, after), Stop) << step;
        SetCommitHookForTest({});
        const CommitRecovery r = RecoverStudyFiles(dir);
        EXPECT_NE(r.kind, CommitRecovery::Kind::SetAside) << step;
        EXPECT_EQ(ReadValveCatalogue(dir).catalogue, made ? after : before) << step;
        EXPECT_FALSE(fs::exists(dir / ("~" + std::string(kValveSeriesFile)))) << step;
        ASSERT_EQ(WriteValveCatalogue(dir, before), std::nullopt);
    }
}

// The shipped series and pumps: the generator's output byte for byte,
// sound, marked as examples, in the writer's own form, and within what the
// physics and the kind of product allow.
TEST(ValvePumpSeed, ShippedExamplesAreTheGeneratorsSoundAndInRange) {
    const fs::path seed = TERVAN_SEED_DIR;
    const std::string vb = Slurp(seed / kValveSeriesFile);
    EXPECT_EQ(vb, seed::SeedValveSeriesText()) << "rewrite with the target seed_hydronics";
    const ValveCatalogueRead v = ParseValveCatalogue(vb);
    ASSERT_FALSE(v.refused);
    EXPECT_TRUE(v.messages.empty());
    ASSERT_EQ(v.catalogue.series.size(), 3u);
    EXPECT_EQ(ValveCatalogueBytes(v.catalogue), vb);
    // the first, a study's default, as it shipped before
    const ValveSeries &radiator = v.catalogue.series[0];
    EXPECT_EQ(radiator.dn, 15);
    EXPECT_EQ(radiator.presettings.size(), 8u);
    EXPECT_EQ(radiator.presettings.back().kv, 1.0);
    for (const ValveSeries &s : v.catalogue.series)
        EXPECT_NE(s.name.find("παράδειγμα"), std::string::npos) << s.name;
    // the balancing valves: DN15 and DN20, tenths of a turn from two tenths
    // to four turns, Kv from 0,04 (DN15: the 25 l/h loop of a small flat
    // near the pump) to several m³/h, steps so fine that the presetting
    // nearest any Kv of the range is within 6 % of it (ratio ≤ 1,06²)
    struct Case {
        int dn;
        double least, open;
    };
    const Case cases[] = {{15, 0.04, 2.5}, {20, 0.08, 5.0}};
    for (size_t i = 0; i < 2; ++i) {
        const ValveSeries &s = v.catalogue.series[i + 1];
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.dn, cases[i].dn);
        ASSERT_EQ(s.presettings.size(), 39u);
        EXPECT_EQ(s.presettings.front().setting, 0.2);
        EXPECT_EQ(s.presettings.back().setting, 4.0);
        EXPECT_NEAR(s.presettings.front().kv, cases[i].least, 0.00051);
        EXPECT_EQ(s.presettings.back().kv, cases[i].open);
        for (size_t k = 1; k < s.presettings.size(); ++k) {
            EXPECT_NEAR(s.presettings[k].setting - s.presettings[k - 1].setting, 0.1, 1e-9);
            const double ratio = s.presettings[k].kv / s.presettings[k - 1].kv;
            EXPECT_GT(ratio, 1.05) << k;
            EXPECT_LE(ratio, 1.06 * 1.06) << k;
        }
    }

    const std::string pb = Slurp(seed / kPumpsFile);
    EXPECT_EQ(pb, seed::SeedPumpsText()) << "rewrite with the target seed_hydronics";
    const PumpCatalogueRead p = ParsePumpCatalogue(pb);
    ASSERT_FALSE(p.refused);
    EXPECT_TRUE(p.messages.empty());
    ASSERT_EQ(p.catalogue.pumps.size(), 6u);
    EXPECT_EQ(PumpCatalogueBytes(p.catalogue), pb);
    double largest = 0;
    for (const Pump &pump : p.catalogue.pumps) {
        SCOPED_TRACE(pump.name);
        EXPECT_NE(pump.name.find("παράδειγμα"), std::string::npos);
        ASSERT_EQ(pump.speeds.size(), 3u);
        double shutOff = 0, most = 0, bestEfficiency = 0;
        for (const PumpSpeed &s : pump.speeds) {
            shutOff = std::max(shutOff, s.points.front().h);
            most = std::max(most, s.points.back().q);
            for (const PumpPoint &pt : s.points) {
                ASSERT_TRUE(pt.p1);
                // wire to water: ρ·g·Q·H / P1, never more than a wet-rotor
                // pump of this size gives
                const double efficiency = 1000 * 9.80665 * pt.q / 3600 * pt.h / *pt.p1;
                EXPECT_LE(efficiency, 0.35) << pt.q;
                bestEfficiency = std::max(bestEfficiency, efficiency);
                EXPECT_GE(*pt.p1, 15);
                EXPECT_LE(*pt.p1, 2000);
            }
        }
        EXPECT_GE(bestEfficiency, 0.15);
        EXPECT_GE(shutOff, 4);
        EXPECT_LE(shutOff, 13);
        EXPECT_GE(most, 1);
        largest = std::max(largest, most);
    }
    // the catalogue covers buildings to about 30 m³/h (the hundred loops of
    // tests/studies need 19)
    EXPECT_GE(largest, 30);
}

// What a damaged file still holds: a line that does not read takes the
// entry it belongs to with it, never gives another entry its rows.
TEST(ValvePumpText, WhatADamagedTextStillHolds) {
    const std::string valves = "TERVAN VALVES 1\n"
                               "series\tA\t\t15\nkv\t1\t0.1\nkv\t2\t0.2\n"
                               "series\tB\t\t15\nkv\t1\t0.1\nkv\t2\t0,2\nkv\t3\t0.5\n" // a screen number
                               "series\tC\t\tDN20\nkv\t3\t0.6\nkv\t4\t0.9\n"           // its rows are not A's
                               "junk\nseries\n"
                               "series\tD\tcode\t20\nkv\t0\t1\nkv\t1\t2\n"
                               "series\tE\t\t15\nkv\t1\t0.1\nkv\t2\t0.2"; // torn
    ASSERT_TRUE(ParseValveCatalogue(valves).refused);
    const ValveCatalogue v = SalvageValveCatalogue(valves);
    ASSERT_EQ(v.series.size(), 2u);
    EXPECT_EQ(v.series[0], (ValveSeries{"A", "", 15, {{1, 0.1}, {2, 0.2}}}));
    EXPECT_EQ(v.series[1].name, "D");
    EXPECT_TRUE(SalvageValveCatalogue("").series.empty());

    const std::string pumps = "TERVAN PUMPS 1\n"
                              "pump\tA\t\nspeed\t1\npoint\t0\t3\t\npoint\t1\t2\t\npoint\t2\t1\t\n"
                              "pump\tB\t\nspeed\t1\npoint\t0\t3\t\npoint\t1\t2\nspeed\t2\npoint\t0\t4\t\n"
                              "pump\tC\t\nspeed\t1\npoint\t0\t3\t\npoint\t1\t2\t\npoint\t3\t1\t\n";
    const PumpCatalogue p = SalvagePumpCatalogue(pumps.substr(0, pumps.size() - 1)); // C torn
    ASSERT_EQ(p.pumps.size(), 1u);
    EXPECT_EQ(p.pumps[0].name, "A");
    EXPECT_EQ(p.pumps[0].speeds[0].points.size(), 3u);
}

// Saving over a damaged file keeps what it still holds, after the
// catalogue saved (one of the same name gives way to the new one).
TEST_F(ValvePumpFiles, ASaveOverADamagedFileKeepsWhatItStillHolds) {
    Put(dir / kValveSeriesFile, "TERVAN VALVES 1\nseries\tA\t\t15\nkv\t1\t0.1\nkv\t2\t0.2\n"
                                "series\tB\t\t15\nkv\t1\t0.1\nkv\t2\t0.2\n"
                                "series\tX\t\t15\nkv\t1\tx\n");
    ASSERT_TRUE(ReadValveCatalogue(dir).refused);
    ValveCatalogue mine;
    mine.series = {Valve("B", {{1, 0.3}, {2, 0.4}}), Valve("N", {{1, 0.5}, {3, 0.9}})};
    ASSERT_EQ(WriteValveCatalogue(dir, mine), std::nullopt);
    const ValveCatalogueRead after = ReadValveCatalogue(dir);
    EXPECT_FALSE(after.refused);
    ASSERT_EQ(after.catalogue.series.size(), 3u);
    EXPECT_EQ(after.catalogue.series[0], mine.series[0]);
    EXPECT_EQ(after.catalogue.series[1], mine.series[1]);
    EXPECT_EQ(after.catalogue.series[2].name, "A");

    Put(dir / kPumpsFile, "TERVAN PUMPS 1\npump\tA\t\nspeed\t1\npoint\t0\t3\t\npoint\t1\t2\t\npoint\t2\t1\t\n"
                          "pump\tB\t\nspeed\t1\npoint\t0\t3\t\npoint\t1");
    ASSERT_TRUE(ReadPumpCatalogue(dir).refused);
    PumpCatalogue pumps;
    pumps.pumps = {SoundPump("Π")};
    ASSERT_EQ(WritePumpCatalogue(dir, pumps), std::nullopt);
    const PumpCatalogueRead p = ReadPumpCatalogue(dir);
    ASSERT_EQ(p.catalogue.pumps.size(), 2u);
    EXPECT_EQ(p.catalogue.pumps[1].name, "A");
}
