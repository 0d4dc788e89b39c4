#include "sheets/frmsavename.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/codepagefilter.h"
#include "platform/formkit.h"
#include "platform/windowhelpers.h"

namespace tervan {

FrmSaveName::FrmSaveName(const QString &name, QWidget *parent) : QDialog(parent) {
    SetupDialog(this, "FrmSaveName", QStringLiteral("Αποθήκευση της Μελέτης"), 6000, 1800,
                BgrColor(0x80C0FF));
    auto *caption = new QLabel(QStringLiteral("ΟΝΟΜΑΣΙΑ ΑΡΧΕΙΟΥ ΤΗΣ ΜΕΛΕΤΗΣ :"), this);
    caption->setGeometry(TwipsRect(180, 150, 5640, 300));
    caption->setFont(ArialFont(9, true));
    TxtStudyName = new QLineEdit(name, this);
    TxtStudyName->setObjectName(QStringLiteral("TxtStudyName"));
    TxtStudyName->setGeometry(TwipsRect(180, 480, 5640, 360));
    TxtStudyName->setFont(ArialFont(10, true));
    KeepInCodePage(TxtStudyName);
    // no length limit here: a longer name, typed or pasted, is refused with
    // a message when it is saved, never cut without a word
    CmdOK =
        MakeButton(this, "CmdOK", TwipsRect(1200, 1080, 1500, 480), QStringLiteral("Αποθήκευση"), QColor());
    CmdCancel =
        MakeButton(this, "CmdCancel", TwipsRect(3300, 1080, 1500, 480), QStringLiteral("Άκυρο"), QColor());
    CmdOK->setDefault(true);
    connect(CmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(TxtStudyName, &QLineEdit::returnPressed, CmdOK, &QPushButton::click);
    CenterForm(this);
    TxtStudyName->setFocus(Qt::OtherFocusReason);
    TxtStudyName->selectAll();
}

QString FrmSaveName::name() const {
    return TxtStudyName->text();
}

void FrmSaveName::paintEvent(QPaintEvent *event) {
    QDialog::paintEvent(event);
    PaintSunkenEdge(this);
}

} // namespace tervan
