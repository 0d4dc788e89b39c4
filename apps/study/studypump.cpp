#include "apps/study/studypump.h"

#include "apps/study/studybalancing.h"
#include "apps/study/studysnapshot.h"

namespace tervan {

std::optional<SystemCurve> StudySystemCurve(const StudySnapshot &study, const ValveSeries &valve) {
    const std::optional<BalancingResult> balanced = StudyBalancing(study, valve);
    if (!balanced || !study.network)
        return std::nullopt;
    return SystemCurve{study.network->results.pumpFlow, balanced->headMm / 1000};
}

std::optional<StudyPump> StudyPumpOf(const StudySnapshot &study) {
    if (!study.network)
        return std::nullopt;
    if (study.choices.refused || study.choices.choices.pump.empty())
        return std::nullopt;
    StudyPump p;
    p.choices = study.choices.choices;
    const std::optional<SystemCurve> system = StudySystemCurve(study, ChosenValveSeries(study));
    if (!system)
        return std::nullopt;
    p.system = *system;
    p.partHeadM = study.network->results.pumpHead / 1000.0;
    PumpCatalogueRead pumps = ReadPumpCatalogue(study.folder);
    if (!pumps.refused)
        p.catalogue = std::move(pumps.catalogue);
    p.rows = PumpChoiceRows(p.catalogue, p.system);
    p.chosen = ChosenPumpRow(p.rows, p.choices);
    if (const Pump *pump = p.catalogue.find(p.choices.pump); pump && p.chosen)
        p.plot = PumpPlotDataOf(*pump, p.choices.pumpSpeed, p.system);
    return p;
}

std::optional<PumpPlotData> StudyPumpPlot(const StudySnapshot &study) {
    const std::optional<StudyPump> pump = StudyPumpOf(study);
    if (!pump || !pump->chosen)
        return std::nullopt;
    return pump->plot;
}

} // namespace tervan
