// tervanel: loop sheets, levels, riser network and boiler room of a one-pipe
// hot-water heating installation.
#include <QApplication>
#include <QFont>

#include <cstdio>
#include <iostream>
#include <thread>
#include <unistd.h>

#include "apps/study/study.h"
#include "apps/study/studycommands.h"
#include "apps/study/studyreport.h"
#include "foundation/processmemory.h"
#include "foundation/terminalprogress.h"
#include "platform/messagebox.h"
#include "platform/programarguments.h"
#include "platform/programfolder.h"
#include "platform/quitwhenidle.h"
#include "platform/desktopsetup.h"
#include "platform/handover.h"
#include "platform/qttranslation.h"
#include "sheets/frmtervan.h"

int main(int argc, char *argv[]) {
    tervan::KeepFreedMemory(); // before anything is allocated
    // --version and --help need no display
    if (const auto done = tervan::AnswerInfoArguments(argc, argv, "tervanel", ".sht", true))
        return *done;
    {
        // the report of a saved study shows no window: it needs no display
        std::vector<std::string> arguments(argv + 1, argv + argc);
        if (tervan::ReadStartArguments(arguments, true).kind == tervan::StartArguments::Kind::Report &&
            qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tervanel"));
    tervan::SetProgramIcon(QStringLiteral("tervanel"));
    // numbers of the C library with a point, before a second thread runs:
    // setting the locale wants the process to itself
    tervan::KeepNumbersOfTheCLibrary();

    // the study given on the command line (by the file manager)
    const auto start = tervan::ReadProgramArguments("tervanel", ".sht", true);
    if (!start)
        return 2;
    if (start->kind == tervan::StartArguments::Kind::Report) {
        // the study's report, written without a window and without the
        // program folder's lock: the folder is only read
        tervan::InstallQtGreek(app);
        tervan::MapLayoutFonts();
        QString error;
        // the pages' progress on a terminal only: a script's log keeps none
        const int code = tervan::WriteSavedStudyReport(
            *start->file, *start->reportFile, tervan::ProgramFolder(QStringLiteral("tervanel")),
            tervan::InstalledDataDir() / "seed", error, tervan::StreamOnTerminal(std::cerr, STDERR_FILENO));
        if (code != 0)
            std::fputs(("tervanel: " + error.toStdString() + "\n").c_str(), stderr);
        return code;
    }

    // The program folder is locked (the lock waits for the disk) and seeded
    // while Qt reads the machine's fonts: neither needs the other, and
    // nothing reads the folder before both are done.
    const auto folder = tervan::ProgramFolder(QStringLiteral("tervanel"));
    const auto seed = tervan::InstalledDataDir() / "seed";
    tervan::InstanceLock lock;
    tervan::LockResult locked = tervan::LockResult::Failed;
    {
        const std::jthread claim([&] {
            locked = lock.acquire(folder, QStringLiteral("tervanel"));
            if (locked == tervan::LockResult::Acquired)
                tervan::SeedProgramFolder(folder, seed);
        });
        // Qt's texts in Greek, the layout's fonts
        tervan::InstallQtGreek(app);
        tervan::MapLayoutFonts();
    }
    const QString socket = tervan::HandOverSocketName(QStringLiteral("tervanel"), folder);
    if (locked == tervan::LockResult::HeldByAnother && start->file &&
        tervan::HandOverToRunning(socket, *start->file))
        return 0; // the running program opens the study
    if (locked != tervan::LockResult::Acquired) {
        // another run holds the folder, or the folder cannot be written
        tervan::ShowMessage(nullptr, QStringLiteral("!! ΠΡΟΣΟΧΗ !!"),
                            tervan::LockFailureMessage(locked, folder), tervan::MsgIcon::Critical,
                            tervan::MsgButtons::Ok, 2);
        return 1;
    }

    tervan::Study study;
    tervan::StudyStages stages(study, folder);
    tervan::FrmTervan window(stages, folder);
    // the programs log is kept per user, beside the program folders
    window.setProgramsLog(folder.parent_path() / "KelmProgs.log");
    window.Form_Load();
    // the bill of quantities and the unit of the loads: the window's right-click menu
    tervan::AddStudyCommands(
        window, stages, folder,
        [&window] {
            tervan::DesignerChoice &designer = window.designerChoice();
            designer.LoadDesignerName();
            return designer.DesignerName;
        },
        [&window] { return window.document().studyFile(); });
    window.show();
    // a study opened from the file manager while this run goes on
    tervan::HandOverServer handOver;
    handOver.listen(socket);
    tervan::OpenHandedOverFiles(
        handOver, &window, [&window](const std::filesystem::path &file) { window.OpenGivenStudy(file); });
    // only the start benchmark passes it: report once idle, then quit
    tervan::ArmQuitWhenIdle(argc, argv);
    if (start->file)
        window.OpenGivenStudy(*start->file);
    return QApplication::exec();
}
