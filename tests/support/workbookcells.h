// Written workbooks as a workbook reader gives them back, with no file
// between: for the tests of an exchange that write a building or a
// catalogue and read it again, or change a cell first.
#pragma once

#include <utility>
#include <vector>

#include "platform/workbook.h"

namespace tervan::test {

// Each sheet's cells as read: texts as texts, numbers as numbers, a formula
// as the value saved with it.
inline WorkbookValues AsRead(const std::vector<Workbook> &books) {
    WorkbookValues out;
    for (const Workbook &book : books) {
        SheetValues sheet;
        sheet.name = book.sheetName;
        for (const WorkbookCell &c : book.cells) {
            CellValue v;
            if (c.kind == WorkbookCell::Kind::Text) {
                v.kind = CellValue::Kind::Text;
                v.text = c.text;
            } else { // a number, or a formula's value saved with it
                v.kind = CellValue::Kind::Number;
                v.number = c.number;
            }
            sheet.cells[{c.row, c.col}] = std::move(v);
        }
        out.sheets.push_back(std::move(sheet));
    }
    return out;
}

} // namespace tervan::test
