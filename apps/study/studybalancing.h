// The calculated study balanced: the loops of its stored sheets (their
// typed number and owner, their design flow and their own resistance as
// their loop pages print it) on the sections the network's calculation of
// this run left, with its head.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "network/balancing.h"
#include "network/networkchoices.h"
#include "network/pumpcatalogue.h"
#include "network/pumpcurve.h"
#include "network/valvecatalogue.h"

class QWidget;

namespace tervan {

struct StudySnapshot;
struct NetworkState;
struct LevelsHandover;
struct PumpDesignDuty;

// The part of the study the balancing reads: the sheets, their loop rows,
// the sizing, the categories and their exponents, the valve series and the
// study's network choices, and this run's network (its results and final
// sections).  The levels, the statistics and the rest of the network are
// left unread: the balancing shows none of them.  Throws RecordFileError as
// TakeStudySnapshot does for the sheets.
StudySnapshot BalancingSnapshot(const std::filesystem::path &folder, const NetworkState &network,
                                const LevelsHandover &levels);

// What the balancing takes from the study; the sections and the head are
// empty without a network calculated in this run.
BalancingInput BalancingInputOf(const StudySnapshot &study, const ValveSeries &valve);

// The study's loops balanced with the presettings of `valve`; nothing when
// the network is not calculated in this run.  With a valve series of no
// presettings, every loop still gets the Kv its excess needs (no index
// loop, no presetting).
// The whole network is solved on the chosen pump's curve (`pump`; by
// default the study's choice, ChosenPumpCurve), else on the head the
// balanced loops need.
std::optional<BalancingResult> StudyBalancing(const StudySnapshot &study, const ValveSeries &valve);
std::optional<BalancingResult> StudyBalancing(const StudySnapshot &study, const ValveSeries &valve,
                                              const std::optional<PumpCurve> &pump);

// The curve of the pump and speed `choices` name among the program folder's
// pumps; nothing when none is chosen or it is no longer there.
std::optional<PumpCurve> ChosenPumpCurve(const std::filesystem::path &folder,
                                         const NetworkChoicesRead &choices);
// The same among the pumps read already.
std::optional<PumpCurve> ChosenPumpCurve(const PumpCatalogueRead &pumps, const NetworkChoicesRead &choices);

// The valve series the study chose among the program folder's (the first
// one when it chose none or one no longer there); none without series.
ValveSeries ChosenValveSeries(const StudySnapshot &study);

// Shows «ΡΥΘΜΙΣΗ ΒΡΟΧΩΝ» modally over `parent` for the study of `folder`
// with the network calculated in this run (`network`, `levels`): one
// snapshot of the study, balanced again with each valve series the user
// picks.  `choosePump` opens the pump's choice for the study's one duty
// with the series picked last (StudyPumpDuty; empty: none).  A study
// file that cannot be read is told in a box.
void ShowStudyBalancing(QWidget *parent, const std::filesystem::path &folder, const NetworkState &network,
                        const LevelsHandover &levels, const Separators &seps,
                        std::function<void(QWidget *, const PumpDesignDuty &)> choosePump = {});

} // namespace tervan
