// Desktop services: separators of a locale, the manual, the program folder.
#include <QAbstractEventDispatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <set>
#include <clocale>
#include <cstdio>
#include <unistd.h>

#include "platform/desktop.h"
#include "platform/desktopsetup.h"
#include "platform/formkit.h"
#include "platform/messagebox.h"
#include "platform/programfolder.h"
#include "tests/support/guitest.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

class TstDesktop : public QObject {
    Q_OBJECT
private slots:
    void separatorsOfTheLocale() {
        QCOMPARE(SeparatorsFromLocale(QLocale(QLocale::Greek, QLocale::Greece)), kGreekSeparators);
        QCOMPARE(SeparatorsFromLocale(QLocale(QLocale::English, QLocale::UnitedStates)), kEnglishSeparators);
        QCOMPARE(SeparatorsFromLocale(QLocale::c()), kGreekSeparators); // no locale set
        QCOMPARE(SeparatorsFromLocale(QLocale(QLocale::German, QLocale::Germany)), kGreekSeparators);
    }

    // set up as the programs are: whatever the desktop's locale, the C
    // library writes and reads numbers with a point (files, workbooks)
    void numbersOfTheCLibraryKeepThePoint() {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", 79.13);
        QCOMPARE(QByteArray(text), QByteArray("79.13"));
        QCOMPARE(std::strtod("20.5", nullptr), 20.5);
    }

    // the layouts' font names are drawn with Arial's widths
    void layoutFontsHaveArialWidths() {
        const QString arialLike = DrawnFamily(QStringLiteral("Arial"));
        QCOMPARE(arialLike, QStringLiteral("Liberation Sans"));
        for (const char *name : {"Arial Greek", "MS Sans Serif", "Arial Black"})
            QCOMPARE(DrawnFamily(QString::fromLatin1(name)), arialLike);
        // the windows' fonts draw the same face, asked for by a family that
        // is installed, so that no text looks through the fallback fonts
        const QStringList installed = QFontDatabase::families();
        for (const char *name : {"Arial", "Arial Greek", "MS Sans Serif", "Arial Black"}) {
            const QFont f = LayoutFont(QString::fromLatin1(name), 9, true);
            QCOMPARE(QFontInfo(f).family(), arialLike);
            QVERIFY2(installed.contains(f.family()), qPrintable(f.family()));
        }
    }

    // Qt's own texts come out of the built-in catalogue, whenever first
    // asked for, and the language is written left to right
    void qtTextsInGreek() {
        QTranslator catalogue;
        QVERIFY(catalogue.load(QStringLiteral(":/translations/qt_el.qm")));
        const struct {
            const char *context, *source;
        } texts[] = {
            {"QGuiApplication", "QT_LAYOUT_DIRECTION"},
            {"QPlatformTheme", "Cancel"},
            {"QDialogButtonBox", "&Yes"},
            {"QDialogButtonBox", "Save"},
        };
        for (const auto &t : texts)
            QCOMPARE(QCoreApplication::translate(t.context, t.source),
                     catalogue.translate(t.context, t.source));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Ακύρωση"));
        QCOMPARE(QCoreApplication::translate("QGuiApplication", "QT_LAYOUT_DIRECTION"),
                 QStringLiteral("LTR"));
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    }

    void manualOpensByItsAbsolutePath() {
        QTemporaryDir dir;
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        const fs::path data = dir.path().toStdString();
        OpenUserManual(data); // no manual installed: nothing happens
        QVERIFY(catcher.urls.isEmpty());
        std::ofstream(data / "TH.pdf") << "%PDF-1.4\n";
        OpenUserManual(data);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(catcher.urls.size(), 1);
        QCOMPARE(catcher.urls[0], QUrl::fromLocalFile(dir.path() + QStringLiteral("/TH.pdf")));
    }

    // Where the desktop cannot open it (here: no desktop at all), the user
    // is told that the manual could not be shown and where it lies.
    void manualNotShownTellsWhereItIs() {
        QTemporaryDir dir;
        const fs::path data = dir.path().toStdString();
        std::ofstream(data / "TH.pdf") << "%PDF-1.4\n";
        ModalSeen told;
        answerNextBox(kOkText, &told);
        OpenUserManual(data);
        QTRY_VERIFY(told.seen);
        QVERIFY2(told.text.contains(QStringLiteral("Δεν βρέθηκε πρόγραμμα για την προβολή του εγχειριδίου")),
                 qPrintable(told.text));
        QVERIFY2(told.text.contains(dir.path() + QStringLiteral("/TH.pdf")), qPrintable(told.text));
    }

