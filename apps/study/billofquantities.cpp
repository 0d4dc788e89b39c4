#include "apps/study/billofquantities.h"

#include <algorithm>
#include <cmath>

#include "catalogue/categories.h"
#include "foundation/text.h"
#include "network/statistfile.h"
#include "sheets/sheetstore.h"

namespace tervan {

namespace {

// A record's text without padding: blanks and NULs.
std::string Field(const std::string &text) {
    std::string t = text;
    std::replace(t.begin(), t.end(), '\0', ' ');
    return TrimBlanks(t);
}

template <class Row, class Same>
Row &RowOf(std::vector<Row> &rows, Same same, Row fresh) {
    const auto found = std::find_if(rows.begin(), rows.end(), same);
    if (found != rows.end())
        return *found;
    rows.push_back(std::move(fresh));
    return rows.back();
}

void AddPipe(std::vector<BillPipeRow> &rows, BillPart part, const std::string &material,
             const std::string &size, double metres) {
    BillPipeRow &row = RowOf(
        rows,
        [&](const BillPipeRow &r) { return r.part == part && r.material == material && r.size == size; },
        BillPipeRow{part, material, size, 0});
    row.metres += metres;
}

void AddFittings(std::vector<BillFittingRow> &rows, const StatistRecord &s) {
    const std::pair<const char *, double> kinds[] = {
        {"ΓΩΝΙΕΣ", s.Elbows},
        {"ΚΑΜΠΥΛΕΣ 90°", s.Bends90},
        {"ΒΑΝΕΣ", s.Valves},
        {"ΕΥΘ. ΡΥΘΜ. ΔΙΑΚΟΠΤΕΣ", s.StraightRegValves},
        {"ΓΩΝ. ΡΥΘΜ. ΔΙΑΚΟΠΤΕΣ", s.AngleRegValves},
        {"ΒΑΛΒΙΔΕΣ ΑΝΤΕΠΙΣΤΡΟΦΗΣ", s.NonReturnValves},
    };
    const std::string material = Field(s.Material), size = Field(s.NomiDiameter);
    for (const auto &[kind, count] : kinds) {
        if (!(count > 0))
            continue;
        BillFittingRow &row = RowOf(
            rows,
            [&](const BillFittingRow &r) {
                return r.kind == kind && r.material == material && r.size == size;
            },
            BillFittingRow{kind, material, size, 0});
        row.count += count;
    }
}

// The size of a body: its designation after "type/" (after the last "/"
// when it does not start with its type).
std::string SizeOf(const std::string &designation, const std::string &type) {
    if (!type.empty() && designation.size() > type.size() + 1 &&
        designation.compare(0, type.size(), type) == 0 && designation[type.size()] == '/')
        return designation.substr(type.size() + 1);
    const size_t slash = designation.rfind('/');
    return slash == std::string::npos ? designation : designation.substr(slash + 1);
}

// An equipment caption without the dots that lead to its figure.
std::string EquipmentItem(const std::string &caption) {
    const size_t start = caption.find_first_not_of(". ");
    return start == std::string::npos ? std::string() : TrimBlanks(caption.substr(start));
}

} // namespace

double BillOfQuantities::Metres(BillPart part) const {
    double sum = 0;
    for (const BillPipeRow &r : pipes)
        if (r.part == part)
            sum += r.metres;
    return sum;
}

double BillOfQuantities::Metres(const std::string &size) const {
    double sum = 0;
    for (const BillPipeRow &r : pipes)
        if (r.size == size)
            sum += r.metres;
    return sum;
}

int BillOfQuantities::BodyCount() const {
    int n = 0;
    for (const BillBodyRow &r : bodies)
        n += r.count;
    return n;
}

BillOfQuantities MakeBill(const BillSources &src, PowerUnits units, const Separators &seps) {
    BillOfQuantities bill;
    // the loops: each sheet's loop length on its pipe
    for (const SheetRecord &sheet : src.sheets) {
        if (sheet.LoopLength > 0)
            AddPipe(bill.pipes, BillPart::Loops, std::string(), Field(sheet.Pipe), sheet.LoopLength);
    }
    // the network: the statistics of the sizing, pipe by pipe of the library
    if (src.statistics) {
        bill.hasNetwork = true;
        for (const StatistRecord &s : *src.statistics) {
            if (s.TotalLength > 0)
                AddPipe(bill.pipes, BillPart::Network, Field(s.Material), Field(s.NomiDiameter),
                        s.TotalLength);
            AddFittings(bill.fittings, s);
        }
    }
    // the bodies of every loop
    for (size_t i = 0; i < src.sheets.size() && i < src.loops.size(); ++i) {
        const SheetRecord &sheet = src.sheets[i];
        const auto number = static_cast<std::int16_t>(sheet.Category);
        const auto named = src.categoryNames.find(number);
        const std::string category =
            named != src.categoryNames.end() ? named->second : "ΚΑΤΗΓΟΡΙΑ " + std::to_string(number);
        const bool sectional = number == kSectionalCategory;
        for (const LoopRecord &row : src.loops[i]) {
            const std::string designation = Field(row.Body);
            if (Field(row.Label).empty() || designation.empty())
                continue;
            const std::string type = Field(row.Type);
            const std::string size = SizeOf(designation, type);
            BillBodyRow &body = RowOf(
                bill.bodies,
                [&](const BillBodyRow &r) {
                    return r.category == category && r.type == type && r.size == size;
                },
                BillBodyRow{category, type, size, 0, 0, sectional});
            ++body.count;
            if (sectional)
                body.sections += BodyUnits(designation, 1);
        }
    }
    // the boiler room as it sized its equipment
    if (src.equipment && src.equipment->complete) {
        bill.hasBoilerRoom = true;
        const EquipmentResult &e = *src.equipment;
        for (size_t i = 0; i < e.values.size(); ++i) {
            if (e.values[i].empty())
                continue;
            std::string item = EquipmentItem(e.captions[i]);
            std::string value = e.values[i];
            // the two loads in the user's unit
            if (i <= 1) {
                item = item.substr(0, item.find(", [Kcal/h]"));
                value = ShowLoad(i == 0 ? e.BoilerRoomLoad : e.BoilerOutput, units, seps);
            }
            bill.equipment.push_back({item, value});
        }
    }
    return bill;
}

BillSources BillSourcesOf(std::vector<SheetRecord> sheets, const std::vector<LoopRecord> &loops,
                          std::optional<std::vector<StatistRecord>> statistics,
                          const std::vector<CategoryEntry> &categories) {
    BillSources src;
    src.sheets = std::move(sheets);
    src.loops.reserve(src.sheets.size());
    for (const SheetRecord &sheet : src.sheets)
        src.loops.push_back(SheetLoopsOf(loops, sheet.SheetNo));
    src.statistics = std::move(statistics);
    for (const CategoryEntry &c : categories)
        src.categoryNames.emplace(c.number, c.listText);
    return src;
}

BillSources ReadBillSources(const std::filesystem::path &folder) {
    std::vector<SheetRecord> sheets = ReadStoredSheets(folder);
    return BillSourcesOf(std::move(sheets), ReadStoredLoops(folder), ReadStatistics(folder),
                         ListCategories(folder));
}

} // namespace tervan

