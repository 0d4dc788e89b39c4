/*
 * Tests the section stage of the network calculation. It covers choosing the feed set and its
 * final file, reading that file back, building the per-section records from the floor records and
 * the settings, and clearing their results. It also covers checking node references, carrying each
 * body's flow along its path to the pump node with its report, aligning node keys, and decoding a
 * record image. The tests that share state call BuildDataRes, then BodyRecords, then SetSomata,
 * which fills a NetworkResults and rewrites the records in place.
 */
#include <gtest/gtest.h>

#include "network/calcmessages.h"
#include "network/sectiongraph.h"
#include "network/sections.h"
#include "networkbuilder.h"
#include "platform/cp1253.h"
#include "tests/support/tempfolder.h"

#include <fstream>

using namespace tervan;
using namespace tervan::test;

namespace {

// Rows are numbered from 1 in list order, start with zero flow and the flow flag off. Each name is
// a start and an end node of three characters each, joined by a slash.
std::vector<SectionNameRow> Names(const std::vector<std::string> &names) {
    std::vector<SectionNameRow> rows;
    for (size_t i = 0; i < names.size(); ++i)
        rows.push_back(SectionNameRow{static_cast<int>(i + 1), names[i], 0, false});
    return rows;
}

// These settings give the pump on the supply side ("Go") and the default end-feed set with three
// levels. The 1800 l/h loops flow is the PumpFlow that BuildDataRes is expected to copy into every
// record.
BuildSettings Settings() {
    BuildSettings s;
    s.studyTitle = "Κατοικία";
    s.pipeMaterial = "STEEL";
    s.meanWaterTemp = 80;
    s.meanVelocity = 0.8f;
    s.pipeLibraryNumber = 3;
    s.pumpSide = "Go";
    s.levelCount = 3;
    s.loopsFlowLh = 1800;
    return s;
}

} // namespace

// Only the case with the flag false and the middle value strictly between 1 and the last (2 of 3)
// picks the intermediate set. The flag true, a value of -1, 1, 3 or 4 all stay with end feed.
TEST(SectionFileSet, EndFeedUnlessTheBoilerStandsBetweenTheEnds) {
    EXPECT_EQ(ChooseNetworkSet(true, 2, 4), SectionFileSet::EndFeed);
    EXPECT_EQ(ChooseNetworkSet(false, -1, 3), SectionFileSet::EndFeed);
    EXPECT_EQ(ChooseNetworkSet(false, 1, 3), SectionFileSet::EndFeed);
    EXPECT_EQ(ChooseNetworkSet(false, 2, 3), SectionFileSet::IntermediateFeed);
    EXPECT_EQ(ChooseNetworkSet(false, 3, 3), SectionFileSet::EndFeed);
    EXPECT_EQ(ChooseNetworkSet(false, 4, 3), SectionFileSet::EndFeed);
    EXPECT_STREQ(FinalSectionFile(SectionFileSet::IntermediateFeed), "INTER_FINALFLOORS.TMP");
}

// The one reader of the final section files: the set's file, its whole
// records as stored (a torn last record left out), a missing file none.
class FinalSectionFileTest : public TempFolderTest {};

TEST_F(FinalSectionFileTest, TheSetsFileReadAsItsWholeRecords) {
    // A missing file reads as empty, and reading it does not create it.
    EXPECT_TRUE(ReadFinalSectionImage(dir, SectionFileSet::EndFeed).empty());
    EXPECT_FALSE(std::filesystem::exists(dir / kEdgeFinalFile));
    std::vector<FloorRecord> three = {Riser(1, "ANT/1  ", 10), Body(2, "  1/2  ", 10, 1000, 0),
                                      Riser(3, "  2/ANT", 10)};
    std::string whole;
    for (const FloorRecord &f : three)
        whole += f.ToRecord().bytes();
    // Since index kLength + 540 lies inside three records, a record is longer than 270 bytes. This
    // byte is changed to show that the image is returned as the stored bytes, not re-encoded from
    // parsed fields.
    whole[FloorRecord::kLength + 540] = '\x5a'; // a byte no field reads stays as stored
    // The 100 extra bytes are shorter than one record, so they form a torn tail that the expected
    // image leaves out.
    std::ofstream(dir / kInterFinalFile, std::ios::binary) << whole << std::string(100, '\x01');
    EXPECT_EQ(ReadFinalSectionImage(dir, SectionFileSet::IntermediateFeed), whole);
    const std::vector<FloorRecord> sections = ReadFinalSections(dir, SectionFileSet::IntermediateFeed);
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[1].SectionName, "  1/2  ");
    // Only the intermediate file was written, so each set reads just its own file.
    EXPECT_TRUE(ReadFinalSections(dir, SectionFileSet::EndFeed).empty());
}

