#include "apps/study/study.h"

#include "apps/study/studyworkfiles.h"

#include <QApplication>
#include <exception>

#include "foundation/files.h"
#include "levels/floorsums.h"
#include "levels/frmunarfloorsheets.h"
#include "levels/levelfiles.h"
#include "levels/levelsdocument.h"
#include "levels/levelsmessages.h"
#include "levels/networkbuild.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"

namespace tervan {

bool StudyStages::HaveLevels() const {
    return FileExists(folder_ / kFloorsFile);
}

std::vector<LoopGroup> StudyStages::LoopsByLevel() const {
    if (!HaveLevels())
        return {};
    try {
        return tervan::LoopsByLevel(ReadLevels(folder_));
    } catch (const std::exception &) {
        return {}; // a level file that cannot be read: the building alone is checked
    }
}

void StudyStages::DiscardLevelsAndNetwork() {
    study_.network.Reset();
    try {
        tervan::DiscardLevelsAndNetwork(folder_, NetworkWorkFiles());
    } catch (const std::exception &e) {
        ShowMessage(QApplication::activeWindow(), QStringLiteral("..!! ΠΡΟΣΟΧΗ !!..."),
                    QStringLiteral("... ΔΕΝ ΗΤΑΝ ΔΥΝΑΤΗ Η ΔΙΑΓΡΑΦΗ ΤΩΝ ΑΡΧΕΙΩΝ ΤΩΝ ΕΠΙΠΕΔΩΝ ...\r") +
                        Q(e.what()),
                    MsgIcon::Critical, MsgButtons::Ok);
    }
}

LevelsResult StudyStages::OpenLevels(QWidget *parent, const std::string &title, const Separators &seps) {
    LevelsState &st = study_.levels;
    st.StudyTitle = title;
    LevelsResult result;
    LevelsDocument doc(st, *this, folder_, seps);
    QObject::connect(&doc, &LevelsDocument::studyChanged, [&result] { result.studyChanged = true; });
    ShowIfFailed(parent, doc.load());
    doc.setCurrentLevel(1);
    int exit = FrmUnarFloorSheets::Cancelled;
    {
        FrmUnarFloorSheets window(doc, parent);
        exit = ExecDialog(window);
    }
    if (exit == FrmUnarFloorSheets::Cancelled) {
        result.outcome = LevelsOutcome::Cancelled;
        return result;
    }
    if (exit != FrmUnarFloorSheets::Ended) {
        result.outcome = LevelsOutcome::LoopsLeft;
        return result;
    }
    // the network's load step
    const NetworkBuildResult built = doc.buildNetwork();
    const BuildStatus refused = built.edge != BuildStatus::Ok ? built.edge : built.inter;
    if (refused != BuildStatus::Ok) {
        QString text = Q(BuildStatusText(refused));
        if (!built.error.empty())
            text += QStringLiteral("\r") + Q(built.error);
        ShowMessage(parent, QStringLiteral("..!! ΠΡΟΣΟΧΗ !!..."), text, MsgIcon::Critical, MsgButtons::Ok);
        result.outcome = LevelsOutcome::NetworkRefused;
        return result;
    }
    handover_ = doc.handover();
    result.outcome = LevelsOutcome::NetworkReady;
    return result;
}

const StudyWorkFiles &StudyStages::WorkFiles() const {
    return ComposedStudyWorkFiles();
}

void StudyStages::InitializeVariables() {
    study_.InitializeVariables();
}

void StudyStages::ClearNetworkSections() {
    // the sections and their results are made again from the levels
    study_.network.ForgetResults();
}

} // namespace tervan
