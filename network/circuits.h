// The closed circuits from the pump node through each heating body and
// back: pump head (the largest circuit), pump flow and the pressure still
// available after every section.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "network/networkrecords.h"
#include "network/networkresults.h"

namespace tervan {

struct CircuitPath {
    std::string names;   // "ANT/1  -  1/2  -  2/ANT-"
    std::string numbers; // "  1-  2-  3-"
};

struct CircuitResult {
    std::vector<CircuitPath> circuits; // one per body, in body table order (when asked for)
    float head = 0;                    // mm water column, 4 decimals
    float flow = 0;                    // m³/h
    std::string indexPath;             // number path of the largest circuit; empty when none is positive
};

// Traces the circuits over the section table and writes pump flow, pump
// head and remaining pressure into the records.  The index circuit is the
// largest; of equal ones the first body's.  Its sections take their
// remaining pressure from the head down; every other section from its
// upstream, the first section ending at its start node without a body, else
// the first ending there, computed before it (a further section leaving the
// pump node so takes the section returning to it).  With no positive circuit
// head and remaining pressures are 0.
CircuitResult TraceClosedCircuits(std::vector<DataResRecord> &records,
                                  const std::vector<SectionNameRow> &names,
                                  const std::vector<BodyTableRow> &bodies, bool withPaths = true);

// The sum of the section drops of each body's circuit, in body table order
// (nothing for a body whose section is not in the table), and the body whose
// circuit is the index circuit, as TraceClosedCircuits sums and chooses them.
struct CircuitSums {
    std::vector<std::optional<double>> sums;
    std::optional<size_t> index;
};
CircuitSums CircuitSumsOf(std::vector<DataResRecord> records, const std::vector<SectionNameRow> &names,
                          const std::vector<BodyTableRow> &bodies);

} // namespace tervan
