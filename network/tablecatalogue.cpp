/*
 * Keeps an editable catalogue of named entries, each with a code, a DN text and rows of cell
 * texts, and marks it changed only when an edit alters a value. The valve series and pump
 * documents supply the naming, headings and conversion to their catalogues, and the reading and
 * writing of their files. Checking converts the entries to a catalogue and reports the first
 * problem as a finding that points at an entry, row and column. Saving and workbook import both
 * pass that check before anything is written or taken, and workbook export writes each filled
 * table row as one sheet row.
 */
#include "network/tablecatalogue.h"

#include "foundation/text.h"
#include "platform/recordfile.h"
#include "platform/sidefile.h"

namespace tervan {

namespace fs = std::filesystem;

namespace {

// The table's rows that hold anything, with their numbers from 1.
std::vector<std::pair<int, const std::vector<std::string> *>> FilledRows(const TableEntry &e) {
    // Numbering counts blank rows too, so a finding's row is the row as shown in the table, not
    // its place among the filled ones.
    std::vector<std::pair<int, const std::vector<std::string> *>> out;
    for (size_t r = 0; r < e.rows.size(); ++r) {
        bool filled = false;
        for (const std::string &cell : e.rows[r])
            filled = filled || !TrimBlanks(cell).empty();
        if (filled)
            out.emplace_back(static_cast<int>(r) + 1, &e.rows[r]);
    }
    return out;
}

// Columns count from 1; a column past a short row's end reads as an empty string, and the static
// keeps the returned reference valid.
const std::string &Cell(const std::vector<std::string> &row, int col) {
    static const std::string empty;
    return static_cast<size_t>(col) <= row.size() ? row[static_cast<size_t>(col) - 1] : empty;
}

} // namespace

TableCatalogueDocument::TableCatalogueDocument(fs::path folder, const Separators &seps)
    : folder_(std::move(folder)), seps_(seps) {}

// The entries are cleared before read() refills them, so a failed read shows an empty catalogue;
// the messages are read()'s.
std::vector<std::string> TableCatalogueDocument::load() {
    entries_.clear();
    changed_ = false;
    return read();
}

// The new entry gets a name not yet used by any entry, and its index is returned so the caller can
// select it.
int TableCatalogueDocument::add() {
    TableEntry e;
    e.name = freshName();
    entries_.push_back(std::move(e));
    changed_ = true;
    return static_cast<int>(entries_.size()) - 1;
}

// An index out of range is ignored without marking a change.
void TableCatalogueDocument::remove(int entry) {
    if (entry < 0 || entry >= static_cast<int>(entries_.size()))
        return;
    entries_.erase(entries_.begin() + entry);
    changed_ = true;
}

// Only a different value marks the document changed, so retyping the same name leaves it
// unchanged; setCode and setDn follow the same rule.
void TableCatalogueDocument::setName(int entry, const std::string &name) {
    if (entry >= 0 && entry < static_cast<int>(entries_.size()) && entries_[entry].name != name) {
        entries_[entry].name = name;
        changed_ = true;
    }
}

void TableCatalogueDocument::setCode(int entry, const std::string &code) {
    if (entry >= 0 && entry < static_cast<int>(entries_.size()) && entries_[entry].code != code) {
        entries_[entry].code = code;
        changed_ = true;
    }
}

void TableCatalogueDocument::setDn(int entry, const std::string &dn) {
    if (entry >= 0 && entry < static_cast<int>(entries_.size()) && entries_[entry].dn != dn) {
        entries_[entry].dn = dn;
        changed_ = true;
    }
}

// Rows and columns count from 1. Writing empty text past the last row adds nothing; other text
// grows the table, e.g. with 2 rows, writing "x" in row 5 adds rows 3 to 5, and the empty rows 3
// and 4 are skipped by FilledRows.
void TableCatalogueDocument::setCell(int entry, int row, int col, const std::string &text) {
    if (entry < 0 || entry >= static_cast<int>(entries_.size()) || row < 1 || col < 1 || col > columns())
        return;
    auto &rows = entries_[entry].rows;
    if (static_cast<size_t>(row) > rows.size()) {
        if (text.empty())
            return;
        rows.resize(static_cast<size_t>(row));
    }
    auto &cells = rows[static_cast<size_t>(row) - 1];
    // Each row written to is brought to the current column count, so any later column lookup on it
    // stays in range.
    cells.resize(static_cast<size_t>(columns()));
    if (cells[static_cast<size_t>(col) - 1] == text)
        return;
    cells[static_cast<size_t>(col) - 1] = text;
    changed_ = true;
}

// The rows after the removed one move up by one.
void TableCatalogueDocument::removeRow(int entry, int row) {
    if (entry < 0 || entry >= static_cast<int>(entries_.size()))
        return;
    auto &rows = entries_[entry].rows;
    if (row < 1 || static_cast<size_t>(row) > rows.size())
        return;
    rows.erase(rows.begin() + (row - 1));
    changed_ = true;
}

// Parses with the document's separators, and with wholeOnly set a decimal fraction is refused. On
// success the value goes to `out` and there is no finding; on failure `out` is untouched and the
// message names the entry, adds the table row when row > 0, and tells an empty cell, a fraction
// where a whole number is needed, or unreadable text apart. `entry` must be a valid index.
std::optional<TableFinding> TableCatalogueDocument::number(std::string_view text, int entry, int row, int col,
                                                           const char *what, bool wholeOnly,
                                                           double &out) const {
    const TypedNumber n = ReadTypedNumber(text, seps_, wholeOnly);
    if (n.ok()) {
        out = n.value;
        return std::nullopt;
    }
    const TableEntry &e = entries_[static_cast<size_t>(entry)];
    std::string where = named(e);
    if (row > 0)
        where += ", γραμμή " + std::to_string(row) + " του πίνακα";
    std::string message;
    switch (n.reading) {
    case TypedReading::Empty:
        message = where + ": λείπει " + what + ".";
        break;
    case TypedReading::NotWhole:
        message = where + ": " + what + " είναι ακέραιος αριθμός, χωρίς δεκαδικά.";
        break;
    default:
        message = where + ": το «" + TrimBlanks(text) + "» δεν διαβάζεται ως " + what + ".";
        break;
    }
    return TableFinding{message, entry, row, col};
}

// Nothing is written while any entry fails the check; the changed mark is cleared only when the
// write returns no fault and throws nothing.
std::optional<TableFinding> TableCatalogueDocument::save() {
    if (std::optional<TableFinding> finding = check())
        return finding;
    try {
        if (std::optional<std::string> fault = write())
            return TableFinding{*fault};
    } catch (const std::exception &) {
        return TableFinding{writeFailure()};
    }
    changed_ = false;
    return std::nullopt;
}

// An exception while writing is explained by reading the file again: a file of a later program
// version gets its own message, any other failure the generic one.
std::string TableCatalogueDocument::writeFailure() const {
    if (laterVersion())
        return "Το αρχείο «" + std::string(fileName()) +
               "» είναι νεότερης έκδοσης του προγράμματος και δεν γράφεται από αυτή την έκδοση· "
               "τίποτα δεν αποθηκεύτηκε.";
    return "Το αρχείο «" + std::string(fileName()) +
           "» δεν γράφεται στον φάκελο του προγράμματος· τίποτα δεν αποθηκεύτηκε και το αρχείο έμεινε "
           "όπως ήταν.";
}

// An empty catalogue and any entry that fails the check give a finding and no sheet, so the number
// cells below always parse.
std::optional<TableFinding> TableCatalogueDocument::exportBook(std::vector<Workbook> &out) const {
    if (entries_.empty())
        return TableFinding{"Ο κατάλογος είναι κενός· δεν υπάρχει τίποτα για εξαγωγή."};
    if (std::optional<TableFinding> finding = check())
        return finding;
    Workbook sheet;
    sheet.sheetName = sheetName();
    const std::vector<std::string> heads = headings();
    for (size_t c = 0; c < heads.size(); ++c)
        sheet.cells.push_back(TextCell(1, static_cast<int>(c) + 1, heads[c], WorkbookCell::Style::Heading));
    // With a DN column the table's columns start one further right: with hasDn() true, table
    // column 1 lands in sheet column 4.
    const int lead = hasDn() ? 3 : 2; // name, code (, DN) before the table's columns
    // Row 1 holds the headings, so entry rows start at 2, and the name is repeated on every row of
    // its entry.
    int at = 2;
    for (const TableEntry &e : entries_) {
        for (const auto &[r, row] : FilledRows(e)) {
            sheet.cells.push_back(TextCell(at, 1, TrimBlanks(e.name)));
            if (!TrimBlanks(e.code).empty())
                sheet.cells.push_back(TextCell(at, 2, TrimBlanks(e.code)));
            if (hasDn())
                sheet.cells.push_back(NumberCell(at, 3, ReadTypedNumber(e.dn, seps_, true).value));
            for (int c = 1; c <= columns(); ++c) {
                const std::string &text = Cell(*row, c);
                // Text columns are written even when blank, number columns only when filled, so an
                // empty number cell stays empty in the sheet.
                if (!numberColumn(c))
                    sheet.cells.push_back(TextCell(at, lead + c, TrimBlanks(text)));
                else if (!TrimBlanks(text).empty())
                    sheet.cells.push_back(NumberCell(at, lead + c, ReadTypedNumber(text, seps_).value));
            }
            ++at;
        }
    }
    sheet.columnWidths.assign(heads.size(), 14);
    sheet.columnWidths[0] = 30;
    // The row count includes the heading: 3 filled rows leave at at 5, giving 4 rows.
    sheet.rows = at - 1;
    out = {sheet};
    return std::nullopt;
}

std::optional<std::string> TableCatalogueDocument::importBook(const WorkbookValues &book) {
    SheetReader reader(book, sheetName());
    if (reader.failed())
        return CellProblemText(reader.problem(), seps_.decimal);
    const SheetValues &sheet = *reader.sheet();
    const int lead = hasDn() ? 3 : 2;
    std::vector<TableEntry> taken;
    const int last = sheet.lastRow();
    // A filled row with a name other than the previous entry's starts a new entry; a blank name
    // continues the previous one. Names A, blank, A, B give A with 3 rows and B with 1, while a
    // name repeated after another starts a second entry that the check then reports.
    for (int r = 2; r <= last; ++r) {
        bool filled = false;
        for (int c = 1; c <= lead + columns(); ++c)
            filled = filled || !sheet.at(r, c).empty();
        if (!filled)
            continue;
        const std::string name = TrimBlanks(CellText(sheet.at(r, 1)));
        if (taken.empty() || (!name.empty() && name != taken.back().name)) {
            // The first filled row must have a name, since there is no earlier entry to continue.
            if (name.empty())
                return "Το φύλλο «" + sheetName() + "», γραμμή " + std::to_string(r) +
                       ": η πρώτη γραμμή δεν έχει όνομα.";
            TableEntry e;
            e.name = name;
            e.code = TrimBlanks(CellText(sheet.at(r, 2)));
            if (hasDn() && !sheet.at(r, 3).empty()) {
                const double dn = reader.number(r, 3);
                e.dn = shown(dn);
            }
            taken.push_back(std::move(e));
        }
        std::vector<std::string> row;
        for (int c = 1; c <= columns(); ++c) {
            const CellValue &v = sheet.at(r, lead + c);
            if (v.empty())
                row.emplace_back();
            else if (!numberColumn(c))
                row.push_back(TrimBlanks(CellText(v)));
            else
                row.push_back(shown(reader.number(r, lead + c)));
        }
        taken.back().rows.push_back(std::move(row));
        // The reader's first problem ends the import after the row it came from, and the document
        // is left as it was.
        if (reader.failed())
            return CellProblemText(reader.problem(), seps_.decimal);
    }
    if (taken.empty())
        return "Το φύλλο «" + sheetName() + "» δεν έχει καμία γραμμή από τη 2η και κάτω.";
    // the whole book is checked as a save would before anything is taken
    std::vector<TableEntry> before = std::move(entries_);
    entries_ = std::move(taken);
    if (std::optional<TableFinding> finding = check()) {
        entries_ = std::move(before);
        return finding->message;
    }
    changed_ = true;
    return std::nullopt;
}

// ---- valve series ------------------------------------------------------------

std::string ValveSeriesDocument::named(const TableEntry &e) const {
    // A blank or all-blank name gets a phrasing of its own so messages still read well.
    if (TrimBlanks(e.name).empty())
        return "Μια σειρά βαλβίδων χωρίς όνομα";
    return "Η σειρά βαλβίδων «" + TrimBlanks(e.name) + "»";
}

std::string ValveSeriesDocument::freshName() const {
    // Tries the plain name, then with 2, 3 and so on, against the trimmed names in use; it ends
    // because the entries are finite.
    for (int n = 1;; ++n) {
        std::string name = n == 1 ? "Νέα σειρά" : "Νέα σειρά " + std::to_string(n);
        bool used = false;
        for (const TableEntry &e : entries_)
            used = used || TrimBlanks(e.name) == name;
        if (!used)
            return name;
    }
}

std::vector<std::string> ValveSeriesDocument::headings() const {
    return {"Σειρά βαλβίδων", "Κωδικός κατασκευαστή", "DN", "Προρύθμιση", "Kv m³/h"};
}

std::optional<TableFinding> ValveSeriesDocument::catalogue(ValveCatalogue &out) const {
    out = {};
    for (size_t i = 0; i < entries_.size(); ++i) {
        const TableEntry &e = entries_[i];
        const int entry = static_cast<int>(i);
        ValveSeries s;
        s.name = TrimBlanks(e.name);
        s.code = TrimBlanks(e.code);
        double dn = 0;
        // DN is read as a whole number with column kDnBox and no row, so its finding points at the
        // DN box.
        if (auto f = number(e.dn, entry, 0, kDnBox, "η ονομαστική διάμετρος DN", true, dn))
            return f;
        // Values outside ±1e6 become 0, keeping the conversion to int in range.
        s.dn = dn >= -1e6 && dn <= 1e6 ? static_cast<int>(dn) : 0;
        int firstRow = 0;
        for (const auto &[r, row] : FilledRows(e)) {
            // The first filled row is kept so a fault about the series as a whole can point at it.
            firstRow = firstRow ? firstRow : r;
            ValvePresetting p;
            if (auto f = number(Cell(*row, 1), entry, r, 1, "η προρύθμιση", false, p.setting))
                return f;
            if (auto f = number(Cell(*row, 2), entry, r, 2, "το Kv", false, p.kv))
                return f;
            s.presettings.push_back(p);
        }
        // The series is tried again with DN 15: if the fault then differs, it depends on the size
        // and points at the DN box; otherwise it points at the first filled row, or at the entry
        // alone when there are no rows.
        if (std::optional<std::string> fault = ValveSeriesFault(s)) {
            // a fault that goes with another size is the size's
            ValveSeries sized = s;
            sized.dn = 15;
            if (ValveSeriesFault(sized) != fault)
                return TableFinding{*fault, entry, 0, kDnBox};
            return TableFinding{*fault, entry, firstRow, firstRow ? 1 : 0};
        }
        // A name already taken by an earlier series is refused, and the finding points at the
        // later entry.
        if (out.find(s.name))
            return TableFinding{named(e) + " υπάρχει δύο φορές· δώστε άλλο όνομα.", entry};
        out.series.push_back(std::move(s));
    }
    return std::nullopt;
}

// Replaces the entries without touching the changed mark: DN as integer text, one two-cell row per
// presetting.
void ValveSeriesDocument::show(const ValveCatalogue &catalogue) {
    entries_.clear();
    for (const ValveSeries &s : catalogue.series) {
        TableEntry e{s.name, s.code, std::to_string(s.dn), {}};
        for (const ValvePresetting &p : s.presettings)
            e.rows.push_back({shown(p.setting), shown(p.kv)});
        entries_.push_back(std::move(e));
    }
}

// The catalogue is built only for its finding and then discarded.
std::optional<TableFinding> ValveSeriesDocument::check() const {
    ValveCatalogue c;
    return catalogue(c);
}

std::vector<std::string> ValveSeriesDocument::read() {
    ValveCatalogueRead r = ReadValveCatalogue(folder_);
    // A file refused for damage, not for a later version, is salvaged so that what it still holds
    // is shown; a failed salvage keeps what the read returned.
    if (r.refused && !r.laterVersion) {
        // what a damaged file still holds: the save keeps it too
        try {
            if (std::optional<std::string> bytes = ReadSideFile(folder_ / kValveSeriesFile))
                r.catalogue = SalvageValveCatalogue(*bytes);
        } catch (const std::exception &) {
            // unreadable or too large: nothing of it
        }
    }
    show(r.catalogue);
    return r.messages;
}

// Reads the file again on every call instead of keeping what read() saw.
bool ValveSeriesDocument::laterVersion() const {
    return ReadValveCatalogue(folder_).laterVersion;
}

std::optional<std::string> ValveSeriesDocument::write() {
    ValveCatalogue c;
    // The finding is not needed here because save() checks before it writes.
    catalogue(c);
    return WriteValveCatalogue(folder_, c, false); // what was salvaged was shown
}

// ---- pumps ---------------------------------------------------------------------

std::string PumpsDocument::named(const TableEntry &e) const {
    // A blank or all-blank name gets a phrasing of its own so messages still read well.
    if (TrimBlanks(e.name).empty())
        return "Ένας κυκλοφορητής χωρίς όνομα";
    return "Ο κυκλοφορητής «" + TrimBlanks(e.name) + "»";
}

std::string PumpsDocument::freshName() const {
    // Tries the plain name, then with 2, 3 and so on, until no trimmed name in use matches.
    for (int n = 1;; ++n) {
        std::string name = n == 1 ? "Νέος κυκλοφορητής" : "Νέος κυκλοφορητής " + std::to_string(n);
        bool used = false;
        for (const TableEntry &e : entries_)
            used = used || TrimBlanks(e.name) == name;
        if (!used)
            return name;
    }
}

std::vector<std::string> PumpsDocument::headings() const {
    return {"Κυκλοφορητής", "Κωδικός κατασκευαστή", "Βαθμίδα", "Q m³/h", "H m", "P1 W"};
}

std::optional<TableFinding> PumpsDocument::catalogue(PumpCatalogue &out) const {
    out = {};
    for (size_t i = 0; i < entries_.size(); ++i) {
        const TableEntry &e = entries_[i];
        const int entry = static_cast<int>(i);
        Pump p;
        p.name = TrimBlanks(e.name);
        p.code = TrimBlanks(e.code);
        int firstRow = 0;
        for (const auto &[r, row] : FilledRows(e)) {
            firstRow = firstRow ? firstRow : r;
            // A filled speed cell different from the previous speed starts a new curve; a blank
            // one continues it. Speeds 1, blank, 2 give speed 1 with two points and speed 2 with
            // one.
            const std::string speed = TrimBlanks(Cell(*row, 1));
            if (!speed.empty() && (p.speeds.empty() || p.speeds.back().name != speed))
                p.speeds.push_back(PumpSpeed{speed, {}});
            // A first filled row without a speed has no curve to join.
            if (p.speeds.empty())
                return TableFinding{named(e) + ", γραμμή " + std::to_string(r) +
                                        " του πίνακα: λείπει η βαθμίδα της καμπύλης.",
                                    entry, r, 1};
            PumpPoint pt;
            if (auto f = number(Cell(*row, 2), entry, r, 2, "η παροχή Q", false, pt.q))
                return f;
            if (auto f = number(Cell(*row, 3), entry, r, 3, "το μανομετρικό H", false, pt.h))
                return f;
            // P1 is optional: a blank cell leaves the point without power instead of reporting it
            // missing.
            if (!TrimBlanks(Cell(*row, 4)).empty()) {
                double p1 = 0;
                if (auto f = number(Cell(*row, 4), entry, r, 4, "η ισχύς P1", false, p1))
                    return f;
                pt.p1 = p1;
            }
            p.speeds.back().points.push_back(pt);
        }
        // A pump's fault points at its first filled row, or at the entry alone when it has none.
        if (std::optional<std::string> fault = PumpFault(p))
            return TableFinding{*fault, entry, firstRow, firstRow ? 1 : 0};
        if (out.find(p.name))
            return TableFinding{named(e) + " υπάρχει δύο φορές· δώστε άλλο όνομα.", entry};
        out.pumps.push_back(std::move(p));
    }
    return std::nullopt;
}

// Each point becomes a row with its speed name repeated, and the continuation rule in catalogue()
// merges them back into one curve; a point without P1 shows an empty cell.
void PumpsDocument::show(const PumpCatalogue &catalogue) {
    entries_.clear();
    for (const Pump &p : catalogue.pumps) {
        TableEntry e{p.name, p.code, {}, {}};
        for (const PumpSpeed &s : p.speeds)
            for (const PumpPoint &pt : s.points)
                e.rows.push_back({s.name, shown(pt.q), shown(pt.h), pt.p1 ? shown(*pt.p1) : std::string()});
        entries_.push_back(std::move(e));
    }
}

std::optional<TableFinding> PumpsDocument::check() const {
    PumpCatalogue c;
    return catalogue(c);
}

std::vector<std::string> PumpsDocument::read() {
    PumpCatalogueRead r = ReadPumpCatalogue(folder_);
    // A file refused for damage, not for a later version, is salvaged; any failure while salvaging
    // keeps what the read returned.
    if (r.refused && !r.laterVersion) {
        try {
            if (std::optional<std::string> bytes = ReadSideFile(folder_ / kPumpsFile))
                r.catalogue = SalvagePumpCatalogue(*bytes);
        } catch (const std::exception &) {
            // unreadable or too large: nothing of it
        }
    }
    show(r.catalogue);
    return r.messages;
}

bool PumpsDocument::laterVersion() const {
    return ReadPumpCatalogue(folder_).laterVersion;
}

std::optional<std::string> PumpsDocument::write() {
    PumpCatalogue c;
    catalogue(c);
    return WritePumpCatalogue(folder_, c, false); // what was salvaged was shown
}

} // namespace tervan
