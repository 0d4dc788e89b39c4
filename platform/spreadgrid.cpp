#include "platform/spreadgrid.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "platform/cellvalidator.h"
#include "platform/formkit.h"
#include "platform/codepagefilter.h"
#include "platform/qtext.h"
#include "platform/spreadgriddelegate.h"

namespace tervan {

namespace {

constexpr int kWidthPadding = 6; // pixels added to a width in characters
constexpr int kRowPadding = 6;   // pixels added to the font's height for a row

// The row numbers.  The view measures the labels of up to two hundred rows
// whenever it lays itself out, and does so more than once as the window
// shows: a label's size is kept, for its text in the font it is drawn in,
// until the font or the style changes.
class RowHeader : public QHeaderView {
public:
    explicit RowHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent) {}

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override {
        QAbstractItemModel *m = model();
        if (!m)
            return QHeaderView::sectionSizeFromContents(logicalIndex);
        const QVariant font = m->headerData(logicalIndex, orientation(), Qt::FontRole);
        const QString key = m->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() +
                            QLatin1Char('\n') + (font.isValid() ? font.toString() : QString());
        const auto it = sizes_.constFind(key);
        if (it != sizes_.constEnd())
            return *it;
        const QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        sizes_.insert(key, size);
        return size;
    }
    bool event(QEvent *e) override {
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
            sizes_.clear();
        return QHeaderView::event(e);
    }

private:
    mutable QHash<QString, QSize> sizes_;
};

// A cell of the grid.  Its text, kind and list are plain members rather
// than entries of the item's general list of roles, so that a grid of
// thousands of cells makes and fills them without a list of variants for
// each, and a write the view is not told of (between beginWrites() and
// endWrites()) costs no more than the text's copy.  Every other role is
// kept as any item keeps it; the view is told of a change as any item tells
// it.  (The model's itemData(), which only dragging and dropping reads,
// sees those other roles alone: the grid drags nothing.)
class SpreadCell final : public QTableWidgetItem {
public:
    SpreadCell(CellKind kind, const QStringList &list, Qt::ItemFlags flags) : kind_(kind), list_(list) {
        setFlags(flags);
    }
    SpreadCell(const SpreadCell &) = default;

    QTableWidgetItem *clone() const override { return new SpreadCell(*this); }

    QVariant data(int role) const override {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return display_;
        case kCellKindRole:
            return int(kind_);
        case kCellListRole:
            return list_;
        default:
            return QTableWidgetItem::data(role);
        }
    }

    void setData(int role, const QVariant &value) override {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            if (display_ == value)
                return;
            display_ = value;
            told({Qt::DisplayRole, Qt::EditRole});
            return;
        case kCellKindRole:
            if (const auto kind = static_cast<CellKind>(value.toInt()); kind != kind_) {
                kind_ = kind;
                told({role});
            }
            return;
        case kCellListRole:
            if (QStringList list = value.toStringList(); list != list_) {
                list_ = std::move(list);
                told({role});
            }
            return;
        default:
            QTableWidgetItem::setData(role, value);
        }
    }

private:
    void told(std::initializer_list<int> roles) {
        QTableWidget *view = tableWidget();
        if (!view || view->model()->signalsBlocked())
            return;
        QAbstractItemModel *m = view->model();
        const QModelIndex idx = m->index(view->row(this), view->column(this));
        if (idx.isValid())
            emit m->dataChanged(idx, idx, QList<int>(roles));
    }

    QVariant display_; // the text (invalid until first written)
    CellKind kind_;
    QStringList list_;
};

} // namespace

SpreadGrid::SpreadGrid(int rows, int cols, QWidget *parent) : QTableWidget(parent) {
    ++quiet_;
    {
        auto *rowHeader = new RowHeader(this);
        rowHeader->setObjectName(verticalHeader()->objectName());
        setVerticalHeader(rowHeader);
    }
    KeepViewWhenInactive(this);
    setItemDelegate(NewSpreadGridDelegate(this));
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Typing is handled by keyPressEvent; F2 belongs to the windows.
    setEditTriggers(QAbstractItemView::DoubleClicked);
    setShowGrid(true);
    setWordWrap(false);
    setTabKeyNavigation(true);

    QHeaderView *h = horizontalHeader();
    h->setSectionResizeMode(QHeaderView::Fixed);
    h->setSectionsClickable(false);
    h->setHighlightSections(false);
    h->setTextElideMode(Qt::ElideNone);
    h->setDefaultAlignment(Qt::AlignCenter | Qt::Alignment(Qt::TextWordWrap));
    QHeaderView *v = verticalHeader();
    v->setSectionResizeMode(QHeaderView::Fixed);
    v->setSectionsClickable(false);
    v->setHighlightSections(false);
    v->setDefaultAlignment(Qt::AlignCenter);
    v->setMinimumSectionSize(1);
    applyRowHeight();

    cols_.resize(std::size_t(std::max(cols, 0)));
    setColumnCount(std::max(cols, 0));
    setRowCount(std::max(rows, 0));
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            newCell(r, c);
    --quiet_;
    connect(this, &QTableWidget::cellClicked, this,
            [this](int row0, int col0) { emit cellClicked(row0 + 1, col0 + 1); });
    if (rowCount() > 0 && columnCount() > 0)
        setActiveCell(1, 1);
}

