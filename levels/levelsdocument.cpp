#include "levels/levelsdocument.h"

#include <exception>

#include "levels/floorsums.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"

namespace tervan {

LevelsDocument::LevelsDocument(LevelsState &state, NetworkStage &network, std::filesystem::path folder,
                               Separators seps, QObject *parent)
    : QObject(parent), st_(state), network_(network), folder_(std::move(folder)), seps_(seps) {}

bool LevelsDocument::run(QWidget *parent, const std::function<void()> &change) {
    try {
        change();
        return true;
    } catch (const std::exception &e) {
        ShowMessage(parent, QStringLiteral("..!! ΠΡΟΣΟΧΗ !!..."),
                    QStringLiteral("... ΔΕΝ ΗΤΑΝ ΔΥΝΑΤΗ Η ΕΓΓΡΑΦΗ ΤΩΝ ΑΡΧΕΙΩΝ ΤΩΝ ΕΠΙΠΕΔΩΝ ...\r") +
                        Q(e.what()),
                    MsgIcon::Critical, MsgButtons::Ok);
        return false;
    }
}

std::int16_t LevelsDocument::storedSheetCount() const {
    try {
        return StudySheets::Read(folder_).SheetCount();
    } catch (const std::exception &) {
        return 0;
    }
}

} // namespace tervan
