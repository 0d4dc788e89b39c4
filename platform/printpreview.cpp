#include "platform/printpreview.h"

#include <QAction>
#include <QFile>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QIntValidator>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/formkit.h"
#include "platform/printsurface.h"

namespace tervan {

namespace {

// Pages drawn when the preview opens, and the pages seen last that stay
// drawn (each redrawing of the preview draws them again).
constexpr int kFirstPages = 2;
constexpr size_t kKeptPages = 8;

// The pictures Qt ships for its tool bars, when this Qt has them.
QIcon ToolIcon(const QString &name) {
    const QString path =
        QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/%1-24.png").arg(name);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

} // namespace

PrintPreview::PrintPreview(QPrinter *printer, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PrintPreview"));
    setWindowTitle(QStringLiteral("Προεπισκόπηση Εκτύπωσης"));
    KeepActiveColours(this);
    view_ = new QPrintPreviewWidget(printer, this);
    view_->setObjectName(QStringLiteral("PreviewPages"));
    connect(view_, &QPrintPreviewWidget::paintRequested, this, &PrintPreview::drawPages);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("PreviewTools"));
    const auto add = [&](const char *name, const QString &text, const QString &icon,
                         const QKeySequence &key) {
        QAction *a = addAction(name, text, icon, key);
        bar->addAction(a);
        return a;
    };
    QAction *fitWidth =
        add("ActFitWidth", QStringLiteral("Πλάτος σελίδας"), QStringLiteral("zoom-fit-width"), {});
    QAction *fitPage =
        add("ActFitPage", QStringLiteral("Ολόκληρη σελίδα"), QStringLiteral("zoom-fit-page"), {});
    fitWidth->setCheckable(true);
    fitPage->setCheckable(true);
    add("ActZoomIn", QStringLiteral("Μεγέθυνση"), QStringLiteral("zoom-in"), QKeySequence::ZoomIn);
    add("ActZoomOut", QStringLiteral("Σμίκρυνση"), QStringLiteral("zoom-out"), QKeySequence::ZoomOut);
    bar->addSeparator();
    first_ = add("ActFirstPage", QStringLiteral("Πρώτη σελίδα"), QStringLiteral("go-first"),
                 QKeySequence(Qt::CTRL | Qt::Key_Home));
    previous_ = add("ActPreviousPage", QStringLiteral("Προηγούμενη σελίδα"), QStringLiteral("go-previous"),
                    QKeySequence(Qt::Key_PageUp));
    pageNo_ = new QLineEdit(this);
    pageNo_->setObjectName(QStringLiteral("TxtPageNo"));
    pageNo_->setToolTip(QStringLiteral("Αριθμός σελίδας"));
    pageNo_->setAlignment(Qt::AlignRight);
    pageRange_ = new QIntValidator(1, 1, pageNo_);
    pageNo_->setValidator(pageRange_);
    pageNo_->setMaximumWidth(pageNo_->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    bar->addWidget(pageNo_);
    pageCount_ = new QLabel(this);
    pageCount_->setObjectName(QStringLiteral("LblPageCount"));
    bar->addWidget(pageCount_);
    next_ = add("ActNextPage", QStringLiteral("Επόμενη σελίδα"), QStringLiteral("go-next"),
                QKeySequence(Qt::Key_PageDown));
    last_ = add("ActLastPage", QStringLiteral("Τελευταία σελίδα"), QStringLiteral("go-last"),
                QKeySequence(Qt::CTRL | Qt::Key_End));
    bar->addSeparator();
    QAction *print = add("ActPrint", QStringLiteral("Εκτύπωση..."), QStringLiteral("printer"),
                         QKeySequence(Qt::CTRL | Qt::Key_P));
    QAction *close = add("ActClose", QStringLiteral("Κλείσιμο"), QString(), {});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(view_, 1);

    connect(fitWidth, &QAction::triggered, this, [=, this] {
        view_->fitToWidth();
        fitPage->setChecked(false);
        fitWidth->setChecked(true);
    });
    connect(fitPage, &QAction::triggered, this, [=, this] {
        view_->fitInView();
        fitWidth->setChecked(false);
        fitPage->setChecked(true);
    });
    const auto unfit = [=] {
        fitWidth->setChecked(false);
        fitPage->setChecked(false);
    };
    connect(findChild<QAction *>(QStringLiteral("ActZoomIn")), &QAction::triggered, this, [=, this] {
        unfit();
        view_->zoomIn();
    });
    connect(findChild<QAction *>(QStringLiteral("ActZoomOut")), &QAction::triggered, this, [=, this] {
        unfit();
        view_->zoomOut();
    });
    connect(first_, &QAction::triggered, this, [this] { goTo(1); });
    connect(previous_, &QAction::triggered, this, [this] { goTo(view_->currentPage() - 1); });
    connect(next_, &QAction::triggered, this, [this] { goTo(view_->currentPage() + 1); });
    connect(last_, &QAction::triggered, this, [this] { goTo(view_->pageCount()); });
    connect(pageNo_, &QLineEdit::editingFinished, this, [this] { goTo(pageNo_->text().toInt()); });
    connect(view_, &QPrintPreviewWidget::previewChanged, this, &PrintPreview::pagesChanged);
    // a page coming into view is drawn
    connect(view_, &QPrintPreviewWidget::previewChanged, this, &PrintPreview::queueShownPages);
    if (auto *pages = view_->findChild<QGraphicsView *>()) {
        connect(pages->verticalScrollBar(), &QScrollBar::valueChanged, this, &PrintPreview::queueShownPages);
        connect(pages->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                &PrintPreview::queueShownPages);
    }
    connect(print, &QAction::triggered, this, [this] {
        if (print_ && print_())
            accept();
    });
    connect(close, &QAction::triggered, this, &QDialog::reject);

    // every tool is a stop of the Tab key, pressed with Space, and named
    // after its command
    for (QAction *a : bar->actions())
        if (auto *tool = qobject_cast<QToolButton *>(bar->widgetForAction(a))) {
            tool->setObjectName(a->objectName());
            tool->setFocusPolicy(Qt::TabFocus);
        }

    fitPage->setChecked(true);
    view_->fitInView();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize space = screen->availableSize();
        resize(space.width() * 2 / 3, space.height() * 9 / 10);
    }
}

QAction *PrintPreview::addAction(const char *name, const QString &text, const QString &icon,
                                 const QKeySequence &key) {
    auto *a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(text);
    if (!icon.isEmpty())
        a->setIcon(ToolIcon(icon));
    if (!key.isEmpty())
        a->setShortcut(key);
    return a;
}

void PrintPreview::setPages(int count, std::function<void(PrintSurface &, int)> draw) {
    pages_ = std::max(count, 0);
    draw_ = std::move(draw);
    drawn_.clear();
    for (int n = 1; n <= std::min(pages_, kFirstPages); ++n)
        drawn_.push_back(n);
}

bool PrintPreview::pageDrawn(int n) const {
    return std::find(drawn_.begin(), drawn_.end(), n) != drawn_.end();
}

void PrintPreview::drawPages(QPrinter *printer) {
    if (!draw_) {
        emit paintRequested(printer);
        return;
    }
    if (pages_ == 0)
        return;
    QPainter painter;
    if (!painter.begin(printer))
        return;
    PainterSurface surface(painter);
    for (int n = 1; n <= pages_; ++n) {
        if (n > 1 && !printer->newPage())
            break;
        if (pageDrawn(n))
            draw_(surface, n);
    }
    painter.end();
}

void PrintPreview::queueShownPages() {
    if (!draw_ || shownQueued_)
        return;
    shownQueued_ = true;
    QMetaObject::invokeMethod(this, &PrintPreview::drawShownPages, Qt::QueuedConnection);
}

void PrintPreview::drawShownPages() {
    shownQueued_ = false;
    auto *pages = view_->findChild<QGraphicsView *>();
    if (!pages || !pages->scene() || !isVisible())
        return;
    // the page items in the order of the pages: down, then across
    QList<QGraphicsItem *> items = pages->scene()->items();
    std::sort(items.begin(), items.end(), [](const QGraphicsItem *a, const QGraphicsItem *b) {
        return a->pos().y() != b->pos().y() ? a->pos().y() < b->pos().y() : a->pos().x() < b->pos().x();
    });
    const QRectF seen = pages->mapToScene(pages->viewport()->rect()).boundingRect();
    std::vector<int> shown;
    for (int i = 0; i < items.size() && i < pages_; ++i)
        if (items[i]->sceneBoundingRect().intersects(seen))
            shown.push_back(i + 1);
    bool missing = false;
    for (int n : shown) {
        const auto at = std::find(drawn_.begin(), drawn_.end(), n);
        missing = missing || at == drawn_.end();
        if (at != drawn_.end())
            drawn_.erase(at);
        drawn_.push_back(n); // seen last
    }
    if (!missing)
        return;
    const size_t keep = std::max(kKeptPages, shown.size());
    if (drawn_.size() > keep)
        drawn_.erase(drawn_.begin(), drawn_.end() - static_cast<std::ptrdiff_t>(keep));
    // drawn again with the new pages, seen from where the user is
    const int down = pages->verticalScrollBar()->value(), across = pages->horizontalScrollBar()->value();
    const QTransform zoom = pages->transform();
    view_->updatePreview();
    if (pages->transform() == zoom) {
        pages->verticalScrollBar()->setValue(down);
        pages->horizontalScrollBar()->setValue(across);
    }
}

void PrintPreview::goTo(int page) {
    const int count = view_->pageCount();
    if (count > 0)
        view_->setCurrentPage(std::clamp(page, 1, count));
    shownPage_ = 0; // the box shows the page reached, whatever was typed
    pagesChanged();
}

void PrintPreview::pagesChanged() {
    const int count = view_->pageCount();
    const int page = view_->currentPage();
    pageRange_->setTop(std::max(1, count));
    // the preview reports often (every scroll); a number being typed stays
    if (page != shownPage_) {
        shownPage_ = page;
        pageNo_->setText(QString::number(page));
    }
    pageCount_->setText(QStringLiteral(" / %1 ").arg(count));
    first_->setEnabled(page > 1);
    previous_->setEnabled(page > 1);
    next_->setEnabled(page < count);
    last_->setEnabled(page < count);
}

} // namespace tervan
