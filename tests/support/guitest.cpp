/*
 * Drives the program's windows in tests: it answers modal windows as they open, types and clicks
 * as a user would, and reads PDF output through the poppler-utils tools. A one-shot answer is
 * armed with arm, which polls every 10 ms through waitFor until its match finds a window, its
 * patience runs out, or another test function starts. The shared ArmedAnswers count covers armed
 * answers and living watchers, so UnforeseenBoxes fails a test only on a message box nobody
 * expected. Chains (answerModals, answerFileDialog's `then`) arm each next answer from inside the
 * previous handler, so windows are answered in the order they open. The PDF readers run a tool to
 * its end and parse its standard output.
 */
#include "tests/support/guitest.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QProgressDialog>
#include <QTimer>

#include "platform/desktop.h"

namespace tervan::test {

bool ProgressStopper::eventFilter(QObject *watched, QEvent *event) {
    auto *dialog = qobject_cast<QProgressDialog *>(watched);
    // Installed on the application, the filter sees every object's events, so it checks the event
    // type, the class and the name; the shown flag makes only the first showing count.
    if (event->type() == QEvent::Show && dialog && dialog->objectName() == name_ && !shown) {
        shown = true;
        title = dialog->windowTitle();
        // hasCancel becomes true when any push button of the dialog carries the text «Ακύρωση».
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            hasCancel = hasCancel || b->text() == QStringLiteral("Ακύρωση");
        // Queued, so the cancel runs after the show has finished and the dialog is up when it is
        // stopped.
        QMetaObject::invokeMethod(dialog, &QProgressDialog::cancel, Qt::QueuedConnection);
    }
    // Returning false passes the event on, so the window still shows.
    return false;
}

bool ProgressAnswer::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Show && watched->objectName() == name_) {
        // seen counts every showing of an object with the name; firstLabel is taken only on the
        // first, and only from a QProgressDialog.
        if (++seen == 1)
            if (auto *dialog = qobject_cast<QProgressDialog *>(watched))
                firstLabel = dialog->labelText();
        // With stop, each push button with the text «Ακύρωση» is clicked at once, inside the show
        // event itself.
        if (stop)
            for (auto *b : watched->findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("Ακύρωση"))
                    b->click();
    }
    return false;
}

QString Seps(const QString &greek) {
    const Separators seps = SystemSeparators();
    QString out = greek;
    // Neighbours are read from `greek`, not `out`, so earlier replacements never sway later tests;
    // the first and last characters always stay. Example: "1.234,5" under a ',' group and '.'
    // decimal separator gives "1,234.5".
    for (qsizetype i = 1; i + 1 < out.size(); ++i) {
        if (!greek[i - 1].isDigit() || !greek[i + 1].isDigit())
            continue;
        if (greek[i] == QLatin1Char(','))
            out[i] = QLatin1Char(seps.decimal);
        else if (greek[i] == QLatin1Char('.'))
            out[i] = QLatin1Char(seps.group);
    }
    return out;
}

void typeText(QWidget *fallback, const QString &text) {
    for (QChar ch : text) {
        // The focus widget is looked up again for each character, since a key may move the focus.
        QWidget *w = QApplication::focusWidget() ? QApplication::focusWidget() : fallback;
        // The key code comes from the upper-cased character, while the event's text carries the
        // exact character, lower case and Greek included.
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key(ch.toUpper().unicode()), QString(ch), Qt::NoModifier);
    }
}

void typeIntoBox(QLineEdit *box, const QString &text) {
    box->setFocus(Qt::MouseFocusReason);
    // Lets the focus change take effect before the whole text is selected, so what is typed
    // replaces it.
    QCoreApplication::processEvents();
    box->selectAll();
    // Backspace on the selected text erases it.
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        typeText(box, text);
}

