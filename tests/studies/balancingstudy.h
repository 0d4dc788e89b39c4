// A small calculated building for the loops' balancing: three loops of the
// example sheets on two levels, placed on their levels and calculated on
// the shipped steel pipes at 80 °C and 1 m/s.
//   loop «1α» (ΔΙΑΜΕΡΙΣΜΑ 1), level 1: 4 bodies, 120,5 l/h, R 12
//   loop «2»  (ΔΙΑΜΕΡΙΣΜΑ 2), level 1: 2 bodies,  80 l/h,   R 8
//   loop «3»  (ΔΙΑΜΕΡΙΣΜΑ 3), level 2: 3 bodies, 150 l/h,   R 12
#pragma once

#include <filesystem>
#include <string>

#include "levels/levelshandover.h"
#include "levels/levelsstate.h"
#include "network/networkdocument.h"
#include "network/networktable.h"
#include "network/valvecatalogue.h"
#include "tests/studies/levelsstage.h"
#include "tests/support/storedstudy.h"

namespace tervan::test {

inline StoredSheetSpec BalancingLoop(int n, const char *loopNo, int bodies, float flow, float r) {
    StoredSheetSpec s = ExampleLoopSheet(n, bodies);
    s.sheet.LoopNo = loopNo;
    s.sheet.Flow = flow;
    s.sheet.Load = flow * 20;
    s.sheet.SpecificResistance = r;
    return s;
}

// The study's sheets and levels in `dir` (seeded as the program seeds its
// folder); empty when every step passed, else what went wrong.
inline std::string WriteBalancingStudy(const std::filesystem::path &dir, const std::filesystem::path &seed,
                                       LevelsHandover &handover) {
    std::filesystem::copy(seed, dir, std::filesystem::copy_options::recursive);
    WriteStudy(dir, {BalancingLoop(1, "1α", 4, 120.5f, 12), BalancingLoop(2, "2", 2, 80, 8),
                     BalancingLoop(3, "3", 3, 150, 12)});
    LevelsState st;
    return PlaceOnLevels(dir, {{{1, 2}, LevelFittings(1, 3.0f, 2)}, {{3}, LevelFittings(2, 3.0f)}}, -1,
                         kPumpOnSupply, st, handover);
}

// The network calculated into `ns` without its window.
inline bool CalculateBalancingStudy(const std::filesystem::path &dir, NetworkState &ns,
                                    const LevelsHandover &handover) {
    NetworkDocument doc(ns, handover, dir, kGreekSeparators);
    doc.readTable();
    doc.listLibraries();
    doc.chooseLibrary(OpeningLibraryEntry(doc.libraries()));
    doc.calculate("80", "1");
    doc.finishReport();
    return doc.calculated();
}

// Five presettings, Kv doubling from 0,1 to 1,6 m³/h.
inline ValveSeries BalancingValve(const std::string &name = "Δοκιμαστική") {
    return ValveSeries{name, "", 15, {{1, 0.1}, {2, 0.2}, {3, 0.4}, {4, 0.8}, {5, 1.6}}};
}

} // namespace tervan::test
