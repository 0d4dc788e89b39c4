// The window tests' own helpers: a missing control fails the test with its
// name instead of crashing it.
#include <QDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "tests/support/guitest.h"

using namespace tervan::test;

namespace {

// Set for the child run of missingControlFailsTheTest only.
constexpr char kChildRun[] = "TERVAN_GUITEST_CHILD_RUN";

} // namespace

class TstGuiTest : public QObject {
    Q_OBJECT
private slots:
    void findsControlsByNameAndType() {
        QWidget window;
        window.setObjectName(QStringLiteral("FrmTest"));
        auto *box = new QLineEdit(&window);
        box->setObjectName(QStringLiteral("TxtFlow"));
        CHILD(flow, &window, QLineEdit, QStringLiteral("TxtFlow"));
        QCOMPARE(flow, box);
        QCOMPARE(child<QWidget>(&window, QStringLiteral("TxtFlow")), box);
    }

    // Runs missingControlHelper in a process of its own: that run fails, says
    // which control is missing, and ends normally (no crash).
    void missingControlFailsTheTest() {
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildRun), QStringLiteral("1"));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("missingControlHelper")});
        QVERIFY(run.waitForFinished(-1));
        const QString out = QString::fromUtf8(run.readAll());
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QVERIFY2(run.exitCode() == 1, qPrintable(out)); // one test function failed
        QVERIFY2(out.contains(QStringLiteral("FAIL!  : TstGuiTest::missingControlHelper() "
                                             "no control QLineEdit «TxtMissing» in QWidget «FrmTest»")),
                 qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("no control QPushButton «TxtFlow» in QWidget «FrmTest»")),
                 qPrintable(out));
        // a modal window whose control is missing is closed, not waited on
        QVERIFY2(out.contains(QStringLiteral("no control QPushButton «CmdMissing» in QDialog «FrmAsk»")),
                 qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("tst_guitest.cpp")), qPrintable(out));
        QVERIFY2(!out.contains(QStringLiteral("REACHED")), qPrintable(out));
    }

    // Fails on purpose; only the run above lets it.
    void missingControlHelper() {
        if (qEnvironmentVariableIsEmpty(kChildRun))
            QSKIP("runs inside missingControlFailsTheTest");
        QWidget window;
        window.setObjectName(QStringLiteral("FrmTest"));
        (new QLineEdit(&window))->setObjectName(QStringLiteral("TxtFlow"));
        // a control of the wrong type counts as missing too
        QVERIFY(!child<QPushButton>(&window, QStringLiteral("TxtFlow")));
        QDialog ask;
        ask.setObjectName(QStringLiteral("FrmAsk"));
        onNextModal([](QWidget *d) {
            MODAL_CHILD(ok, d, QPushButton, QStringLiteral("CmdMissing"));
            ok->setText(QStringLiteral("REACHED"));
        });
        QCOMPARE(ask.exec(), int(QDialog::Rejected));
        CHILD(box, &window, QLineEdit, QStringLiteral("TxtMissing"));
        box->setText(QStringLiteral("REACHED"));
        qInfo("%s", qPrintable(box->text()));
    }
};

QTEST_MAIN(TstGuiTest)
#include "tst_guitest.moc"