namespace {

// The test function (and data row) running now: a handler armed in one
// that never met its window answers nothing in the next.
QByteArray RunningTest() {
    // Function and data tag together, so two rows of a data-driven test count as different tests.
    return QByteArray(QTest::currentTestFunction()) + '/' + QTest::currentDataTag();
}

// Closes every modal window that is or comes open while `test` runs: what
// a helper that gave up leaves, so that the test ends.
void closeModalsWhile(const QByteArray &test) {
    // The loop ends with the test that started it.
    if (RunningTest() != test)
        return;
    // Rejecting a QDialog ends its exec loop; another widget is closed.
    if (QWidget *w = QApplication::activeModalWidget()) {
        if (auto *dialog = qobject_cast<QDialog *>(w))
            dialog->reject();
        else
            w->close();
    }
    // Reschedules itself every 10 ms for as long as the same test runs, so windows that open later
    // are closed too.
    QTimer::singleShot(10, [test] { closeModalsWhile(test); });
}

// The answers armed in the running test that have not met their window
// yet, and the watchers alive: a box that opens while there are none is
// one no test foresaw.
int &ArmedAnswers() {
    // Raised by arm and by each watcher's constructor; lowered once when a wait ends (answered,
    // given up, or outlived by its test) and when a watcher is destroyed.
    static int n = 0;
    return n;
}

int &ModalPatience() {
    // waitFor reads it on every poll, so a new patience also applies to waits already armed.
    static int ms = kModalPatienceMs;
    return ms;
}

// Fails the running test: nothing came of what a helper awaited.
void giveUp(const QString &what, const std::source_location &where, const QByteArray &test) {
    // the failure's place is where the helper was armed
    const QString message =
        QStringLiteral("gave up after %1 ms: %2 never came").arg(ModalPatience()).arg(what);
    // The failure is placed at the std::source_location the helper took at its caller.
    QTest::qFail(message.toUtf8().constData(), where.file_name(), static_cast<int>(where.line()));
    // Then closes modal windows, so a test blocked in a window's exec loop gets back control.
    closeModalsWhile(test);
}

// Waits for a window `match` takes (a visible modal window), then runs
// `handler` on it; gives up (giveUp) once kModalPatienceMs have passed.
struct ModalWait {
    std::function<QWidget *()> match;
    std::function<void(QWidget *)> handler;
    QString what;
    std::source_location where;
    QByteArray test;
    // Started at arming and shared by every rescheduled copy of the wait, so elapsed counts from
    // the arming.
    std::shared_ptr<QElapsedTimer> since;
};

// Each poll checks in turn: another test running, the window found, patience spent; otherwise it
// polls again 10 ms later. Each exit lowers ArmedAnswers once, matching the one raise in arm.
void waitFor(const ModalWait &wait) {
    if (RunningTest() != wait.test) {
        --ArmedAnswers(); // a handler armed in one test answers nothing in the next
        return;
    }
    if (QWidget *w = wait.match()) {
        // Lowered before the handler runs, so an answer the handler arms in turn (a chain's next
        // link) is the one counted while it waits.
        --ArmedAnswers();
        wait.handler(w);
        return;
    }
    // With the default 20000 ms, about 2000 polls pass before giving up.
    if (wait.since->elapsed() >= ModalPatience()) {
        --ArmedAnswers();
        giveUp(wait.what, wait.where, wait.test);
        return;
    }
    QTimer::singleShot(10, [wait] { waitFor(wait); });
}

void arm(std::function<QWidget *()> match, std::function<void(QWidget *)> handler, const QString &what,
         const std::source_location &where) {
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    // The running test is captured now, so a wait left over stops once the next test begins.
    const ModalWait wait{std::move(match), std::move(handler), what, where, RunningTest(), std::move(since)};
    ++ArmedAnswers();
    // The first check comes at the next pass of the event loop, after the caller has gone on to
    // the action that opens the window.
    QTimer::singleShot(0, [wait] { waitFor(wait); });
}

// A progress window is never the window a test waits to answer: a slow
// machine shows one (its delay passed) before the box the test awaits, and
// the tests that stop work find it by its own name.
bool IsProgress(const QWidget *w) {
    return qobject_cast<const QProgressDialog *>(w) != nullptr;
}

QWidget *VisibleModal() {
    QWidget *w = QApplication::activeModalWidget();
    // Hidden windows and progress windows give null, so the wait keeps polling.
    return w && w->isVisible() && !IsProgress(w) ? w : nullptr;
}

void armModal(std::function<void(QWidget *)> handler, const QString &what,
              const std::source_location &where) {
    arm(VisibleModal, std::move(handler), what, where);
}

} // namespace

int setModalPatience(int ms) {
    // Returns the old patience so a test can put it back.
    return std::exchange(ModalPatience(), ms);
}