// --- helpers -----------------------------------------------------------------

bool SpreadGrid::validCell(int row, int col) const {
    return row >= 1 && row <= rowCount() && col >= 1 && col <= columnCount();
}

const SpreadGrid::ColumnSetup *SpreadGrid::setupOf(int col0) const {
    return col0 >= 0 && col0 < int(cols_.size()) ? &cols_[std::size_t(col0)] : nullptr;
}

static Qt::ItemFlags flagsFor(bool locked) {
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (!locked)
        f |= Qt::ItemIsEditable;
    return f;
}

std::unique_ptr<QTableWidgetItem> SpreadGrid::blankCell(int col0) const {
    const ColumnSetup &s = cols_[std::size_t(col0)];
    return std::make_unique<SpreadCell>(s.kind, s.listItems, flagsFor(s.locked));
}

void SpreadGrid::newCell(int row0, int col0) {
    setItem(row0, col0, blankCell(col0).release());
}

bool SpreadGrid::sourced(int row0, int col0) const {
    return source_ && col0 >= sourceCol1_ && col0 <= sourceCol2_ && row0 >= 0 && row0 < sourceRows_ &&
           !item(row0, col0);
}

QString SpreadGrid::cellText(int row0, int col0) const {
    if (const QTableWidgetItem *it = item(row0, col0))
        return it->text();
    return sourced(row0, col0) ? source_->text(row0 + 1, col0 + 1) : QString();
}

QColor SpreadGrid::textColour(int row, int col) const {
    if (!validCell(row, col))
        return {};
    if (const QTableWidgetItem *it = item(row - 1, col - 1)) {
        const QVariant brush = it->data(Qt::ForegroundRole);
        return brush.isValid() ? brush.value<QBrush>().color() : QColor();
    }
    return sourced(row - 1, col - 1) ? source_->textColour(row, col) : QColor();
}

QTableWidgetItem *SpreadGrid::ownItem(int row0, int col0) {
    QTableWidgetItem *it = item(row0, col0);
    if (it || !sourced(row0, col0))
        return it;
    const ColumnSetup &s = cols_[std::size_t(col0)];
    it = new SpreadCell(s.kind, s.listItems, flagsFor(true));
    it->setText(source_->text(row0 + 1, col0 + 1));
    if (const QColor colour = source_->textColour(row0 + 1, col0 + 1); colour.isValid())
        it->setForeground(colour);
    setItem(row0, col0, it);
    return it;
}

void SpreadGrid::releaseSource() {
    if (!source_)
        return;
    for (int r = 0; r < sourceRows_; ++r)
        for (int c = sourceCol1_; c <= sourceCol2_; ++c)
            ownItem(r, c);
    source_ = nullptr;
    sourceRows_ = 0;
}

QString SpreadGrid::normalized(int row0, int col0, const QString &text) const {
    if (cellKind(row0 + 1, col0 + 1) != CellKind::Number)
        return text;
    const QString t = text.trimmed();
    if (!ReadsAsNumber(t, seps_))
        return QString();
    return Q(FormatFixed(ReadNumber(t, seps_), cols_[std::size_t(col0)].decimals, seps_));
}

void SpreadGrid::store(int row0, int col0, const QString &text) {
    if (QTableWidgetItem *it = ownItem(row0, col0))
        it->setText(normalized(row0, col0, text));
}

void SpreadGrid::userCommit(int row0, int col0, const QString &text) {
    QTableWidgetItem *it = item(row0, col0);
    if (!it || !(it->flags() & Qt::ItemIsEditable))
        return;
    const QString before = it->text();
    if (cellKind(row0 + 1, col0 + 1) == CellKind::Number) {
        // what the user typed: the one reading of typed numbers decides,
        // and the cell shows at once what was read
        const int decimals = cols_[std::size_t(col0)].decimals;
        const TypedNumber read = ReadTyped(text, seps_, decimals == 0);
        if (read.reading == TypedReading::Malformed || read.reading == TypedReading::NotWhole) {
            refuseNumber(row0, col0, read.reading, text);
            return;
        }
        it->setText(read.ok() ? Q(FormatFixed(read.value, decimals, seps_)) : QString());
    } else {
        store(row0, col0, text);
    }
    if (it->text() != before)
        emit cellChanged(row0 + 1, col0 + 1);
}