TEST(BuildDataRes, CopiesTheSectionsAndTheirBodies) {
    std::vector<FloorRecord> f{Riser(1, "ANT/1  ", 4), Body(2, "  1/2  ", 0.01f, 600, 1200),
                               Riser(3, "  2/ANT", 4)};
    // Risers carry no body flag, so their Flow and MaxLoopDrop must come out as 0 Flow and 0
    // BodyDrop.
    f[0].Flow = 999; // no body flag: neither flow nor drop is taken
    f[0].MaxLoopDrop = 777;
    // These floor fields land under other names: CheckValves becomes NonReturnValves, TeesJunction
    // becomes TeesConfluence, and OtherEqLength becomes OtherDropLength.
    f[2].CheckValves = 2;
    f[2].TeesJunction = 1;
    f[2].Elbows = 1.5f;
    f[2].OtherDrop = 30;
    f[2].OtherEqLength = 1.25f;
    // SectionOrdinal is taken from SectionNo (9), not from the record's position (2).
    f[1].SectionNo = 9;
    const auto d = BuildDataRes(f, Settings());
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].Flow, 0);
    EXPECT_EQ(d[0].BodyDrop, 0);
    EXPECT_FLOAT_EQ(d[1].Flow, 600);
    EXPECT_FLOAT_EQ(d[1].BodyDrop, 1200);
    EXPECT_EQ(d[1].SectionOrdinal, 9);
    EXPECT_EQ(d[2].NonReturnValves, 2);
    EXPECT_EQ(d[2].TeesConfluence, 1);
    EXPECT_FLOAT_EQ(d[2].Elbows, 1.5f);
    EXPECT_FLOAT_EQ(d[2].OtherDrop, 30);
    EXPECT_FLOAT_EQ(d[2].OtherDropLength, 1.25f);
    for (const DataResRecord &r : d) {
        EXPECT_EQ(r.PumpSideCode, 2); // pump on the supply, end feed of 3 levels
        EXPECT_EQ(r.RunFlagB, -1);
        EXPECT_EQ(r.SectionTotal, 3);
        EXPECT_EQ(r.LevelOrBodyCount, 3);
        EXPECT_FLOAT_EQ(r.PumpFlow, 1800);
        EXPECT_FLOAT_EQ(r.UnitFactor, 1);
        // Fields the build does not set are zero bytes.
        EXPECT_EQ(r.ToRecord().bytes().substr(298, 15), std::string(15, '\0'));
    }
    // Only the body record is kept, numbered by its place (2) and byte for byte equal to its
    // DataRes record.
    const auto bodies = BodyRecords(d, f);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].RecordNo, 2);
    EXPECT_EQ(bodies[0].ToRecord().bytes(), d[1].ToRecord().bytes());

    // PumpSideCode is 2 for "Go" with end feed. It is 1 for "Return" or for the intermediate set,
    // and 0 for "go", so the side text is matched case-sensitively.
    BuildSettings s = Settings();
    s.pumpSide = "Return";
    EXPECT_EQ(BuildDataRes(f, s)[0].PumpSideCode, 1);
    s.pumpSide = "Go";
    s.set = SectionFileSet::IntermediateFeed;
    EXPECT_EQ(BuildDataRes(f, s)[0].PumpSideCode, 1);
    s.pumpSide = "go";
    EXPECT_EQ(BuildDataRes(f, s)[0].PumpSideCode, 0);
    EXPECT_TRUE(BuildDataRes({}, Settings()).empty());
}

