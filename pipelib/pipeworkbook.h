// The pipe-data workbook: a pipe system's entries laid out as cells
// (export) and read back into a pipe-system file (import).
//
// "Sheet1": A1 title, C2 material, F2 the count of entries (a formula),
// H2 specific weight; rows 3 to 5 carry headings; entry i fills row i + 5:
// A number, B nominal size (text), C outer and D inner diameter, E wall
// thickness (formula), F cross-section (formula, mm² to two decimals),
// G weight per metre, H water per metre (formula, l/m), I roughness.
// Formulas are written with their values saved, so every reader sees
// numbers.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "pipelib/tubeentry.h"
#include "pipelib/tuberecord.h"
#include "platform/workbook.h"

namespace tervan {

// The folder of the pipe-data workbooks, under the program folder.
inline constexpr char kPipeWorkbookFolder[] = "XLFiles";
inline constexpr int kFirstEntryRow = 6;

// The weight per metre column G shows: the steel ring of the outer diameter
// less the stored cross-section, times the specific weight.
double WorkbookWeight(const TubeRecord &entry);
// The cross-section column F computes from an inner diameter: π d² / 4
// rounded half up to two decimals.
double WorkbookArea(double innerDiameter);

// The workbook of a system's entries (none: the headings alone).
std::vector<Workbook> PipeWorkbook(const std::vector<TubeRecord> &entries);

struct PipeImport {
    std::vector<TubeRecord> entries; // numbered 1..n
    CellProblem problem;             // set: nothing is taken
    // An entry the editor would refuse: where, and what its check found
    // (nothing is taken either).
    EntryCheck refused = EntryCheck::Passed;
    int refusedRow = 0, refusedCol = 0;

    bool failed() const { return problem || refused != EntryCheck::Passed; }
};

// Reads the entries of a pipe-data workbook.  F2 must be a whole number
// from 1 to 32767 equal to the entry rows present; every number cell must
// hold a number (H2, which the layout writes as text, may hold a number
// written as text).  Title, material and specific weight go into every
// entry, and every entry must pass the editor's own check of `variant`.
PipeImport ReadPipeWorkbook(const WorkbookValues &book, TubeVariant variant = TubeVariant::Canalis);

// The Greek message of a failed import, naming the sheet and the cell.
std::string PipeImportProblemText(const PipeImport &import, char decimal = ',');

// Writes imported entries as a pipe-system file of the folder: over
// `replaceFile` (a file name of the folder) when given, else as a new file
// at the first free number, created exclusively.  The entries are written
// beside it and renamed into place in one step (platform/scratchfiles.h).
// Returns the file name written; throws RecordFileError (or a filesystem
// error) when the file cannot be written, "" when no number is free.
std::string WriteImportedSystem(const std::filesystem::path &folder, const std::vector<TubeRecord> &entries,
                                const std::string &replaceFile);

} // namespace tervan