void SpreadGrid::refuseNumber(int row0, int col0, TypedReading why, const QString &typed) {
    if (holdRefusal_) {
        heldRefusal_ = Refusal{row0, col0, why, typed};
        return;
    }
    // after the key or the closing editor has been handled
    QTimer::singleShot(0, this, [this, row0, col0, why, typed] { tellRefused(row0, col0, why, typed); });
}

void SpreadGrid::tellRefused(int row0, int col0, TypedReading why, const QString &typed) {
    if (why == TypedReading::NotWhole &&
        isSignalConnected(QMetaMethod::fromSignal(&SpreadGrid::decimalRefused)))
        emit decimalRefused(row0 + 1, col0 + 1);
    else
        TellNumberRefused(this, why, typed, seps_);
    // the refused text is still in its editor: the cursor goes back into it
    if (QWidget *editor = openEditor()) {
        editor->setFocus(Qt::OtherFocusReason);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->deselect();
    }
}

QWidget *SpreadGrid::openEditor() const {
    if (state() != EditingState)
        return nullptr;
    for (QWidget *editor : viewport()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (editor->isVisible())
            return editor;
    return nullptr;
}

void SpreadGrid::reformatNumbers(int col0) {
    for (int r = 0; r < rowCount(); ++r)
        if (QTableWidgetItem *it = item(r, col0); it && !it->text().isEmpty())
            store(r, col0, it->text());
}

void SpreadGrid::applyWidth(int col0) {
    const double chars = cols_[std::size_t(col0)].widthChars;
    if (chars < 0)
        return;
    const int zero = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    setColumnWidth(col0, qRound(chars * zero) + kWidthPadding);
}

void SpreadGrid::applyRowHeight() {
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + kRowPadding);
}

void SpreadGrid::placeCursor(int row0, int col0, bool quiet) {
    const QModelIndex idx = model()->index(row0, col0);
    if (!idx.isValid())
        return;
    if (quiet)
        ++quiet_;
    setCurrentIndex(idx);
    // The first cell of a grid at the start of both its scroll bars is in
    // sight already; asking would lay the whole grid out (every heading
    // measured) long before a grid that is being built is shown.
    const bool inSight = row0 == 0 && col0 == 0 &&
                         horizontalScrollBar()->value() == horizontalScrollBar()->minimum() &&
                         verticalScrollBar()->value() == verticalScrollBar()->minimum();
    if (!inSight)
        scrollTo(idx);
    if (quiet)
        --quiet_;
}

void SpreadGrid::stepCursor(int rows, int cols) {
    const QModelIndex cur = currentIndex();
    const int reach = cursorRows();
    if (!cur.isValid() || reach <= 0)
        return;
    int r = cur.row() + rows, c = cur.column() + cols;
    if (c >= columnCount() && r + 1 < reach)
        ++r, c = 0; // to the right past the last column: the next row's first
    r = std::clamp(r, 0, reach - 1);
    c = std::clamp(c, 0, columnCount() - 1);
    if (r != cur.row() || c != cur.column())
        placeCursor(r, c, false);
}

int SpreadGrid::cursorRows() const {
    if (!cursorWithinData_)
        return rowCount();
    return std::min(rowCount(), std::max(lastDataRow(), 1));
}

bool SpreadGrid::beyondCursorRows(const QPoint &at) const {
    const int row = rowAt(at.y());
    return cursorWithinData_ && row >= cursorRows();
}

QModelIndex SpreadGrid::tabStep(bool forward) const {
    const QModelIndex cur = currentIndex();
    const int rows = cursorRows(), cols = columnCount();
    if (!cur.isValid() || rows <= 0 || cols <= 0)
        return {};
    int r = std::min(cur.row(), rows - 1), c = cur.column();
    for (int n = 0; n < rows * cols; ++n) {
        c += forward ? 1 : -1;
        if (c >= cols)
            c = 0, ++r;
        else if (c < 0)
            c = cols - 1, --r;
        if (r < 0 || r >= rows) {
            if (tabMoves_ != TabMoves::WithinGrid)
                return {}; // past the last (first) cell: out of the grid
            r = forward ? 0 : rows - 1;
        }
        if (!isColumnHidden(c) && !isRowHidden(r))
            return model()->index(r, c);
    }
    return {};
}

void SpreadGrid::tabFromEditor(bool forward) {
    if (tabMoves_ == TabMoves::WithinGrid && !cursorWithinData_) {
        stepCursor(0, forward ? 1 : -1);
        return;
    }
    const QModelIndex to = tabMoves_ == TabMoves::LeaveGrid ? QModelIndex() : tabStep(forward);
    if (to.isValid()) {
        if (to != currentIndex())
            placeCursor(to.row(), to.column(), false);
        return;
    }
    if (tabMoves_ != TabMoves::WithinGrid)
        QWidget::focusNextPrevChild(forward);
}