TEST(ResetDataRes, ClearsResultsAndIsStableWhenRepeated) {
    auto d = BuildDataRes(OneLevelNetwork(4, 20, 600, 1000), Settings());
    d[0].Velocity = 1;
    d[0].SectionDrop = 5;
    d[0].RemainingHead = 3;
    d[0].PumpHead = 7;
    // The reset zeroes velocity, drop, remaining head and pump head, and blanks the size to 15
    // spaces. It also stores the temperature and library number given. A second call must produce
    // the same bytes.
    ResetDataRes(d, 70, 2, 0.6f);
    std::string once;
    for (const auto &r : d)
        once += r.ToRecord().bytes();
    ResetDataRes(d, 70, 2, 0.6f);
    std::string twice;
    for (const auto &r : d)
        twice += r.ToRecord().bytes();
    EXPECT_EQ(once, twice);
    EXPECT_EQ(d[0].Velocity, 0);
    EXPECT_EQ(d[0].SectionDrop, 0);
    EXPECT_EQ(d[0].RemainingHead, 0);
    EXPECT_EQ(d[0].PumpHead, 0);
    EXPECT_EQ(d[0].PipeSize, std::string(15, ' '));
    EXPECT_FLOAT_EQ(d[0].MeanWaterTemp, 70);
    EXPECT_EQ(d[0].PipeLibraryNumber, 2);
    EXPECT_FLOAT_EQ(d[1].Flow, 600); // flows stay
}

// An end node is missing when no other section starts there, and a start node when none ends
// there; ANT counts as present. All missing-end lines come before the missing-start lines, each
// quoted and ending in CRLF, encoded as cp1253. One section or none is not checked.
TEST(NodeCheck, ListsMissingEndNodesThenMissingStartNodes) {
    const struct {
        std::vector<std::string> names;
        std::string file;
    } cases[] = {
        {{"ANT/1  ", "  1/ANT"}, ""},
        {{"ANT/1  ", "  1/2  ", "  1/ANT"}, "\"Το Τμήμα 2 έχει ανύπαρκτο Τελικό Κόμβο !!\"\r\n"},
        {{"ANT/1  ", "  1/ANT", "  5/5  "},
         "\"Το Τμήμα 3 έχει ανύπαρκτο Τελικό Κόμβο !!\"\r\n\"Το Τμήμα 3 έχει ανύπαρκτο Αρχικό Κόμβο "
         "!!\"\r\n"},
        {{"ANT/1  ", "  1/ANT", "  7/ANT", "  8/1  "},
         "\"Το Τμήμα 3 έχει ανύπαρκτο Αρχικό Κόμβο !!\"\r\n\"Το Τμήμα 4 έχει ανύπαρκτο Αρχικό Κόμβο "
         "!!\"\r\n"},
        {{"  5/9  "}, ""}, // one section: no check
        {{}, ""},
    };
    for (const auto &c : cases) {
        const NodeCheck check = CheckNetworkNodes(Names(c.names));
        EXPECT_EQ(check.ok(), c.file.empty());
        EXPECT_EQ(ErrorListBytes(check), cp1253::Encode(c.file)) << c.names.size();
    }
}

