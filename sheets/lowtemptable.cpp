#include "sheets/lowtemptable.h"

#include <algorithm>
#include <unordered_map>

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

std::string SheetList(const std::vector<std::int16_t> &sheets) {
    std::string s;
    for (std::int16_t n : sheets)
        s += (s.empty() ? "" : ", ") + std::to_string(n);
    return s;
}

// The loops by sheet number (the first of a number), for the summary's lines.
class LoopsBySheet {
public:
    explicit LoopsBySheet(const std::vector<CheckLoop> &loops) {
        for (const CheckLoop &l : loops)
            bySheet_.emplace(l.sheetNo, &l);
    }
    const CheckLoop *find(std::int16_t sheet) const {
        const auto it = bySheet_.find(sheet);
        return it == bySheet_.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<std::int16_t, const CheckLoop *> bySheet_;
};

// A group's line in its parts: "ΣΤΑΘΜΗ 2: χαμηλότερη θερμοκρασία προσαγωγής
// 74,0 °C", the loops that set it ("φύλλο 3 (κύκλωμα Κ3), σώματα Σ1, Σ2"
// each) and the sheets not checked.
struct GroupParts {
    std::string head;
    std::vector<std::string> limits;
    std::string unchecked;
};

GroupParts GroupPartsOf(const std::string &name, const GroupCheck &g, const LoopsBySheet &loops,
                        const Separators &seps) {
    GroupParts parts;
    parts.head = name + ": ";
    if (!g.anyChecked) {
        parts.head += "κανένα κύκλωμα δεν ελέγχθηκε";
    } else {
        if (g.lowestSupply)
            parts.head += "χαμηλότερη θερμοκρασία προσαγωγής " + Fixed(*g.lowestSupply, 1, seps) + " °C";
        else
            parts.head +=
                "κανένα νερό έως " + Fixed(kCheckHighestSupply, 0, seps) + " °C δεν καλύπτει όλα τα φορτία";
        // the limiting bodies of each sheet, in their order
        std::unordered_map<std::int16_t, std::vector<int>> bodiesOf;
        for (const LimitingBody &b : g.limitingBodies)
            bodiesOf[b.sheetNo].push_back(b.body);
        parts.limits.reserve(g.limitingLoops.size());
        for (std::int16_t sheet : g.limitingLoops) {
            const CheckLoop *loop = loops.find(sheet);
            if (!loop)
                continue;
            std::string bodies;
            if (const auto it = bodiesOf.find(sheet); it != bodiesOf.end())
                for (int b : it->second)
                    if (b >= 0 && static_cast<size_t>(b) < loop->bodies.size())
                        bodies += (bodies.empty() ? "" : ", ") + loop->bodies[static_cast<size_t>(b)].label;
            std::string limit = LoopName(*loop);
            if (!bodies.empty())
                limit += ", σώματα " + bodies;
            parts.limits.push_back(std::move(limit));
        }
    }
    if (!g.unchecked.empty())
        parts.unchecked = "δεν ελέγχθηκαν τα φύλλα " + SheetList(g.unchecked);
    return parts;
}

constexpr const char *kLimitsLead = " - την ορίζουν: ";
constexpr const char *kPartsApart = " - ";

// "Σταθμή 2: 74,0 °C - την ορίζουν: φύλλο 3 (κύκλωμα Κ3), σώματα Σ1, Σ2"
std::string GroupLine(const GroupParts &parts) {
    std::string line = parts.head;
    for (size_t i = 0; i < parts.limits.size(); ++i)
        line += (i == 0 ? kLimitsLead : "· ") + parts.limits[i];
    if (!parts.unchecked.empty())
        line += kPartsApart + parts.unchecked;
    return line;
}

// The same on screen: with more than one loop setting it, each loop on a
// line of its own below the head, and the sheets not checked after them.
void GroupScreenLines(const GroupParts &parts, std::vector<std::string> &lines) {
    if (parts.limits.size() <= 1) {
        lines.push_back(GroupLine(parts));
        return;
    }
    std::string head = parts.head + kLimitsLead;
    head.pop_back(); // the lead's closing blank
    lines.push_back(std::move(head));
    for (const std::string &limit : parts.limits)
        lines.push_back(kScreenIndent + limit);
    if (!parts.unchecked.empty())
        lines.push_back(kScreenIndent + parts.unchecked);
}

template <typename Each>
void EachGroup(const std::vector<CheckLoop> &loops, const StudyCheck &check, const Separators &seps,
               Each &&each) {
    const LoopsBySheet bySheet(loops);
    for (const GroupCheck &g : check.levels)
        each(GroupPartsOf("ΣΤΑΘΜΗ " + std::to_string(g.level), g, bySheet, seps));
    each(GroupPartsOf("ΚΤΙΡΙΟ", check.building, bySheet, seps));
}

std::string MarkLine() {
    return std::string(kShortMark) + " : σώμα με έλλειμμα πάνω από την ανοχή";
}

// The loads of a loop's bodies and their outputs at the check.
struct LoopSums {
    double load = 0, output = 0;
};
LoopSums SumsOf(const CheckLoop &loop, const LoopCheck &c) {
    LoopSums s;
    for (size_t b = 0; b < loop.bodies.size(); ++b) {
        s.load += loop.bodies[b].load;
        if (b < c.bodies.size())
            s.output += c.bodies[b].output;
    }
    return s;
}

std::string LoopCell(const CheckLoop &loop, const LoopCheck &c, int col, const Separators &seps) {
    switch (col) {
    case CheckColSheet:
        return std::to_string(loop.sheetNo);
    case CheckColLoop:
        return loop.loopNo;
    case CheckColFlow:
        return Fixed(c.flow, 1, seps);
    case CheckColShare:
        return Fixed(c.bypassShare, 2, seps);
    case CheckColDesignSupply:
        return Fixed(c.designSupply, 1, seps);
    case CheckColLoad:
        return Fixed(SumsOf(loop, c).load, 0, seps);
    case CheckColBody:
        return c.checked() ? std::string() : SkipText(c.skip);
    case CheckColOutput:
        return c.checked() ? Fixed(SumsOf(loop, c).output, 0, seps) : std::string();
    case CheckColReturn:
        return c.checked() ? Fixed(c.returnTemp, 1, seps) : std::string();
    case CheckColLowest:
        if (!c.checked())
            return {};
        return c.lowestSupply ? Fixed(*c.lowestSupply, 1, seps) : "> " + Fixed(kCheckHighestSupply, 0, seps);
    default:
        return {};
    }
}

std::string BodyCell(const CheckLoop &loop, const LoopCheck &c, size_t b, int col, const Separators &seps) {
    const CheckBody &body = loop.bodies[b];
    switch (col) {
    case CheckColBody:
        return body.label;
    case CheckColRoom:
        return Fixed(body.roomTemp, 1, seps);
    case CheckColLoad:
        return Fixed(body.load, 0, seps);
    case CheckColOutput60:
        return Fixed(body.output60, 0, seps);
    case CheckColExponent:
        return Fixed(body.exponent, 2, seps);
    default:
        break;
    }
    if (b >= c.bodies.size())
        return {};
    const BodyCheck &r = c.bodies[b];
    switch (col) {
    case CheckColTempIn:
        return Fixed(r.tempIn, 1, seps);
    case CheckColOutput:
        return Fixed(r.output, 0, seps);
    case CheckColShortfall:
        return Fixed(r.shortfall, 0, seps);
    case CheckColShortPercent:
        return Fixed(r.shortfallPercent, 1, seps);
    case CheckColMark:
        return r.marked ? kShortMark : std::string();
    default:
        return {};
    }
}

} // namespace

