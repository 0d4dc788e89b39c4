// Loaded into an installed program (LD_PRELOAD) by installed.sh: once the
// program's window is up it notes what the window shows, presses F1 and
// notes the file handed to the desktop, then closes the window as a user
// would.  Every message box met on the way is noted and answered (a
// question with Yes, any other with its default button; another dialog is
// noted and closed).  What it saw goes
// line by line into $TERVAN_PROBE_REPORT:
//     modal <title> | <text>
//     dialog <objectName>
//     shown <objectName> <text of $TERVAN_PROBE_FIELD>
//     manual <local file>
//     second <exit code>          (the run of $TERVAN_PROBE_SECOND, see below)
//     closed
// With $TERVAN_PROBE_SECOND (a program and its arguments, separated by
// newlines) the program is started once more while this one holds its
// folder, and its exit code noted.
#include <algorithm>

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextStream>
#include <QUrl>

namespace {

class Probe : public QObject {
    Q_OBJECT
public:
    Probe() : report_(qEnvironmentVariable("TERVAN_PROBE_REPORT")) {
        report_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
        // it acts only when the program waits for the user: in its main
        // loop, or in the loop of a message box (never while the program is
        // busy, handing events on in the middle of its work)
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                [this] { QMetaObject::invokeMethod(this, &Probe::step, Qt::QueuedConnection); });
    }

public slots:
    void openUrl(const QUrl &url) { note(QStringLiteral("manual ") + url.toLocalFile()); }

private:
    void note(const QString &line) {
        QTextStream(&report_) << line << '\n';
        report_.flush();
    }

    // With $TERVAN_PROBE_GRAB (a folder) every window met is kept as a picture
    // there, to be looked at.
    void grab(QWidget *w) {
        const QString folder = qEnvironmentVariable("TERVAN_PROBE_GRAB");
        if (!folder.isEmpty())
            w->grab().save(folder + QStringLiteral("/%1-%2.png").arg(++grabs_).arg(w->objectName()));
    }

    void step() {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            grab(box);
            note(QStringLiteral("modal ") + box->windowTitle() + QStringLiteral(" | ") +
                 box->text().replace(QLatin1Char('\n'), QLatin1Char(' ')));
            QAbstractButton *yes = nullptr;
            for (QAbstractButton *b : box->buttons())
                if (box->buttonRole(b) == QMessageBox::YesRole)
                    yes = b;
            if (yes)
                yes->click();
            else if (box->defaultButton())
                box->defaultButton()->click();
            else
                box->done(0);
            return;
        }
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            // no start of a fresh user shows another window: noted and closed
            note(QStringLiteral("dialog ") + dialog->objectName());
            dialog->reject();
            return;
        }
        QWidget *main = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isWindow())
                main = w;
        if (!main || done_)
            return;
        done_ = true;
        const QString field = qEnvironmentVariable("TERVAN_PROBE_FIELD");
        QString text;
        if (auto *box = main->findChild<QLineEdit *>(field))
            text = box->text();
        else if (auto *combo = main->findChild<QComboBox *>(field))
            text = combo->currentText();
        grab(main);
        note(QStringLiteral("shown ") + main->objectName() + QLatin1Char(' ') + text);
        // the window's icon: its sizes, and whether it is drawn as the
        // package's icon of one size (TERVAN_PROBE_ICON) is
        const QIcon icon = main->windowIcon();
        QList<int> widths;
        for (const QSize size : icon.availableSizes())
            widths << size.width();
        std::sort(widths.begin(), widths.end());
        QStringList sizes;
        for (const int width : widths)
            sizes << QString::number(width);
        note(QStringLiteral("icon ") + sizes.join(QLatin1Char(' ')));
        if (const QImage installed(qEnvironmentVariable("TERVAN_PROBE_ICON")); !installed.isNull()) {
            // as the window draws it: premultiplied, as the pixmap holds it
            const auto format = QImage::Format_ARGB32_Premultiplied;
            const QImage drawn = icon.pixmap(installed.size()).toImage().convertToFormat(format);
            note(drawn == installed.convertToFormat(format) ? QStringLiteral("icon as installed")
                                                            : QStringLiteral("icon another"));
        }

        const QStringList second =
            qEnvironmentVariable("TERVAN_PROBE_SECOND").split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (!second.isEmpty()) {
            QProcess run;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove(QStringLiteral("TERVAN_PROBE_SECOND"));
            env.insert(QStringLiteral("TERVAN_PROBE_REPORT"),
                       qEnvironmentVariable("TERVAN_PROBE_REPORT") + QStringLiteral(".second"));
            run.setProcessEnvironment(env);
            run.start(second.first(), second.mid(1));
            run.waitForFinished(-1);
            note(QStringLiteral("second ") + QString::number(run.exitCode()));
        }

        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : main;
        QTest::keyClick(target, Qt::Key_F1);
        // closing asks nothing of a study just opened; a question left is answered
        if (main->close())
            note(QStringLiteral("closed"));
        // the program ends as its last window closes; a window it keeps
        // hidden (a dialog never shown again) does not hold it
        QCoreApplication::quit();
    }

    QFile report_;
    bool done_ = false;
    int grabs_ = 0;
};

void StartProbe() {
    if (qEnvironmentVariableIsSet("TERVAN_PROBE_REPORT"))
        new Probe; // lives as long as the program
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartProbe)

#include "installprobe.moc"
