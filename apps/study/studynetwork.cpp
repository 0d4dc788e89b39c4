// The study's way into the riser network's window, and from it into the
// boiler room with what the calculation left.
#include "apps/study/study.h"
#include "apps/study/studysnapshot.h"
#include "boilerroom/boilerroom.h"
#include "network/boilerroomentry.h"
#include "network/frmunarfloors.h"
#include "network/networkdocument.h"
#include "platform/designerlist.h"
#include "platform/messagebox.h"
#include "sheets/sheetrecords.h"

namespace tervan {

namespace {

// The boiler room opened from the network window: its inputs are the
// network document's results, the levels' position and the designer.
class StudyBoilerRoom : public BoilerRoomEntry {
public:
    StudyBoilerRoom(StudyStages &stages, const NetworkDocument &doc, BoilerRoomState &state,
                    DesignerChoice &designer, std::filesystem::path folder, Separators seps)
        : stages_(stages), doc_(doc), state_(state), designer_(designer), folder_(std::move(folder)),
          seps_(seps) {}

    void OpenBoilerRoom(QWidget *parent) override {
        designer_.LoadDesignerName();
        ShowBoilerRoom(parent, BoilerRoomInputsOf(doc_, designer_.DesignerName, seps_), state_, folder_);
    }

    void OpenHeatPump(QWidget *parent) override {
        designer_.LoadDesignerName();
        stages_.OpenHeatPump(parent, designer_.DesignerName, seps_);
    }

private:
    StudyStages &stages_;
    const NetworkDocument &doc_;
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
    StudyBoilerRoom boilerRoom(*this, doc, study_.boilerRoom, designer, folder_, seps);
    FrmUnarFloors window(doc, &boilerRoom, parent);
    ExecDialog(window);
}

} // namespace tervan