void onNextModal(std::function<void(QWidget *)> handler, const std::source_location &where) {
    armModal(std::move(handler), QStringLiteral("a modal window"), where);
}

void processPending() {
    // a bound on the rounds, for a timer that is due again as soon as it ran
    QEventLoop loop;
    // Ends at the first round in which processEvents handled nothing.
    for (int round = 0; round < 100; ++round) {
        QCoreApplication::sendPostedEvents();
        if (!loop.processEvents(QEventLoop::AllEvents))
            break;
    }
}

bool answered(const ModalSeen &seen) {
    processPending(); // the focus, say, comes back once the box has gone
    return seen.seen;
}

void answerModal(QWidget *w, const QString &button, ModalSeen *seen) {
    auto *box = qobject_cast<QMessageBox *>(w);
    // Filled before any click, while the window still exists; text, icon and default button come
    // only from a QMessageBox, and buttons lists every QAbstractButton child's text.
    if (seen) {
        seen->seen = true;
        seen->title = w->windowTitle();
        seen->objectName = w->objectName();
        seen->text = box ? box->text() : QString();
        seen->icon = box ? box->icon() : QMessageBox::NoIcon;
        seen->defaultButton = box && box->defaultButton() ? box->defaultButton()->text() : QString();
        seen->buttons.clear();
        for (auto *b : w->findChildren<QAbstractButton *>())
            seen->buttons << b->text();
    }
    if (button.isEmpty()) {
        // Return on the window presses its default button.
        QTest::keyClick(w, Qt::Key_Return);
        return;
    }
    // The first button whose text matches exactly is clicked.
    for (auto *b : w->findChildren<QAbstractButton *>()) {
        if (b->text() == button) {
            b->click();
            return;
        }
    }
    // With no matching button a QDialog is rejected; a widget that is no dialog stays open.
    if (auto *d = qobject_cast<QDialog *>(w))
        d->reject();
}

void answerNextModal(const QString &button, ModalSeen *seen, const std::source_location &where) {
    armModal([button, seen](QWidget *w) { answerModal(w, button, seen); },
             QStringLiteral("a modal window to answer «%1»").arg(button), where);
}

void answerNextBox(const QString &button, ModalSeen *seen, const std::source_location &where) {
    arm(
        [] {
            // Only a visible message box that is the active modal window matches; while another
            // modal window is on top, the wait keeps polling.
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            return box && box->isVisible() ? box : nullptr;
        },
        [button, seen](QWidget *box) { answerModal(box, button, seen); },
        QStringLiteral("a message box to answer «%1»").arg(button), where);
}

QList<ModalSeen> boxesOfClick(QWidget *button) {
    BoxWatcher boxes;
    // The watcher's timer also fires inside the exec loop of each box the click opens, so
    // mouseClick returns with every box answered.
    QTest::mouseClick(button, Qt::LeftButton);
    return boxes.seen;
}

BoxWatcher::BoxWatcher(QString button) : button_(std::move(button)) {
    ++ArmedAnswers();
    // Polls every 5 ms; the raised count keeps UnforeseenBoxes silent while the watcher lives.
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start(5);
}

BoxWatcher::~BoxWatcher() {
    --ArmedAnswers();
}

void BoxWatcher::poll() {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    // handled_ keeps QPointers: a deleted box drops out, and a box still up after its answer is
    // not answered twice.
    if (!box || !box->isVisible() || handled_.contains(box))
        return;
    handled_ << box;
    seen << ModalSeen{};
    answerModal(box, button_, &seen.back());
}

ModalWatcher::ModalWatcher(QString button) : button_(std::move(button)) {
    ++ArmedAnswers();
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start(5);
}

ModalWatcher::~ModalWatcher() {
    --ArmedAnswers();
}

UnforeseenBoxes::UnforeseenBoxes() {
    // Installed on the application, it sees the Show event of every object.
    qApp->installEventFilter(this);
}

UnforeseenBoxes::~UnforeseenBoxes() {
    qApp->removeEventFilter(this);
}

