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

#include "network/boilerroomentry.h"
#include "network/frmunarfloors.h"
#include "network/networkdocument.h"
#include "platform/designerlist.h"
#include "platform/desktop.h"
#include "studyfolder.h"
#include "tests/support/guitest.h"

namespace tervan::test {

struct NetworkWindow {
    QTemporaryDir dir;
    NetworkState net;
    LevelsHandover levels;
    DesignerChoice designer;
    BoilerRoomEntry *entry = nullptr; // the way to the study's windows, none by default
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
        doc = std::make_unique<NetworkDocument>(net, levels, folder(), SystemSeparators(), &designer);
        {
            BoxWatcher boxes;
            w = std::make_unique<FrmUnarFloors>(*doc, entry, nullptr);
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

    // The folder's files, the last calculation's flow report finished first.
    std::map<std::string, std::string> files() const {
        if (doc)
            doc->finishReport();
        return FilesOf(folder());
    }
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
    NetworkDocument doc(net, levels, to, SystemSeparators());
    doc.readTable();
    doc.listLibraries();
    doc.chooseLibrary(OpeningLibraryEntry(doc.libraries()));
    doc.calculate(temp, velocity);
    doc.finishReport();
    return NetworkWindow::FilesOf(to);
}

} // namespace tervan::test
