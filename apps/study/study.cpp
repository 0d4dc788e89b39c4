#include "apps/study/study.h"

#include "apps/study/studyworkfiles.h"

#include <QApplication>
#include <exception>

#include "foundation/files.h"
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

void StudyStages::DiscardLevelsAndNetwork() {
    study_.network.Reset();
    try {
        tervan::DiscardLevelsAndNetwork(folder_, study_.levels, NetworkWorkFiles());
    } catch (const std::exception &e) {
        ShowMessage(QApplication::activeWindow(), QStringLiteral("..!! ΠΡΟΣΟΧΗ !!..."),
                    QStringLiteral("... ΔΕΝ ΗΤΑΝ ΔΥΝΑΤΗ Η ΔΙΑΓΡΑΦΗ ΤΩΝ ΑΡΧΕΙΩΝ ΤΩΝ ΕΠΙΠΕΔΩΝ ...\r") +
                        Q(e.what()),
                    MsgIcon::Critical, MsgButtons::Ok);
    }
}

LevelsOutcome StudyStages::OpenLevels(QWidget *parent, const std::string &title, const Separators &seps) {
    LevelsState &st = study_.levels;
    st.StudyTitle = title;
    LevelsDocument doc(st, *this, folder_, seps);
    QObject::connect(&doc, &LevelsDocument::studyChanged, [this] { study_.sheets.StudyChanged = true; });
    ShowIfFailed(parent, doc.load());
    doc.setCurrentLevel(1);
    int exit = FrmUnarFloorSheets::Cancelled;
    {
        FrmUnarFloorSheets window(doc, parent);
        exit = ExecDialog(window);
    }
    if (exit == FrmUnarFloorSheets::Cancelled)
        return LevelsOutcome::Cancelled;
    if (exit != FrmUnarFloorSheets::Ended)
        return LevelsOutcome::LoopsLeft;
    // the network's load step
    const NetworkBuildResult built = doc.buildNetwork();
    const BuildStatus refused = built.edge != BuildStatus::Ok ? built.edge : built.inter;
    if (refused != BuildStatus::Ok) {
        QString text = Q(BuildStatusText(refused));
        if (!built.error.empty())
            text += QStringLiteral("\r") + Q(built.error);
        ShowMessage(parent, QStringLiteral("..!! ΠΡΟΣΟΧΗ !!..."), text, MsgIcon::Critical, MsgButtons::Ok);
        return LevelsOutcome::NetworkRefused;
    }
    handover_ = doc.handover();
    return LevelsOutcome::NetworkReady;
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
