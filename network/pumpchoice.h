// The pumps of the catalogue against the network, as the pump window lists
// them and the report prints them: every pump and speed with its operating
// point, those that give the duty flow first by how little they exceed it,
// then the others marked with why they do not; the chosen pump's table and
// its workbook.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "foundation/numbers.h"
#include "foundation/texttable.h"
#include "network/networkchoices.h"
#include "network/pumpduty.h"
#include "network/pumpcurve.h"
#include "network/pumpplotdata.h"
#include "platform/workbook.h"

namespace tervan {

struct PumpChoiceRow {
    PumpDuty duty;
    std::string code;     // the maker's code
    bool reaches = false; // gives at least Q_d
};

// Every sound pump and speed of `catalogue`: those that reach Q_d in the
// order of PumpsReachingDuty, then the others in the catalogue's order.
std::vector<PumpChoiceRow> PumpChoiceRows(const PumpCatalogue &catalogue, const SystemCurve &system);

// Why a pump and speed does not serve (Greek), empty when it reaches Q_d.
std::string PumpDutyMark(const OperatingPoint &point, const SystemCurve &system);

// The columns of the table.
enum PumpChoiceCol : int {
    PumpColChosen,
    PumpColPump,
    PumpColCode,
    PumpColSpeed,
    PumpColFlow,
    PumpColPercent,
    PumpColHead,
    PumpColPower,
    PumpColMark,
    PumpColCount
};

// The rows as a table (title, headings, figures in the user's separators),
// the chosen pump and speed marked «*».
TextTable PumpChoiceTextTable(const std::vector<PumpChoiceRow> &rows, const NetworkChoices &chosen,
                              const Separators &seps);

// The chosen pump's row among `rows`, nothing when it is not there.
std::optional<PumpChoiceRow> ChosenPumpRow(const std::vector<PumpChoiceRow> &rows,
                                           const NetworkChoices &chosen);

// The workbook of the chosen pump: the duty (PumpDutyRows), the operating
// point of every pump and speed against its system curve (numbers as
// numbers) and the points of each of the chosen pump's curves.
Workbook PumpWorkbook(const PumpCatalogue &catalogue, const std::vector<PumpChoiceRow> &rows,
                      const NetworkChoices &chosen, const PumpDesignDuty &duty, const Separators &seps);

} // namespace tervan
