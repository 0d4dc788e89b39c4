// The valve series "ValveSeries.txt" and the pumps "Pumps.txt" as any
// bytes: read and salvaged; what is taken writes back to a text that reads
// the same, and every curve taken meets a system curve on itself or not at
// all.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "network/pumpcurve.h"
#include "network/valvecatalogue.h"

using namespace tervan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);

    const ValveCatalogueRead valves = ParseValveCatalogue(bytes);
    if (valves.refused && !valves.catalogue.series.empty())
        std::abort();
    for (const ValveSeries &s : valves.catalogue.series)
        if (ValveSeriesFault(s))
            std::abort();
    if (!valves.catalogue.series.empty() &&
        ParseValveCatalogue(ValveCatalogueBytes(valves.catalogue)).catalogue != valves.catalogue)
        std::abort();

    const ValveCatalogue salvaged = SalvageValveCatalogue(bytes);
    if (!salvaged.series.empty() && ParseValveCatalogue(ValveCatalogueBytes(salvaged)).catalogue != salvaged)
        std::abort();
    const PumpCatalogue kept = SalvagePumpCatalogue(bytes);
    if (!kept.pumps.empty() && ParsePumpCatalogue(PumpCatalogueBytes(kept)).catalogue != kept)
        std::abort();

    const PumpCatalogueRead pumps = ParsePumpCatalogue(bytes);
    if (pumps.refused && !pumps.catalogue.pumps.empty())
        std::abort();
    if (!pumps.catalogue.pumps.empty() &&
        ParsePumpCatalogue(PumpCatalogueBytes(pumps.catalogue)).catalogue != pumps.catalogue)
        std::abort();
    for (const SystemCurve system : {SystemCurve{1.5, 3}, SystemCurve{0.01, 900}}) {
        const std::vector<PumpDuty> duties = PumpDuties(pumps.catalogue, system);
        for (const PumpDuty &d : duties)
            if (d.point.kind == OperatingPoint::Kind::Met &&
                (!std::isfinite(d.point.q) || !std::isfinite(d.point.h) || d.point.q < 0 ||
                 d.point.h < -1e-9))
                std::abort();
        PumpsReachingDuty(duties, system);
    }
    return 0;
}
