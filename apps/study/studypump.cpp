#include "apps/study/studypump.h"

#include "apps/study/studybalancing.h"
#include "apps/study/studysnapshot.h"

namespace tervan {

std::optional<PumpDesignDuty> StudyPumpDuty(const StudySnapshot &study, const ValveSeries &valve,
                                            const std::optional<BalancingResult> &balanced) {
    if (!study.network)
        return std::nullopt;
    const NetworkResults &res = study.network->results;
    std::optional<double> withValves;
    if (!valve.presettings.empty() && balanced)
        withValves = balanced->headMm;
    return PumpDesignDutyOf(res.pumpFlow, res.pumpHead, withValves);
}

std::optional<PumpDesignDuty> StudyPumpDuty(const StudySnapshot &study, const ValveSeries &valve) {
    if (!study.network)
        return std::nullopt;
    return StudyPumpDuty(study, valve,
                         valve.presettings.empty() ? std::nullopt : StudyBalancing(study, valve));
}

std::optional<PumpDesignDuty> StudyPumpDuty(const StudySnapshot &study) {
    return StudyPumpDuty(study, ChosenValveSeries(study));
}

std::optional<StudyPump> StudyPumpsOf(const StudySnapshot &study) {
    const std::optional<PumpDesignDuty> duty = StudyPumpDuty(study);
    if (!duty)
        return std::nullopt;
    return StudyPumpsOf(study, *duty);
}

StudyPump StudyPumpsOf(const StudySnapshot &study, const PumpDesignDuty &duty) {
    StudyPump p;
    p.duty = duty;
    p.system = duty.system();
    if (!study.choices.refused)
        p.choices = study.choices.choices;
    if (!study.pumps.refused)
        p.catalogue = study.pumps.catalogue;
    p.rows = PumpChoiceRows(p.catalogue, p.system);
    p.chosen = ChosenPumpRow(p.rows, p.choices);
    if (const Pump *pump = p.catalogue.find(p.choices.pump); pump && p.chosen)
        p.plot = PumpPlotDataOf(*pump, p.choices.pumpSpeed, p.system);
    return p;
}

std::optional<StudyPump> StudyPumpOf(const StudySnapshot &study) {
    if (!study.network || study.choices.refused || study.choices.choices.pump.empty())
        return std::nullopt;
    return StudyPumpsOf(study);
}

std::optional<PumpPlotData> StudyPumpPlot(const StudySnapshot &study) {
    const std::optional<StudyPump> pump = StudyPumpOf(study);
    if (!pump || !pump->chosen)
        return std::nullopt;
    return pump->plot;
}

StudyBoilerRoomPump StudyBoilerRoomPumpOf(const std::filesystem::path &folder, const NetworkState &network,
                                          const LevelsHandover &levels) {
    StudyBoilerRoomPump out;
    const NetworkChoicesRead chosen = ReadNetworkChoices(folder);
    const bool pump = !chosen.refused && !chosen.choices.pump.empty();
    const ValveCatalogueRead valves = ReadValveCatalogue(folder);
    if (!pump && (valves.refused || valves.catalogue.series.empty()))
        return out;
    try {
        const StudySnapshot study = BalancingSnapshot(folder, network, levels);
        out.duty = StudyPumpDuty(study);
        if (pump && out.duty)
            if (const StudyPump p = StudyPumpsOf(study, *out.duty); p.chosen)
                out.plot = p.plot;
    } catch (const std::exception &) {
        // sheets that cannot be read: the boiler room tells its own files,
        // and shows the calculation's duty alone
    }
    return out;
}

} // namespace tervan
