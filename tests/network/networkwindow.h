// The network window opened on a program folder of its own, over the
// document of a study's network and levels state.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <filesystem>
#include <map>
#include <memory>

#include "network/frmunarfloors.h"
#include "network/networkdocument.h"
#include "platform/designerlist.h"
#include "platform/desktop.h"
#include "studyfolder.h"
#include "tests/support/guitest.h"

namespace tervan::test {

// While it lives, answers every message box that opens with OK (or the
// button named) and keeps what each showed; other modal windows are left
// to their own handlers.
class BoxWatcher {
public:
    explicit BoxWatcher(QString button = QStringLiteral("OK")) : button_(std::move(button)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(5);
    }
    QList<ModalSeen> seen;

private:
    void poll() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || handled_.contains(box))
            return;
        handled_ << box;
        ModalSeen s;
        s.seen = true;
        s.title = box->windowTitle();
        s.text = box->text();
        s.objectName = box->objectName();
        for (QAbstractButton *b : box->buttons())
            s.buttons << b->text();
        seen << s;
        for (QAbstractButton *b : box->buttons())
            if (b->text() == button_) {
                b->click();
                return;
            }
        box->reject();
    }
    QString button_;
    QTimer timer_;
    QList<QPointer<QMessageBox>> handled_;
};

struct NetworkWindow {
    QTemporaryDir dir;
    NetworkState net;
    LevelsHandover levels;
    DesignerChoice designer;
    std::unique_ptr<NetworkDocument> doc;
    std::unique_ptr<FrmUnarFloors> w;

    std::filesystem::path folder() const { return std::filesystem::path(dir.path().toStdString()); }

    // An empty folder and a new study of `levelCount` levels.
    void fresh(std::int16_t levelCount = 3, std::int16_t boilerLevel = -1, const char *pumpSide = "Go") {
        close();
        SetWaitScaleForTest(0);
        SetScreenPixelsForTest(QSize(1280, 1024));
        for (const auto &e : std::filesystem::directory_iterator(folder()))
            std::filesystem::remove_all(e.path());
        net = NetworkState{};
        levels = LevelsHandover{};
        levels.LevelCount = levelCount;
        levels.BoilerLevel = boilerLevel;
        levels.PumpSide = pumpSide;
        levels.StudyTitle = "Κατοικία";
        designer = DesignerChoice{};
        designer.ClientName = "Γ. Μηχανικός";
    }

    // Opens the window (the modal windows its opening shows answered first).
    void open(QList<ModalSeen> *seen = nullptr) {
        doc = std::make_unique<NetworkDocument>(net, levels, folder(), kGreekSeparators, &designer);
        {
            BoxWatcher boxes;
            w = std::make_unique<FrmUnarFloors>(*doc, nullptr, nullptr);
            if (seen)
                *seen = boxes.seen;
        }
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    void close() {
        w.reset();
        doc.reset();
    }

    std::map<std::string, std::string> files() const { return FilesOf(folder()); }
    static std::map<std::string, std::string> FilesOf(const std::filesystem::path &folder) {
        std::map<std::string, std::string> out;
        for (const auto &e : std::filesystem::directory_iterator(folder))
            out[e.path().filename().string()] = Bytes(e.path());
        return out;
    }
};

// The files of a fresh calculation through a document of its own on a copy
// of `from` (as it was before any calculation) at the given settings.
inline std::map<std::string, std::string> FreshCalculation(const std::filesystem::path &from,
                                                           const LevelsHandover &levels,
                                                           const std::string &temp,
                                                           const std::string &velocity) {
    QTemporaryDir copy;
    const std::filesystem::path to(copy.path().toStdString());
    for (const auto &e : std::filesystem::directory_iterator(from))
        std::filesystem::copy_file(e.path(), to / e.path().filename());
    NetworkState net;
    NetworkDocument doc(net, levels, to, kGreekSeparators);
    doc.readTable();
    doc.listLibraries();
    doc.chooseLibrary(OpeningLibraryEntry(doc.libraries()));
    doc.calculate(temp, velocity);
    return NetworkWindow::FilesOf(to);
}

} // namespace tervan::test
