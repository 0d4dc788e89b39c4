#include "apps/study/studybalancing.h"

#include <memory>

#include "apps/study/studypump.h"
#include "apps/study/studysnapshot.h"
#include "foundation/text.h"
#include "network/balancingtable.h"
#include "network/pumpcatalogue.h"
#include "network/frmbalancing.h"
#include "network/sections.h"
#include "platform/recordfile.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"
#include "sheets/loopprintout.h"
#include "sheets/studyfiles.h"

namespace tervan {

StudySnapshot BalancingSnapshot(const std::filesystem::path &folder, const NetworkState &network,
                                const LevelsHandover &levels) {
    StudySnapshot s;
    s.folder = folder;
    s.sheets = ReadStoredSheets(folder);
    s.loops = ReadStoredLoops(folder);
    s.sizing = ReadStudySizing(folder);
    s.categories = ListCategories(folder);
    s.exponents = ReadCategoryExponents(folder).exponents;
    s.valves = ReadValveCatalogue(folder);
    s.pumps = ReadPumpCatalogue(folder);
    s.choices = ReadNetworkChoices(folder);
    if (network.Results) {
        try {
            SnapshotNetwork net;
            net.results = *network.Results;
            net.set = ChooseNetworkSet(levels.SingleLevelNetwork, levels.BoilerLevel, levels.LevelCount);
            net.finalSections = ReadFinalSections(folder, net.set);
            s.network = std::move(net);
        } catch (const RecordFileError &e) {
            s.networkError = e.what();
        }
    }
    return s;
}

BalancingInput BalancingInputOf(const StudySnapshot &study, const ValveSeries &valve) {
    BalancingInput in;
    in.valve = valve;
    // each loop's own resistance is the figure its page prints
    const std::vector<LoopPage> pages =
        LoopPagesOf(study.sheets, study.loops, study.categories, study.sizing.sizing, study.exponents);
    in.loops.reserve(pages.size());
    for (const LoopPage &p : pages) {
        BalancingLoop l;
        l.sheet = p.sheet.SheetNo;
        l.loopNo = TrimBlanks(p.sheet.LoopNo);
        l.owner = TrimBlanks(p.sheet.Ownership);
        l.flowLh = p.sheet.Flow;
        l.dropMm = p.friction;
        in.loops.push_back(std::move(l));
    }
    if (study.network) {
        in.pumpHeadMm = study.network->results.pumpHead;
        in.sections = BalancingSectionsOf(study.network->finalSections);
    }
    return in;
}

std::optional<PumpCurve> ChosenPumpCurve(const std::filesystem::path &folder,
                                         const NetworkChoicesRead &choices) {
    if (choices.refused || choices.choices.pump.empty())
        return std::nullopt;
    return ChosenPumpCurve(ReadPumpCatalogue(folder), choices);
}

std::optional<PumpCurve> ChosenPumpCurve(const PumpCatalogueRead &pumps, const NetworkChoicesRead &choices) {
    if (choices.refused || choices.choices.pump.empty() || pumps.refused)
        return std::nullopt;
    const Pump *pump = pumps.catalogue.find(choices.choices.pump);
    if (pump == nullptr)
        return std::nullopt;
    for (const PumpSpeed &speed : pump->speeds)
        if (speed.name == choices.choices.pumpSpeed) {
            std::variant<PumpCurve, std::string> curve = PumpCurve::Of(pump->name, speed);
            if (PumpCurve *c = std::get_if<PumpCurve>(&curve))
                return std::move(*c);
        }
    return std::nullopt;
}

std::optional<BalancingResult> StudyBalancing(const StudySnapshot &study, const ValveSeries &valve) {
    if (!study.network)
        return std::nullopt;
    return StudyBalancing(study, valve, ChosenPumpCurve(study.pumps, study.choices));
}

std::optional<BalancingResult> StudyBalancing(const StudySnapshot &study, const ValveSeries &valve,
                                              const std::optional<PumpCurve> &pump) {
    if (!study.network)
        return std::nullopt;
    BalancingInput in = BalancingInputOf(study, valve);
    in.pumpCurve = pump;
    BalancingResult r = BalanceNetwork(in);
    // without a series to choose from, the valve is told by its Kv alone
    if (valve.presettings.empty())
        for (LoopBalance &b : r.loops)
            b.kv = NeededKv(b.loop.flowLh, b.excessMm);
    return r;
}

ValveSeries ChosenValveSeries(const StudySnapshot &study) {
    const std::vector<ValveSeries> &series = study.valves.catalogue.series;
    if (series.empty())
        return {};
    if (const ValveSeries *chosen = study.valves.catalogue.find(study.choices.choices.valveSeries))
        return *chosen;
    return series.front();
}

void ShowStudyBalancing(QWidget *parent, const std::filesystem::path &folder, const NetworkState &network,
                        const LevelsHandover &levels, const Separators &seps,
                        std::function<void(QWidget *, const PumpDesignDuty &)> choosePump) {
    std::shared_ptr<const StudySnapshot> study;
    try {
        study = std::make_shared<const StudySnapshot>(BalancingSnapshot(folder, network, levels));
    } catch (const std::exception &e) {
        ShowMessage(parent, QString::fromUtf8(kBalancingTitle),
                    QStringLiteral("... ΔΕΝ ΗΤΑΝ ΔΥΝΑΤΗ Η ΑΝΑΓΝΩΣΗ ΤΩΝ ΑΡΧΕΙΩΝ ΤΗΣ ΜΕΛΕΤΗΣ ...\r") +
                        Q(e.what()),
                    MsgIcon::Critical, MsgButtons::Ok);
        return;
    }
    if (!study->network) {
        const std::string why = study->networkError.empty()
                                    ? std::string("... Πατήστε, πρώτα, το πλήκτρο < ΥΠΟΛΟΓΙΣΜΟΙ > ...")
                                    : study->networkError;
        ShowMessage(parent, QString::fromUtf8(kBalancingTitle), Q(why), MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    BalancingSource source;
    source.folder = folder;
    source.subject = study->subject();
    source.pumpFlowM3h = study->network->results.pumpFlow;
    // the pump's choice is read at each balancing: a pump chosen from this
    // window is the curve the network is solved on from then on; the pump
    // is chosen for the study's one duty, with the series the window
    // balanced with last
    const auto balanced = std::make_shared<ValveSeries>();
    source.balance = [study, balanced](const ValveSeries &valve) {
        *balanced = valve;
        return StudyBalancing(*study, valve,
                              ChosenPumpCurve(study->folder, ReadNetworkChoices(study->folder)))
            .value_or(BalancingResult{});
    };
    if (choosePump)
        source.choosePump = [study, balanced, choosePump = std::move(choosePump)](QWidget *over,
                                                                                  const SystemCurve &) {
            if (const std::optional<PumpDesignDuty> duty = StudyPumpDuty(*study, *balanced))
                choosePump(over, *duty);
        };
    FrmBalancing window(std::move(source), seps, parent);
    ExecDialog(window);
}

} // namespace tervan
