#include "boilerroom/frmprintpages.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "platform/desktop.h"
#include "platform/formkit.h"
#include "platform/windowhelpers.h"

namespace tervan {

FrmPrintPages::FrmPrintPages(BoilerRoomState &state, QWidget *parent, bool withPump)
    : QDialog(parent), state_(state) {
    // the pump's option takes a line of its own above the note and the buttons
    const int more = withPump ? 540 : 0;
    SetupDialog(this, "FrmPrintPages", QStringLiteral("ΕΠΙΛΟΓΗ ΣΕΛΙΔΩΝ ΓΙΑ ΕΚΤΥΠΩΣΗ"), 8010, 3570 + more,
                QColor(212, 208, 200));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    QFont own = LayoutFont(QStringLiteral("Arial Black"), 9, true);
    own.setWeight(QFont::Black);
    setFont(own);
    MakeShape(this, "Shape1", TwipsRect(120, 120, 7755, 3315 + more), 2);
    const QFont optionFont = ArialFont(9.75, true);
    auto option = [&](const char *name, const QRect &place, const QString &text) {
        auto *b = new QRadioButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(place);
        b->setFont(optionFont);
        return b;
    };
    SSOpt1 = option("SSOpt1", TwipsRect(300, 360, 7215, 315),
                    QStringLiteral("ΕΚΤΥΠΩΣΗ ΤΟΥ ΕΞΟΠΛΙΣΜΟΥ ΤΟΥ ΛΕΒΗΤΟΣΤΑΣΙΟΥ"));
    SSOpt2 = option("SSOpt2", TwipsRect(300, 900, 7215, 375),
                    QStringLiteral("ΕΚΤΥΠΩΣΗ ΤΟΥ ΣΚΑΡΙΦΗΜΑΤΟΣ ΤΗΣ ΕΓΚΑΤΑΣΤΑΣΗΣ ΘΕΡΜΑΝΣΗΣ"));
    // a little wider than laid out, up to the frame, so that its last letter
    // shows in Arial's widths
    SSOpt3 = option("SSOpt3", TwipsRect(300, 1500, 7545, 315),
                    QStringLiteral("ΕΚΤΥΠΩΣΗ ΤΩΝ ΧΑΡΑΚΤΗΡΙΣΤΙΚΩΝ ΤΟΥ ΚΑΤΑΚΟΡΥΦΟΥ ΣΩΛΗΝΟΔΙΚΤΥΟΥ"));
    if (withPump)
        SSOpt4 = option("SSOpt4", TwipsRect(300, 2040, 7215, 315),
                        QStringLiteral("ΕΚΤΥΠΩΣΗ ΤΩΝ ΚΑΜΠΥΛΩΝ ΤΟΥ ΚΥΚΛΟΦΟΡΗΤΗ"));
    SSOpt1->setChecked(true);

    Label1 =
        MakeLabel(this, "Label1", TwipsRect(360, 2160 + more, 7275, 315),
                  QStringLiteral("Η Εκτύπωση θα γίνει στον \"τρέχοντα\" (Default) Εκτυπωτή του συστήματος"),
                  {.font = optionFont,
                   .background = QColor(255, 255, 192),
                   .alignment = Qt::AlignCenter,
                   .framed = true});

    CmdOK = MakeButton(this, "CmdOK", TwipsRect(300, 2640 + more, 3015, 615),
                       QStringLiteral("Ε Κ Τ Υ Π Ω Σ Η"), QColor());
    CmdExit = MakeButton(this, "CmdExit", TwipsRect(4620, 2640 + more, 3015, 615),
                         QStringLiteral("ΑΚΥΡΩΣΗ ΤΗΣ ΕΚΤΥΠΩΣΗΣ"), QColor());
    connect(CmdOK, &QPushButton::clicked, this, &FrmPrintPages::CmdOK_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmPrintPages::CmdExit_Click);
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    CenterForm(this);
    SSOpt1->setFocus();
}

void FrmPrintPages::CmdOK_Click() {
    state_.PrintPage1 = SSOpt1->isChecked();
    state_.PrintPage2 = !state_.PrintPage1 && SSOpt2->isChecked();
    state_.PrintPage3 = !state_.PrintPage1 && !state_.PrintPage2 && SSOpt3->isChecked();
    state_.PrintPage4 =
        !state_.PrintPage1 && !state_.PrintPage2 && !state_.PrintPage3 && SSOpt4 && SSOpt4->isChecked();
    if (!state_.PrintPage1 && !state_.PrintPage2 && !state_.PrintPage3 && !state_.PrintPage4)
        return; // nothing selected: the dialog stays
    accept();
}

void FrmPrintPages::CmdExit_Click() {
    state_.Reset();
    QDialog::reject();
}

void FrmPrintPages::reject() {
    CmdExit_Click();
}

bool FrmPrintPages::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_F1:
            OpenUserManual();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
                // the default button, unless the other button has the focus
                (watched == CmdExit ? CmdExit : CmdOK)->click();
                return true;
            }
            break;
        case Qt::Key_Escape:
            CmdExit->click();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmPrintPages::keyPressEvent(QKeyEvent *event) {
    if (eventFilter(this, event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FrmPrintPages::paintEvent(QPaintEvent *event) {
    QDialog::paintEvent(event);
    PaintSunkenEdge(this);
}

} // namespace tervan
