// A one-sheet workbook written as .xlsx (libxlsxwriter): cells of text,
// numbers and formulas in a few styles, column widths, an A4 portrait page
// set-up and manual page breaks.
#pragma once

#include <filesystem>
#include <string>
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
    enum class Style { Plain, Title, Label, Heading, Value0, Value1, Value2 } style = Style::Plain;
};

struct Workbook {
    std::string sheetName = "Sheet1";
    std::vector<WorkbookCell> cells;  // a later cell of the same place wins
    std::vector<double> columnWidths; // in characters, from column A
    std::vector<int> pageBreaks;      // rows (from 1) before which a page begins
    int rows = 0;                     // rows printed
};

// Writes the workbook to `path`; false with `error` set when it cannot.
bool WriteWorkbook(const std::filesystem::path &path, const Workbook &book, std::string *error = nullptr);

} // namespace tervan
