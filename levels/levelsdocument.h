// The document of the levels windows: the study's level state, the program
// folder and the locale's separators, and the way to the level file.  The
// loop-distribution and fittings windows change the document; the levels
// window shows what the document tells it through its signals.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "foundation/numbers.h"
#include "levels/leveledits.h"
#include "levels/levelsstate.h"
#include "levels/networkstage.h"

class QWidget;

namespace tervan {

class LevelsDocument : public QObject {
    Q_OBJECT
public:
    LevelsDocument(LevelsState &state, NetworkStage &network, std::filesystem::path folder, Separators seps,
                   QObject *parent = nullptr);

    LevelsState &state() { return st_; }
    // The network stage's flags (read by the node-name rules, cleared by
    // the end command).
    NetworkStage &network() { return network_; }
    const std::filesystem::path &folder() const { return folder_; }
    const Separators &separators() const { return seps_; }

    // Runs a change of the level files; a failure is shown over `parent`
    // ("the file could not be written") and false returned.
    bool run(QWidget *parent, const std::function<void()> &change);

    // The number of sheets stored.
    std::int16_t storedSheetCount() const;

    // --- what the windows tell each other -----------------------------------
    // The distribution was accepted: every level carries its totals.
    void tellDistributionAccepted() { emit distributionAccepted(); }
    // The distribution was thrown away (loops left over).
    void tellDistributionDropped() { emit distributionDropped(); }
    // Every level was deleted.
    void tellLevelsDeleted() { emit levelsDeleted(); }
    // The fittings window stored the current level.
    void tellLevelStored(float length) { emit levelStored(length); }
    // The study changed (the fittings or the same-as choice).
    void tellStudyChanged() { emit studyChanged(); }

signals:
    void distributionAccepted();
    void distributionDropped();
    void levelsDeleted();
    void levelStored(float length);
    void studyChanged();

private:
    LevelsState &st_;
    NetworkStage &network_;
    std::filesystem::path folder_;
    Separators seps_;
};

} // namespace tervan