    // xdg-open's answer, awaited in the background: a failure code (no
    // program for PDF files, the viewer could not start) or no xdg-open
    // at all tells; success does not, and the file is handed by its path.
    void xdgOpenFailureIsTold_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("failures");
        QTest::newRow("shown") << QStringLiteral("printf '%s' \"$1\" > \"$0.given\"; exit 0") << 0;
        QTest::newRow("no program for the file") << QStringLiteral("exit 3") << 1;
        QTest::newRow("viewer failed") << QStringLiteral("exit 4") << 1;
        QTest::newRow("no xdg-open") << QString() << 1;
    }
    void xdgOpenFailureIsTold() {
        QFETCH(QString, script);
        QFETCH(int, failures);
        QTemporaryDir dir;
        const QString xdgOpen = dir.filePath(QStringLiteral("xdg-open"));
        if (!script.isNull()) {
            std::ofstream(xdgOpen.toStdString()) << "#!/bin/sh\n" << script.toStdString() << "\n";
            fs::permissions(xdgOpen.toStdString(), fs::perms::owner_all);
        }
        const QString manual = dir.filePath(QStringLiteral("Εγχειρίδιο χρήσης.pdf"));
        int failed = 0;
        ShowWithXdgOpen(xdgOpen, manual, [&failed] { ++failed; });
        // the run is over once its process is gone
        QTRY_VERIFY_WITH_TIMEOUT(qApp->findChildren<QProcess *>(Qt::FindDirectChildrenOnly).isEmpty(), 60000);
        QCOMPARE(failed, failures);
        if (failures == 0) {
            std::ifstream in((xdgOpen + QStringLiteral(".given")).toStdString(), std::ios::binary);
            const std::string given((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            QCOMPARE(QString::fromStdString(given), manual);
        }
    }

    void seedingBringsNewFilesOnly() {
        QTemporaryDir seed, folder;
        const fs::path s = seed.path().toStdString(), f = folder.path().toStdString();
        std::ofstream(s / "UnarPipes.txt") << "seed";
        fs::create_directories(s / "GFX");
        std::ofstream(s / "GFX" / "a.unr") << "pic";
        std::ofstream(f / "UnarPipes.txt") << "mine"; // the user's own list stays
        QCOMPARE(SeedProgramFolder(f, s), 1);
        QVERIFY(fs::exists(f / "GFX" / "a.unr"));
        std::ifstream in(f / "UnarPipes.txt");
        std::string text;
        in >> text;
        QCOMPARE(text, std::string("mine"));

        fs::remove(f / "GFX" / "a.unr");         // removed on purpose
        std::ofstream(s / "~Basic.dl") << "new"; // a later release adds a file
        QCOMPARE(SeedProgramFolder(f, s), 1);
        QVERIFY(!fs::exists(f / "GFX" / "a.unr"));
        QVERIFY(fs::exists(f / "~Basic.dl"));
    }

    // The names kept in ".seeded" are those under the seed folder however
    // it is named: through a link, with a closing slash.
    void seedingNamesDoNotDependOnHowTheSeedIsReached() {
        QTemporaryDir seed, folder, links;
        const fs::path s = seed.path().toStdString(), f = folder.path().toStdString();
        fs::create_directories(s / "GFX");
        std::ofstream(s / "GFX" / "a.unr") << "pic";
        std::ofstream(s / "UnarPipes.txt") << "seed";
        const fs::path linked = fs::path(links.path().toStdString()) / "seed";
        fs::create_directory_symlink(s, linked);
        QCOMPARE(SeedProgramFolder(f, linked / ""), 2);
        std::ifstream marker(f / ".seeded");
        std::set<std::string> names;
        for (std::string line; std::getline(marker, line);)
            names.insert(line);
        QCOMPARE(names, (std::set<std::string>{"GFX/a.unr", "UnarPipes.txt"}));
        QCOMPARE(SeedProgramFolder(f, s), 0); // the same names, nothing again
    }

    void seedingCanTakePartOfTheData() {
        QTemporaryDir seed, folder;
        const fs::path s = seed.path().toStdString(), f = folder.path().toStdString();
        std::ofstream(s / "0001.fvt") << "pipes";
        std::ofstream(s / "~Basic.dl") << "bodies";
        const auto pipesOnly = [](const std::string &name) { return name.ends_with(".fvt"); };
        QCOMPARE(SeedProgramFolder(f, s, pipesOnly), 1);
        QVERIFY(fs::exists(f / "0001.fvt"));
        QVERIFY(!fs::exists(f / "~Basic.dl"));
        // what was left out is not taken for seeded
        QCOMPARE(SeedProgramFolder(f, s), 1);
        QVERIFY(fs::exists(f / "~Basic.dl"));
    }

    void oneInstancePerFolder() {
        QTemporaryDir folder;
        const fs::path f = folder.path().toStdString();
        auto first = std::make_unique<InstanceLock>();
        QCOMPARE(first->acquire(f, QStringLiteral("tervanel")), LockResult::Acquired);
        InstanceLock second;
        QCOMPARE(second.acquire(f, QStringLiteral("tervanel")), LockResult::HeldByAnother);
        QVERIFY(LockFailureMessage(LockResult::HeldByAnother, f)
                    .startsWith(QStringLiteral("... Το Πρόγραμμα εκτελείται ήδη σε άλλο παράθυρο ...")));
        first.reset();
        QCOMPARE(second.acquire(f, QStringLiteral("tervanel")), LockResult::Acquired);
        // the probe of the folder leaves nothing behind
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral(".tervanel.lock")});
    }

    // A folder that cannot be written is told apart from a running program.
    void folderThatCannotBeWritten() {
        QTemporaryDir dir;
        const fs::path d = dir.path().toStdString();
        std::ofstream(d / "file") << "x";
        const fs::path underFile = d / "file" / "tervanel"; // cannot be made
        InstanceLock lock;
        QCOMPARE(lock.acquire(underFile, QStringLiteral("tervanel")), LockResult::FolderNotWritable);
        QCOMPARE(lock.acquire(d / "missing", QStringLiteral("tervanel")), LockResult::FolderNotWritable);
        const QString text = LockFailureMessage(LockResult::FolderNotWritable, underFile);
        QVERIFY2(text.contains(QStringLiteral("Ο φάκελος τού προγράμματος < ") +
                               QString::fromStdString(underFile.string()) +
                               QStringLiteral(" > ΔΕΝ ΜΠΟΡΕΙ να γραφτεί")),
                 qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("εκτελείται ήδη")));

        if (::geteuid() != 0) { // permissions do not hold back the superuser
            const fs::path ro = d / "readonly";
            fs::create_directories(ro);
            fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec);
            QCOMPARE(lock.acquire(ro, QStringLiteral("tervanel")), LockResult::FolderNotWritable);
            fs::permissions(ro, fs::perms::owner_all);
        }

        // a lock that cannot be made for another reason (its name is taken
        // by a folder) is neither of the two
        fs::create_directories(d / ".tervanel.lock" / "x");
        QCOMPARE(lock.acquire(d, QStringLiteral("tervanel")), LockResult::Failed);
        QVERIFY(
            LockFailureMessage(LockResult::Failed, d).contains(QStringLiteral("ΔΕΝ ΜΠΟΡΕΙ να κλειδωθεί")));
        QVERIFY(LockFailureMessage(LockResult::Acquired, d).isEmpty());
    }

    void programFolderFollowsXdg() {
        QTemporaryDir dir;
        qputenv("XDG_DATA_HOME", dir.path().toUtf8());
        const fs::path f = ProgramFolder(QStringLiteral("tervanel"));
        QCOMPARE(QString::fromStdString(f.string()), dir.path() + QStringLiteral("/tervanel"));
        QVERIFY(fs::is_directory(f));
    }

    void waitProcessesEventsButStaysShort() {
        bool ran = false;
        QTimer::singleShot(0, [&ran] { ran = true; });
        WaitSeconds(0);
        QVERIFY(ran);
    }

    // A wait sleeps in an event loop until its timer instead of spinning a
    // core: the dispatcher goes to sleep (aboutToBlock), which a loop of
    // processEvents() calls never does.  The wait is scaled down to 1 ms.
    void waitSleepsInsteadOfSpinning() {
        SetWaitScaleForTest(0.001);
        int blocked = 0;
        auto *dispatcher = QAbstractEventDispatcher::instance();
        const auto conn =
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&blocked] { ++blocked; });
        WaitSeconds(1.0);
        disconnect(conn);
        SetWaitScaleForTest(0);
        QVERIFY(blocked >= 1);
    }
};

QTEST_MAIN(TstDesktop)
#include "tst_desktop.moc"
