#include "network/balancingtable.h"

#include <optional>

namespace tervan {

namespace {

struct Column {
    const char *heading;
    double width;
    CellAlign align;
    int decimals; // -1: text
};

constexpr Column kColumns[static_cast<int>(BalancingCol::Count)] = {
    {"Βρόχος", 8, CellAlign::Left, -1},
    {"Ιδιοκτησία", 13, CellAlign::Left, -1},
    {"Επίπεδο", 9, CellAlign::Centre, -1},
    {"G\n[l/h]", 9, CellAlign::Right, 1},
    {"Δp διαθέσιμη\n[mm Υ.Σ.]", 11, CellAlign::Right, 1},
    {"Δp διαθέσιμη\n[kPa]", 10, CellAlign::Right, 2},
    {"Δp βρόχου\n[mm Υ.Σ.]", 10, CellAlign::Right, 1},
    {"Δp περίσσεια\n[mm Υ.Σ.]", 11, CellAlign::Right, 1},
    {"Kv\n[m³/h]", 8, CellAlign::Right, 3},
    {"Προρύθμιση", 12, CellAlign::Centre, -1},
    {"Παροχή με την\nπρορύθμιση [l/h]", 13, CellAlign::Right, 1},
    {"Δp βαλβίδας\nανοικτής [mm Υ.Σ.]", 12, CellAlign::Right, 1},
    {"Επίλυση\n[l/h]", 11, CellAlign::Right, 1},
    {"% G", 8, CellAlign::Right, 1},
};

// A cell: its number (none for a text or an empty cell) and its text.
struct Cell {
    std::optional<double> number;
    std::string text;
};

std::vector<Cell> CellsOf(const LoopBalance &b, const ValveSeries &valve, bool solved,
                          const Separators &seps) {
    std::vector<Cell> cells(static_cast<size_t>(BalancingCol::Count));
    const auto put = [&](BalancingCol c, double v) {
        const int d = kColumns[static_cast<int>(c)].decimals;
        cells[static_cast<size_t>(c)] = Cell{v, FormatPattern(v, d, true, seps)};
    };
    cells[static_cast<size_t>(BalancingCol::Loop)].text = b.loop.loopNo;
    cells[static_cast<size_t>(BalancingCol::Owner)].text = b.loop.owner;
    cells[static_cast<size_t>(BalancingCol::Level)] =
        Cell{static_cast<double>(b.level), std::to_string(b.level)};
    put(BalancingCol::Flow, b.loop.flowLh);
    put(BalancingCol::AvailableMm, b.availableMm);
    put(BalancingCol::AvailableKPa, MmToKPa(b.availableMm));
    put(BalancingCol::LoopDrop, b.loop.dropMm);
    put(BalancingCol::Excess, b.excessMm);
    if (b.kv)
        put(BalancingCol::Kv, *b.kv);
    if (!valve.presettings.empty() && b.presetting < valve.presettings.size()) {
        const double setting = valve.presettings[b.presetting].setting;
        cells[static_cast<size_t>(BalancingCol::Presetting)] =
            b.index ? Cell{std::nullopt, kFullyOpenText} : Cell{setting, FormatNumberText(setting, seps)};
        put(BalancingCol::PresetFlow, b.flowLh);
        put(BalancingCol::FullOpenDrop, b.fullOpenDropMm);
    }
    if (solved) {
        put(BalancingCol::SolvedFlow, b.solvedFlowLh);
        put(BalancingCol::SolvedShare, b.share() * 100.0);
    }
    return cells;
}

std::string MmAndKPa(double mm, const Separators &seps) {
    return FormatPattern(mm, 1, true, seps) + " mm Υ.Σ. (" + FormatPattern(MmToKPa(mm), 2, true, seps) +
           " kPa)";
}

} // namespace

TextTable BalancingTextTable(const BalancingResult &r, const ValveSeries &valve, const Separators &seps) {
    TextTable t;
    t.title = kBalancingTitle;
    for (const Column &c : kColumns)
        t.columns.push_back(TextColumn{c.heading, c.width, c.align});
    t.rows.reserve(r.loops.size());
    for (const LoopBalance &b : r.loops) {
        TextRow row;
        for (Cell &c : CellsOf(b, valve, r.solved, seps))
            row.cells.push_back(std::move(c.text));
        row.marked = b.starved || (r.solved && b.reach != LoopReach::Within);
        t.rows.push_back(std::move(row));
    }
    if (!valve.presettings.empty())
        t.note = "Σειρά βαλβίδων: " + valve.name + (valve.code.empty() ? "" : " (" + valve.code + ")") +
                 ", DN " + std::to_string(valve.dn) + ".";
    return t;
}

std::vector<BalancingHead> BalancingHeads(const BalancingResult &r, const ValveSeries &valve,
                                          const Separators &seps) {
    std::vector<BalancingHead> out;
    out.push_back({"Μανομετρικό ύψος του υπολογισμού", MmAndKPa(r.partHeadMm, seps)});
    if (r.indexLoop)
        out.push_back({"Μανομετρικό ύψος με τη βαλβίδα του βρόχου " + r.loops[*r.indexLoop].loop.loopNo +
                           " πλήρως ανοικτή",
                       MmAndKPa(r.headMm, seps)});
    if (r.solved)
        out.push_back({r.solvedOnCurve ? "Επίλυση του δικτύου στην καμπύλη του κυκλοφορητή"
                                       : "Επίλυση του δικτύου με τις προρυθμίσεις",
                       FormatPattern(r.solvedPumpFlowLh / 1000.0, 2, true, seps) + " m³/h, " +
                           MmAndKPa(r.solvedPumpHeadMm, seps) +
                           (r.pumpBeyondCurve ? " (έξω από τα σημεία της καμπύλης)" : "")});
    out.push_back({"Σειρά βαλβίδων", valve.presettings.empty()
                                         ? std::string("καμία (μόνο το Kv κάθε βρόχου)")
                                         : valve.name + (valve.code.empty() ? "" : " (" + valve.code + ")") +
                                               ", DN " + std::to_string(valve.dn)});
    return out;
}

std::vector<std::string> BalancingHeadLines(const BalancingResult &r, const Separators &seps) {
    std::vector<std::string> out;
    for (const BalancingHead &h : BalancingHeads(r, {}, seps))
        if (h.label.starts_with("Μανομετρικό"))
            out.push_back(h.label + ": " + h.value);
    return out;
}

TextTable StarvedLoopsTable(const BalancingResult &r, const Separators &seps) {
    TextTable t;
    t.title = "ΒΡΟΧΟΙ ΠΟΥ ΔΕΝ ΠΑΙΡΝΟΥΝ ΤΗΝ ΠΑΡΟΧΗ ΤΟΥΣ";
    t.columns = {{"Βρόχος", 8, CellAlign::Left},
                 {"Ιδιοκτησία", 16, CellAlign::Left},
                 {"Επίπεδο", 7, CellAlign::Centre},
                 {"Χρειάζεται πλήρως\nανοικτή [mm Υ.Σ.]", 14, CellAlign::Right},
                 {"Έχει\n[mm Υ.Σ.]", 10, CellAlign::Right},
                 {"Λείπουν\n[mm Υ.Σ.]", 10, CellAlign::Right},
                 {"Λείπουν\n[kPa]", 9, CellAlign::Right}};
    for (const LoopBalance &b : r.loops)
        if (b.starved)
            t.rows.push_back(
                TextRow{{b.loop.loopNo, b.loop.owner, std::to_string(b.level),
                         FormatPattern(b.fullOpenDropMm, 1, true, seps),
                         FormatPattern(b.excessMm, 1, true, seps), FormatPattern(b.missingMm, 1, true, seps),
                         FormatPattern(MmToKPa(b.missingMm), 2, true, seps)},
                        true});
    return t;
}

TextTable OutsideLoopsTable(const BalancingResult &r, const ValveSeries &valve, const Separators &seps) {
    TextTable t;
    t.title = "ΒΡΟΧΟΙ ΕΚΤΟΣ ±10 % ΤΗΣ ΠΑΡΟΧΗΣ ΤΟΥΣ ΣΤΗΝ ΕΠΙΛΥΣΗ ΤΟΥ ΔΙΚΤΥΟΥ";
    t.columns = {{"Βρόχος", 8, CellAlign::Left},      {"Επίπεδο", 7, CellAlign::Centre},
                 {"G\n[l/h]", 9, CellAlign::Right},   {"Στην επίλυση\n[l/h]", 11, CellAlign::Right},
                 {"Της G\n[%]", 7, CellAlign::Right}, {"Γιατί", 58, CellAlign::Left}};
    if (!r.solved) {
        if (!r.solveNote.empty() && !r.loops.empty() && !valve.presettings.empty())
            t.rows.push_back(TextRow{{"", "", "", "", "", r.solveNote}, true});
        return t;
    }
    for (const LoopBalance &b : r.loops)
        if (b.reach != LoopReach::Within)
            t.rows.push_back(
                TextRow{{b.loop.loopNo, std::to_string(b.level), FormatPattern(b.loop.flowLh, 1, true, seps),
                         FormatPattern(b.solvedFlowLh, 1, true, seps),
                         FormatPattern(b.share() * 100.0, 1, true, seps), OutsideLoopText(b, valve, seps)},
                        true});
    return t;
}

std::vector<std::string> BalancingMessages(const BalancingResult &r, const ValveSeries &valve,
                                           const Separators &seps) {
    std::vector<std::string> out;
    for (const LoopBalance &b : r.loops)
        if (b.starved)
            out.push_back(StarvedLoopText(b, seps));
    if (r.solved)
        for (const LoopBalance &b : r.loops)
            if (b.reach != LoopReach::Within)
                out.push_back(OutsideLoopText(b, valve, seps));
    out.insert(out.end(), r.messages.begin(), r.messages.end());
    if (!r.solved && !r.solveNote.empty())
        out.push_back(r.solveNote);
    return out;
}

std::string BarSourceNote(const Separators &seps) {
    return "Kv = Q / √Δp (Q σε m³/h, Δp σε bar)· 1 bar = " + FormatPattern(kMmWaterPerBar, 2, true, seps) +
           " mm Υ.Σ. = 10⁵ Pa / " + FormatPattern(9.80665, 5, true, seps) + " Pa (NIST SP 811, B.8).";
}

Workbook BalancingWorkbook(const BalancingResult &r, const ValveSeries &valve, const std::string &subject,
                           const Separators &seps) {
    Workbook book;
    book.sheetName = "Ρύθμιση βρόχων";
    int row = 1;
    book.cells.push_back(TextCell(row++, 1, kBalancingTitle, WorkbookCell::Style::Title));
    if (!subject.empty())
        book.cells.push_back(TextCell(row++, 1, subject));
    for (const BalancingHead &h : BalancingHeads(r, valve, seps))
        book.cells.push_back(TextCell(row++, 1, h.label + ": " + h.value));
    ++row;
    for (int c = 0; c < static_cast<int>(BalancingCol::Count); ++c) {
        std::string heading = kColumns[c].heading;
        for (char &ch : heading)
            if (ch == '\n')
                ch = ' ';
        book.cells.push_back(TextCell(row, c + 1, heading, WorkbookCell::Style::Heading));
        book.columnWidths.push_back(kColumns[c].width + 4);
    }
    ++row;
    for (const LoopBalance &b : r.loops) {
        const std::vector<Cell> cells = CellsOf(b, valve, r.solved, seps);
        for (size_t c = 0; c < cells.size(); ++c) {
            const int col = static_cast<int>(c) + 1;
            if (cells[c].number)
                book.cells.push_back(NumberCell(row, col, *cells[c].number));
            else if (!cells[c].text.empty())
                book.cells.push_back(TextCell(row, col, cells[c].text));
        }
        ++row;
    }
    const std::vector<std::string> messages = BalancingMessages(r, valve, seps);
    if (!messages.empty())
        ++row;
    for (const std::string &m : messages)
        book.cells.push_back(TextCell(row++, 1, m));
    ++row;
    book.cells.push_back(TextCell(row++, 1, BarSourceNote(seps)));
    book.rows = row - 1;
    return book;
}

} // namespace tervan
