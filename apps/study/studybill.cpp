// The study's bill of quantities: made of one snapshot of the study, and
// the window that shows it.
#include <QWidget>
#include <memory>

#include "apps/study/frmbillofquantities.h"
#include "apps/study/study.h"
#include "apps/study/studysnapshot.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"
#include "platform/recordfile.h"

namespace tervan {

StudySnapshot StudyStages::Snapshot() const {
    return TakeStudySnapshot(folder_, study_.network, handover_, SnapshotFor::Outputs, StudyFile());
}

void StudyStages::OpenBill(QWidget *parent, const Separators &seps) const {
    // one look at the study: a change of units makes the bill again of it
    std::shared_ptr<const BillSources> sources;
    PowerUnits units = PowerUnits::KcalPerHour;
    std::string subject;
    try {
        const StudySnapshot snapshot = Snapshot();
        sources = std::make_shared<const BillSources>(snapshot.billSources(seps));
        units = snapshot.units;
        subject = snapshot.subject();
    } catch (const RecordFileError &e) {
        ShowMessage(parent, QStringLiteral("ΠΡΟΜΕΤΡΗΣΗ ΥΛΙΚΩΝ"),
                    QStringLiteral("Τα αρχεία της μελέτης δεν διαβάζονται:\n%1").arg(Q(e.what())),
                    MsgIcon::Critical, MsgButtons::Ok);
        return;
    }
    FrmBillOfQuantities window(
        MakeBill(*sources, units, seps), subject, folder_, seps,
        [sources, seps](PowerUnits chosen) { return MakeBill(*sources, chosen, seps); }, parent);
    ExecDialog(window);
}

} // namespace tervan