QModelIndex SpreadGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if ((action == MoveNext || action == MovePrevious) &&
        (tabMoves_ != TabMoves::WithinGrid || cursorWithinData_)) {
        // the cursor itself: the view lets the key go on, out of the grid
        const QModelIndex to = tabStep(action == MoveNext);
        return to.isValid() ? to : currentIndex();
    }
    QModelIndex to = QTableWidget::moveCursor(action, modifiers);
    if (const int reach = cursorRows(); cursorWithinData_ && to.isValid() && to.row() >= reach)
        to = model()->index(reach - 1, to.column());
    return to;
}

// A cell whose text a source gives is never edited.
bool SpreadGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) {
    if (index.isValid() && !item(index.row(), index.column()))
        return false;
    return QTableWidget::edit(index, trigger, event);
}

void SpreadGrid::endBlockGesture() {
    blockGesture_ = false;
    anchor_ = QPersistentModelIndex();
}

// Qt moves the cursor along with a block the mouse marks; it stays in the
// cell the block started from, and the block stays marked.
void SpreadGrid::keepCursorAtAnchor() {
    if (anchor_.isValid() && currentIndex() != QModelIndex(anchor_)) {
        ++quiet_;
        selectionModel()->setCurrentIndex(anchor_, QItemSelectionModel::NoUpdate);
        --quiet_;
    }
}

void SpreadGrid::emitBlockIfAny() {
    const QItemSelection sel = selectionModel()->selection();
    if (sel.isEmpty())
        return;
    int top = rowCount(), left = columnCount(), bottom = -1, right = -1;
    for (const QItemSelectionRange &r : sel) {
        top = std::min(top, r.top());
        left = std::min(left, r.left());
        bottom = std::max(bottom, r.bottom());
        right = std::max(right, r.right());
    }
    if (bottom < top || right < left || (bottom == top && right == left))
        return;
    emit blockSelected(top + 1, left + 1, bottom + 1, right + 1);
}

// --- layout ------------------------------------------------------------------