bool UnforeseenBoxes::eventFilter(QObject *watched, QEvent *event) {
    auto *box = qobject_cast<QMessageBox *>(watched);
    // Any armed answer or living watcher silences it, even one awaiting another window.
    if (event->type() != QEvent::Show || !box || ArmedAnswers() > 0)
        return false;
    const QString message =
        QStringLiteral("a message box no answer was armed for: «%1» %2").arg(box->windowTitle(), box->text());
    QTest::qFail(message.toUtf8().constData(), __FILE__, __LINE__);
    // closed once it is up: its own loop then ends and the test goes on
    QTimer::singleShot(0, box, [box] { closeModal(box); });
    return false;
}

void ModalWatcher::poll() {
    QWidget *w = QApplication::activeModalWidget();
    // As BoxWatcher::poll, but any visible modal window except a progress window is taken.
    if (!w || !w->isVisible() || IsProgress(w) || handled_.contains(w))
        return;
    handled_ << w;
    seen << ModalSeen{};
    answerModal(w, button_, &seen.back());
}

// Takes the first button and arms its answer; the handler arms the rest only after answering.
// Example: {"A", "B"} answers the first window with "A" into entry 0, then arms {"B"} for entry 1.
static void answerChain(QStringList buttons, QList<ModalSeen> *seen, int index,
                        const std::source_location &where) {
    if (buttons.isEmpty())
        return;
    const QString first = buttons.takeFirst();
    armModal(
        [first, buttons, seen, index, where](QWidget *w) {
            answerModal(w, first, seen ? &(*seen)[index] : nullptr);
            if (!buttons.isEmpty())
                answerChain(buttons, seen, index + 1, where);
        },
        QStringLiteral("modal window %1 of a chain, to answer «%2»").arg(index + 1).arg(first), where);
}

// Gives a message such as "no control QLineEdit «fileNameEdit» in QFileDialog «CommonDialog1»".
void failMissingChild(const QObject *parent, const char *type, const QString &name,
                      const std::source_location &where) {
    QString owner = QStringLiteral("(no parent)");
    if (parent)
        owner =
            QString::fromLatin1(parent->metaObject()->className()) +
            (parent->objectName().isEmpty() ? QString() : QStringLiteral(" «%1»").arg(parent->objectName()));
    const QString message =
        QStringLiteral("no control %1 «%2» in %3").arg(QString::fromLatin1(type), name, owner);
    QTest::qFail(message.toUtf8().constData(), where.file_name(), static_cast<int>(where.line()));
}