// Both tests build the network from the same arguments, so BodyRecords pairs each record with its
// own floor record.
TEST(DistributeBodies, OneLevelNetwork) {
    NetworkResults state;
    auto records = BuildDataRes(OneLevelNetwork(4, 20, 600, 1000), Settings());
    const auto bodies = BodyRecords(records, OneLevelNetwork(4, 20, 600, 1000));
    // Sections 1 and 3 carry both bodies (1200 l/h) and sections 2 and 4 their own 600. The state
    // holds the total in thousands (1.2), two bodies and four sections, and every record takes 1.2
    // as PumpFlow and 2 as its count.
    const Distribution d = SetSomata(records, bodies, state, kGreekSeparators);
    ASSERT_TRUE(d.ok);
    EXPECT_FLOAT_EQ(records[0].Flow, 1200);
    EXPECT_FLOAT_EQ(records[1].Flow, 600);
    EXPECT_FLOAT_EQ(records[2].Flow, 1200);
    EXPECT_FLOAT_EQ(records[3].Flow, 600);
    EXPECT_FLOAT_EQ(state.totalBodyFlow, 1.2f);
    EXPECT_EQ(state.bodyCount, 2);
    EXPECT_EQ(state.sectionCount, 4);
    for (const auto &r : records) {
        EXPECT_FLOAT_EQ(r.PumpFlow, 1.2f);
        EXPECT_EQ(r.RunFlagB, 1);
        EXPECT_EQ(r.LevelOrBodyCount, 2);
    }
    const std::string eq(73, '=');
    const std::string expected =
        eq + "\r\n" +
        "Το Σώμα < 2 >, με κόμβους :   1/2   και παροχή : 600 [Lit/h],\r\n"
        "επηρεάζει τα εξής τμήματα του Σωληνοδικτύου :\r\n"
        "- 3 -> κόμβοι:   2/ANT, μεταβάλλοντας την παροχή του σε : 600 [Lit/h]\r\n" +
        eq + "\r\n" +
        "Το Σώμα < 4 >, με κόμβους :   1/2   και παροχή : 600 [Lit/h],\r\n"
        "επηρεάζει τα εξής τμήματα του Σωληνοδικτύου :\r\n"
        "- 3 -> κόμβοι:   2/ANT, μεταβάλλοντας την παροχή του σε : 1200 [Lit/h]\r\n" +
        eq + "\r\n";
    // Each body gets a block framed by 73 '=' signs, naming the sections it changed and their new
    // flow. Section 3 goes to 600 with body 2, then to 1200 with body 4.
    EXPECT_EQ(d.report, cp1253::Encode(expected));
}

// The flows of the report are the number texts of the values: whole
// numbers, fractions, signs and the limits where the exponent begins.
TEST(DistributeBodies, ReportFlowsAreTheNumberTextsOfTheirValues) {
    // The pairs cover zero, signs, fractions, the values around 1e7 and 1e15 where the text turns
    // to an exponent, and the float limit.
    const std::pair<float, float> cases[] = {
        {75, 600},        {0, 0},      {-600, 75},     {0.1f, 0.2f},       {1234.567f, 0.5f},
        {9999999, 1},     {1e7f, 1},   {12345678, 9},  {1e-5f, 3.25e-3f},  {5e14f, 5e14f},
        {4.2e14f, 8e14f}, {1e15f, -1}, {-9999999, -1}, {16777216, 0.125f}, {3.4e38f, 1},
    };
    const std::string eq(73, '=');
    for (const auto &[a, b] : cases) {
        auto rows = Names({"ANT/1  ", "  1/2  ", "  2/ANT", "  1/2  "});
        const Distribution d = DistributeBodies(rows, {{2, a, 0}, {4, b, 0}}, kGreekSeparators);
        ASSERT_TRUE(d.ok);
        // Running totals are summed in double from 0.0 using each flow as read back from its
        // listed text, not from the raw float.
        const double fa = FlowAsListed(a, kGreekSeparators), fb = FlowAsListed(b, kGreekSeparators);
        const std::string expected =
            eq + "\r\n" +
            "Το Σώμα < 2 >, με κόμβους :   1/2   και παροχή : " + FormatNumberText(a, kGreekSeparators) +
            " [Lit/h],\r\nεπηρεάζει τα εξής τμήματα του Σωληνοδικτύου :\r\n"
            "- 3 -> κόμβοι:   2/ANT, μεταβάλλοντας την παροχή του σε : " +
            FormatNumberText(0.0 + fa, kGreekSeparators) + " [Lit/h]\r\n" + eq + "\r\n" +
            "Το Σώμα < 4 >, με κόμβους :   1/2   και παροχή : " + FormatNumberText(b, kGreekSeparators) +
            " [Lit/h],\r\nεπηρεάζει τα εξής τμήματα του Σωληνοδικτύου :\r\n"
            "- 3 -> κόμβοι:   2/ANT, μεταβάλλοντας την παροχή του σε : " +
            FormatNumberText(0.0 + fa + fb, kGreekSeparators) + " [Lit/h]\r\n" + eq + "\r\n";
        EXPECT_EQ(d.report, cp1253::Encode(expected)) << a << " " << b;
    }
}