void SpreadGrid::setMaxRows(int rows) {
    ++quiet_;
    const int before = rowCount();
    setRowCount(std::max(rows, 0));
    beginWrites();
    // copies of one blank cell of each column: a copy shares the blank's
    // data until it is written
    std::vector<std::unique_ptr<QTableWidgetItem>> blanks;
    if (rowCount() > before)
        for (int c = 0; c < columnCount(); ++c)
            blanks.push_back(blankCell(c));
    for (int r = before; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            setItem(r, c, blanks[std::size_t(c)]->clone());
    endWrites();
    sourceRows_ = std::min(sourceRows_, rowCount());
    --quiet_;
}

void SpreadGrid::setSource(int col1, int col2, const GridSource *source) {
    ++quiet_;
    releaseSource();
    if (source && col1 >= 1 && col1 <= col2 && col2 <= columnCount()) {
        const int before = rowCount(), rows = std::max(source->rows(), 0), cols = columnCount();
        sourceCol1_ = col1 - 1;
        sourceCol2_ = col2 - 1;
        if (rows > before) {
            setRowCount(rows);
            for (int r = before; r < rows; ++r) {
                for (int c = 0; c < sourceCol1_; ++c)
                    newCell(r, c);
                for (int c = sourceCol2_ + 1; c < cols; ++c)
                    newCell(r, c);
            }
        }
        {
            // the cells the source replaces go without a change told for
            // each: the whole view is drawn again below
            const QSignalBlocker quietModel(model());
            for (int r = 0; r < std::min(before, rows); ++r)
                for (int c = sourceCol1_; c <= sourceCol2_; ++c)
                    delete takeItem(r, c);
        }
        source_ = source;
        sourceRows_ = rows;
    }
    --quiet_;
    viewport()->update();
}

void SpreadGrid::sourceChanged(int row1, int col1, int row2, int col2) {
    const QModelIndex a =
        model()->index(std::max(std::min(row1, row2), 1) - 1, std::max(std::min(col1, col2), 1) - 1);
    const QModelIndex b = model()->index(std::min(std::max(row1, row2), rowCount()) - 1,
                                         std::min(std::max(col1, col2), columnCount()) - 1);
    if (a.isValid() && b.isValid())
        viewport()->update(visualRect(a).united(visualRect(b)));
}

void SpreadGrid::setColumnHeading(int col, const QString &text) {
    if (col < 1 || col > columnCount())
        return;
    if (QTableWidgetItem *h = horizontalHeaderItem(col - 1))
        h->setText(text);
    else
        setHorizontalHeaderItem(col - 1, new QTableWidgetItem(text));
}

void SpreadGrid::setHeaderHeight(int pixels) {
    horizontalHeader()->setFixedHeight(pixels);
}

void SpreadGrid::setHeaderHeightAtLeast(int pixels) {
    QHeaderView *h = horizontalHeader();
    const QFontMetrics fm(h->font());
    const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    int needed = pixels;
    for (int c = 0; c < columnCount(); ++c) {
        const QTableWidgetItem *heading = horizontalHeaderItem(c);
        if (!heading || heading->text().isEmpty())
            continue;
        const QRect room(0, 0, std::max(columnWidth(c) - 2 * margin, 1), 10000);
        const QRect text = fm.boundingRect(room, Qt::AlignHCenter | Qt::TextWordWrap, heading->text());
        needed = std::max(needed, text.height() + 2 * margin + 2);
    }
    setHeaderHeight(needed);
}

void SpreadGrid::setColumnWidthChars(int col, double chars) {
    if (col < 1 || col > columnCount())
        return;
    cols_[std::size_t(col - 1)].widthChars = std::max(chars, 0.0);
    applyWidth(col - 1);
}

void SpreadGrid::setColumnBackground(int col, const QColor &color) {
    if (col < 1 || col > columnCount())
        return;
    cols_[std::size_t(col - 1)].background = color;
    viewport()->update();
}

// --- cell kinds --------------------------------------------------------------

void SpreadGrid::setColumnKind(int col, CellKind kind) {
    if (col < 1 || col > columnCount())
        return;
    cols_[std::size_t(col - 1)].kind = kind;
    for (int r = 0; r < rowCount(); ++r)
        if (QTableWidgetItem *it = item(r, col - 1))
            it->setData(kCellKindRole, int(kind));
    if (kind == CellKind::Number)
        reformatNumbers(col - 1);
}

void SpreadGrid::setCellKind(int row, int col, CellKind kind) {
    if (!validCell(row, col))
        return;
    QTableWidgetItem *it = ownItem(row - 1, col - 1);
    it->setData(kCellKindRole, int(kind));
    if (kind == CellKind::Number)
        store(row - 1, col - 1, it->text());
}

CellKind SpreadGrid::cellKind(int row, int col) const {
    if (const QTableWidgetItem *it = validCell(row, col) ? item(row - 1, col - 1) : nullptr)
        return static_cast<CellKind>(it->data(kCellKindRole).toInt());
    const ColumnSetup *s = setupOf(col - 1);
    return s ? s->kind : CellKind::Text;
}

void SpreadGrid::setNumberFormat(int col, int decimals, double minimum, double maximum) {
    if (col < 1 || col > columnCount())
        return;
    ColumnSetup &s = cols_[std::size_t(col - 1)];
    s.decimals = std::max(decimals, 0);
    s.minimum = std::min(minimum, maximum);
    s.maximum = std::max(minimum, maximum);
    reformatNumbers(col - 1);
}

void SpreadGrid::setTextMaxLength(int col, int maxChars) {
    if (col >= 1 && col <= columnCount())
        cols_[std::size_t(col - 1)].maxLength = std::max(maxChars, 0);
}

void SpreadGrid::setListItems(int row, int col, const QStringList &items) {
    if (validCell(row, col))
        if (QTableWidgetItem *it = ownItem(row - 1, col - 1))
            it->setData(kCellListRole, items);
}

QStringList SpreadGrid::listItems(int row, int col) const {
    if (const QTableWidgetItem *it = validCell(row, col) ? item(row - 1, col - 1) : nullptr)
        return it->data(kCellListRole).toStringList();
    const ColumnSetup *s = setupOf(col - 1);
    return s ? s->listItems : QStringList();
}

void SpreadGrid::setColumnListItems(int col, const QStringList &items) {
    if (col < 1 || col > columnCount())
        return;
    cols_[std::size_t(col - 1)].listItems = items;
    for (int r = 0; r < rowCount(); ++r)
        if (QTableWidgetItem *it = item(r, col - 1))
            it->setData(kCellListRole, items);
}

void SpreadGrid::setColumnLocked(int col, bool locked) {
    if (col < 1 || col > columnCount())
        return;
    cols_[std::size_t(col - 1)].locked = locked;
    for (int r = 0; r < rowCount(); ++r)
        if (QTableWidgetItem *it = item(r, col - 1))
            it->setFlags(flagsFor(locked));
}

void SpreadGrid::setSeparators(const Separators &seps) {
    if (seps == seps_)
        return;
    // The number cells hold texts of the old separators: read them with those.
    std::vector<std::pair<QTableWidgetItem *, double>> values;
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem *it = item(r, c);
                it && !it->text().isEmpty() && cellKind(r + 1, c + 1) == CellKind::Number)
                values.emplace_back(it, ReadNumber(it->text(), seps_));
    seps_ = seps;
    for (auto &[it, value] : values)
        it->setText(Q(FormatFixed(value, cols_[std::size_t(it->column())].decimals, seps_)));
}

// --- cell contents -------------------------------------------------------------

