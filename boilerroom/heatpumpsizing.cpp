#include "boilerroom/heatpumpsizing.h"

namespace tervan {

std::string BufferRuleText(const Separators &) {
    return {};
}
double HeatPumpSizing::LoadAt(double) const {
    return 0;
}
double HeatPumpSizing::CapacityAt(double) const {
    return 0;
}
HeatPumpSizing SizeHeatPump(const HeatPumpSizingInputs &) {
    return {};
}
std::vector<std::string> HeatPumpSizingLines(const HeatPumpSizing &, PowerUnits, const Separators &) {
    return {};
}

} // namespace tervan
