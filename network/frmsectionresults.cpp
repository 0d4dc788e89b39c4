#include "network/frmsectionresults.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "platform/formkit.h"
#include "platform/qtext.h"
#include "platform/windowhelpers.h"

namespace tervan {

namespace {

const QColor kIndexColour(255, 225, 225);
const QColor kTotalsColour(225, 255, 225);

QTableWidgetItem *Cell(const QString &text, bool number) {
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return item;
}

} // namespace

FrmSectionResults::FrmSectionResults(const SectionResultsTable &table, const Separators &seps,
                                     QWidget *parent)
    : QDialog(parent) {
    SetupDialog(this, "FrmSectionResults", QStringLiteral("ΑΠΟΤΕΛΕΣΜΑΤΑ ΤΜΗΜΑΤΩΝ ΣΩΛΗΝΩΝ ΤΟΥ ΔΙΚΤΥΟΥ"), 12000,
                7200, QColor());
    MakeLabel(this, "LblIndex", TwipsRect(120, 120, 9000, 285),
              QStringLiteral("( * ) : τμήμα του δυσμενέστερου κυκλώματος (κύκλωμα δείκτης)"),
              {.font = ArialFont(9, true)});

    GrdResults = new QTableWidget(0, kCols, this);
    GrdResults->setObjectName(QStringLiteral("GrdResults"));
    GrdResults->setGeometry(TwipsRect(120, 480, 11760, 6000));
    GrdResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdResults->setSelectionMode(QAbstractItemView::SingleSelection);
    GrdResults->verticalHeader()->hide();
    GrdResults->setHorizontalHeaderLabels(
        {QStringLiteral("*"), QStringLiteral("α/α"), QStringLiteral("ΤΜΗΜΑ"), QStringLiteral("ΠΑΡΟΧΗ\n[l/h]"),
         QStringLiteral("ΤΑΧΥΤΗΤΑ\n[m/s]"), QStringLiteral("ΕΙΔΙΚΗ ΑΝΤΙΣΤΑΣΗ\n[mm Υ.Σ./m]"),
         QStringLiteral("ΠΤΩΣΗ ΠΙΕΣΗΣ\n[mm Υ.Σ.]"), QStringLiteral("ΔΙΑΘΕΣΙΜΗ ΠΙΕΣΗ\nΣΤΟ ΤΕΛΟΣ [mm Υ.Σ.]")});
    GrdResults->horizontalHeader()->setFont(ArialFont(8, true));

    const auto figure = [&](double v, int decimals) { return Q(FormatPattern(v, decimals, true, seps)); };
    const int n = static_cast<int>(table.rows.size());
    GrdResults->setRowCount(n + 2);
    for (int r = 0; r < n; ++r) {
        const SectionResultRow &row = table.rows[static_cast<size_t>(r)];
        GrdResults->setItem(r, kMark, Cell(row.index ? QStringLiteral("*") : QString(), false));
        GrdResults->setItem(r, kOrdinal, Cell(QString::number(row.ordinal), true));
        GrdResults->setItem(r, kSection, Cell(Q(row.start + " / " + row.end), false));
        if (row.calculated) {
            GrdResults->setItem(r, kFlow, Cell(figure(row.flow, 2), true));
            GrdResults->setItem(r, kVelocity, Cell(figure(row.velocity, 2), true));
            GrdResults->setItem(r, kResistance, Cell(figure(row.specificResistance, 2), true));
            GrdResults->setItem(r, kDrop, Cell(figure(row.drop, 2), true));
            GrdResults->setItem(r, kRemaining, Cell(figure(row.remaining, 2), true));
        }
        if (row.index) {
            for (int c = 0; c < kCols; ++c) {
                QTableWidgetItem *item = GrdResults->item(r, c);
                if (!item)
                    GrdResults->setItem(r, c, item = Cell(QString(), false));
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
                item->setBackground(kIndexColour);
            }
        }
    }
    // the totals: every section's drops with the pump's flow, and the index
    // circuit's drops with the pump head
    const auto totalsRow = [&](int r, const QString &label, double flow, double drop, const QString &head) {
        GrdResults->setItem(r, kMark, Cell(QString(), false));
        GrdResults->setItem(r, kOrdinal, Cell(QString(), false));
        GrdResults->setItem(r, kSection, Cell(label, false));
        GrdResults->setItem(r, kFlow, Cell(flow > 0 ? figure(flow, 2) : QString(), true));
        GrdResults->setItem(r, kVelocity, Cell(QString(), false));
        GrdResults->setItem(r, kResistance, Cell(QString(), false));
        GrdResults->setItem(r, kDrop, Cell(figure(drop, 2), true));
        GrdResults->setItem(r, kRemaining, Cell(head, true));
        for (int c = 0; c < kCols; ++c) {
            QTableWidgetItem *item = GrdResults->item(r, c);
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
            item->setBackground(kTotalsColour);
        }
    };
    totalsRow(n, QStringLiteral("ΣΥΝΟΛΟ ΤΜΗΜΑΤΩΝ"), table.pumpFlow, table.totalDrop, QString());
    totalsRow(n + 1, QStringLiteral("ΚΥΚΛΩΜΑ ΔΕΙΚΤΗΣ (*)"), 0, table.indexDrop,
              QStringLiteral("ΑΝΤΛΙΑ: ") + figure(table.pumpHead, 2));
    GrdResults->resizeColumnsToContents();
    GrdResults->horizontalHeader()->setStretchLastSection(true);

    Cmd_Exit = MakeButton(this, "Cmd_Exit", TwipsRect(11280, 6600, 495, 495), QStringLiteral("⏏"), QColor());
    Cmd_Exit->setFont(ArialFont(14, true));
    Cmd_Exit->setToolTip(QStringLiteral(" ΚΛΕΙΣΙΜΟ ΦΟΡΜΑΣ - ΕΠΙΣΤΡΟΦΗ "));
    connect(Cmd_Exit, &QPushButton::clicked, this, &QDialog::accept);
    CenterForm(this);
}

} // namespace tervan
