#include "sheets/unarmessages.h"

#include <QString>

#include "platform/messagebox.h"
#include "sheets/messages.h"

namespace tervan {

bool ShowUnarMessage(QWidget *parent, std::int16_t code) {
    Beep(2);
    const auto m = UnarMessageText(code);
    if (!m)
        return false;
    const MsgResult r = ShowMessage(parent, QString::fromStdString(m->title), QString::fromStdString(m->text),
                                    m->stopIcon ? MsgIcon::Critical : MsgIcon::Information,
                                    m->question ? MsgButtons::YesNo : MsgButtons::Ok);
    return m->question && r == MsgResult::Yes;
}

void TellFileError(QWidget *parent, const std::exception &e) {
    TellFileError(parent, std::string(e.what()));
}

void TellFileError(QWidget *parent, const std::string &what) {
    ShowMessage(parent, QStringLiteral("!! ΠΡΟΣΟΧΗ !!"),
                QStringLiteral("... ΣΦΑΛΜΑ ΣΤΑ ΑΡΧΕΙΑ ΕΡΓΑΣΙΑΣ ΤΗΣ ΜΕΛΕΤΗΣ ...\r") +
                    QString::fromLocal8Bit(what.c_str()),
                MsgIcon::Critical, MsgButtons::Ok, 2);
}

} // namespace tervan
