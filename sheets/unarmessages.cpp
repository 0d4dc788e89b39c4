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

} // namespace tervan