void answerFileDialog(const QString &name, const QStringList &then, QList<ModalSeen> *seen, QString *proposed,
                      const std::source_location &where) {
    // the file dialog alone: a box over it (one that refuses a name) is
    // left to its own answer, and the dialog answered once it is gone
    arm(
        [] {
            // A box over the dialog becomes the active modal window, so the dialog matches again
            // only once that box is gone.
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            return dialog && dialog->isVisible() && dialog->objectName() == QStringLiteral("CommonDialog1")
                       ? dialog
                       : nullptr;
        },
        [name, then, seen, proposed, where](QWidget *w) {
            auto *dialog = static_cast<QFileDialog *>(w);
            // An empty name cancels the dialog.
            if (name.isEmpty()) {
                dialog->reject();
                return;
            }
            MODAL_CHILD(edit, dialog, QLineEdit, QStringLiteral("fileNameEdit"));
            // The proposed name is kept before anything in the dialog changes.
            if (proposed)
                *proposed = edit->text();
            if (proposed && !edit->text().isEmpty()) {
                // the proposed file is selected in the list once the folder is
                // read; a user's click into the list's empty space drops it
                MODAL_CHILD(list, dialog, QAbstractItemView, QStringLiteral("listView"));
                // qWaitFor waits up to its default 5 s; on time-out only a warning is given and
                // the answer goes on.
                if (!QTest::qWaitFor([list] { return list->selectionModel()->hasSelection(); }))
                    qWarning("the proposed file was never selected");
                list->clearSelection();
            }
            // typed as into the focused box: a file the list still shows
            // selected (a name refused before) is not taken with it
            if (auto *list = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView")))
                list->clearSelection();
            edit->setText(name);
            // Armed before the accept, since the windows that accepting opens are the ones the
            // chain answers.
            if (!then.isEmpty())
                answerModals(then, seen, where);
            // The dialog is accepted directly, not through a button.
            static_cast<QDialog *>(dialog)->accept(); // as the dialog's Save or Open button
        },
        QStringLiteral("the file dialog, to be answered «%1»").arg(name), where);
}

void answerModals(const QStringList &buttons, QList<ModalSeen> *seen, const std::source_location &where) {
    // One empty entry per button, so each link writes to its own index; an entry stays unseen when
    // its window never came.
    if (seen) {
        seen->clear();
        for (int i = 0; i < buttons.size(); ++i)
            seen->append(ModalSeen{});
    }
    answerChain(buttons, seen, 0, where);
}

bool typeIntoBox(const QObject *parent, const QString &name, const QString &text,
                 const std::source_location &where) {
    // child has already failed the test when the box is missing; false lets the caller return.
    auto *box = child<QLineEdit>(parent, name, where);
    if (!box)
        return false;
    typeIntoBox(box, text);
    return true;
}

QString childText(const QObject *parent, const QString &name, const std::source_location &where) {
    auto *w = child<QWidget>(parent, name, where);
    // Tried in this order; a found widget of none of these types fails the test as a control "with
    // a text".
    if (auto *label = qobject_cast<QLabel *>(w))
        return label->text();
    if (auto *box = qobject_cast<QLineEdit *>(w))
        return box->text();
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        return button->text();
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->currentText();
    if (w)
        failMissingChild(parent, "with a text", name, where);
    return QString();
}

bool clickButton(const QObject *parent, const QString &name, const std::source_location &where) {
    auto *button = child<QAbstractButton>(parent, name, where);
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

void closeModal(QWidget *modal) {
    if (!modal)
        return;
    if (auto *d = qobject_cast<QDialog *>(modal)) {
        // Rejecting first lets the dialog's own reject handling run.
        d->reject();
        if (d->isVisible()) // a window whose Esc does nothing closes all the same
            d->done(QDialog::Rejected);
    } else
        modal->close();
}

QPoint FreePoint(QWidget *w) {
    // Scans a 3-pixel grid from (2, 2), row by row, returning the first point with no child under
    // it.
    for (int y = 2; y < w->height(); y += 3)
        for (int x = 2; x < w->width(); x += 3)
            if (!w->childAt(x, y))
                return QPoint(x, y);
    return QPoint();
}

QString ModalOpenedByDoubleClick(QWidget *w, const QPoint &at) {
    // shared with the handler, which may outlive this call when nothing opens
    auto name = std::make_shared<QString>();
    auto done = std::make_shared<bool>(false);
    onNextModal([name, done](QWidget *modal) {
        *name = modal->objectName();
        *done = true;
        modal->close();
    });
    QTest::mouseDClick(w, Qt::LeftButton, {}, at);
    // On time-out an empty name comes back; the armed wait then fails the test if it is still
    // running when the patience is spent.
    if (!QTest::qWaitFor([done] { return *done; }, 2000))
        return QString();
    return *name;
}

void onModalNamed(const QString &name, std::function<void(QWidget *)> handler, int tries) {
    // Checks every 10 ms, tries + 1 times at most: the default 500 gives about 5 s. When no window
    // comes, it ends with no failure recorded.
    QTimer::singleShot(10, [=] {
        QWidget *w = QApplication::activeModalWidget();
        if (w && w->isVisible() && w->objectName() == name) {
            handler(w);
            return;
        }
        if (tries > 0)
            onModalNamed(name, handler, tries - 1);
    });
}

void PrintToPdf(const QString &pdf, bool *dialogSeen, std::function<void()> afterOk, QString *proposed) {
    auto dialog = [=](QWidget *w) {
        *dialogSeen = true;
        auto *printers = child<QComboBox>(w, QStringLiteral("printers"));
        auto *file = child<QLineEdit>(w, QStringLiteral("filename"));
        // A dialog lacking either control is rejected.
        if (!printers || !file) {
            static_cast<QDialog *>(w)->reject();
            return;
        }
        // The loop runs on, so the last printer whose name contains "PDF" is chosen.
        for (int i = 0; i < printers->count(); ++i)
            if (printers->itemText(i).contains(QStringLiteral("PDF")))
                printers->setCurrentIndex(i);
        if (proposed)
            *proposed = file->text();
        typeIntoBox(file, pdf);
        auto *buttons = w->findChild<QDialogButtonBox *>();
        // The Ok button is clicked when there is one; otherwise the dialog is accepted.
        if (buttons && buttons->button(QDialogButtonBox::Ok))
            buttons->button(QDialogButtonBox::Ok)->click();
        else
            static_cast<QDialog *>(w)->accept();
        // afterOk runs right after, still inside the handler.
        if (afterOk)
            afterOk();
    };
    onNextModal([=](QWidget *w) {
        // When a message box comes first, the wait for "PrintDialog" is armed before «Ναι» is
        // clicked, so it is already polling when the dialog opens.
        if (qobject_cast<QMessageBox *>(w)) {
            onModalNamed(QStringLiteral("PrintDialog"), dialog);
            for (auto *b : w->findChildren<QAbstractButton *>())
                if (b->text() == QStringLiteral("Ναι"))
                    b->click();
        } else {
            dialog(w);
        }
    });
}

// What a tool of poppler-utils writes on its standard output, waited for
// to its end (the test's own time limit bounds a tool that hangs); empty
// when it cannot run.
static QString PdfToolOutput(const QString &tool, const QStringList &arguments) {
    QProcess p;
    p.start(tool, arguments);
    // No time-out; a tool that fails to start gives an empty text, while a normal exit with a
    // non-zero code still gives its output.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString PdfText(const QString &pdf) {
    // "-" makes pdftotext write to standard output.
    return PdfToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

QString PdfRawText(const QString &pdf) {
    // simplified trims the text and turns every run of white space into one blank.
    return PdfToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")})
        .simplified();
}

QByteArray PdfPagePictures(const QString &pdf) {
    QProcess p;
    // 30 dots an inch, grey; with no output name given, the pictures come on standard output.
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-gray"), pdf});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

int PdfPages(const QString &pdf) {
    // Multiline, so ^ matches at each line's start; no "Pages:" line gives -1.
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = pages.match(PdfToolOutput(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString PdfPageSize(const QString &pdf) {
    const QRegularExpression size(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = size.match(PdfToolOutput(QStringLiteral("pdfinfo"), {pdf}));
    if (!m.hasMatch())
        return QString();
    // Rounded: "841.89 x 595.276 pts" gives "842 x 595".
    return QStringLiteral("%1 x %2")
        .arg(qRound(m.captured(1).toDouble()))
        .arg(qRound(m.captured(2).toDouble()));
}

std::vector<PdfWord> PdfWords(const QString &pdf) {
    const QString html =
        PdfToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    std::vector<PdfWord> out;
    // Groups 1 and 2 match a page tag, groups 3 to 7 a word.
    const QRegularExpression tag(QStringLiteral(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    int page = 0;
    QSizeF size;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            // Counting from zero, the first page becomes 1; its size then goes with every word
            // that follows.
            ++page;
            size = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
            continue;
        }
        QString text = m.captured(7);
        // &amp; is replaced last, so "&amp;lt;" becomes "&lt;" and not "<".
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        const QPointF from(m.captured(3).toDouble(), m.captured(4).toDouble());
        const QPointF to(m.captured(5).toDouble(), m.captured(6).toDouble());
        // The box is built from its top-left and bottom-right corners.
        out.push_back(PdfWord{page, text, QRectF(from, to), size});
    }
    return out;
}

QStringList SmallPdfWords(const QString &pdf, double leastMm) {
    const std::vector<PdfWord> words = PdfWords(pdf);
    // No word at all, whether the tool failed or the file has no text, gives the one failure line.
    if (words.empty())
        return {QStringLiteral("pdftotext failed")};
    // 72 points and 25.4 mm to the inch: about 0.353 mm a point.
    constexpr double kMmPerPoint = 25.4 / 72;
    QStringList out;
    for (const PdfWord &w : words) {
        // a word of a few letters turned on the page (an upright label) is
        // higher than wide: its letters' height is then its width
        const bool turned = w.text.size() >= 3 && w.box.height() > 1.2 * w.box.width();
        // Example: "ABC" in a box 4 wide and 20 high is turned (20 > 4.8), so its height is 4
        // points, about 1.41 mm, and it is listed under 2 mm.
        const double high = (turned ? w.box.width() : w.box.height()) * kMmPerPoint;
        // The small margin keeps a word exactly leastMm high from being listed through rounding.
        if (high < leastMm - 1e-6)
            out << QStringLiteral("page %1: %2 (%3 mm)").arg(w.page).arg(w.text).arg(high, 0, 'f', 2);
    }
    return out;
}

} // namespace tervan::test
