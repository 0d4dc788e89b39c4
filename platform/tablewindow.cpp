#include "platform/tablewindow.h"

#include <QDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

#include "platform/formkit.h"
#include "platform/qtext.h"

namespace tervan {

void SetupReadOnlyGrid(QTableView *grid, const GridLook &look) {
    KeepViewWhenInactive(grid);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    if (look.singleSelection)
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    if (look.rowHeight > 0)
        grid->verticalHeader()->setDefaultSectionSize(look.rowHeight);
    if (look.fixedRows)
        grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    if (look.cellPoints > 0)
        grid->setFont(ArialFont(look.cellPoints, false));
    QHeaderView *header = grid->horizontalHeader();
    header->setFont(ArialFont(look.headingPoints, true));
    if (look.headingLines > 0)
        header->setMinimumHeight(look.headingLines * QFontMetrics(header->font()).lineSpacing() + 10);
}

Qt::Alignment CellAlignment(CellAlign align) {
    switch (align) {
    case CellAlign::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case CellAlign::Centre:
        return Qt::AlignCenter;
    case CellAlign::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

TextTableModel::TextTableModel(QObject *parent, RowLook look)
    : QAbstractTableModel(parent), look_(std::move(look)) {}

void TextTableModel::show(TextTable table) {
    beginResetModel();
    table_ = std::move(table);
    endResetModel();
}

int TextTableModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_.rows.size());
}

int TextTableModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_.columns.size());
}

QVariant TextTableModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    const auto r = static_cast<std::size_t>(index.row());
    const auto c = static_cast<std::size_t>(index.column());
    if (r >= table_.rows.size() || c >= table_.columns.size())
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const std::vector<std::string> &cells = table_.rows[r].cells;
        return c < cells.size() ? Q(cells[c]) : QString();
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(CellAlignment(table_.columns[c].align));
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
    case Qt::FontRole:
        return look_ ? look_(table_, r, role) : QVariant();
    default:
        return {};
    }
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        static_cast<std::size_t>(section) < table_.columns.size())
        return Q(table_.columns[static_cast<std::size_t>(section)].heading);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QPushButton *MakeExitButton(QDialog *window, const QRect &place) {
    QPushButton *exit = MakeButton(window, "Cmd_Exit", place, QStringLiteral("⏏"), QColor());
    exit->setFont(ArialFont(14, true));
    exit->setToolTip(QStringLiteral(" ΚΛΕΙΣΙΜΟ ΦΟΡΜΑΣ - ΕΠΙΣΤΡΟΦΗ "));
    QObject::connect(exit, &QPushButton::clicked, window, &QDialog::accept);
    return exit;
}

} // namespace tervan
