// Helpers for the window tests (offscreen platform).
#pragma once

#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPoint>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <source_location>
#include <utility>

namespace tervan::test {

// A number text written with the Greek separators ("1.234,5", "[ 0,0450 ]")
// in the separators the program takes from the run's locale ("1,234.5"
// under an English one): a point or a comma between two digits is a
// separator, every other character stays.
QString Seps(const QString &greek);

// Types text like a keyboard would, Greek included, into the focus widget
// (or into fallback when nothing has the focus).
void typeText(QWidget *fallback, const QString &text);

// Types into a box as a user would: focus it, mark its whole text and type
// (an empty text erases it).
void typeIntoBox(QLineEdit *box, const QString &text);

// What a modal window looked like when it was answered (a message box also
// gives its icon and default button).
struct ModalSeen {
    QString title;
    QString text;
    QStringList buttons;
    QString objectName;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString defaultButton;
    bool seen = false;
};

// The one way a test answers a modal window: notes what it showed in `seen`
// (optional), then clicks the button whose text is `button`; an empty text
// presses Enter (the default button); a text no button carries rejects it.
// Every helper below answers through it.
void answerModal(QWidget *modal, const QString &button, ModalSeen *seen = nullptr);

// How long the helpers below wait for the window they were armed for while
// the test that armed them runs.  When none has come by then, the test
// fails with a message naming what was awaited (and where it was armed),
// and every modal window that is or comes open while that test runs is
// closed, so that the test ends instead of waiting for CTest's limit.
inline constexpr int kModalPatienceMs = 20000;
// Another patience (the helpers' own tests give up at once); returns the
// one it replaces.
int setModalPatience(int ms);

// Arms a one-shot answer for the next modal window that opens.
void answerNextModal(const QString &button, ModalSeen *seen = nullptr,
                     const std::source_location &where = std::source_location::current());

// Arms a one-shot answer for the next message box that opens (other modal
// windows before it are left to their own handlers).
void answerNextBox(const QString &button, ModalSeen *seen = nullptr,
                   const std::source_location &where = std::source_location::current());

// Arms a handler that runs on the next modal window that opens.
void onNextModal(std::function<void(QWidget *)> handler,
                 const std::source_location &where = std::source_location::current());

// Runs what the event loop holds now: posted events, calls queued with no
// delay, and what they queue in turn (a modal window they open is answered
// inside it, by the handler armed for it).  It never waits for time to
// pass: a window that has not come by then is not coming.
void processPending();

// Whether the modal window `seen` was armed for has been answered, once
// what is pending has run (what follows the answer included).  A test that expects a box checks it with this
// at once, instead of waiting out a QTRY limit or the helpers' patience:
//     answerNextBox(kOkText, &seen);
//     QTest::keyClick(box, Qt::Key_Tab);
//     QVERIFY2(answered(seen), "leaving the box told nothing");
bool answered(const ModalSeen &seen);

// Answers a chain of modal windows, one after the other, in order.
void answerModals(const QStringList &buttons, QList<ModalSeen> *seen = nullptr,
                  const std::source_location &where = std::source_location::current());

// Answers the next file dialog (the programs' own, "CommonDialog1", open or
// save) with a file name typed into its name box (empty: cancel), then the
// modal windows that follow with `then`.  Other modal windows are left to
// their own answers: armed twice, it answers a dialog that refused the first
// name (and told so in a box) with the second.  With `proposed`, the name the
// dialog proposed is kept there, and a proposed file selected in its list
// is unselected first, as a user's click into the list's empty space does.
void answerFileDialog(const QString &name, const QStringList &then = {}, QList<ModalSeen> *seen = nullptr,
                      QString *proposed = nullptr,
                      const std::source_location &where = std::source_location::current());

// While it lives, answers every message box that opens with OK (or the
// button named) and keeps what each showed; other modal windows are left
// to their own handlers.
class BoxWatcher {
public:
    explicit BoxWatcher(QString button = QStringLiteral("OK"));
    ~BoxWatcher();
    BoxWatcher(const BoxWatcher &) = delete;
    BoxWatcher &operator=(const BoxWatcher &) = delete;
    QList<ModalSeen> seen;

private:
    void poll();
    QString button_;
    QTimer timer_;
    QList<QPointer<QMessageBox>> handled_;
};

// While it lives, answers every modal window that opens, a message box with
// the button named (a box without it is rejected: No, Cancel) and any other
// window rejected, and keeps what each showed: a test sees everything an
// action opened, and nothing is left waiting.
class ModalWatcher {
public:
    explicit ModalWatcher(QString button = QStringLiteral("OK"));
    ~ModalWatcher();
    ModalWatcher(const ModalWatcher &) = delete;
    ModalWatcher &operator=(const ModalWatcher &) = delete;
    QList<ModalSeen> seen;

private:
    void poll();
    QString button_;
    QTimer timer_;
    QList<QPointer<QWidget>> handled_;
};

// While it lives, a message box that opens with no answer armed for it
// (answerNextBox and the helpers above, a BoxWatcher, a ModalWatcher)
// fails the running test at once, naming what it said, and is closed: an
// unforeseen box ends its test instead of waiting out the function's time
// limit.
class UnforeseenBoxes : public QObject {
public:
    UnforeseenBoxes();
    ~UnforeseenBoxes() override;
    UnforeseenBoxes(const UnforeseenBoxes &) = delete;
    UnforeseenBoxes &operator=(const UnforeseenBoxes &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Installed on the application (qApp->installEventFilter), stops the
// progress window named `name` the first time it shows, as the user's
// click on «Ακύρωση» does (queued: the click comes once the window is up),
// and keeps its title and whether it offered «Ακύρωση».
class ProgressStopper : public QObject {
public:
    explicit ProgressStopper(QString name) : name_(std::move(name)) {}
    bool shown = false;
    bool hasCancel = false;
    QString title;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString name_;
};

// Installed on the application, counts the showings of the progress window
// named `name` and, with `stop`, clicks its «Ακύρωση» at once on each.
class ProgressAnswer : public QObject {
public:
    explicit ProgressAnswer(QString name) : name_(std::move(name)) {}
    bool stop = true;
    int seen = 0;
    QString firstLabel; // what a progress dialog said when it first showed

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString name_;
};

// Clicks `button` with the mouse, as a user would, while a BoxWatcher
// answers every message box with OK; what they showed comes back.
QList<ModalSeen> boxesOfClick(QWidget *button);

// Records a failure of the running test: no child of type `type` named
// `name` under `parent`.
void failMissingChild(const QObject *parent, const char *type, const QString &name,
                      const std::source_location &where);

// Finds a child by objectName and type.  When it is missing, the running
// test fails with a message naming the control and the window, and null
// comes back: leave the test function at once (CHILD below does both).
template <typename T>
T *child(const QObject *parent, const QString &name,
         const std::source_location &where = std::source_location::current()) {
    T *found = parent ? parent->findChild<T *>(name) : nullptr;
    if (!found)
        failMissingChild(parent, T::staticMetaObject.className(), name, where);
    return found;
}

// As typeIntoBox above, into the box `name` under `parent`; when it is
// missing the test fails, naming it, and false comes back.
bool typeIntoBox(const QObject *parent, const QString &name, const QString &text,
                 const std::source_location &where = std::source_location::current());

// The text a label, box, button or list box (its current text) `name` under
// `parent` shows; when it is missing the test fails, naming it, and a null
// text comes back:
//     QCOMPARE(childText(window, QStringLiteral("Lblaa")), QStringLiteral("2"));
QString childText(const QObject *parent, const QString &name,
                  const std::source_location &where = std::source_location::current());

// Clicks the button `name` under `parent` with the mouse, as a user would;
// when it is missing the test fails, naming it, and false comes back.
bool clickButton(const QObject *parent, const QString &name,
                 const std::source_location &where = std::source_location::current());

// Closes a modal window a handler cannot answer (a dialog is rejected), so
// that the test goes on instead of waiting on it.
void closeModal(QWidget *modal);

// A point of `w` that no child covers (a null point when there is none).
QPoint FreePoint(QWidget *w);

// Double-clicks `w` at `at` and closes the modal window that opens; returns
// that window's objectName (empty when none opened).
QString ModalOpenedByDoubleClick(QWidget *w, const QPoint &at);

// Runs `handler` on the next modal window named `name` (up to 5 s).
void onModalNamed(const QString &name, std::function<void(QWidget *)> handler, int tries = 500);

// Answers the printer choice as a user who prints to a PDF file: with no
// printer installed the program first asks whether to write a PDF (Yes);
// in the dialog the file output is chosen and the file name typed.
// `afterOk` runs once the dialog has taken the file, before the pages print;
// `proposed` (optional) receives the file the dialog proposed.
void PrintToPdf(const QString &pdf, bool *dialogSeen, std::function<void()> afterOk = {},
                QString *proposed = nullptr);

// The text of a PDF file as pdftotext lays it out (empty when it fails).
QString PdfText(const QString &pdf);

// The pages of a PDF file as pdfinfo counts them (-1: unreadable).
int PdfPages(const QString &pdf);

// The pages of a PDF as a reader shows them (pdftoppm, grey, 30 dots an
// inch), one picture after the other; empty when it fails.  Two files of
// the same pages give the same bytes, whatever their dates and names.
QByteArray PdfPagePictures(const QString &pdf);

// The text of a PDF in the order it was drawn (pdftotext -raw), with every
// run of blanks made one: labels side by side stay whole.
QString PdfRawText(const QString &pdf);

// The size of a PDF's first page in points as pdfinfo gives it ("842 x 595").
QString PdfPageSize(const QString &pdf);

// One word of a PDF as pdftotext -bbox places it: its page (from 1), its
// text and its box in points from the page's top-left corner, and the
// page's size in points.
struct PdfWord {
    int page = 0;
    QString text;
    QRectF box;
    QSizeF pageSize;
};
std::vector<PdfWord> PdfWords(const QString &pdf);

// The words of a PDF whose box is lower than `leastMm` millimetres, each
// as "page N: word (h mm)"; "pdftotext failed" when it gives no word.
QStringList SmallPdfWords(const QString &pdf, double leastMm = 2.0);

} // namespace tervan::test

// Declares `var` as the child `name` of type `Type` under `parent`; when it
// is missing the test fails, naming it, and the test function returns (as
// QVERIFY does):
//     CHILD(flow, window, QLineEdit, "TxtFlow");
#define CHILD(var, parent, Type, name)                                                                       \
    Type *var = ::tervan::test::child<Type>((parent), (name));                                               \
    if (!var)                                                                                                \
    return

// As CHILD, in a handler of a modal window (onNextModal): when the control is
// missing the test fails, the window is closed and the handler returns.
//     MODAL_CHILD(save, dialog, QPushButton, "CmdSave");
#define MODAL_CHILD(var, modal, Type, name)                                                                  \
    Type *var = ::tervan::test::child<Type>((modal), (name));                                                \
    if (!var)                                                                                                \
    return ::tervan::test::closeModal(modal)