TEST(DistributeBodies, FailuresNameTheNodeWhereTheWalkBrokeOff) {
    std::vector<BodyTableRow> bodies{{3, 500, 0}};
    // No section feeds node 12.
    auto rows = Names({"ANT/1  ", "  1/2  ", " 12/13 ", " 13/ANT"});
    // Body 3 sits on " 12/13 ", and the supply walk back from node 12 finds no section ending
    // there. The broken node is reported trimmed as "12".
    Distribution d = DistributeBodies(rows, bodies, kGreekSeparators);
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(d.brokenNode, "12");
    const CalcMessage m = NotDistributedMessage(d.brokenNode);
    EXPECT_EQ(static_cast<int>(m.code), 2004);
    EXPECT_EQ(m.title, "!! ΠΡΟΣΟΧΗ !!");
    EXPECT_EQ(m.text, ".... Κάποιος, ή κάποιοι Κλάδοι (Τμήματα Σωλήνων), ΔΕΝ ΕΧΟΥΝ ΚΑΤΑΧΩΡΗΘΕΙ ...\n"
                      ".... Πιθανός μη καταχωρηθείς Κλάδος, στην περιοχή του < Κόμβου Νο : 12 > ...\n");
    // Two sections end at the pump: nothing is carried, no report.
    rows = Names({"ANT/1  ", "  1/ANT", "  1/2  ", "  2/ANT"});
    // With two sections ending at ANT the walk stops at the pump node. No row is given a flow and
    // no report is written.
    d = DistributeBodies(rows, {{3, 500, 0}}, kGreekSeparators);
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(d.brokenNode, "ANT");
    EXPECT_TRUE(d.report.empty());
    for (const auto &r : rows)
        EXPECT_FALSE(r.hasFlow);
    // An empty network.
    std::vector<SectionNameRow> none;
    EXPECT_FALSE(DistributeBodies(none, {}, kGreekSeparators).ok);
    // A ring that never reaches the pump ends.
    rows = Names({"ANT/1  ", "  5/6  ", "  6/7  ", "  7/5  ", "  9/ANT"});
    // The walk must end even though nodes 5, 6 and 7 lead only to each other.
    d = DistributeBodies(rows, {{2, 100, 0}}, kGreekSeparators);
    EXPECT_FALSE(d.ok);
}

TEST(DistributeBodies, SharedPathsAddEveryBodyAndBodiesKeepTheirOwnFlow) {
    // Two bodies on one supply section; a merged section ANT/ANT keeps its flow.
    auto rows = Names({"ANT/1  ", "  1/2  ", "  1/3  ", "  2/4  ", "  3/4  ", "  4/ANT"});
    const Distribution d = DistributeBodies(rows, {{2, 300, 0}, {3, 200.5f, 0}}, kGreekSeparators);
    ASSERT_TRUE(d.ok);
    // Shared supply (ANT/1) and return (4/ANT) carry 300 + 200.5. Each branch carries only its own
    // body, and each body's section keeps its own flow.
    const double expected[] = {500.5, 300, 200.5, 300, 200.5, 500.5};
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_DOUBLE_EQ(rows[i].flow, expected[i]) << i + 1;
    // The Greek separators print the 500.5 total with a decimal comma.
    EXPECT_NE(d.report.find(cp1253::Encode("σε : 500,5 [Lit/h]")), std::string::npos);

    auto merged = Names({"ANT/ANT"});
    // A single ANT/ANT section is both the start and the end of the walk and keeps the body's
    // 1200.
    const Distribution m = DistributeBodies(merged, {{1, 1200, 0}}, kGreekSeparators);
    ASSERT_TRUE(m.ok);
    EXPECT_DOUBLE_EQ(merged[0].flow, 1200);
}

