// The one pump duty of a study: the flow and the head the pump is chosen
// for, with the margins, wherever the duty is shown (the pump's choice, its
// system curve, the boiler room's pages and the report).  When the study
// balances its loops the head is the one the balanced loops need (the index
// loop's valve fully open); the calculation's own duty, without the valves,
// is kept beside it, as the network window shows it.
//
// The margin: 10 % on the flow and 10 % on the head, as the calculation's
// duty has always been shown.  The duty is the point (1,1·Q, 1,1·H); the
// system curve H = H_d·(Q/Q_d)² passes through it, so that a pump whose
// curve passes at or above the duty point meets the system curve at Q_d or
// beyond.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "foundation/numbers.h"
#include "network/pumpcurve.h"

namespace tervan {

inline constexpr double kPumpDutyMargin = 1.1;

struct PumpDesignDuty {
    double flowM3h = 0; // Q_d: the calculation's flow through the pump, with the margin
    double headM = 0;   // H_d: with the valves where the study balances, with the margin
    // The calculation's duty without the valves, with the margin: the figure
    // the network window shows (at its digit: PartFlowText, PartHeadText).
    double partFlowM3h = 0;
    double partHeadM = 0;
    float pumpFlowM3h = 0; // the calculation's own figures, as it gave them
    float pumpHeadMm = 0;
    bool withValves = false; // the study balances its loops with a valve series
    SystemCurve system() const { return SystemCurve{flowM3h, headM}; }
};

// The duty of a calculation whose pump flow is `pumpFlowM3h` and whose index
// circuit drop is `pumpHeadMm` (mm w.c.); `headWithValvesMm` the head the
// balanced loops need with their valves (none: the study does not balance).
PumpDesignDuty PumpDesignDutyOf(float pumpFlowM3h, float pumpHeadMm, std::optional<double> headWithValvesMm);

// A figure of the duty as every page shows it: two decimals.
std::string DutyFigure(double value, const Separators &seps);
// The calculation's duty without the valves as the network window shows it
// (one decimal, m³/h and m; a zero before the decimal point).
std::string PartFlowText(const PumpDesignDuty &duty, const Separators &seps);
std::string PartHeadText(const PumpDesignDuty &duty, const Separators &seps);
// «Q = 4,2 m³/h, H = 2,3 m (χωρίς τις βάνες ρύθμισης)».
std::string WithoutValvesText(const PumpDesignDuty &duty, const Separators &seps);

// The duty in one line (the pump window's): «Σημείο σχεδιασμού (περιθώριο
// 10 %): Q_d = 4,23 m³/h, H_d = 3,89 m με τις βάνες ρύθμισης — Q = 4,2 m³/h,
// H = 2,5 m (χωρίς τις βάνες ρύθμισης)».
std::string PumpDutyText(const PumpDesignDuty &duty, const Separators &seps);

// The duty as rows of a table: label and value, the duty first, the
// calculation's figure without the valves after it.
struct PumpDutyRow {
    std::string label;
    std::string value;
    double number = 0;
};
std::vector<PumpDutyRow> PumpDutyRows(const PumpDesignDuty &duty, const Separators &seps);

} // namespace tervan
