// «ΘΕΡΜΙΚΕΣ ΑΠΩΛΕΙΕΣ» opened from the main window: the rooms typed there are
// written to the open study's rooms file and mark the study changed; a
// rooms file the program cannot read is told, kept and not opened.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <map>

#include "heatload/roomsfile.h"
#include "platform/messagebox.h"
#include "platform/spreadgrid.h"
#include "tests/sheets/mainwindow.h"
#include "tests/support/filebytes.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

class TstHeatLoadCommand : public QObject {
    Q_OBJECT
    MainWindow m;

private slots:
    void cleanup() { m.w.reset(); }

    void roomsTypedThereAreTheStudys() {
        m.prepare();
        OPEN_MAIN(m);
        QVERIFY(!m.doc().studyChanged());
        m.clickInto(m.ui.CmdHeatLoad, QStringLiteral("FrmHeatLoad"), [](QWidget *w) {
            w->activateWindow();
            QVERIFY(QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }));
            auto *levels = child<SpreadGrid>(w, QStringLiteral("GrdLevels"));
            QVERIFY(levels);
            levels->setFocus(Qt::OtherFocusReason);
            levels->setActiveCell(1, 1);
            typeText(levels, QStringLiteral("Ισόγειο"));
            QWidget *editor = QApplication::focusWidget();
            QTest::keyClick(editor ? editor : levels, Qt::Key_Return);
            QTRY_VERIFY(!levels->isEditing());
            QVERIFY(clickButton(w, QStringLiteral("CmdSave")));
        });
        const RoomsRead read = ReadRooms(m.folder());
        QVERIFY(read.building);
        QCOMPARE(read.building->levels.at(0).name, std::string("Ισόγειο"));
        QVERIFY(m.doc().studyChanged()); // the exit asks to save the study
    }

    void aRoomsFileOfALaterProgramIsToldAndKept() {
        m.prepare();
        OPEN_MAIN(m);
        const std::string later = "TERVAN ROOMS 9\nsomething new\n";
        std::ofstream(m.folder() / kRoomsFile, std::ios::binary) << later;
        ModalSeen told;
        answerNextModal(kOkText, &told);
        m.click(m.ui.CmdHeatLoad);
        QVERIFY(answered(told));
        QVERIFY2(told.objectName != QStringLiteral("FrmHeatLoad"), "the window opened");
        QVERIFY2(told.text.contains(QStringLiteral("νεότερης έκδοσης")), qPrintable(told.text));
        QCOMPARE(Bytes(m.folder() / kRoomsFile), later);
    }

    // A rooms' file refused, for whatever reason, is told; the window does
    // not open, the study is not marked changed and no file of the folder
    // is written (the file refused included).
    void aRefusedRoomsFileChangesNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("size"); // the file made this long (0: as written)
        QTest::addColumn<QString>("words");
        QTest::newRow("later version") << QByteArray("TERVAN ROOMS 9\nsomething new\n") << qint64{0}
                                       << QStringLiteral("νεότερης έκδοσης");
        QTest::newRow("damaged") << QByteArray("TERVAN ROOMS 1\nbuilding\tnot a number\n") << qint64{0}
                                 << QStringLiteral("είναι κατεστραμμένο");
        // whole lines, but θ_e out of bounds: the window, which takes the
        // reader's building as checked, never sees it
        QTest::newRow("out of bounds")
            << QByteArray("TERVAN ROOMS 1\nbuilding\t-99\t15\t4\tmoderate\t0\t0\tfar\t0.3\t15\t2\t2\n"
                          "level\tΙσόγειο\t0\n")
            << qint64{0} << QStringLiteral("είναι κατεστραμμένο");
        QTest::newRow("too large") << QByteArray("TERVAN ROOMS 1\n")
                                   << static_cast<qint64>(kMostRoomsFileBytes + 1)
                                   << QStringLiteral("μεγαλύτερο από κάθε αρχείο χώρων");
    }
    void aRefusedRoomsFileChangesNothing() {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        QFETCH(QString, words);
        m.prepare();
        OPEN_MAIN(m);
        { std::ofstream(m.folder() / kRoomsFile, std::ios::binary) << bytes.toStdString(); }
        if (size > 0)
            fs::resize_file(m.folder() / kRoomsFile, static_cast<std::uintmax_t>(size));
        QVERIFY(!m.doc().studyChanged());
        const std::map<fs::path, std::pair<std::string, fs::file_time_type>> before = Folder();

        ModalSeen told;
        answerNextModal(kOkText, &told);
        m.click(m.ui.CmdHeatLoad);
        QVERIFY(answered(told));
        QVERIFY2(told.objectName != QStringLiteral("FrmHeatLoad"), "the window opened");
        QVERIFY2(told.text.contains(words), qPrintable(told.text));
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!m.doc().studyChanged());
        QVERIFY(Folder() == before);
    }

private:
    // Every file of the program folder: its bytes (the first megabyte) and
    // its time.
    std::map<fs::path, std::pair<std::string, fs::file_time_type>> Folder() {
        std::map<fs::path, std::pair<std::string, fs::file_time_type>> out;
        for (const auto &e : fs::recursive_directory_iterator(m.folder())) {
            if (!e.is_regular_file())
                continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::string head(1 << 20, '\0');
            in.read(head.data(), static_cast<std::streamsize>(head.size()));
            head.resize(static_cast<std::size_t>(in.gcount()));
            out[e.path()] = {head + "#" + std::to_string(e.file_size()), e.last_write_time()};
        }
        return out;
    }
};

QTEST_MAIN(TstHeatLoadCommand)
#include "tst_heatloadcommand.moc"
