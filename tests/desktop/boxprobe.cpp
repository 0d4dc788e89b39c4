// Loaded into a program (LD_PRELOAD) by onadesktop.sh: it only watches and
// does what the test tells it, as a user at the screen would.  Each line it
// writes to $TERVAN_BOXPROBE_OUT (a pipe the test reads):
//     active <objectName>          a window other than a message box became active
//     box <title> | <text>         a message box became active
//     closed <title> | <button>    a message box ended (<button>: the text of the
//                                  button that ended it, "-" for none)
// Lines the test writes to $TERVAN_BOXPROBE_IN: "answer <button text>" clicks
// that button of the message box on screen; "idle" is answered "idle" once
// the program waits for the user again (what the answer started is done).
#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QVariant>
#include <QSocketNotifier>
#include <fcntl.h>
#include <unistd.h>

namespace {

class BoxProbe : public QObject {
public:
    BoxProbe() {
        out_ = ::open(qgetenv("TERVAN_BOXPROBE_OUT").constData(), O_WRONLY | O_CLOEXEC);
        // read and write: the pipe never reads as ended between two lines
        in_ = ::open(qgetenv("TERVAN_BOXPROBE_IN").constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (in_ >= 0) {
            auto *notifier = new QSocketNotifier(in_, QSocketNotifier::Read, this);
            connect(notifier, &QSocketNotifier::activated, this, &BoxProbe::command);
        }
        qApp->installEventFilter(this);
    }

private:
    bool eventFilter(QObject *object, QEvent *event) override {
        if (event->type() != QEvent::WindowActivate || !object->isWidgetType() ||
            !static_cast<QWidget *>(object)->isWindow())
            return false;
        auto *box = qobject_cast<QMessageBox *>(object);
        if (!box) {
            note("active " + object->objectName().toUtf8());
            return false;
        }
        if (!box->property("boxProbe").toBool()) {
            box->setProperty("boxProbe", true);
            connect(box, &QDialog::finished, this, [this, box] {
                QAbstractButton *clicked = box->clickedButton();
                note("closed " + box->windowTitle().toUtf8() + " | " +
                     (clicked ? clicked->text().toUtf8() : QByteArray("-")));
            });
        }
        note("box " + box->windowTitle().toUtf8() + " | " +
             box->text().replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8());
        return false;
    }

    void command() {
        char chunk[512];
        const ssize_t n = ::read(in_, chunk, sizeof chunk);
        if (n <= 0)
            return;
        pending_.append(chunk, n);
        for (qsizetype end; (end = pending_.indexOf('\n')) >= 0; pending_.remove(0, end + 1)) {
            const QString line = QString::fromUtf8(pending_.left(end));
            if (line == QLatin1String("idle"))
                note("idle"); // read from an event loop: the work before it is done
            if (!line.startsWith(QLatin1String("answer ")))
                continue;
            const QString button = line.mid(7);
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                for (QAbstractButton *b : box->buttons())
                    if (b->text() == button)
                        b->click();
        }
    }

    void note(const QByteArray &line) {
        const QByteArray whole = line + '\n';
        if (out_ >= 0)
            (void)!::write(out_, whole.constData(), static_cast<size_t>(whole.size()));
    }

    int out_ = -1, in_ = -1;
    QByteArray pending_;
};

void StartProbe() {
    if (qEnvironmentVariableIsSet("TERVAN_BOXPROBE_OUT"))
        new BoxProbe; // lives as long as the program
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartProbe)
