// The study's way into the riser network's window.
#include "apps/study/study.h"
#include "network/frmunarfloors.h"
#include "network/networkdocument.h"
#include "platform/messagebox.h"

namespace tervan {

void StudyStages::OpenNetwork(QWidget *parent, DesignerChoice &designer, const Separators &seps) {
    NetworkDocument doc(study_.network, study_.levels, folder_, seps, &designer);
    FrmUnarFloors window(doc, nullptr, parent);
    ExecDialog(window);
}

} // namespace tervan
