#include "network/pumpchoice.h"

#include <algorithm>

namespace tervan {

namespace {

std::string Figure(double v, int decimals, const Separators &seps) {
    return FormatPattern(v, decimals, true, seps);
}

const char *const kShortOfDuty = "δεν φτάνει την παροχή Q_d";

bool IsChosen(const PumpDuty &d, const NetworkChoices &chosen) {
    return !chosen.pump.empty() && d.pump == chosen.pump && d.speed == chosen.pumpSpeed;
}

} // namespace

std::vector<PumpChoiceRow> PumpChoiceRows(const PumpCatalogue &catalogue, const SystemCurve &system) {
    const std::vector<PumpDuty> duties = PumpDuties(catalogue, system);
    std::vector<PumpChoiceRow> out;
    const auto codeOf = [&](const std::string &name) {
        const Pump *p = catalogue.find(name);
        return p ? p->code : std::string();
    };
    for (const PumpDuty &d : PumpsReachingDuty(duties, system))
        out.push_back({d, codeOf(d.pump), true});
    const size_t reaching = out.size();
    for (const PumpDuty &d : duties) {
        const bool listed =
            std::any_of(out.begin(), out.begin() + static_cast<long>(reaching), [&](const PumpChoiceRow &r) {
                return r.duty.pump == d.pump && r.duty.speed == d.speed;
            });
        if (!listed)
            out.push_back({d, codeOf(d.pump), false});
    }
    return out;
}

std::string PumpDutyMark(const OperatingPoint &point, const SystemCurve &system) {
    switch (point.kind) {
    case OperatingPoint::Kind::CurveEndsFirst:
        return "η καμπύλη τελειώνει πριν συναντήσει τη χαρακτηριστική";
    case OperatingPoint::Kind::BelowSystem:
        return "η καμπύλη αρχίζει κάτω από τη χαρακτηριστική";
    case OperatingPoint::Kind::Met:
        break;
    }
    return point.q >= system.qd ? std::string() : kShortOfDuty;
}

TextTable PumpChoiceTextTable(const std::vector<PumpChoiceRow> &rows, const NetworkChoices &chosen,
                              const Separators &seps) {
    TextTable t;
    t.title = "ΚΥΚΛΟΦΟΡΗΤΕΣ ΚΑΙ ΣΗΜΕΙΟ ΛΕΙΤΟΥΡΓΙΑΣ";
    t.columns = {{"ΕΠΙΛ.", 4, CellAlign::Centre},    {"ΚΥΚΛΟΦΟΡΗΤΗΣ", 22, CellAlign::Left},
                 {"ΚΩΔΙΚΟΣ", 9, CellAlign::Left},    {"ΤΑΧΥ-\nΤΗΤΑ", 5, CellAlign::Centre},
                 {"Q\n[m³/h]", 7, CellAlign::Right}, {"Q / Q_d\n[%]", 7, CellAlign::Right},
                 {"H\n[m]", 7, CellAlign::Right},    {"P1\n[W]", 6, CellAlign::Right},
                 {"ΠΑΡΑΤΗΡΗΣΗ", 26, CellAlign::Left}};
    for (const PumpChoiceRow &r : rows) {
        const OperatingPoint &p = r.duty.point;
        const bool met = p.kind == OperatingPoint::Kind::Met;
        TextRow row;
        row.cells = {IsChosen(r.duty, chosen) ? "*" : "",
                     r.duty.pump,
                     r.code,
                     r.duty.speed,
                     met ? Figure(p.q, 2, seps) : "-",
                     met ? Figure(p.percent, 1, seps) : "-",
                     met ? Figure(p.h, 2, seps) : "-",
                     met && p.p1 ? Figure(*p.p1, 0, seps) : "-",
                     r.reaches ? std::string()
                     : met     ? kShortOfDuty
                               : PumpDutyMark(p, SystemCurve{})};
        row.marked = IsChosen(r.duty, chosen);
        t.rows.push_back(std::move(row));
    }
    if (rows.empty())
        t.note = "Ο κατάλογος κυκλοφορητών του προγράμματος είναι κενός.";
    return t;
}

std::optional<PumpChoiceRow> ChosenPumpRow(const std::vector<PumpChoiceRow> &rows,
                                           const NetworkChoices &chosen) {
    for (const PumpChoiceRow &r : rows)
        if (IsChosen(r.duty, chosen))
            return r;
    return std::nullopt;
}

Workbook PumpWorkbook(const PumpCatalogue &catalogue, const std::vector<PumpChoiceRow> &rows,
                      const NetworkChoices &chosen, const PumpDesignDuty &duty, const Separators &seps) {
    const SystemCurve system = duty.system();
    using Style = WorkbookCell::Style;
    Workbook b;
    b.sheetName = "ΚΥΚΛΟΦΟΡΗΤΗΣ";
    b.columnWidths = {30, 14, 10, 12, 12, 12, 12, 40};
    int row = 1;
    b.cells.push_back(TextCell(row++, 1, "ΕΠΙΛΟΓΗ ΚΥΚΛΟΦΟΡΗΤΗ", Style::Title));
    ++row;
    // the labels carry their units
    for (const PumpDutyRow &r : PumpDutyRows(duty, seps)) {
        b.cells.push_back(TextCell(row, 1, r.label, Style::Label));
        b.cells.push_back(NumberCell(row, 2, r.number));
        ++row;
    }
    ++row;

    b.cells.push_back(TextCell(row++, 1, "ΣΗΜΕΙΑ ΛΕΙΤΟΥΡΓΙΑΣ", Style::Heading));
    const char *headings[] = {"Κυκλοφορητής", "Κωδικός", "Ταχύτητα", "Q [m³/h]",
                              "Q / Q_d [%]",  "H [m]",   "P1 [W]",   "Παρατήρηση"};
    for (int c = 0; c < 8; ++c)
        b.cells.push_back(TextCell(row, c + 1, headings[c], Style::Heading));
    ++row;
    for (const PumpChoiceRow &r : rows) {
        const OperatingPoint &p = r.duty.point;
        b.cells.push_back(TextCell(row, 1, r.duty.pump));
        b.cells.push_back(TextCell(row, 2, r.code));
        b.cells.push_back(TextCell(row, 3, r.duty.speed));
        if (p.kind == OperatingPoint::Kind::Met) {
            b.cells.push_back(NumberCell(row, 4, p.q));
            b.cells.push_back(NumberCell(row, 5, p.percent));
            b.cells.push_back(NumberCell(row, 6, p.h));
            if (p.p1)
                b.cells.push_back(NumberCell(row, 7, *p.p1));
        }
        std::string mark = PumpDutyMark(p, system);
        if (IsChosen(r.duty, chosen))
            mark = mark.empty() ? "ο επιλεγμένος" : "ο επιλεγμένος — " + mark;
        if (!mark.empty())
            b.cells.push_back(TextCell(row, 8, mark));
        ++row;
    }
    ++row;

    if (const Pump *pump = chosen.pump.empty() ? nullptr : catalogue.find(chosen.pump)) {
        b.cells.push_back(TextCell(row++, 1, "ΚΑΜΠΥΛΕΣ ΤΟΥ ΚΥΚΛΟΦΟΡΗΤΗ " + pump->name, Style::Heading));
        const char *pointHeadings[] = {"Ταχύτητα", "Q [m³/h]", "H [m]", "P1 [W]"};
        for (int c = 0; c < 4; ++c)
            b.cells.push_back(TextCell(row, c + 1, pointHeadings[c], Style::Heading));
        ++row;
        for (const PumpSpeed &s : pump->speeds)
            for (const PumpPoint &p : s.points) {
                b.cells.push_back(TextCell(row, 1, s.name));
                b.cells.push_back(NumberCell(row, 2, p.q));
                b.cells.push_back(NumberCell(row, 3, p.h));
                if (p.p1)
                    b.cells.push_back(NumberCell(row, 4, *p.p1));
                ++row;
            }
    }
    b.rows = row - 1;
    return b;
}

} // namespace tervan
