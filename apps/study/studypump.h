// The study's one pump duty and the pump it chose, against the network
// calculated in this run: the duty (network/pumpduty.h: the calculation's
// flow and the head the balanced loops need, with the margins), the system
// curve through it, every pump of the program folder's catalogue at its
// operating point, and the chosen one's plot, as the pump's choice, the
// study report and the boiler room's pages show them.
#pragma once

#include <filesystem>
#include <optional>

#include "network/balancing.h"
#include "network/networkchoices.h"
#include "network/pumpchoice.h"
#include "network/pumpduty.h"
#include "network/pumpplotdata.h"
#include "network/valvecatalogue.h"

namespace tervan {

struct StudySnapshot;
struct NetworkState;
struct LevelsHandover;

// The study's one pump duty: the calculation of this run, its loops
// balanced with `valve` (the head with the index loop's valve fully open,
// where the series has presettings); nothing without a calculation of this
// run.  Every page that shows the duty takes it from here.
std::optional<PumpDesignDuty> StudyPumpDuty(const StudySnapshot &study, const ValveSeries &valve);
// The same of the loops balanced with `valve` already (StudyBalancing).
std::optional<PumpDesignDuty> StudyPumpDuty(const StudySnapshot &study, const ValveSeries &valve,
                                            const std::optional<BalancingResult> &balanced);
// With the valve series the study balances with (ChosenValveSeries).
std::optional<PumpDesignDuty> StudyPumpDuty(const StudySnapshot &study);

struct StudyPump {
    PumpDesignDuty duty;
    SystemCurve system; // through the duty
    NetworkChoices choices;
    PumpCatalogue catalogue;
    std::vector<PumpChoiceRow> rows;
    std::optional<PumpChoiceRow> chosen; // none: the chosen pump is no longer in the catalogue
    PumpPlotData plot;                   // of the chosen pump
};

// The pumps of the snapshot's folder against the study's duty (every pump
// and speed, whether one is chosen or not); nothing without a calculation
// of this run.
std::optional<StudyPump> StudyPumpsOf(const StudySnapshot &study);
// The same against the study's duty worked out already.
StudyPump StudyPumpsOf(const StudySnapshot &study, const PumpDesignDuty &duty);
// The pump the study's choices name, against the pumps of the snapshot's
// folder and the study's duty; nothing without a calculation of this run
// or without a pump chosen.
std::optional<StudyPump> StudyPumpOf(const StudySnapshot &study);
// Its plot, for the boiler room's page; nothing where the chosen pump is
// not in the catalogue either.
std::optional<PumpPlotData> StudyPumpPlot(const StudySnapshot &study);

// What the boiler room opened from the network window takes of the study:
// the duty and the chosen pump's plot.  The study's files are read only
// where the folder has a valve series or the study chose a pump.
struct StudyBoilerRoomPump {
    std::optional<PumpDesignDuty> duty;
    std::optional<PumpPlotData> plot;
};
StudyBoilerRoomPump StudyBoilerRoomPumpOf(const std::filesystem::path &folder, const NetworkState &network,
                                          const LevelsHandover &levels);

} // namespace tervan
