// The results of the network per section: a read-only grid opened from the
// network window once the network is calculated, one row per section in
// the section table's order and numbering (flow, velocity, specific
// resistance, pressure drop, pressure left at the end node; the section's
// length and size before them, as the study report prints them), the index
// circuit's rows marked «*» in bold, and the totals below.  Esc or the
// close button leaves it.
#pragma once

#include <QDialog>

#include "foundation/numbers.h"
#include "network/sectionresults.h"

class QPushButton;
class QTableWidget;

namespace tervan {

class FrmSectionResults : public QDialog {
    Q_OBJECT
public:
    FrmSectionResults(const SectionResultsTable &table, const Separators &seps, QWidget *parent);

    // The grid's columns: those of the results table.
    enum Col : int {
        kMark = ResultsColMark,
        kOrdinal = ResultsColOrdinal,
        kSection = ResultsColSection,
        kLength = ResultsColLength,
        kSize = ResultsColSize,
        kFlow = ResultsColFlow,
        kVelocity = ResultsColVelocity,
        kResistance = ResultsColResistance,
        kDrop = ResultsColDrop,
        kRemaining = ResultsColRemaining,
        kCols = ResultsColCount
    };

private:
    QTableWidget *GrdResults = nullptr;
    QPushButton *Cmd_Exit = nullptr;
};

} // namespace tervan
