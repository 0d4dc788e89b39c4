#include "platform/spreadsheetprogram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <memory>

namespace tervan {

namespace {

std::optional<QStringList> &SearchPath() {
    static std::optional<QStringList> folders;
    return folders;
}

// The last lines of what the program wrote on its error output, for a
// message.
QString Said(const QString &output) {
    const QStringList lines = output.trimmed().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.mid(std::max<qsizetype>(0, lines.size() - 2)).join(QLatin1Char(' ')).left(300);
}

// `why`, followed by what the program said about it.
QString WithSaid(QString why, const QString &output) {
    const QString said = Said(output);
    if (!said.isEmpty())
        why += QStringLiteral(" (") + said + QLatin1Char(')');
    return why;
}

QString WithSaid(const QString &why, QProcess &p) {
    return WithSaid(why, QString::fromLocal8Bit(p.readAllStandardError()));
}

QString Ended(QProcess &p) {
    if (p.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("το πρόγραμμα τερματίστηκε απότομα");
    return WithSaid(QStringLiteral("το πρόγραμμα τελείωσε με κωδικό σφάλματος %1").arg(p.exitCode()), p);
}

} // namespace

QString SpreadsheetProgram() {
    const std::optional<QStringList> &folders = SearchPath();
    if (folders && folders->isEmpty())
        return QString(); // findExecutable would search the PATH
    for (const char *name : {"soffice", "libreoffice"}) {
        const QString n = QString::fromLatin1(name);
        const QString path =
            folders ? QStandardPaths::findExecutable(n, *folders) : QStandardPaths::findExecutable(n);
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

bool CanShowWindows(const QString &program) {
    // the program's display back ends lie beside it as "libvclplug_<name>lo.so"
    // (X11, GTK, KDE, Qt); a build without them runs only without a display
    const QString real = QFileInfo(program).canonicalFilePath();
    if (real.isEmpty())
        return false;
    return !QDir(QFileInfo(real).absolutePath())
                .entryList({QStringLiteral("libvclplug_*lo.so")}, QDir::Files | QDir::Readable)
                .isEmpty();
}

QString SpreadsheetViewer() {
    const QString program = SpreadsheetProgram();
    return CanShowWindows(program) ? program : QString();
}

void SetSpreadsheetSearchPath(std::optional<QStringList> folders) {
    SearchPath() = std::move(folders);
}

PdfConversion ConvertToPdf(const QString &program, const QString &workbook, const QString &folder,
                           int timeoutMs) {
    PdfConversion result;
    const QDir dir(folder);
    const QString profile = dir.filePath(QStringLiteral("profile"));
    const QString out = dir.filePath(QStringLiteral("pdf"));
    if (!dir.mkpath(out)) {
        result.error = QStringLiteral("δεν έγινε ο προσωρινός φάκελος της μετατροπής");
        return result;
    }
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(
        program,
        {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded),
         QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
         QStringLiteral("pdf"), QStringLiteral("--outdir"), out, QFileInfo(workbook).absoluteFilePath()});
    if (!p.waitForStarted()) {
        result.error = QStringLiteral("το πρόγραμμα δεν ξεκίνησε");
        return result;
    }
    if (!p.waitForFinished(timeoutMs)) {
        p.kill(); // a program that hangs does not hold the window
        p.waitForFinished();
        result.error = QStringLiteral("η μετατροπή δεν τελείωσε σε %1 δευτερόλεπτα").arg(timeoutMs / 1000);
        return result;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        result.error = Ended(p);
        return result;
    }
    const QString pdf = QDir(out).filePath(QFileInfo(workbook).completeBaseName() + QStringLiteral(".pdf"));
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly) || !file.read(5).startsWith("%PDF")) {
        result.error = WithSaid(QStringLiteral("το πρόγραμμα δεν έγραψε αρχείο PDF"), p);
        return result;
    }
    result.pdf = pdf;
    return result;
}

QProcess *StartViewer(const QString &program, const QString &file, QObject *context,
                      std::function<void(const QString &reason)> failed) {
    // the viewer outlives this call and, when still open, the program: the
    // process object is never destroyed while it runs (that would stop it)
    auto *p = new QProcess;
    p->setStandardInputFile(QProcess::nullDevice());
    p->setStandardOutputFile(QProcess::nullDevice());
    // the last of what it says on its error output, for a failure's message
    // (read as it comes, so that a talkative program never fills the pipe)
    auto said = std::make_shared<QByteArray>();
    QObject::connect(p, &QProcess::readyReadStandardError, p, [p, said] {
        said->append(p->readAllStandardError());
        if (said->size() > 4096)
            *said = said->right(2048);
    });
    const QPointer<QObject> owner(context);
    auto tell = [owner, failed](const QString &reason) {
        // from the event loop, also when the failure is known inside start()
        if (owner)
            QMetaObject::invokeMethod(
                owner, [owner, failed, reason] { failed(reason); }, Qt::QueuedConnection);
    };
    QObject::connect(p, &QProcess::errorOccurred, p, [p, tell](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // an end is told by finished
        tell(QStringLiteral("το πρόγραμμα δεν ξεκίνησε"));
        p->deleteLater();
    });
    QObject::connect(p, &QProcess::finished, p, [p, tell, said](int code, QProcess::ExitStatus status) {
        said->append(p->readAllStandardError());
        if (status != QProcess::NormalExit)
            tell(QStringLiteral("το πρόγραμμα τερματίστηκε απότομα"));
        else if (code != 0)
            tell(WithSaid(QStringLiteral("το πρόγραμμα τελείωσε με κωδικό σφάλματος %1").arg(code),
                          QString::fromLocal8Bit(*said)));
        p->deleteLater();
    });
    p->start(program, {QStringLiteral("--view"), QFileInfo(file).absoluteFilePath()});
    return p;
}

} // namespace tervan
