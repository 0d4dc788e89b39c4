// The study's way into the riser network's window, and from it into the
// boiler room with what the calculation left.
#include "apps/study/study.h"
#include "apps/study/studybalancing.h"
#include "apps/study/studypump.h"
#include "apps/study/studysnapshot.h"
#include "boilerroom/boilerroom.h"
#include "network/boilerroomentry.h"
#include "network/frmpumpchoice.h"
#include "network/frmunarfloors.h"
#include "network/networkdocument.h"
#include "platform/designerlist.h"
#include "platform/messagebox.h"
#include "sheets/sheetrecords.h"

namespace tervan {

namespace {

// The boiler room opened from the network window: its inputs are the
// network document's results, the levels' position and the designer, the
// study's one pump duty and the pump chosen off its curve where there is
// one.
class StudyBoilerRoom : public BoilerRoomEntry {
public:
    StudyBoilerRoom(StudyStages &stages, const NetworkDocument &doc, const NetworkState &network,
                    BoilerRoomState &state, DesignerChoice &designer, std::filesystem::path folder,
                    Separators seps)
        : stages_(stages), doc_(doc), network_(network), state_(state), designer_(designer),
          folder_(std::move(folder)), seps_(seps) {}

    void OpenBoilerRoom(QWidget *parent) override {
        designer_.LoadDesignerName();
        BoilerRoomInputs in = BoilerRoomInputsOf(doc_, designer_.DesignerName, seps_);
        StudyBoilerRoomPump pump = StudyBoilerRoomPumpOf(folder_, network_, doc_.levels());
        in.Duty = pump.duty;
        in.PumpPlot = std::move(pump.plot);
        ShowBoilerRoom(parent, in, state_, folder_);
    }

    // its «ΕΠΙΛΟΓΗ ΚΥΚΛΟΦΟΡΗΤΗ» opens the pump's choice for the study's duty
    void OpenBalancing(QWidget *parent) override {
        ShowStudyBalancing(parent, folder_, network_, doc_.levels(), seps_,
                           [folder = folder_, seps = seps_](QWidget *over, const PumpDesignDuty &duty) {
                               ShowPumpChoice(over, duty, folder, seps);
                           });
    }

    void OpenHeatPump(QWidget *parent) override {
        designer_.LoadDesignerName();
        stages_.OpenHeatPump(parent, designer_.DesignerName, seps_);
    }

private:
    StudyStages &stages_;
    const NetworkDocument &doc_;
    const NetworkState &network_;
    BoilerRoomState &state_;
    DesignerChoice &designer_;
    std::filesystem::path folder_;
    Separators seps_;
};

} // namespace

BoilerRoomInputs BoilerRoomInputsOf(const NetworkDocument &doc, const std::string &designerName,
                                    const Separators &seps) {
    return BoilerRoomInputsOf(doc.levels(), doc.table(), doc.results(), designerName, seps);
}

void StudyStages::OpenNetwork(QWidget *parent, DesignerChoice &designer, const Separators &seps) {
    NetworkDocument doc(study_.network, handover_, folder_, seps, &designer);
    StudyBoilerRoom boilerRoom(*this, doc, study_.network, study_.boilerRoom, designer, folder_, seps);
    FrmUnarFloors window(doc, &boilerRoom, parent);
    ExecDialog(window);
}

} // namespace tervan
