// The error list of the section names: the pipe system's banner, one line
// per section whose start or end node no other section meets, and the
// command that closes it.  Shown modally by the calculate command.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tervan {

class FrmError : public QDialog {
    Q_OBJECT
public:
    FrmError(const std::string &banner, const std::vector<std::string> &lines, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLineEdit *TxtSystem = nullptr;
    QListWidget *LstError = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *SSCommand1 = nullptr;
};

} // namespace tervan
