// The choice before the riser diagram is printed: the paper (A4 or A3,
// landscape) and the pages (the whole diagram on one page, or cut into
// pages at 1:50, with their count).  A diagram whose texts would be
// printed smaller than can be read on one page of the paper chosen cannot
// be fitted: the choice says so and takes the pages at 1:50.  The arrows
// choose within a group, Tab moves between the groups, Enter prints, Esc
// cancels.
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
    // `diagram`: for the scale of one page and the pages a tiled print
    // takes; `choice`: the choice the dialog opens with.
    FrmRiserPrint(const RiserDiagram &diagram, const RiserPrintChoice &choice, QWidget *parent);

    RiserPrintChoice choice() const;
    // The choice to open with next time: the fit where the pages were
    // taken only because the fit could not be read.
    RiserPrintChoice wanted() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPages();

    const RiserDiagram &diagram_;
    bool tilesForced_ = false; // the pages taken for a fit that cannot be read
    QLabel *LblFit = nullptr;
    QRadioButton *OptA4 = nullptr;
    QRadioButton *OptA3 = nullptr;
    QRadioButton *OptFit = nullptr;
    QRadioButton *OptTiles = nullptr;
    QPushButton *CmdOK = nullptr;
    QPushButton *CmdExit = nullptr;
};

} // namespace tervan
