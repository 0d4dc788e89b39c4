// The pump the study chose, against the network calculated in this run:
// the system curve through the duty point (the calculation's flow, the head
// with the index loop's valve fully open), every pump of the program
// folder's catalogue at its operating point, and the chosen one's plot, as
// the study report and the boiler room's page print them.
#pragma once

#include <optional>

#include "network/networkchoices.h"
#include "network/pumpchoice.h"
#include "network/pumpplotdata.h"
#include "network/valvecatalogue.h"

namespace tervan {

struct StudySnapshot;

// The system curve of the network calculated in this run: Q_d the
// calculation's pump flow (m³/h), H_d its head with the index loop's valve
// fully open (m); nothing without a calculation of this run.
std::optional<SystemCurve> StudySystemCurve(const StudySnapshot &study, const ValveSeries &valve);

struct StudyPump {
    SystemCurve system;
    double partHeadM = 0; // the calculation's own head (m)
    NetworkChoices choices;
    PumpCatalogue catalogue;
    std::vector<PumpChoiceRow> rows;
    std::optional<PumpChoiceRow> chosen; // none: the chosen pump is no longer in the catalogue
    PumpPlotData plot;                   // of the chosen pump
};

// The pump the study's choices name, against the pumps of the snapshot's
// folder and the system curve with the valve series the study balances
// with (ChosenValveSeries); nothing without a calculation of this run or
// without a pump chosen.
std::optional<StudyPump> StudyPumpOf(const StudySnapshot &study);
// Its plot, for the boiler room's page; nothing where the chosen pump is
// not in the catalogue either.
std::optional<PumpPlotData> StudyPumpPlot(const StudySnapshot &study);

} // namespace tervan