TEST(FlowAsListed, ReadsBackTheSevenDigitText) {
    const float flows[] = {600, 75.3f, 1234.567f, 0.1f, 99999.99f, 1e-5f, 12345678, 3.3333333f, -12.5f, 0};
    for (const Separators &seps : {kGreekSeparators, kEnglishSeparators})
        for (float f : flows)
            EXPECT_EQ(FlowAsListed(f, seps), ParseNumber(FormatNumberText(f, seps), seps)) << f;
}

TEST(DistributeBodies, ABodyOnAnotherBodysPathKeepsWhatThatPathBrought) {
    // Body 2's return path passes body 3's section and body 3's supply path
    // passes body 2's: both carry both flows, whichever body comes first.
    for (bool withReport : {true, false}) {
        auto rows = Names({"ANT/1  ", "  1/2  ", "  2/3  ", "  3/ANT"});
        // Flows must come out the same whether or not the report is built.
        const Distribution d =
            DistributeBodies(rows, {{2, 100, 0}, {3, 50, 0}}, kGreekSeparators, withReport);
        ASSERT_TRUE(d.ok);
        for (const SectionNameRow &r : rows)
            EXPECT_DOUBLE_EQ(r.flow, 150) << r.number << (withReport ? " walked" : " carried");
    }
}

TEST(SectionGraph, NodeTextsAlignAsTheNamesHoldThem) {
    const struct {
        const char *node, *right, *left;
    } cases[] = {{"1  ", "  1", "1  "},
                 {" 1 ", "  1", "1  "},
                 {"ANT", "ANT", "ANT"},
                 {"   ", "   ", "   "},
                 {"12 ", " 12", "12 "}};
    for (const auto &c : cases) {
        // KeyOf takes a three-character field. RightAligned pushes the text right and LeftAligned
        // pushes it left, so " 1 " becomes "  1" or "1  ", and blanks and ANT stay as they are.
        EXPECT_EQ(RightAligned(KeyOf(c.node)), KeyOf(c.right)) << c.node;
        EXPECT_EQ(LeftAligned(KeyOf(c.node)), KeyOf(c.left)) << c.node;
    }
    // TextOf drops the padding, StartKey takes the part before the slash and EndKey the part after
    // it.
    EXPECT_EQ(TextOf(KeyOf(" 12")), "12");
    EXPECT_EQ(StartKey("ANT/1  "), KeyOf("ANT"));
    EXPECT_EQ(EndKey(" 12/ANT"), kPumpNode);
}

// Sections decoded from an image, a large one in parts side by side: each
// in its place, every border between parts included.
TEST(SectionsOfImageTest, EverySectionInFileOrder) {
    // The counts include 0, 1 and several hundreds up to 1498, so the border checks named above
    // are exercised at more than one size.
    for (size_t n : {size_t{0}, size_t{1}, size_t{511}, size_t{1025}, size_t{1498}}) {
        std::string image;
        for (size_t i = 0; i < n; ++i) {
            FloorRecord f;
            f.RecNo = static_cast<std::int16_t>(i + 1);
            // Names repeat after 1000, so decoding cannot depend on unique names; each record is
            // compared to its exact slice of the image.
            f.SectionName = std::to_string(i % 1000) + "/Χ";
            f.Length = static_cast<float>(i) / 4.0f;
            f.LoopList = std::to_string(i);
            image += f.ToRecord().bytes();
        }
        const std::vector<FloorRecord> sections = SectionsOfImage(image);
        ASSERT_EQ(sections.size(), n);
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ(sections[i].ToRecord().bytes(),
                      image.substr(i * FloorRecord::kLength, FloorRecord::kLength))
                << n << " " << i;
    }
}
