// The study's bill of quantities: each stage's reader composed, and the
// window that shows it.
#include <QWidget>

#include "apps/study/frmbillofquantities.h"
#include "apps/study/study.h"
#include "catalogue/categories.h"
#include "network/networkdocument.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"
#include "platform/recordfile.h"
#include "platform/usersettings.h"

namespace tervan {

BillOfQuantities StudyStages::Bill(PowerUnits units, const Separators &seps) const {
    BillSources src = ReadBillSources(folder_);
    if (study_.network.Results) {
        // the boiler room sizes its equipment from the network's results
        // exactly as its own window does
        NetworkDocument doc(study_.network, handover_, folder_, seps, nullptr);
        if (doc.readTable())
            src.equipment =
                SizeEquipment(BoilerRoomInputsOf(doc, std::string(), seps), ReadStudyWater(folder_));
    }
    return MakeBill(src, units, seps);
}

void StudyStages::OpenBill(QWidget *parent, const Separators &seps) const {
    BillOfQuantities bill;
    std::string subject;
    try {
        bill = Bill(LoadPowerUnits(folder_), seps);
        const std::vector<SheetRecord> sheets = ReadStoredSheets(folder_);
        if (!sheets.empty())
            subject = TrimBlanks(sheets.back().Subject);
    } catch (const RecordFileError &e) {
        ShowMessage(parent, QStringLiteral("ΠΡΟΜΕΤΡΗΣΗ ΥΛΙΚΩΝ"),
                    QStringLiteral("Τα αρχεία της μελέτης δεν διαβάζονται:\n%1").arg(Q(e.what())),
                    MsgIcon::Critical, MsgButtons::Ok);
        return;
    }
    FrmBillOfQuantities window(
        std::move(bill), subject, folder_, seps, [this, seps](PowerUnits units) { return Bill(units, seps); },
        parent);
    ExecDialog(window);
}

} // namespace tervan
