// The cell values of a workbook read into memory (platform/workbook.h) and
// the checked reads of an exchange workbook; the package itself is read by
// platform/workbookpackage.cpp.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <cmath>
#include <fstream>
#include <functional>
#include <system_error>
#include <unordered_map>

#include "platform/workbook.h"

#include "platform/cp1253.h"

namespace tervan {

namespace {

// A number as a text of its own (a body type or a nominal size typed as a
// number): the shortest decimal that reads back as the same number.
std::string NumberText(double v) {
    // std::to_chars with no format picks the shortest text that reads back as the same double, so
    // 12.0 becomes "12" and 0.1 stays "0.1"; 64 chars is ample for any double.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

} // namespace

// Text cells come back as typed and number cells through NumberText, so 905.0 reads "905"; every
// other kind yields an empty string.
std::string CellText(const CellValue &value) {
    switch (value.kind) {
    case CellValue::Kind::Text:
        return value.text;
    case CellValue::Kind::Number:
        return NumberText(value.number);
    default:
        return {};
    }
}

// A cell absent from `cells` gets a reference to a function-local static default value, so the
// returned reference stays valid after the call.
const CellValue &SheetValues::at(int row, int col) const {
    static const CellValue kEmpty;
    const auto it = cells.find({row, col});
    return it == cells.end() ? kEmpty : it->second;
}

// Scans every stored cell, because the map gives no row order to stop on; a cell that is stored
// but empty does not count, and a sheet with no filled cell gives 0.
int SheetValues::lastRow() const {
    int last = 0;
    for (const auto &[place, value] : cells)
        if (!value.empty() && place.first > last)
            last = place.first;
    return last;
}

// A linear search for an exact name match; the first sheet with that name wins and nullptr means
// none. The pointer lives only as long as `sheets`.
const SheetValues *WorkbookValues::sheet(const std::string &name) const {
    for (const SheetValues &s : sheets)
        if (s.name == name)
            return &s;
    return nullptr;
}

// `num` writes a found value with the caller's decimal sign: 12.5 with ',' gives "12,5". `where`
// is built for every kind, including those that do not use it.
std::string CellProblemText(const CellProblem &p, char decimal) {
    const std::string where = "Φύλλο < " + p.sheet + " >, Κελί < " + CellName(p.row, p.col) + " >";
    auto num = [decimal](double v) {
        std::string t = NumberText(v);
        std::replace(t.begin(), t.end(), '.', decimal);
        return t;
    };
    switch (p.kind) {
    case CellProblem::Kind::None:
        return {};
    case CellProblem::Kind::MissingSheet:
        return "... Το Αρχείο ΔΕΝ έχει Φύλλο < " + p.sheet + " > ...";
    case CellProblem::Kind::NotNumber:
        return where + ": ΔΕΝ περιέχει αριθμό";
    case CellProblem::Kind::NotWhole:
        return where + ": ΔΕΝ περιέχει ακέραιο αριθμό (" + num(p.found) + ")";
    case CellProblem::Kind::OutOfRange:
        return where + ": ο αριθμός " + num(p.found) + " είναι εκτός ορίων";
    case CellProblem::Kind::CountZero:
        return where + ": ... Το Αρχείο, που καθορίσατε, ΔΕΝ έχει Καταχωρήσεις...";
    case CellProblem::Kind::CountMismatch:
        return where + ": το πλήθος " + num(p.found) + " ΔΕΝ συμφωνεί με τις " + std::to_string(p.present) +
               " σειρές του Φύλλου";
    case CellProblem::Kind::NotEncodable:
        return where + ": περιέχει χαρακτήρες που ΔΕΝ αποθηκεύονται στα Αρχεία";
    }
    // Reached only by a kind value outside the enumerators.
    return {};
}

// A missing sheet is recorded at once, so every read through this reader afterwards returns 0 or
// empty and the caller sees MissingSheet.
SheetReader::SheetReader(const WorkbookValues &book, const std::string &sheet)
    : sheet_(book.sheet(sheet)), name_(sheet) {
    if (!sheet_) {
        problem_.kind = CellProblem::Kind::MissingSheet;
        problem_.sheet = sheet;
    }
}

// Only the first problem is kept, so the one reported is the first cell that failed and later
// failures leave it as it was.
void SheetReader::set(CellProblem::Kind kind, int row, int col, double found) {
    if (problem_)
        return;
    problem_.kind = kind;
    problem_.sheet = name_;
    problem_.row = row;
    problem_.col = col;
    problem_.found = found;
}

// The same first-problem-wins rule for a problem the caller builds itself.
void SheetReader::fail(CellProblem problem) {
    if (!problem_)
        problem_ = std::move(problem);
}

// An empty cell reads as 0 with no problem. A text cell or a NaN or infinite number is NotNumber.
// Once any problem is held, every read returns 0 without looking at the cell.
double SheetReader::number(int row, int col) {
    if (!sheet_ || problem_)
        return 0;
    const CellValue &v = sheet_->at(row, col);
    if (v.empty())
        return 0;
    if (v.kind != CellValue::Kind::Number || !std::isfinite(v.number)) {
        set(CellProblem::Kind::NotNumber, row, col);
        return 0;
    }
    return v.number;
}

float SheetReader::single(int row, int col) {
    const double v = number(row, col);
    // 3.4e38 is just under the largest float. A failed `number` already returned 0, which passes
    // this test and is returned as 0.
    if (std::fabs(v) > 3.4e38) {
        set(CellProblem::Kind::OutOfRange, row, col, v);
        return 0;
    }
    return static_cast<float>(v);
}

// A text cell is accepted as a whole number when it is only digits, with an optional sign and
// spaces around them: " +12 " gives 12, while "12.0" or "12a" is NotNumber. A number cell goes
// through `number` and its checks.
int SheetReader::whole(int row, int col, int lo, int hi) {
    if (!sheet_ || problem_)
        return 0;
    const CellValue &v = sheet_->at(row, col);
    double d = 0;
    if (v.kind == CellValue::Kind::Text && !v.empty()) {
        // digits with an optional sign, blanks around them
        std::string t = v.text;
        const size_t a = t.find_first_not_of(' ');
        const size_t b = t.find_last_not_of(' ');
        // Only spaces are trimmed. An all-blank text becomes empty, and the test below then
        // reports it as NotNumber.
        t = a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
        long long n = 0;
        const auto res = std::from_chars(t.data() + (t.starts_with('+') ? 1 : 0), t.data() + t.size(), n);
        // A value that overflows long long sets `res.ec`, and trailing characters leave `res.ptr`
        // short of the end; both count as NotNumber.
        if (t.empty() || res.ec != std::errc() || res.ptr != t.data() + t.size()) {
            set(CellProblem::Kind::NotNumber, row, col);
            return 0;
        }
        d = static_cast<double>(n);
    } else {
        d = number(row, col);
        if (problem_)
            return 0;
    }
    // A fractional value such as 2.5 is NotWhole, and the problem carries 2.5 as `found`.
    if (d != std::floor(d)) {
        set(CellProblem::Kind::NotWhole, row, col, d);
        return 0;
    }
    // `lo` and `hi` are both inclusive; a value outside them is recorded with the value found.
    if (d < lo || d > hi) {
        set(CellProblem::Kind::OutOfRange, row, col, d);
        return 0;
    }
    return static_cast<int>(d);
}

// A number cell is turned into its shortest text. Text that cp1253 cannot encode gives
// NotEncodable and an empty result.
std::string SheetReader::text(int row, int col) {
    if (!sheet_ || problem_)
        return {};
    std::string t = CellText(sheet_->at(row, col));
    if (!cp1253::CanEncode(t)) {
        set(CellProblem::Kind::NotEncodable, row, col);
        return {};
    }
    return t;
}

// Read gives an empty text, and any status not listed here falls to the generic "not readable as a
// workbook" message.
std::string WorkbookReadText(WorkbookReadStatus status, const std::string &name) {
    switch (status) {
    case WorkbookReadStatus::Read:
        return {};
    case WorkbookReadStatus::Protected:
        return "... Το Αρχείο < " + name +
               " > προστατεύεται με Κωδικό και ΔΕΝ διαβάζεται ...\r"
               "... Αποθηκεύστε το χωρίς Κωδικό και ξαναδοκιμάστε ...";
    case WorkbookReadStatus::OldFormat:
        return "... Το Αρχείο < " + name +
               " > είναι παλαιότερης μορφής (.xls) ...\r"
               "... Αποθηκεύστε το ως Βιβλίο Excel (.xlsx) και ξαναδοκιμάστε ...";
    case WorkbookReadStatus::Missing:
        return "... ΔΕΝ υπάρχει το Αρχείο < " + name + " > ...";
    default:
        return "ΤΟ ΑΡΧΕΙΟ < " + name + " >, ΔΕΝ ΔΙΑΒΑΖΕΤΑΙ ΩΣ ΒΙΒΛΙΟ Excel";
    }
}

} // namespace tervan
