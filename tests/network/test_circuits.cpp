#include <gtest/gtest.h>

#include "network/circuits.h"
#include "network/sizing.h"
#include "networkbuilder.h"

using namespace tervan;
using namespace tervan::test;

namespace {

struct Net {
    std::vector<DataResRecord> records;
    std::vector<SectionNameRow> names;
    std::vector<BodyTableRow> bodies;
};

// Sections by name and drop; `bodyDrops` marks the body sections (record
// number, loop drop) in body-table order.
Net MakeNet(const std::vector<std::pair<std::string, float>> &sections,
            const std::vector<std::pair<int, float>> &bodyFlows = {},
            const std::vector<float> &bodyDrops = {}) {
    Net net;
    for (size_t i = 0; i < sections.size(); ++i) {
        DataResRecord d;
        d.RecordNo = static_cast<std::int16_t>(i + 1);
        d.SectionName = sections[i].first;
        d.SectionDrop = sections[i].second;
        net.records.push_back(d);
        net.names.push_back(SectionNameRow{static_cast<int>(i + 1), sections[i].first, 0, false});
    }
    for (size_t k = 0; k < bodyFlows.size(); ++k) {
        const float drop = k < bodyDrops.size() ? bodyDrops[k] : 1.0f;
        net.bodies.push_back(BodyTableRow{bodyFlows[k].first, bodyFlows[k].second, drop});
        net.records[static_cast<size_t>(bodyFlows[k].first - 1)].BodyDrop = drop;
    }
    return net;
}

} // namespace

TEST(TraceClosedCircuits, OneCircuitThroughTheBody) {
    Net n = MakeNet({{"ANT/1  ", 100}, {"  1/2  ", 300}, {"  2/ANT", 600}}, {{2, 1000}});
    const CircuitResult r = TraceClosedCircuits(n.records, n.names, n.bodies);
    ASSERT_EQ(r.circuits.size(), 1u);
    EXPECT_EQ(r.circuits[0].names, "ANT/1  -  1/2  -  2/ANT-");
    EXPECT_EQ(r.circuits[0].numbers, "  1-  2-  3-");
    EXPECT_EQ(r.indexPath, "  1-  2-  3-");
    EXPECT_FLOAT_EQ(r.head, 1000);
    EXPECT_FLOAT_EQ(r.flow, 1.0f);
    const float remaining[] = {900, 600, 0};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(n.records[i].RemainingHead, remaining[i]) << i + 1;
        EXPECT_FLOAT_EQ(n.records[i].PumpHead, 1000);
        EXPECT_FLOAT_EQ(n.records[i].PumpFlow, 1.0f);
    }
}

TEST(TraceClosedCircuits, TheFirstOfEqualCircuitsIsTheIndexCircuit) {
    Net n =
        MakeNet({{"ANT/1  ", 10}, {"  1/2  ", 50}, {"  1/2  ", 50}, {"  2/ANT", 10}}, {{2, 1200}, {3, 800}});
    const CircuitResult r = TraceClosedCircuits(n.records, n.names, n.bodies);
    EXPECT_EQ(r.indexPath, "  1-  2-  4-");
    EXPECT_EQ(r.circuits[1].numbers, "  1-  3-  4-");
    EXPECT_FLOAT_EQ(r.flow, 2.0f);
    EXPECT_FLOAT_EQ(r.head, 70);
}

TEST(TraceClosedCircuits, EqualCircuitsWhoseSumIsNotAFloatKeepTheFirstBody) {
    // One heated level: both bodies (sections 2 and 4) lie between the same
    // riser sections, so their circuits are equal; the sum of the three
    // drops is not exact as a float (rounded down in the first cases).
    const float drops[][3] = {{123.45f, 678.91f, 234.57f},
                              {101.37f, 1234.56f, 99.99f},
                              {333.33f, 444.44f, 555.55f},
                              {1000.01f, 2000.02f, 0.03f},
                              {12.34f, 56.78f, 90.12f}};
    for (const auto &d : drops) {
        const double sum = static_cast<double>(d[0]) + d[1] + d[2];
        ASSERT_NE(static_cast<double>(static_cast<float>(sum)), sum) << d[0];
        Net n = MakeNet({{"ANT/1  ", d[0]}, {"  1/2  ", d[1]}, {"  2/ANT", d[2]}, {"  1/2  ", d[1]}},
                        {{2, 600}, {4, 600}});
        const CircuitResult r = TraceClosedCircuits(n.records, n.names, n.bodies);
        EXPECT_EQ(r.indexPath, "  1-  2-  3-") << d[0];
        EXPECT_EQ(r.head, RoundHalfUp(static_cast<float>(sum), 4)) << d[0];
    }
}