std::vector<CheckRowSource> CheckRowSources(const std::vector<CheckLoop> &loops, const StudyCheck &check) {
    const size_t n = std::min(loops.size(), check.loops.size());
    size_t count = n;
    for (size_t i = 0; i < n; ++i)
        count += loops[i].bodies.size();
    std::vector<CheckRowSource> rows;
    rows.reserve(count);
    for (size_t i = 0; i < n; ++i) {
        rows.push_back({static_cast<std::uint32_t>(i), CheckRowSource::kLoopRow});
        for (size_t b = 0; b < loops[i].bodies.size(); ++b)
            rows.push_back({static_cast<std::uint32_t>(i), static_cast<std::int32_t>(b)});
    }
    return rows;
}

std::string CheckCellText(const std::vector<CheckLoop> &loops, const StudyCheck &check, CheckRowSource row,
                          int col, const Separators &seps) {
    if (row.loop >= loops.size() || row.loop >= check.loops.size() || col < 0 || col >= CheckColCount)
        return {};
    const CheckLoop &loop = loops[row.loop];
    const LoopCheck &c = check.loops[row.loop];
    // its figures to come with the search: told on the loop's own row, its
    // bodies' left blank meanwhile
    if (c.pending && c.checked() && row.body == CheckRowSource::kLoopRow &&
        (col == CheckColOutput || col == CheckColReturn || col == CheckColLowest))
        return check.searchFailure.empty() ? kSearchingText : kSearchFailedText;
    if (row.body == CheckRowSource::kLoopRow) {
        if (col == CheckColLowest && c.checked() && !check.searched)
            return check.searchFailure.empty() ? kSearchingText : kSearchFailedText;
        return LoopCell(loop, c, col, seps);
    }
    if (row.body < 0 || static_cast<size_t>(row.body) >= loop.bodies.size())
        return {};
    return BodyCell(loop, c, static_cast<size_t>(row.body), col, seps);
}

