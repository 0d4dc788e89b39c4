// Workbooks (.xlsx): written with libxlsxwriter from a list of cells per
// sheet, read by our own package reader into the values of their cells.  The loop
// printout, the catalogue exchange and the pipe-data exchange all go
// through this one interface.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tervan {

// One cell.  Rows and columns count from 1 (column 1 is A).
struct WorkbookCell {
    int row = 0;
    int col = 0;
    enum class Kind { Text, Number, Formula } kind = Kind::Text;
    std::string text;         // the text (UTF-8), or the formula
    double number = 0;        // the number, or the formula's value
    bool blankResult = false; // the formula's value is an empty text
    // Centred: a text in the middle of its cell, clear of the figures beside it
    enum class Style { Plain, Title, Label, Heading, Value0, Value1, Value2, Centred } style = Style::Plain;
};

// One worksheet: its cells, column widths, an A4 portrait page set-up and
// manual page breaks.
struct Workbook {
    std::string sheetName = "Sheet1";
    std::vector<WorkbookCell> cells;  // a later cell of the same place wins
    std::vector<double> columnWidths; // in characters, from column A
    std::vector<int> pageBreaks;      // rows (from 1) before which a page begins
    int rows = 0;                     // rows printed
};

// Cell makers for the exchange layouts.
WorkbookCell TextCell(int row, int col, std::string text,
                      WorkbookCell::Style style = WorkbookCell::Style::Plain);
WorkbookCell NumberCell(int row, int col, double number);
WorkbookCell FormulaCell(int row, int col, std::string formula, double value);

// The double a float is written as: the shortest decimal that reads back
// as the same float (0.1f is written 0.1, not 0.100000001490116).
double WorkbookNumber(float value);

// Writes the workbook to `path`; false with `error` set when it cannot.
bool WriteWorkbook(const std::filesystem::path &path, const Workbook &book, std::string *error = nullptr);
// The progress of a workbook's cells: asked now and then while the cells
// are filled with the cells filled and the cells in all; false stops the
// writing (it then fails).  The last step, the package written out, is not
// asked about and cannot be stopped.
using WorkbookProgress = std::function<bool(std::size_t filled, std::size_t cells)>;
// Writes a workbook of several sheets, in order, to `path`.
bool WriteWorkbook(const std::filesystem::path &path, const std::vector<Workbook> &sheets,
                   std::string *error = nullptr, const WorkbookProgress &goOn = {});
// Writes the workbook beside `path` and renames it in only when the whole
// workbook was written (platform/scratchfiles.h): an existing file stays as
// it was on any failure or stop, and nothing of the attempt is left.
bool ReplaceWithWorkbook(const std::filesystem::path &path, const std::vector<Workbook> &sheets,
                         std::string *error = nullptr, const WorkbookProgress &goOn = {});

// ---- reading ---------------------------------------------------------------

// The value of a cell as a spreadsheet program shows it (a formula gives
// the value saved with it).
struct CellValue {
    enum class Kind { Empty, Text, Number, Error } kind = Kind::Empty;
    std::string text; // a text's value (UTF-8)
    double number = 0;

    bool empty() const { return kind == Kind::Empty || (kind == Kind::Text && text.empty()); }
};

// A cell as text: a text as it is, a number as the shortest decimal that
// reads back as the same number ("20" for 20), nothing for an empty cell or
// an error.
std::string CellText(const CellValue &value);

struct SheetValues {
    std::string name;
    std::map<std::pair<int, int>, CellValue> cells; // (row, column) from 1, filled cells only

    const CellValue &at(int row, int col) const;
    // The last row holding a non-empty cell (0 for none).
    int lastRow() const;
};

struct WorkbookValues {
    std::vector<SheetValues> sheets;

    // The sheet of that name (exact), nullptr when there is none.
    const SheetValues *sheet(const std::string &name) const;
};

enum class WorkbookReadStatus {
    Read,
    Missing,     // no such file
    Protected,   // encrypted with a password (an OLE container holding an encrypted package)
    OldFormat,   // an OLE container of the older binary format (.xls)
    NotWorkbook, // no .xlsx workbook
    Unreadable,  // the file cannot be opened for reading
};

struct WorkbookRead {
    WorkbookReadStatus status = WorkbookReadStatus::NotWorkbook;
    WorkbookValues book;
    std::string detail; // what the reader said, for a failure
};

// What a user is told of a workbook that could not be read (Greek).
std::string WorkbookReadText(WorkbookReadStatus status, const std::string &fileName);

// Reads every sheet of an .xlsx workbook into memory.  The file is only
// read, never changed.
WorkbookRead ReadWorkbook(const std::filesystem::path &path);

// "A1" for (1, 1), "IV1" for (1, 256).
std::string CellName(int row, int col);

// ---- checked reading of an exchange workbook ---------------------------------

// What stops an import, with the sheet and cell it was found in.
struct CellProblem {
    enum class Kind {
        None,
        MissingSheet,  // the sheet is not in the workbook
        NotNumber,     // a text (or an error) where a number belongs
        NotWhole,      // a number with a fraction where a whole number belongs
        OutOfRange,    // a whole number beyond its limits (16 bits, or 1..)
        CountZero,     // a count of 0 (or empty)
        CountMismatch, // a count that differs from the rows present
        NotEncodable,  // a text the record files cannot hold (code page 1253)
    } kind = Kind::None;
    std::string sheet;
    int row = 0, col = 0;
    double found = 0; // the number found (count, out-of-range value)
    int present = 0;  // the rows present (count mismatch)

    explicit operator bool() const { return kind != Kind::None; }
};

// The message of a problem, in Greek, naming the sheet and the cell; a
// number in it is written with the interface's decimal separator.
std::string CellProblemText(const CellProblem &problem, char decimal = ',');

// Reads the cells of one sheet; the first problem met is kept and later
// reads return their defaults.
class SheetReader {
public:
    SheetReader(const WorkbookValues &book, const std::string &sheet);

    bool found() const { return sheet_ != nullptr; }
    const SheetValues *sheet() const { return sheet_; }
    const CellProblem &problem() const { return problem_; }
    bool failed() const { return static_cast<bool>(problem_); }

    // A number; an empty cell is 0.  A text is refused.
    double number(int row, int col);
    // A float field: a number that fits a 32-bit float.
    float single(int row, int col);
    // A whole number in [lo, hi]; an empty cell is 0 (refused when 0 is out
    // of the range).  A text of digits is taken, as the older workbooks held
    // these as text.
    int whole(int row, int col, int lo, int hi);
    // A text (a number becomes its shortest decimal), refused when code page
    // 1253 cannot hold it.
    std::string text(int row, int col);
    // Records a problem of the caller's own (a count check).
    void fail(CellProblem problem);

private:
    void set(CellProblem::Kind kind, int row, int col, double found = 0);

    const SheetValues *sheet_ = nullptr;
    std::string name_;
    CellProblem problem_;
};

} // namespace tervan