namespace tervan {

namespace {

BillCell Text(std::string text) {
    return {std::move(text), std::nullopt, 0};
}
BillCell Figure(double value, int decimals, const Separators &seps) {
    return {FormatPattern(value, decimals, true, seps), value, decimals};
}

} // namespace

std::vector<BillTable> BillTables(const BillOfQuantities &bill, const Separators &seps) {
    std::vector<BillTable> tables;

    BillTable pipes{"ΣΩΛΗΝΕΣ", {"ΤΜΗΜΑ", "ΥΛΙΚΟ", "ΔΙΑΣΤΑΣΗ", "ΜΗΚΟΣ [m]"}, {}, {}};
    for (const BillPipeRow &r : bill.pipes)
        pipes.rows.push_back({Text(r.part == BillPart::Loops ? "ΒΡΟΧΟΙ" : "ΔΙΚΤΥΟ"), Text(r.material),
                              Text(r.size), Figure(r.metres, 2, seps)});
    if (!bill.pipes.empty())
        pipes.rows.push_back(
            {Text("ΣΥΝΟΛΟ"), Text(""), Text(""),
             Figure(bill.Metres(BillPart::Loops) + bill.Metres(BillPart::Network), 2, seps)});
    if (!bill.hasNetwork)
        pipes.note = "Το δίκτυο δεν έχει υπολογιστεί: μόνο οι σωλήνες των βρόχων.";
    tables.push_back(std::move(pipes));

    BillTable fittings{"ΕΞΑΡΤΗΜΑΤΑ ΚΑΙ ΔΙΚΛΕΙΔΕΣ ΔΙΚΤΥΟΥ", {"ΕΙΔΟΣ", "ΥΛΙΚΟ", "ΔΙΑΣΤΑΣΗ", "ΤΕΜΑΧΙΑ"}, {}, {}};
    for (const BillFittingRow &r : bill.fittings) {
        const bool whole = r.count == std::floor(r.count);
        fittings.rows.push_back(
            {Text(r.kind), Text(r.material), Text(r.size), Figure(r.count, whole ? 0 : 2, seps)});
    }
    if (!bill.hasNetwork)
        fittings.note = "Το δίκτυο δεν έχει υπολογιστεί.";
    tables.push_back(std::move(fittings));

    BillTable bodies{"ΘΕΡΜΑΝΤΙΚΑ ΣΩΜΑΤΑ", {"ΚΑΤΗΓΟΡΙΑ", "ΤΥΠΟΣ", "ΜΕΓΕΘΟΣ", "ΤΕΜΑΧΙΑ", "ΦΕΤΕΣ"}, {}, {}};
    int sections = 0;
    for (const BillBodyRow &r : bill.bodies) {
        sections += r.sections;
        bodies.rows.push_back({Text(r.category), Text(r.type), Text(r.size), Figure(r.count, 0, seps),
                               r.sectional ? Figure(r.sections, 0, seps) : Text("")});
    }
    if (!bill.bodies.empty())
        bodies.rows.push_back({Text("ΣΥΝΟΛΟ"), Text(""), Text(""), Figure(bill.BodyCount(), 0, seps),
                               Figure(sections, 0, seps)});
    else
        bodies.note = "Κανένα διαστασιολογημένο σώμα.";
    tables.push_back(std::move(bodies));

    BillTable room{"ΛΕΒΗΤΟΣΤΑΣΙΟ", {"ΕΞΟΠΛΙΣΜΟΣ", "ΜΕΓΕΘΟΣ"}, {}, {}};
    for (const BillEquipmentRow &r : bill.equipment)
        room.rows.push_back({Text(r.item), Text(r.value)});
    if (!bill.hasBoilerRoom)
        room.note = "Το λεβητοστάσιο δεν έχει διαστασιολογηθεί (το δίκτυο δεν έχει υπολογιστεί).";
    tables.push_back(std::move(room));
    return tables;
}

Workbook BillWorkbook(const BillOfQuantities &bill, const std::string &subject, const Separators &seps) {
    Workbook book;
    book.sheetName = "ΠΡΟΜΕΤΡΗΣΗ";
    book.columnWidths = {30, 24, 16, 14, 10};
    int row = 1;
    book.cells.push_back(TextCell(row++, 1, "ΠΡΟΜΕΤΡΗΣΗ ΥΛΙΚΩΝ", WorkbookCell::Style::Title));
    if (!subject.empty())
        book.cells.push_back(TextCell(row++, 1, subject, WorkbookCell::Style::Label));
    for (const BillTable &t : BillTables(bill, seps)) {
        ++row;
        book.cells.push_back(TextCell(row++, 1, t.title, WorkbookCell::Style::Label));
        for (size_t c = 0; c < t.headings.size(); ++c)
            book.cells.push_back(
                TextCell(row, static_cast<int>(c + 1), t.headings[c], WorkbookCell::Style::Heading));
        ++row;
        for (const auto &cells : t.rows) {
            for (size_t c = 0; c < cells.size(); ++c) {
                const BillCell &cell = cells[c];
                const int col = static_cast<int>(c + 1);
                if (cell.number) {
                    WorkbookCell n = NumberCell(row, col, *cell.number);
                    n.style = cell.decimals == 0 ? WorkbookCell::Style::Value0 : WorkbookCell::Style::Value2;
                    book.cells.push_back(n);
                } else if (!cell.text.empty()) {
                    book.cells.push_back(TextCell(row, col, cell.text));
                }
            }
            ++row;
        }
        if (!t.note.empty())
            book.cells.push_back(TextCell(row++, 1, t.note));
    }
    book.rows = row - 1;
    return book;
}

} // namespace tervan
