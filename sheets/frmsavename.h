// The name under which a study is saved: a base name only, the file is
// always made in the study folder.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tervan {

class FrmSaveName : public QDialog {
    Q_OBJECT
public:
    FrmSaveName(const QString &name, QWidget *parent = nullptr);

    QString name() const;

    QLineEdit *TxtStudyName = nullptr;
    QPushButton *CmdOK = nullptr;
    QPushButton *CmdCancel = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tervan
