#include "network/pumpduty.h"

namespace tervan {

PumpDesignDuty PumpDesignDutyOf(float pumpFlowM3h, float pumpHeadMm, std::optional<double> headWithValvesMm) {
    PumpDesignDuty d;
    d.pumpFlowM3h = pumpFlowM3h;
    d.pumpHeadMm = pumpHeadMm;
    d.partFlowM3h = static_cast<double>(pumpFlowM3h) * kPumpDutyMargin;
    d.partHeadM = static_cast<double>(pumpHeadMm) / 1000.0 * kPumpDutyMargin;
    d.flowM3h = d.partFlowM3h;
    d.withValves = headWithValvesMm.has_value();
    d.headM = headWithValvesMm ? *headWithValvesMm / 1000.0 * kPumpDutyMargin : d.partHeadM;
    return d;
}

std::string DutyFigure(double value, const Separators &seps) {
    return FormatPattern(value, 2, true, seps);
}

// the network window's figures (PumpFlowText, PumpHeadText), a zero
// before the decimal point
std::string PartFlowText(const PumpDesignDuty &d, const Separators &seps) {
    return FormatPattern(static_cast<double>(d.pumpFlowM3h) * kPumpDutyMargin, 1, true, seps);
}

std::string PartHeadText(const PumpDesignDuty &d, const Separators &seps) {
    return FormatPattern(static_cast<double>(d.pumpHeadMm) / 1000.0 * kPumpDutyMargin, 1, true, seps);
}

std::string WithoutValvesText(const PumpDesignDuty &d, const Separators &seps) {
    return "Q = " + PartFlowText(d, seps) + " m³/h, H = " + PartHeadText(d, seps) +
           " m (χωρίς τις βάνες ρύθμισης)";
}

std::string PumpDutyText(const PumpDesignDuty &d, const Separators &seps) {
    const std::string text = "Σημείο σχεδιασμού (περιθώριο 10 %): Q_d = " + DutyFigure(d.flowM3h, seps) +
                             " m³/h, H_d = " + DutyFigure(d.headM, seps) + " m";
    if (!d.withValves)
        return text + ", χωρίς βάνες ρύθμισης";
    return text + " με τις βάνες ρύθμισης — " + WithoutValvesText(d, seps);
}

std::vector<PumpDutyRow> PumpDutyRows(const PumpDesignDuty &d, const Separators &seps) {
    std::vector<PumpDutyRow> rows;
    rows.push_back(
        {"Παροχή σχεδιασμού Q_d [m³/h] (με περιθώριο 10%)", DutyFigure(d.flowM3h, seps), d.flowM3h});
    rows.push_back({d.withValves ? "Μανομετρικό H_d [m Υ.Σ.] (με περιθώριο 10%, με τις βάνες ρύθμισης)"
                                 : "Μανομετρικό H_d [m Υ.Σ.] (με περιθώριο 10%, χωρίς βάνες ρύθμισης)",
                    DutyFigure(d.headM, seps), d.headM});
    if (d.withValves) {
        rows.push_back({"Παροχή χωρίς τις βάνες ρύθμισης [m³/h] (με περιθώριο 10%)", PartFlowText(d, seps),
                        d.partFlowM3h});
        rows.push_back({"Μανομετρικό χωρίς τις βάνες ρύθμισης [m Υ.Σ.] (με περιθώριο 10%)",
                        PartHeadText(d, seps), d.partHeadM});
    }
    return rows;
}

} // namespace tervan