QString SpreadGrid::text(int row, int col) const {
    if (row == 0 && col >= 1 && col <= columnCount()) {
        const QTableWidgetItem *h = horizontalHeaderItem(col - 1);
        return h ? h->text() : QString();
    }
    return validCell(row, col) ? cellText(row - 1, col - 1) : QString();
}

void SpreadGrid::setText(int row, int col, const QString &text) {
    addrRow_ = row;
    addrCol_ = col;
    if (row == 0)
        setColumnHeading(col, text);
    else if (validCell(row, col))
        store(row - 1, col - 1, text);
}

void SpreadGrid::setNumber(int row, int col, double value) {
    addrRow_ = row;
    addrCol_ = col;
    QTableWidgetItem *it = validCell(row, col) ? ownItem(row - 1, col - 1) : nullptr;
    if (!it)
        return;
    const int decimals = cols_[std::size_t(col - 1)].decimals;
    const bool number = static_cast<CellKind>(it->data(kCellKindRole).toInt()) == CellKind::Number;
    it->setText(Q(number ? FormatFixed(value, decimals, seps_) : FormatNumberText(value, seps_)));
}

void SpreadGrid::beginWrites() {
    if (writes_++ == 0)
        model()->blockSignals(true);
}

void SpreadGrid::endWrites() {
    if (writes_ == 0 || --writes_ > 0)
        return;
    QAbstractItemModel *m = model();
    m->blockSignals(false);
    if (rowCount() > 0 && columnCount() > 0)
        emit m->dataChanged(m->index(0, 0), m->index(rowCount() - 1, columnCount() - 1));
}

void SpreadGrid::setLocked(int row, int col, bool locked) {
    addrRow_ = row;
    addrCol_ = col;
    if (QTableWidgetItem *it = validCell(row, col) ? ownItem(row - 1, col - 1) : nullptr)
        it->setFlags(flagsFor(locked));
}

bool SpreadGrid::isLocked(int row, int col) const {
    if (!validCell(row, col))
        return false;
    const QTableWidgetItem *it = item(row - 1, col - 1);
    return !it || !(it->flags() & Qt::ItemIsEditable);
}

void SpreadGrid::setAddressed(int row, int col) {
    addrRow_ = row;
    addrCol_ = col;
}

// --- cursor ------------------------------------------------------------------

int SpreadGrid::activeRow() const {
    const QModelIndex cur = currentIndex();
    return cur.isValid() ? cur.row() + 1 : 0;
}

int SpreadGrid::activeCol() const {
    const QModelIndex cur = currentIndex();
    return cur.isValid() ? cur.column() + 1 : 0;
}

void SpreadGrid::setActiveCell(int row, int col) {
    if (validCell(row, col))
        placeCursor(row - 1, col - 1, true);
}

void SpreadGrid::makeAddressedActive() {
    setActiveCell(addrRow_, addrCol_);
}

// --- whole-grid operations -----------------------------------------------------

int SpreadGrid::lastDataRow() const {
    for (int r = rowCount() - 1; r >= 0; --r)
        for (int c = 0; c < columnCount(); ++c)
            if (!cellText(r, c).isEmpty())
                return r + 1;
    return 0;
}

void SpreadGrid::deleteRow(int row) {
    if (row < 1 || row > rowCount())
        return;
    const int activeR = activeRow(), activeC = activeCol();
    ++quiet_;
    releaseSource();
    removeRow(row - 1);
    insertRow(rowCount());
    for (int c = 0; c < columnCount(); ++c)
        newCell(rowCount() - 1, c);
    if (activeR > 0)
        placeCursor(activeR - 1, activeC - 1, true);
    --quiet_;
}

void SpreadGrid::deleteColumn(int col) {
    if (col < 1 || col > columnCount())
        return;
    const int activeR = activeRow(), activeC = activeCol();
    ++quiet_;
    releaseSource();
    removeColumn(col - 1);
    cols_.erase(cols_.begin() + (col - 1));
    cols_.emplace_back();
    insertColumn(columnCount());
    for (int r = 0; r < rowCount(); ++r)
        newCell(r, columnCount() - 1);
    if (activeR > 0)
        placeCursor(activeR - 1, activeC - 1, true);
    --quiet_;
}

void SpreadGrid::clearBlock(int row1, int col1, int row2, int col2) {
    const int top = std::max(std::min(row1, row2), 1), bottom = std::min(std::max(row1, row2), rowCount());
    const int left = std::max(std::min(col1, col2), 1), right = std::min(std::max(col1, col2), columnCount());
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c)
            if (QTableWidgetItem *it = item(r - 1, c - 1))
                it->setText(QString());
            else if (sourced(r - 1, c - 1) && !source_->text(r, c).isEmpty())
                ownItem(r - 1, c - 1)->setText(QString());
}

