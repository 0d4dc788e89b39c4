// The calculated study balanced: the loops of its stored sheets (their
// typed number and owner, their design flow and their own resistance as
// their loop pages print it) on the sections the network's calculation of
// this run left, with its head.
#pragma once

#include <optional>

#include "network/balancing.h"
#include "network/valvecatalogue.h"

namespace tervan {

struct StudySnapshot;

// What the balancing takes from the study; the sections and the head are
// empty without a network calculated in this run.
BalancingInput BalancingInputOf(const StudySnapshot &study, const ValveSeries &valve);

// The study's loops balanced with the presettings of `valve`; nothing when
// the network is not calculated in this run.  With a valve series of no
// presettings, every loop still gets the Kv its excess needs (no index
// loop, no presetting).
std::optional<BalancingResult> StudyBalancing(const StudySnapshot &study, const ValveSeries &valve);

} // namespace tervan