bool CheckRowMarked(const StudyCheck &check, CheckRowSource row) {
    if (row.body < 0 || row.loop >= check.loops.size())
        return false;
    const LoopCheck &c = check.loops[row.loop];
    return static_cast<size_t>(row.body) < c.bodies.size() && c.bodies[static_cast<size_t>(row.body)].marked;
}

std::vector<std::string> CheckColumnHeadings() {
    return {"ΦΥΛΛΟ",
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
}

std::vector<std::string> CheckSummaryLines(const std::vector<CheckLoop> &loops, const StudyCheck &check,
                                           const Separators &seps) {
    std::vector<std::string> lines;
    EachGroup(loops, check, seps, [&](const GroupParts &parts) { lines.push_back(GroupLine(parts)); });
    lines.push_back(MarkLine());
    return lines;
}

std::vector<std::string> CheckSummaryScreenLines(const std::vector<CheckLoop> &loops, const StudyCheck &check,
                                                 const Separators &seps) {
    if (!check.searched && !check.searchFailure.empty())
        return {kSearchFailedLead + check.searchFailure + ".", kSearchAgainHint};
    if (!check.searched)
        return {kSearchingText};
    std::vector<std::string> lines;
    EachGroup(loops, check, seps, [&](const GroupParts &parts) { GroupScreenLines(parts, lines); });
    lines.push_back(MarkLine());
    return lines;
}

CheckTable BuildCheckTable(const std::string &subject, const std::vector<CheckLoop> &loops,
                           const StudyCheck &check, const Separators &seps) {
    return *BuildCheckTable(subject, loops, check, seps, CheckProgress{});
}

std::optional<CheckTable> BuildCheckTable(const std::string &subject, const std::vector<CheckLoop> &loops,
                                          const StudyCheck &check, const Separators &seps,
                                          const CheckProgress &goOn) {
    CheckTable t;
    t.heading.push_back(kLowTempCheckTitle);
    if (!subject.empty())
        t.heading.push_back("ΘΕΜΑ : " + subject);
    t.heading.push_back("Θερμοκρασία προσαγωγής: " + Fixed(check.supply, 1, seps) +
                        " °C   Συντελεστής παροχής: " + Fixed(check.flowFactor, 2, seps) +
                        "   Ανοχή ελλείμματος: " + Fixed(check.tolerancePercent, 1, seps) + " %");
    t.heading.push_back(kLowTempExponentNote);
    t.columns = CheckColumnHeadings();
    const std::vector<CheckRowSource> sources = CheckRowSources(loops, check);
    t.rows.reserve(sources.size());
    for (const CheckRowSource &source : sources) {
        if (goOn && t.rows.size() % 256 == 0 && !goOn(t.rows.size(), sources.size()))
            return std::nullopt;
        CheckTableRow row;
        row.kind =
            source.body == CheckRowSource::kLoopRow ? CheckTableRow::Kind::Loop : CheckTableRow::Kind::Body;
        row.cells.reserve(CheckColCount);
        for (int c = 0; c < CheckColCount; ++c)
            row.cells.push_back(CheckCellText(loops, check, source, c, seps));
        row.marked = CheckRowMarked(check, source);
        t.rows.push_back(std::move(row));
    }
    t.summary = CheckSummaryLines(loops, check, seps);
    return t;
}

Workbook CheckWorkbook(const CheckTable &table, const std::vector<CheckLoop> &loops,
                       const StudyCheck &check) {
    return *CheckWorkbook(table, loops, check, CheckProgress{});
}

std::optional<Workbook> CheckWorkbook(const CheckTable &table, const std::vector<CheckLoop> &loops,
                                      const StudyCheck &check, const CheckProgress &goOn) {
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
        if (goOn && i % 64 == 0 && !goOn(i, loops.size()))
            return std::nullopt;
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
