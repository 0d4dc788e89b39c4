// canalis: the pipe library of the heating tool, on its own: the pipe
// systems and their sizes that the network calculation sizes against.
#include <QApplication>

#include "pipelib/frmtube.h"
#include "pipelib/pipefiles.h"
#include "platform/messagebox.h"
#include "platform/programarguments.h"
#include "platform/programfolder.h"
#include "platform/desktopsetup.h"

int main(int argc, char *argv[]) {
    // --version and --help need no display
    if (const auto done = tervan::AnswerInfoArguments(argc, argv, "canalis", ".fvt"))
        return *done;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("canalis"));
    // Qt's texts in Greek, numbers of the C library with a point, the layout's fonts
    tervan::PrepareDesktop(app);

    // the pipe system given on the command line (by the file manager)
    const auto start = tervan::ReadProgramArguments("canalis", ".fvt");
    if (!start)
        return 2;

    const auto folder = tervan::ProgramFolder(QStringLiteral("canalis"));
    tervan::InstanceLock lock;
    const tervan::LockResult locked = lock.acquire(folder, QStringLiteral("canalis"));
    if (locked != tervan::LockResult::Acquired) {
        tervan::ShowMessage(nullptr, QStringLiteral("!! ΠΡΟΣΟΧΗ !!"),
                            tervan::LockFailureMessage(locked, folder), tervan::MsgIcon::Critical,
                            tervan::MsgButtons::Ok, 2);
        return 1;
    }
    // the pipe library and the material list of the shipped data
    tervan::SeedProgramFolder(folder, tervan::InstalledDataDir() / "seed", [](const std::string &name) {
        return tervan::IsPipeFileName(name) || name == tervan::kMaterialFile;
    });

    tervan::FrmTube window(folder, tervan::TubeVariant::Canalis);
    window.show();
    if (start->file)
        window.OpenGivenSystem(*start->file);
    return QApplication::exec();
}
