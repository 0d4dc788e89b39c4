// The table of the check at a lower supply temperature, as the window shows
// it, the pages print it and the workbook holds it: the heading lines, a
// row per loop and per body, and the lines of the levels and the building.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/numbers.h"
#include "platform/workbook.h"
#include "sheets/lowtempcheck.h"

namespace tervan {

inline constexpr const char *kLowTempCheckTitle = "ΕΛΕΓΧΟΣ ΣΕ ΧΑΜΗΛΟΤΕΡΗ ΘΕΡΜΟΚΡΑΣΙΑ ΠΡΟΣΑΓΩΓΗΣ";
// Why the exponents are the categories', whatever the sizing rule.
inline constexpr const char *kLowTempExponentNote =
    "Οι αποδόσεις υπολογίζονται με τον εκθέτη n της κατηγορίας κάθε σώματος (Φ = Φ60·(Δθ/60)ⁿ), "
    "όποια μέθοδος κι αν διαστασιολόγησε τη μελέτη.";
// What stands for the lowest supply temperatures while they are searched,
// and once their search failed (the summary then tells why).
inline constexpr const char *kSearchingText = "υπολογίζεται…";
inline constexpr const char *kSearchFailedText = "δεν υπολογίστηκε";
// The summary's line when the search failed, `why` after it.
inline constexpr const char *kSearchFailedLead =
    "Η αναζήτηση της χαμηλότερης θερμοκρασίας προσαγωγής ΔΕΝ ολοκληρώθηκε: ";
inline constexpr const char *kSearchAgainHint = "Με «ΕΛΕΓΧΟΣ» γίνεται ξανά.";
// The mark of a body short by more than the tolerance.
inline constexpr const char *kShortMark = "*";

struct CheckTableRow {
    enum class Kind { Loop, Body } kind = Kind::Body;
    std::vector<std::string> cells; // one per column
    bool marked = false;            // a body short by more than the tolerance
};

struct CheckTable {
    std::vector<std::string> heading; // the lines above the table
    std::vector<std::string> columns; // the column headings
    std::vector<CheckTableRow> rows;
    std::vector<std::string> summary; // the levels, the building, the loops not checked
};

// The columns of the table.
enum CheckCol : int {
    CheckColSheet,
    CheckColLoop,
    CheckColFlow,         // the loop's flow at the check
    CheckColShare,        // α
    CheckColDesignSupply, // the supply temperature the sheet was sized for
    CheckColBody,
    CheckColRoom,
    CheckColLoad,
    CheckColOutput60,
    CheckColExponent,
    CheckColTempIn,
    CheckColOutput,
    CheckColShortfall,
    CheckColShortPercent,
    CheckColMark,
    CheckColReturn,
    CheckColLowest,
    CheckColCount
};

// Where a row of the table comes from: the loop (its place in the input)
// and its body (0-based), or the loop's own row.
struct CheckRowSource {
    static constexpr std::int32_t kLoopRow = -1;
    std::uint32_t loop = 0;
    std::int32_t body = kLoopRow;
};

// The rows of the table of `check` over `loops`, in order: each loop's own
// row, then a row per body.
std::vector<CheckRowSource> CheckRowSources(const std::vector<CheckLoop> &loops, const StudyCheck &check);

// The text of one cell of the table, as BuildCheckTable writes it, and
// whether the row is a body short by more than the tolerance; a check
// still searched has kSearchingText for each checked loop's lowest supply
// (kSearchFailedText once its search failed), and so for the output and
// return of a loop whose figures are pending (its bodies' figures blank).
std::string CheckCellText(const std::vector<CheckLoop> &loops, const StudyCheck &check, CheckRowSource row,
                          int col, const Separators &seps);
bool CheckRowMarked(const StudyCheck &check, CheckRowSource row);

// The column headings, and the lines below the table (the levels, the
// building, the mark's meaning).
std::vector<std::string> CheckColumnHeadings();
std::vector<std::string> CheckSummaryLines(const std::vector<CheckLoop> &loops, const StudyCheck &check,
                                           const Separators &seps);
// The same lines as the window shows them: a group that more than one loop
// holds up gives its head, then each such loop on a line of its own after
// kScreenIndent (a study of thousands of like loops names them all, and the
// window lays out only the lines in view); kSearchingText alone while the
// check is still searched, and why the search failed once it did.
inline constexpr const char *kScreenIndent = "    ";
std::vector<std::string> CheckSummaryScreenLines(const std::vector<CheckLoop> &loops, const StudyCheck &check,
                                                 const Separators &seps);

// How far a long making has come (`done` of `total`); false stops it.
using CheckProgress = std::function<bool(std::size_t done, std::size_t total)>;

// The table of `check` over `loops` (the input it was made from) for the
// study `subject`, with the numbers in `seps`.  With `goOn`, told every few
// hundred rows: nothing when it stops the making.
CheckTable BuildCheckTable(const std::string &subject, const std::vector<CheckLoop> &loops,
                           const StudyCheck &check, const Separators &seps);
std::optional<CheckTable> BuildCheckTable(const std::string &subject, const std::vector<CheckLoop> &loops,
                                          const StudyCheck &check, const Separators &seps,
                                          const CheckProgress &goOn);

// The table on one worksheet: the heading lines, the column headings, the
// rows (numbers as numbers), then the summary lines.  With `goOn`, told
// every few dozen loops: nothing when it stops the making.
Workbook CheckWorkbook(const CheckTable &table, const std::vector<CheckLoop> &loops, const StudyCheck &check);
std::optional<Workbook> CheckWorkbook(const CheckTable &table, const std::vector<CheckLoop> &loops,
                                      const StudyCheck &check, const CheckProgress &goOn);

} // namespace tervan
