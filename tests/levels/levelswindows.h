// Helpers of the level window tests: a program folder with a levels
// document, studies of bare sheets, and modal windows answered as a user
// answers them (message boxes seen with their icon and default button).
#pragma once

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

#include "levels/floorsums.h"
#include "levels/levelsdocument.h"
#include "platform/messagebox.h"
#include "platform/desktop.h"
#include "platform/recordfile.h"
#include "sheets/sheetrecords.h"
#include "tests/levels/levelfixture.h"
#include "tests/support/guitest.h"

namespace tervan::test {

// Runs `handler` on the first modal window that `match` accepts.
inline void WhenModal(std::function<bool(QWidget *)> match, std::function<void(QWidget *)> handler,
                      int tries = 500) {
    QTimer::singleShot(tries == 500 ? 0 : 10, [match, handler, tries] {
        QWidget *w = QApplication::activeModalWidget();
        if (w && w->isVisible() && match(w))
            handler(w);
        else if (tries > 0)
            WhenModal(match, handler, tries - 1);
    });
}

inline std::function<bool(QWidget *)> Named(const QString &name) {
    return [name](QWidget *w) { return w->objectName() == name; };
}

// A fresh program folder and the levels document over it.
struct LevelsFolder {
    QTemporaryDir dir;
    std::unique_ptr<LevelsState> st;
    std::unique_ptr<LevelsDocument> doc;
    LocalNetworkStage net; // closed, as after a new study

    std::filesystem::path folder() const { return std::filesystem::path(dir.path().toStdString()); }
    void fresh() {
        SetWaitScaleForTest(0);
        SetScreenPixelsForTest(QSize(1280, 1024));
        doc.reset();
        for (const auto &e : std::filesystem::directory_iterator(folder()))
            std::filesystem::remove_all(e.path());
        st = std::make_unique<LevelsState>();
        st->StudyTitle = "ΜΕΛΕΤΗ";
        net = LocalNetworkStage{};
        net.closed = true;
        doc = std::make_unique<LevelsDocument>(*st, net, folder(), SystemSeparators());
    }
    // `n` sheets holding only their numbers (what the distribution counts).
    void bareSheets(int n) {
        RecordFile f(folder() / kSheetsFile, SheetRecord::kLength);
        std::string image;
        for (int s = 1; s <= n; ++s) {
            SheetRecord r;
            r.SheetNo = static_cast<std::int16_t>(s);
            r.Subject = "ΜΕΛΕΤΗ";
            image += r.ToRecord().bytes();
        }
        f.writeRun(1, image);
    }
};

inline QListWidgetItem *Item(QListWidget *list, const QString &text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.front();
}

inline QStringList Texts(QListWidget *list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace tervan::test
