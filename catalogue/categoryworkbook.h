// The exchange workbook of a heating-body category: the category's records
// laid out as cells (export) and read back from a workbook's cells (import).
//
// "Sheet1": H1 step, H2 step units (the whole 16-character field), A2 the
// category, B3 the mean active temperature, E3 the first body, H3 the
// category number, J3 the exponent n of the bodies' characteristic (J2 its
// label); rows 4 to 9 carry headings; record i fills row 9 + i:
// type, output, surface, height, width, water, smallest and largest body,
// weight, then the discontinuity steps one a cell from column J.
// "Sheet2": IV1 counts the body rows (a formula, its value saved with it).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/somatyperecord.h"
#include "platform/workbook.h"

namespace tervan {

// The folder of the exchange workbooks, under the program folder.
inline constexpr char kExchangeFolder[] = "HXCH_XL Files";
inline constexpr int kFirstBodyRow = 10;
inline constexpr int kCountRow = 1;
inline constexpr int kCountCol = 256; // IV

// The two sheets of the exchange workbook for a category's records.
std::vector<Workbook> CategoryWorkbook(const std::vector<SomaTypeRecord> &records, double exponent);

// The items of a discontinuity list: split at every comma, blanks kept, an
// empty item for a comma at the end or two commas in a row; an empty list
// has no items.
std::vector<std::string> DisconItems(const std::string &discon);

struct CategoryImport {
    std::vector<SomaTypeRecord> records; // numbered 1..n, `number` as category number
    double exponent = 1.30;              // J3; an empty cell (an older workbook) gives 1,30
    CellProblem problem;                 // set: nothing is taken
};

// Reads the records of an exchange workbook.  The count of Sheet2!IV1 must
// be a whole number from 1 to 32767 and equal the body rows present on
// Sheet1; every number cell must hold a number, the exponent one from 1 to 2.  Texts are cut to their
// fields' widths.
CategoryImport ReadCategoryWorkbook(const WorkbookValues &book, std::int16_t number);

// The category file an imported workbook belongs to: its file name with
// ".ths" in place of its extension; empty when that is no category file name.
std::string CategoryFileOfWorkbook(const std::filesystem::path &workbook);

} // namespace tervan
