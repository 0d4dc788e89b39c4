// The choice before the riser diagram is printed: the paper (A4 or A3,
// landscape) and the pages (the whole diagram on one page, or cut into
// pages at 1:50, with their count).  The arrows choose within a group, Tab
// moves between the groups, Enter prints, Esc cancels.
#pragma once

#include <QDialog>

#include "network/riserdiagram.h"
#include "network/riserprint.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace tervan {

class FrmRiserPrint : public QDialog {
    Q_OBJECT
public:
    // `extents`: the diagram's, for the pages a tiled print takes;
    // `choice`: the choice the dialog opens with.
    FrmRiserPrint(const RiserBox &extents, const RiserPrintChoice &choice, QWidget *parent);

    RiserPrintChoice choice() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPages();

    RiserBox extents_;
    QRadioButton *OptA4 = nullptr;
    QRadioButton *OptA3 = nullptr;
    QRadioButton *OptFit = nullptr;
    QRadioButton *OptTiles = nullptr;
    QPushButton *CmdOK = nullptr;
    QPushButton *CmdExit = nullptr;
};

} // namespace tervan
