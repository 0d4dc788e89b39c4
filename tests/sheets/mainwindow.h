// The main window opened on a program folder of its own, with the helpers
// the window tests type and click through.
#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/desktop.h"
#include "sheets/frmtervan.h"
#include "tests/support/guitest.h"

namespace tervan::test {

class MainWindow {
public:
    QTemporaryDir dir;
    std::unique_ptr<StudyState> st;
    std::unique_ptr<FrmTervan> w;

    std::filesystem::path folder() const { return std::filesystem::path(dir.path().toStdString()); }
    SpreadGrid *grid() { return w->ui.fpSpread1; }

    // A fresh program folder holding the loop-pipe list and, with `seed`,
    // the catalogues the program installs.
    void prepare(bool seed = true) {
        w.reset();
        for (const auto &e : std::filesystem::directory_iterator(folder()))
            std::filesystem::remove_all(e.path());
        std::ofstream(folder() / "UnarPipes.txt", std::ios::binary) << "\xD6" "16x1\r\n\xD6" "18x1\r\n";
        if (seed) {
            for (const auto &e : std::filesystem::directory_iterator(TERVAN_SEED_DIR))
                if (e.path().extension() == ".ths" || e.path().extension() == ".dl")
                    std::filesystem::copy_file(e.path(), folder() / e.path().filename());
        }
    }

    void open() {
        SetWaitScaleForTest(0);
        SetScreenPixelsForTest(QSize(1280, 1024));
        st = std::make_unique<StudyState>();
        w = std::make_unique<FrmTervan>(*st, folder());
        w->Form_Load();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }

    // Types into a box as the user would: click in it, select all, type.
    void typeBox(QLineEdit *box, const QString &text) {
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        typeIntoBox(box, text);
    }

    void leaveBox() {
        QWidget *f = QApplication::focusWidget();
        QVERIFY(f);
        QTest::keyClick(f, Qt::Key_Tab);
    }

    void typeCell(int row, int col, const QString &text) {
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        grid()->setFocus(Qt::OtherFocusReason);
        grid()->setActiveCell(row, col);
        typeText(grid(), text);
        QWidget *editor = QApplication::focusWidget();
        QTest::keyClick(editor ? editor : grid(), Qt::Key_Return);
        QTRY_VERIFY(!grid()->isEditing());
    }

    void fillHeader(const QString &owner = QStringLiteral("ΔΙΑΜΕΡΙΣΜΑ Α1"),
                    const QString &loop = QStringLiteral("1"),
                    const QString &length = QStringLiteral("25")) {
        typeBox(w->ui.TxtOwnership, owner);
        typeBox(w->ui.TxtLoopNo, loop);
        typeBox(w->ui.TxtLoopLength, length);
        leaveBox();
    }

    void typeBody(int row, const QString &name, const QString &load, const QString &room,
                  const QString &type) {
        typeCell(row, 1, name);
        typeCell(row, 2, load);
        typeCell(row, 3, room);
        typeCell(row, 10, type);
    }

    // A key to the window, answering the modal windows it opens in order.
    void key(int k, const QStringList &answers = {}, QList<ModalSeen> *seen = nullptr,
             Qt::KeyboardModifiers mods = Qt::NoModifier) {
        if (!answers.isEmpty())
            answerModals(answers, seen);
        QTest::keyClick(grid(), Qt::Key(k), mods);
    }

    void click(QPushButton *button, const QStringList &answers = {}, QList<ModalSeen> *seen = nullptr) {
        if (!answers.isEmpty())
            answerModals(answers, seen);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QStringList row(int r, std::initializer_list<int> cols) {
        QStringList out;
        for (int c : cols)
            out << grid()->text(r, c);
        return out;
    }
};

} // namespace tervan::test