void SpreadGrid::selectBlock(int row1, int col1, int row2, int col2) {
    const int top = std::max(std::min(row1, row2), 1), bottom = std::min(std::max(row1, row2), rowCount());
    const int left = std::max(std::min(col1, col2), 1), right = std::min(std::max(col1, col2), columnCount());
    if (top > bottom || left > right)
        return;
    selectionModel()->select(
        QItemSelection(model()->index(top - 1, left - 1), model()->index(bottom - 1, right - 1)),
        QItemSelectionModel::ClearAndSelect);
}

void SpreadGrid::setReplaceTyping(bool replace) {
    replaceTyping_ = replace;
}

void SpreadGrid::setEnterMovesRight(bool right) {
    enterMovesRight_ = right;
}

void SpreadGrid::setTabMoves(TabMoves moves) {
    tabMoves_ = moves;
    setTabKeyNavigation(moves != TabMoves::LeaveGrid);
}

void SpreadGrid::setCursorWithinData(bool within) {
    cursorWithinData_ = within;
}

// --- keys and mouse ----------------------------------------------------------------

bool SpreadGrid::commitEdit() {
    if (state() != EditingState)
        return true;
    const auto editors = viewport()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *editor : editors) {
        if (!editor->isVisible())
            continue;
        // the delegate reads the text as Enter does; what it refuses is told
        // here, before the caller goes on with the value before
        holdRefusal_ = true;
        heldRefusal_.reset();
        commitData(editor);
        holdRefusal_ = false;
        const std::optional<Refusal> refused = std::exchange(heldRefusal_, std::nullopt);
        if (!refused) {
            closeEditor(editor, QAbstractItemDelegate::NoHint);
            return true;
        }
        // the refused text stays in its editor, the cursor back in it
        tellRefused(refused->row0, refused->col0, refused->why, refused->typed);
        return false;
    }
    return true;
}

bool SpreadGrid::isWindowKey(const QKeyEvent *event) {
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return true;
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown)
        return true;
    if ((mods & Qt::KeypadModifier) && (key == Qt::Key_Plus || key == Qt::Key_Minus))
        return true;
    if (key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Shift || key == Qt::Key_Meta)
        return false;
    return mods & (Qt::ControlModifier | Qt::AltModifier);
}

