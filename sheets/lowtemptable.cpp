#include "sheets/lowtemptable.h"

#include <algorithm>

namespace tervan {

namespace {

std::string Fixed(double value, int decimals, const Separators &seps) {
    return FormatFixed(value, decimals, seps);
}

std::string SkipText(LoopSkip skip) {
    switch (skip) {
    case LoopSkip::NotCalculated:
        return "χωρίς υπολογισμούς: δεν ελέγχθηκε";
    case LoopSkip::NoFlow:
        return "χωρίς παροχή: δεν ελέγχθηκε";
    case LoopSkip::None:
        break;
    }
    return {};
}

std::string LoopName(const CheckLoop &loop) {
    std::string s = "φύλλο " + std::to_string(loop.sheetNo);
    if (!loop.loopNo.empty())
        s += " (κύκλωμα " + loop.loopNo + ")";
    return s;
}

const CheckLoop *LoopOfSheet(const std::vector<CheckLoop> &loops, std::int16_t sheet) {
    for (const CheckLoop &l : loops)
        if (l.sheetNo == sheet)
            return &l;
    return nullptr;
}

std::string SheetList(const std::vector<std::int16_t> &sheets) {
    std::string s;
    for (std::int16_t n : sheets)
        s += (s.empty() ? "" : ", ") + std::to_string(n);
    return s;
}

// "Σταθμή 2: 74,0 °C, την ορίζει το φύλλο 3 (κύκλωμα Κ3): σώματα Σ1, Σ2"
std::string GroupLine(const std::string &name, const GroupCheck &g, const std::vector<CheckLoop> &loops,
                      const Separators &seps) {
    std::string line = name + ": ";
    if (!g.anyChecked) {
        line += "κανένα κύκλωμα δεν ελέγχθηκε";
    } else {
        if (g.lowestSupply)
            line += "χαμηλότερη θερμοκρασία προσαγωγής " + Fixed(*g.lowestSupply, 1, seps) + " °C";
        else
            line +=
                "κανένα νερό έως " + Fixed(kCheckHighestSupply, 0, seps) + " °C δεν καλύπτει όλα τα φορτία";
        std::string limits;
        for (std::int16_t sheet : g.limitingLoops) {
            const CheckLoop *loop = LoopOfSheet(loops, sheet);
            if (!loop)
                continue;
            std::string bodies;
            for (const LimitingBody &b : g.limitingBodies)
                if (b.sheetNo == sheet && b.body >= 0 && static_cast<size_t>(b.body) < loop->bodies.size())
                    bodies += (bodies.empty() ? "" : ", ") + loop->bodies[static_cast<size_t>(b.body)].label;
            limits += (limits.empty() ? "" : "· ") + LoopName(*loop);
            if (!bodies.empty())
                limits += ", σώματα " + bodies;
        }
        if (!limits.empty())
            line += " - την ορίζουν: " + limits;
    }
    if (!g.unchecked.empty())
        line += " - δεν ελέγχθηκαν τα φύλλα " + SheetList(g.unchecked);
    return line;
}

} // namespace

CheckTable BuildCheckTable(const std::string &subject, const std::vector<CheckLoop> &loops,
                           const StudyCheck &check, const Separators &seps) {
    CheckTable t;
    t.heading.push_back(kLowTempCheckTitle);
    if (!subject.empty())
        t.heading.push_back("ΘΕΜΑ : " + subject);
    t.heading.push_back("Θερμοκρασία προσαγωγής: " + Fixed(check.supply, 1, seps) +
                        " °C   Συντελεστής παροχής: " + Fixed(check.flowFactor, 2, seps) +
                        "   Ανοχή ελλείμματος: " + Fixed(check.tolerancePercent, 1, seps) + " %");
    t.heading.push_back(kLowTempExponentNote);
    t.columns = {"ΦΥΛΛΟ",
                 "ΚΥΚΛΩΜΑ",
                 "ΠΑΡΟΧΗ [kg/h]",
                 "α",
                 "ΠΡΟΣΑΓΩΓΗ ΜΕΛΕΤΗΣ [°C]",
                 "ΣΩΜΑ",
                 "ΘΕΡΜ. ΧΩΡΟΥ [°C]",
                 "ΦΟΡΤΙΟ [Kcal/h]",
                 "ΑΠΟΔΟΣΗ 60 K [Kcal/h]",
                 "n",
                 "ΘΕΡΜ. ΕΙΣΟΔΟΥ [°C]",
                 "ΑΠΟΔΟΣΗ [Kcal/h]",
                 "ΕΛΛΕΙΜΜΑ [Kcal/h]",
                 "ΕΛΛΕΙΜΜΑ [%]",
                 kShortMark,
                 "ΕΠΙΣΤΡΟΦΗ [°C]",
                 "ΧΑΜΗΛΟΤΕΡΗ ΠΡΟΣΑΓΩΓΗ [°C]"};

    for (size_t i = 0; i < loops.size() && i < check.loops.size(); ++i) {
        const CheckLoop &loop = loops[i];
        const LoopCheck &c = check.loops[i];
        CheckTableRow head;
        head.kind = CheckTableRow::Kind::Loop;
        head.cells.assign(CheckColCount, std::string());
        head.cells[CheckColSheet] = std::to_string(loop.sheetNo);
        head.cells[CheckColLoop] = loop.loopNo;
        head.cells[CheckColFlow] = Fixed(c.flow, 1, seps);
        head.cells[CheckColShare] = Fixed(c.bypassShare, 2, seps);
        head.cells[CheckColDesignSupply] = Fixed(c.designSupply, 1, seps);
        double load = 0, output = 0;
        for (size_t b = 0; b < loop.bodies.size(); ++b) {
            load += loop.bodies[b].load;
            if (b < c.bodies.size())
                output += c.bodies[b].output;
        }
        head.cells[CheckColLoad] = Fixed(load, 0, seps);
        if (c.checked()) {
            head.cells[CheckColOutput] = Fixed(output, 0, seps);
            head.cells[CheckColReturn] = Fixed(c.returnTemp, 1, seps);
            head.cells[CheckColLowest] =
                c.lowestSupply ? Fixed(*c.lowestSupply, 1, seps) : "> " + Fixed(kCheckHighestSupply, 0, seps);
        } else {
            head.cells[CheckColBody] = SkipText(c.skip);
        }
        t.rows.push_back(std::move(head));
        for (size_t b = 0; b < loop.bodies.size(); ++b) {
            const CheckBody &body = loop.bodies[b];
            CheckTableRow row;
            row.cells.assign(CheckColCount, std::string());
            row.cells[CheckColBody] = body.label;
            row.cells[CheckColRoom] = Fixed(body.roomTemp, 1, seps);
            row.cells[CheckColLoad] = Fixed(body.load, 0, seps);
            row.cells[CheckColOutput60] = Fixed(body.output60, 0, seps);
            row.cells[CheckColExponent] = Fixed(body.exponent, 2, seps);
            if (b < c.bodies.size()) {
                const BodyCheck &r = c.bodies[b];
                row.cells[CheckColTempIn] = Fixed(r.tempIn, 1, seps);
                row.cells[CheckColOutput] = Fixed(r.output, 0, seps);
                row.cells[CheckColShortfall] = Fixed(r.shortfall, 0, seps);
                row.cells[CheckColShortPercent] = Fixed(r.shortfallPercent, 1, seps);
                row.marked = r.marked;
                if (r.marked)
                    row.cells[CheckColMark] = kShortMark;
            }
            t.rows.push_back(std::move(row));
        }
    }

    for (const GroupCheck &g : check.levels)
        t.summary.push_back(GroupLine("ΣΤΑΘΜΗ " + std::to_string(g.level), g, loops, seps));
    t.summary.push_back(GroupLine("ΚΤΙΡΙΟ", check.building, loops, seps));
    t.summary.push_back(std::string(kShortMark) + " : σώμα με έλλειμμα πάνω από την ανοχή");
    return t;
}

Workbook CheckWorkbook(const CheckTable &table, const std::vector<CheckLoop> &loops,
                       const StudyCheck &check) {
    using Style = WorkbookCell::Style;
    Workbook book;
    book.sheetName = "Έλεγχος";
    int row = 1;
    for (size_t i = 0; i < table.heading.size(); ++i)
        book.cells.push_back(TextCell(row++, 1, table.heading[i], i == 0 ? Style::Title : Style::Label));
    ++row;
    for (size_t c = 0; c < table.columns.size(); ++c)
        book.cells.push_back(TextCell(row, static_cast<int>(c) + 1, table.columns[c], Style::Heading));
    ++row;
    // the figures as numbers, the texts as the table holds them
    auto number = [&](int r, int col, double value, Style style) {
        WorkbookCell cell = NumberCell(r, col + 1, value);
        cell.style = style;
        book.cells.push_back(cell);
    };
    size_t tableRow = 0;
    for (size_t i = 0; i < loops.size() && i < check.loops.size(); ++i) {
        const CheckLoop &loop = loops[i];
        const LoopCheck &c = check.loops[i];
        const CheckTableRow &head = table.rows[tableRow++];
        number(row, CheckColSheet, loop.sheetNo, Style::Value0);
        book.cells.push_back(TextCell(row, CheckColLoop + 1, head.cells[CheckColLoop]));
        number(row, CheckColFlow, c.flow, Style::Value1);
        number(row, CheckColShare, c.bypassShare, Style::Value2);
        number(row, CheckColDesignSupply, c.designSupply, Style::Value1);
        if (!head.cells[CheckColBody].empty())
            book.cells.push_back(TextCell(row, CheckColBody + 1, head.cells[CheckColBody]));
        double load = 0, output = 0;
        for (size_t b = 0; b < loop.bodies.size(); ++b) {
            load += loop.bodies[b].load;
            if (b < c.bodies.size())
                output += c.bodies[b].output;
        }
        number(row, CheckColLoad, load, Style::Value0);
        if (c.checked()) {
            number(row, CheckColOutput, output, Style::Value0);
            number(row, CheckColReturn, c.returnTemp, Style::Value1);
            if (c.lowestSupply)
                number(row, CheckColLowest, *c.lowestSupply, Style::Value1);
            else
                book.cells.push_back(TextCell(row, CheckColLowest + 1, head.cells[CheckColLowest]));
        }
        ++row;
        for (size_t b = 0; b < loop.bodies.size(); ++b, ++tableRow, ++row) {
            const CheckBody &body = loop.bodies[b];
            book.cells.push_back(TextCell(row, CheckColBody + 1, body.label));
            number(row, CheckColRoom, body.roomTemp, Style::Value1);
            number(row, CheckColLoad, body.load, Style::Value0);
            number(row, CheckColOutput60, body.output60, Style::Value0);
            number(row, CheckColExponent, body.exponent, Style::Value2);
            if (b >= c.bodies.size())
                continue;
            const BodyCheck &r = c.bodies[b];
            number(row, CheckColTempIn, r.tempIn, Style::Value1);
            number(row, CheckColOutput, r.output, Style::Value0);
            number(row, CheckColShortfall, r.shortfall, Style::Value0);
            number(row, CheckColShortPercent, r.shortfallPercent, Style::Value1);
            if (r.marked)
                book.cells.push_back(TextCell(row, CheckColMark + 1, kShortMark, Style::Centred));
        }
    }
    ++row;
    for (const std::string &line : table.summary)
        book.cells.push_back(TextCell(row++, 1, line, Style::Label));
    book.rows = row - 1;
    book.columnWidths = {7, 12, 10, 6, 11, 10, 9, 10, 11, 6, 10, 10, 10, 10, 3, 10, 12};
    return book;
}

} // namespace tervan
