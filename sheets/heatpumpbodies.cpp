#include "sheets/heatpumpbodies.h"

namespace tervan {

HeatPumpInput HeatPumpInputOf(const std::vector<LoopPage> &pages, const std::filesystem::path &) {
    HeatPumpInput in;
    in.pages = pages;
    return in;
}

HeatPumpInput ReadHeatPumpInput(const std::filesystem::path &folder) {
    return HeatPumpInputOf(ReadLoopPages(folder), folder);
}

HeatPumpBodies ConvertForHeatPump(const HeatPumpInput &input, const HeatPumpTarget &target) {
    HeatPumpBodies out;
    out.target = target;
    out.loops.resize(input.loops.size());
    return out;
}

const char *ProposalKindText(ProposalKind kind) {
    switch (kind) {
    case ProposalKind::SameLength:
        return "Ίδιο μήκος";
    case ProposalKind::Taller:
        return "Ψηλότερο";
    case ProposalKind::MorePanels:
        return "Περισσότερα πάνελ";
    case ProposalKind::SameTypeLonger:
        return "Ίδιος τύπος, μακρύτερο";
    case ProposalKind::NoneFits:
        break;
    }
    return kNoneFitsText;
}

} // namespace tervan
