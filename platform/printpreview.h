// The print preview: the pages of a printout as they will come out of the
// printer, with a tool bar of our own (zoom, fit, page moves, the page
// number, print and close).  The print button runs the caller's print
// command, the same one the window's own print key runs.
#pragma once

#include <QDialog>
#include <functional>

class QAction;
class QIntValidator;
class QLabel;
class QLineEdit;
class QPrinter;
class QPrintPreviewWidget;

namespace tervan {

class PrintPreview : public QDialog {
    Q_OBJECT
public:
    // Shows the pages drawn on `printer` (paintRequested asks for them).
    explicit PrintPreview(QPrinter *printer, QWidget *parent = nullptr);

    // The command of the print button: true when it printed, which closes
    // the preview; false leaves the preview open.
    void setPrintCommand(std::function<bool()> print) { print_ = std::move(print); }

    QPrintPreviewWidget *view() const { return view_; }

signals:
    void paintRequested(QPrinter *printer);

private:
    void pagesChanged();
    void goTo(int page);
    QAction *addAction(const char *name, const QString &text, const QString &icon, const QKeySequence &key);

    QPrintPreviewWidget *view_;
    QLineEdit *pageNo_;
    QIntValidator *pageRange_;
    int shownPage_ = 0;
    QLabel *pageCount_;
    QAction *first_ = nullptr, *previous_ = nullptr, *next_ = nullptr, *last_ = nullptr;
    std::function<bool()> print_;
};

} // namespace tervan
