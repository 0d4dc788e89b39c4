// The print preview: the pages of a printout as they will come out of the
// printer, with a tool bar of our own (zoom, fit, page moves, the page
// number, print and close).  The print button runs the caller's print
// command, the same one the window's own print key runs.
//
// The pages come either all at once (paintRequested draws every page on
// the printer) or as they are shown (setPages): the preview opens with the
// first pages drawn and the others blank, and a page is drawn when it comes
// into view; the last pages seen stay drawn.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

class QAction;
class QIntValidator;
class QLabel;
class QLineEdit;
class QPrinter;
class QPrintPreviewWidget;

namespace tervan {

class PrintSurface;

class PrintPreview : public QDialog {
    Q_OBJECT
public:
    // Shows the pages drawn on `printer` (paintRequested asks for them).
    explicit PrintPreview(QPrinter *printer, QWidget *parent = nullptr);

    // The command of the print button: true when it printed, which closes
    // the preview; false leaves the preview open.
    void setPrintCommand(std::function<bool()> print) { print_ = std::move(print); }

    // The pages drawn as they are shown: `count` pages, page n (from 1)
    // drawn by `draw` on the printer's surface.  In place of paintRequested.
    void setPages(int count, std::function<void(PrintSurface &, int)> draw);
    // Whether page n is drawn now (blank paper while it is not).
    bool pageDrawn(int n) const;

    QPrintPreviewWidget *view() const { return view_; }

signals:
    void paintRequested(QPrinter *printer);

private:
    void pagesChanged();
    void goTo(int page);
    void drawPages(QPrinter *printer);
    // The pages in view drawn, when one of them is still blank.
    void drawShownPages();
    void queueShownPages();
    QAction *addAction(const char *name, const QString &text, const QString &icon, const QKeySequence &key);

    QPrintPreviewWidget *view_;
    QLineEdit *pageNo_;
    QIntValidator *pageRange_;
    int shownPage_ = 0;
    QLabel *pageCount_;
    QAction *first_ = nullptr, *previous_ = nullptr, *next_ = nullptr, *last_ = nullptr;
    std::function<bool()> print_;
    int pages_ = 0;
    std::function<void(PrintSurface &, int)> draw_;
    std::vector<int> drawn_; // the pages drawn, the latest seen last
    bool shownQueued_ = false;
};

} // namespace tervan