bool SpreadGrid::leaveByCtrlTab(QKeyEvent *event) {
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((key != Qt::Key_Tab && key != Qt::Key_Backtab) || (mods & ~Qt::ShiftModifier) != Qt::ControlModifier)
        return false;
    event->accept();
    if (state() == EditingState) {
        QWidget *editor = indexWidget(currentIndex());
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            line = combo->lineEdit();
        if (line && !line->hasAcceptableInput())
            return true; // stays until it is made acceptable
        if (!commitEdit())
            return true;
    }
    QWidget::focusNextPrevChild(key == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
    return true;
}

void SpreadGrid::keyPressEvent(QKeyEvent *event) {
    if (leaveByCtrlTab(event))
        return;
    if (isWindowKey(event)) {
        event->ignore();
        return;
    }
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const QModelIndex cur = currentIndex();

    if (state() != EditingState && cur.isValid()) {
        // Enter moves the cursor, as after an edit.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
            if (enterMovesRight_)
                stepCursor(0, 1);
            else
                stepCursor(1, 0);
            event->accept();
            return;
        }
        // Shift+arrows mark a block from the cursor, which stays where it is.
        if (mods == Qt::ShiftModifier &&
            (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)) {
            QModelIndex end = blockEnd_.isValid() ? QModelIndex(blockEnd_) : cur;
            const int r = std::clamp(end.row() + (key == Qt::Key_Down) - (key == Qt::Key_Up), 0,
                                     std::max(cursorRows(), 1) - 1);
            const int c = std::clamp(end.column() + (key == Qt::Key_Right) - (key == Qt::Key_Left), 0,
                                     columnCount() - 1);
            end = model()->index(r, c);
            blockEnd_ = end;
            selectionModel()->select(
                QItemSelection(model()->index(std::min(r, cur.row()), std::min(c, cur.column())),
                               model()->index(std::max(r, cur.row()), std::max(c, cur.column()))),
                QItemSelectionModel::ClearAndSelect);
            scrollTo(end);
            emitBlockIfAny();
            event->accept();
            return;
        }
        // A printable key opens the editor with that key's text.
        // (Ctrl and Alt combinations are window keys, see above.)
        // (a character beyond the first plane, an emoji, comes as two units)
        QString typed = event->text();
        const QList<uint> points = typed.toUcs4();
        if (!points.isEmpty() && QChar::isPrint(static_cast<char32_t>(points.front()))) {
            event->accept();
            QTableWidgetItem *it = item(cur.row(), cur.column());
            if (!it || !(it->flags() & Qt::ItemIsEditable))
                return; // locked: typing does nothing
            const bool number = static_cast<CellKind>(it->data(kCellKindRole).toInt()) == CellKind::Number;
            if (number && IsDecimalKey(event))
                typed = QString(QLatin1Char(seps_.decimal));
            QString start = replaceTyping_ ? typed : it->text() + typed;
            if (number && cols_[std::size_t(cur.column())].decimals == 0 &&
                typed == QString(QLatin1Char(seps_.decimal))) {
                refuseNumber(cur.row(), cur.column(), TypedReading::NotWhole, start);
                return;
            }
            if (number) {
                const ColumnSetup &s = cols_[std::size_t(cur.column())];
                NumberValidator check(s.decimals, s.minimum, s.maximum, seps_, nullptr);
                int pos = int(start.size());
                if (check.validate(start, pos) == QValidator::Invalid)
                    return; // e.g. "-" or a letter: refused, no editor
            } else {
                // a text cell keeps what the code page holds
                QString refused;
                start = KeptInCodePage(start, &refused);
                if (!refused.isEmpty()) {
                    TellNotKept(window(), refused);
                    return;
                }
                if (const int max = cols_[std::size_t(cur.column())].maxLength; max > 0 && start.size() > max)
                    return;
            }
            pendingText_ = start;
            pendingKey_ = true;
            const bool opened = edit(cur, AllEditTriggers, nullptr);
            pendingKey_ = false;
            // The view selects the whole text of a new editor; typing goes on
            // after the key's text instead.
            QWidget *editor = opened ? indexWidget(cur) : nullptr;
            QLineEdit *line = qobject_cast<QLineEdit *>(editor);
            if (auto *combo = qobject_cast<QComboBox *>(editor))
                line = combo->lineEdit();
            if (line) {
                line->deselect();
                line->end(false);
            }
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
}

void SpreadGrid::mousePressEvent(QMouseEvent *event) {
    if (beyondCursorRows(event->position().toPoint())) {
        // a row the cursor may not reach: the grid only takes the focus
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    endBlockGesture();
    blockEnd_ = QPersistentModelIndex();
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier) &&
        currentIndex().isValid()) {
        // Shift+click marks a block from the cursor to the clicked cell.
        anchor_ = currentIndex();
        blockGesture_ = true;
        QTableWidget::mousePressEvent(event);
        keepCursorAtAnchor();
        return;
    }
    QTableWidget::mousePressEvent(event);
}

void SpreadGrid::mouseMoveEvent(QMouseEvent *event) {
    if ((event->buttons() & Qt::LeftButton) && state() != EditingState && currentIndex().isValid()) {
        if (!blockGesture_) {
            anchor_ = currentIndex();
            blockGesture_ = true;
        }
        QTableWidget::mouseMoveEvent(event);
        keepCursorAtAnchor();
        return;
    }
    QTableWidget::mouseMoveEvent(event);
}

void SpreadGrid::mouseReleaseEvent(QMouseEvent *event) {
    if (!blockGesture_ && beyondCursorRows(event->position().toPoint())) {
        event->accept();
        return;
    }
    QTableWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (blockGesture_) {
        endBlockGesture();
        emitBlockIfAny();
        return;
    }
    // A click on the arrow of an open list cell drops its list down.
    const QModelIndex idx = indexAt(event->position().toPoint());
    if (!idx.isValid() || idx != currentIndex() || isEditing() ||
        cellKind(idx.row() + 1, idx.column() + 1) != CellKind::List || !(idx.flags() & Qt::ItemIsEditable))
        return;
    const QRect cell = visualRect(idx);
    if (event->position().toPoint().x() < cell.right() - ListArrowSide(cell, fontMetrics()) - 3)
        return;
    if (edit(idx, AllEditTriggers, nullptr))
        if (auto *combo = qobject_cast<QComboBox *>(indexWidget(idx)))
            combo->showPopup();
}

void SpreadGrid::mouseDoubleClickEvent(QMouseEvent *event) {
    if (beyondCursorRows(event->position().toPoint())) {
        event->accept();
        return;
    }
    QTableWidget::mouseDoubleClickEvent(event);
    // A double click on a list cell drops its list down.
    const QModelIndex idx = indexAt(event->position().toPoint());
    if (idx.isValid() && state() == EditingState)
        if (auto *combo = qobject_cast<QComboBox *>(indexWidget(idx)))
            combo->showPopup();
}

void SpreadGrid::changeEvent(QEvent *event) {
    QTableWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        applyRowHeight();
        for (int c = 0; c < columnCount(); ++c)
            applyWidth(c);
    }
}

void SpreadGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    QTableWidget::currentChanged(current, previous);
    blockEnd_ = QPersistentModelIndex();
    if (quiet_ > 0 || blockGesture_ || !current.isValid() || !previous.isValid() || current == previous)
        return;
    emit leaveCell(previous.row() + 1, previous.column() + 1, current.row() + 1, current.column() + 1);
}

} // namespace tervan
