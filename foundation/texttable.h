// A table as a window shows it and a page prints it, made once by the
// table's own builder: the title, the columns (heading, share of the width,
// alignment), the rows already in text with the study's units and
// separators, the total rows at the end, and a note under the table.  The
// window and the printout draw the same value, so that they agree.
#pragma once

#include <string>
#include <vector>

namespace tervan {

enum class CellAlign { Left, Centre, Right };

struct TextColumn {
    std::string heading; // may hold line breaks
    double width = 1;    // the column's share of the table's width (characters on screen)
    CellAlign align = CellAlign::Left;
};

struct TextRow {
    std::vector<std::string> cells; // one per column
    bool marked = false;            // a row the window stresses (the index circuit's sections)
};

struct TextTable {
    std::string title;
    std::vector<TextColumn> columns;
    std::vector<TextRow> rows; // the total rows last
    int totalRows = 0;         // how many of the last rows are totals
    std::string note;          // drawn under the table

    bool isTotal(size_t row) const { return row + static_cast<size_t>(totalRows) >= rows.size(); }
};

} // namespace tervan
