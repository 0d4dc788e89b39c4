#include "network/heatpumpnetwork.h"

namespace tervan {

NewFlowsCheck CheckNetworkAtNewFlows(const NewFlowsInput &input) {
    NewFlowsCheck out;
    out.velocityLimit = input.settings.meanVelocity;
    return out;
}

} // namespace tervan
