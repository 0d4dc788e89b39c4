// The study's way into the move to a heat pump: one snapshot of the study
// (the network of this run's calculation with it, the loop rows left to the
// heat pump's own reader), the entries kept in the study's side file.
#include "apps/study/frmheatpump.h"
#include "apps/study/study.h"
#include "apps/study/studysnapshot.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"
#include "platform/recordfile.h"
#include "catalogue/categoryworkbook.h"
#include "sheets/lowtempinput.h"
#include "sheets/messages.h"
#include "sheets/sheetrecords.h"

namespace tervan {

void StudyStages::OpenHeatPump(QWidget *parent, const std::string &designer, const Separators &seps) {
    std::optional<HeatPumpStudy> study;
    try {
        // the loop rows are read by the heat pump's own reader, only the
        // fields it takes
        study = HeatPumpStudyOf(TakeStudySnapshot(folder_, study_.network, handover_, SnapshotLoops::Left));
    } catch (const RecordFileError &e) {
        ShowMessage(parent, Q(kHeatPumpTitle),
                    QStringLiteral("Τα αρχεία της μελέτης δεν διαβάζονται:\n%1").arg(Q(e.what())),
                    MsgIcon::Critical, MsgButtons::Ok);
        return;
    }
    if (study->bodies.damaged) { // never worked on a damaged load
        const NumberedMessage m =
            DamagedLoadMessage(kLoopsFile, study->bodies.damaged->sheet, study->bodies.damaged->row, false);
        ShowMessage(parent, Q(m.title), Q(m.text), MsgIcon::Critical, MsgButtons::Ok);
        return;
    }
    HeatPumpDocument doc(std::move(*study), folder_);
    FrmHeatPump window(doc, Q(designer), folder_ / kExchangeFolder, seps, parent);
    ExecDialog(window);
}

} // namespace tervan
