// A pipe system handed to the pipe-library editor from outside (the command
// line, the file manager): one of its folder opens as choosing it in the
// list does; one lying elsewhere is copied into the folder under its name
// after asking, then opened; a damaged file is refused.
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>

#include "pipelib/frmtube.h"
#include "platform/handover.h"
#include "platform/messagebox.h"
#include "tests/pipelib/pipesystems.h"
#include "tests/support/filebytes.h"
#include "tests/support/guitest.h"
#include "tests/support/handoverclient.h"

using namespace tervan;
using namespace tervan::test;
namespace fs = std::filesystem;

class TstGivenPipeSystem : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folderDir_, elsewhereDir_;
    fs::path folder_, elsewhere_;
    std::unique_ptr<FrmTube> window_;

    FrmTube *open() {
        window_ = std::make_unique<FrmTube>(folder_, TubeVariant::Canalis);
        window_->show();
        if (!QTest::qWaitForWindowExposed(window_.get()))
            return nullptr;
        return window_.get();
    }
    QString shown() {
        auto *kind = child<QComboBox>(window_.get(), QStringLiteral("CboKind"));
        return kind ? kind->currentText() : QString();
    }
    QString entryShown() {
        auto *box = child<QLineEdit>(window_.get(), QStringLiteral("Text2"));
        return box ? box->text() : QString();
    }

private slots:
    void init() {
        folderDir_ = std::make_unique<QTemporaryDir>();
        elsewhereDir_ = std::make_unique<QTemporaryDir>();
        folder_ = folderDir_->path().toStdString();
        elsewhere_ = elsewhereDir_->path().toStdString();
        WriteSystem(folder_ / "0001.fvt", "ΧΑΛΥΒΔΟΣΩΛΗΝΕΣ", 3);
    }
    void cleanup() { window_.reset(); }

    void aSystemOfTheFolderOpensWithoutAQuestion() {
        WriteSystem(folder_ / "0002.fvt", "ΧΑΛΚΟΣΩΛΗΝΕΣ", 5);
        FrmTube *w = open();
        QVERIFY(w);
        BoxWatcher boxes;
        QVERIFY(w->OpenGivenSystem(folder_ / "0002.fvt"));
        QVERIFY(boxes.seen.isEmpty());
        QCOMPARE(shown(), QStringLiteral("ΧΑΛΚΟΣΩΛΗΝΕΣ"));
        QCOMPARE(w->document().currentFile(), std::string("0002.fvt"));
    }

    void aSystemFromElsewhereIsCopiedInAfterAsking() {
        const fs::path source = elsewhere_ / "Πλαστικοί.fvt";
        WriteSystem(source, "PEX", 4);
        FrmTube *w = open();
        QVERIFY(w);

        ModalSeen asked;
        answerNextBox(kNoText, &asked);
        QVERIFY(!w->OpenGivenSystem(source));
        QVERIFY(asked.seen);
        QVERIFY2(asked.text.contains(QStringLiteral("«PEX»")), qPrintable(asked.text));
        QVERIFY(!fs::exists(folder_ / "Πλαστικοί.fvt"));

        answerNextBox(kYesText, &asked);
        QVERIFY(w->OpenGivenSystem(source));
        QCOMPARE(Bytes(folder_ / "Πλαστικοί.fvt"), Bytes(source));
        QCOMPARE(shown(), QStringLiteral("PEX"));
        QCOMPARE(w->document().currentFile(), std::string("Πλαστικοί.fvt"));
    }

    void aSystemOfTheSameNameIsReplacedOnlyAfterAsking() {
        const fs::path source = elsewhere_ / "0001.fvt";
        WriteSystem(source, "ΝΕΟΙ ΧΑΛΥΒΔΟΣΩΛΗΝΕΣ", 2);
        const std::string before = Bytes(folder_ / "0001.fvt");
        FrmTube *w = open();
        QVERIFY(w);

        QList<ModalSeen> seen;
        answerModals({kYesText, kNoText}, &seen);
        QVERIFY(!w->OpenGivenSystem(source));
        QCOMPARE(seen.size(), 2);
        QVERIFY2(seen[1].text.contains(QStringLiteral("Να αντικατασταθεί")), qPrintable(seen[1].text));
        QCOMPARE(Bytes(folder_ / "0001.fvt"), before);

        answerModals({kYesText, kYesText});
        QVERIFY(w->OpenGivenSystem(source));
        QCOMPARE(Bytes(folder_ / "0001.fvt"), Bytes(source));
        QCOMPARE(shown(), QStringLiteral("ΝΕΟΙ ΧΑΛΥΒΔΟΣΩΛΗΝΕΣ"));
    }

    // Refused before any question; the folder is as it was.
    void whatCannotBeOpenedIsRefused_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("bytes");
        QTest::newRow("torn") << QStringLiteral("Μισός.fvt") << 200;
        QTest::newRow("empty") << QStringLiteral("Άδειος.fvt") << 0;
        QTest::newRow("missing") << QStringLiteral("Ανύπαρκτος.fvt") << -1;
        QTest::newRow("not a pipe file") << QStringLiteral("Σωλήνες.txt") << 256;
        QTest::newRow("scratch name") << QStringLiteral("~0003.fvt") << 256;
    }
    void whatCannotBeOpenedIsRefused() {
        QFETCH(QString, file);
        QFETCH(int, bytes);
        const fs::path source = elsewhere_ / file.toStdString();
        if (bytes >= 0) {
            WriteSystem(source, "ΤΥΠΟΣ", 2);
            fs::resize_file(source, static_cast<std::uintmax_t>(bytes));
        }
        FrmTube *w = open();
        QVERIFY(w);
        BoxWatcher boxes;
        QVERIFY(!w->OpenGivenSystem(source));
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
        QVERIFY(w->document().currentFile().empty());
    }

    // Opened while canalis runs, handed over by the second start: the
    // running window opens it as one given on its command line.
    void aSystemHandedOverOpensInTheRunningWindow() {
        const fs::path source = elsewhere_ / "Πλαστικοί.fvt";
        WriteSystem(source, "PEX", 4);
        FrmTube *w = open();
        QVERIFY(w);
        QTemporaryDir runtime;
        const QString socket = runtime.filePath(QStringLiteral("canalis.socket"));
        HandOverServer server;
        QVERIFY(server.listen(socket));
        OpenHandedOverFiles(server, w, [w](const fs::path &file) { w->OpenGivenSystem(file); });
        ModalSeen asked;
        answerNextBox(kYesText, &asked);
        QCOMPARE(HandOverAsASecondStart(socket, source), QByteArray("y"));
        QTRY_COMPARE(w->document().currentFile(), std::string("Πλαστικοί.fvt"));
        QVERIFY2(asked.text.contains(QStringLiteral("«PEX»")), qPrintable(asked.text));
        QCOMPARE(shown(), QStringLiteral("PEX"));
    }
};

QTEST_MAIN(TstGivenPipeSystem)
#include "tst_givenpipesystem.moc"
