// What the benchmarks that open a set from the study list share: the main
// window as the program starts it on a folder with no study left, and the
// set picked in the list by the file name it shows.
#pragma once

#include <QLabel>
#include <QListWidget>
#include <QString>
#include <QWidget>

#include <filesystem>

#include "apps/study/study.h"
#include "sheets/frmtervan.h"
#include "tests/bench/eventloop.h"

namespace tervan::bench {

// The main window on `folder`, loaded and shown, the event loop run until
// it is free.
class StartedMainWindow {
public:
    explicit StartedMainWindow(const std::filesystem::path &folder)
        : stages_(study_, folder), w_(stages_, folder) {
        w_.Form_Load();
        w_.show();
        UntilFree();
    }
    FrmTervan &window() { return w_; }

private:
    Study study_;
    StudyStages stages_;
    FrmTervan w_;
};

// Makes current the row of the study list `list` (FrmOpenSave_M) whose
// file is `name`, as the user picks it; false when there is none.
inline bool SelectInStudyList(QWidget *list, const QString &name) {
    auto *studies = list->findChild<QListWidget *>(QStringLiteral("LstStudies"));
    auto *file = list->findChild<QLabel *>(QStringLiteral("LblFileName"));
    for (int i = 0; studies && file && i < studies->count(); ++i) {
        studies->setCurrentRow(i);
        if (file->text() == name)
            return true;
    }
    return false;
}

} // namespace tervan::bench
