/*
 * Shows the two warnings the levels windows share, through the platform message box. The first
 * reports a change of the level files that failed and appends the change's own error text. The
 * second asks the user yes or no about loops that lie on no level. Both return a plain bool, so a
 * window can branch on the answer directly.
 */
#include "levels/levelsmessages.h"

#include "levels/levelsdocument.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"

namespace tervan {

bool ShowIfFailed(QWidget *parent, const LevelsEdit &edit) {
    // A change that did not fail may still not have been done, so the edit's own flag gives the
    // result then.
    if (!edit.failed())
        return edit.done;
    ShowMessage(parent, QStringLiteral("..!! ΠΡΟΣΟΧΗ !!..."),
                QStringLiteral("... ΔΕΝ ΗΤΑΝ ΔΥΝΑΤΗ Η ΕΓΓΡΑΦΗ ΤΩΝ ΑΡΧΕΙΩΝ ΤΩΝ ΕΠΙΠΕΔΩΝ ...\r") +
                    Q(edit.error),
                MsgIcon::Critical, MsgButtons::Ok);
    return false;
}

bool AskLeaveWithUnplacedLoops(QWidget *parent, int unplaced) {
    const MsgResult answer = ShowMessage(
        parent, QStringLiteral("..!! ΠΡΟΣΟΧΗ !!..."),
        QStringLiteral(
            "... ΥΠΑΡΧΟΥΝ ΒΡΟΧΟΙ (ΦΥΛΛΑ ΥΠΟΛΟΓΙΣΜΩΝ), ΠΟΥ ΔΕΝ ΕΧΟΥΝ ΧΡΗΣΙΜΟΠΟΙΗΘΕΙ !!...\r... (< ") +
            QString::number(unplaced) +
            QStringLiteral(" > ΚΑΤΑ ΤΟ ΠΛΗΘΟΣ) ...\r"
                           " ... ΕΠΙΜΕΝΕΤΕ ΣΕ < ΕΞΟΔΟ > ΠΑΡΑ ΤΑΥΤΑ ??? (ΔΕΝ ΘΑ ΓΙΝΟΥΝ ΥΠΟΛΟΓΙΣΜΟΙ) ..."),
        MsgIcon::Critical, MsgButtons::YesNo);
    // Only an explicit Yes lets the window leave; any other answer keeps it open.
    return answer == MsgResult::Yes;
}

} // namespace tervan