TEST(TraceClosedCircuits, AFurtherSectionLeavingThePumpFollowsTheSectionReturningToIt) {
    // Index circuit ANT/1, 1/2 (body), 2/ANT; a second riser ANT/5 with the
    // body 5/2.  The second riser's upstream is 2/ANT, the first section
    // ending at the pump node without a body, not the head.
    Net n = MakeNet({{"ANT/1  ", 100}, {"  1/2  ", 500}, {"  2/ANT", 100}, {"ANT/5  ", 40}, {"  5/2  ", 100}},
                    {{2, 600}, {5, 400}}, {400, 80});
    const CircuitResult r = TraceClosedCircuits(n.records, n.names, n.bodies);
    EXPECT_EQ(r.indexPath, "  1-  2-  3-");
    EXPECT_FLOAT_EQ(r.head, 700);
    const float remaining[] = {600, 100, 0, -40, -140};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(n.records[i].RemainingHead, remaining[i]) << i + 1;
}

TEST(TraceClosedCircuits, HeadRoundedToFourDecimals) {
    Net n = MakeNet({{"ANT/1  ", 0.1f}, {"  1/2  ", 0.2f}, {"  2/ANT", 0.00006f}}, {{2, 100}});
    const CircuitResult r = TraceClosedCircuits(n.records, n.names, n.bodies);
    EXPECT_FLOAT_EQ(r.head, 0.3001f);
    EXPECT_FLOAT_EQ(n.records[2].PumpHead, 0.3001f);
}

TEST(TraceClosedCircuits, BranchesTakeTheirUpstreamWhereverItLies) {
    // Index circuit ANT/1, 1/2 (body), 2/ANT; a branch 1/5, 5/6 (body), 6/2
    // whose sections come later in the table than the branch body.
    Net n = MakeNet({{"ANT/1  ", 100},
                     {"  1/2  ", 500},
                     {"  2/ANT", 100},
                     {"  5/6  ", 200},
                     {"  1/5  ", 50},
                     {"  6/2  ", 50}},
                    {{2, 600}, {4, 400}}, {400, 150});
    const CircuitResult r = TraceClosedCircuits(n.records, n.names, n.bodies);
    EXPECT_EQ(r.indexPath, "  1-  2-  3-");
    EXPECT_EQ(r.circuits[1].names, "ANT/1  -  1/5  -  5/6  -  6/2  -  2/ANT-");
    EXPECT_FLOAT_EQ(r.head, 700);
    const float remaining[] = {600, 100, 0, 350, 550, 300};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(n.records[i].RemainingHead, remaining[i]) << i + 1;
}

TEST(TraceClosedCircuits, NoBodyNoHeadNoIndexCircuit) {
    Net n = MakeNet({{"ANT/1  ", 100}, {"  1/ANT", 300}});
    n.records[0].RemainingHead = 55; // left from before
    const CircuitResult r = TraceClosedCircuits(n.records, n.names, n.bodies);
    EXPECT_EQ(r.head, 0);
    EXPECT_EQ(r.flow, 0);
    EXPECT_TRUE(r.indexPath.empty());
    for (const auto &d : n.records)
        EXPECT_EQ(d.RemainingHead, 0);
}

TEST(TraceClosedCircuits, ARingEnds) {
    Net n = MakeNet({{"ANT/1  ", 1}, {"  5/6  ", 1}, {"  6/7  ", 1}, {"  7/5  ", 1}}, {{2, 100}});
    const CircuitResult r = TraceClosedCircuits(n.records, n.names, n.bodies);
    EXPECT_EQ(r.circuits.size(), 1u);
}
