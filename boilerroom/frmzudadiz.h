// The boiler-room window: designer and subject, the equipment grid, the
// schematic picture, the network table and the print command.  Everything
// is read once when it opens; it writes nothing.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace tervan {

class BoilerRoomDocument;
class SpreadGrid;

class FrmZudadiz_NewShort : public QDialog {
    Q_OBJECT
public:
    FrmZudadiz_NewShort(BoilerRoomDocument &doc, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Where the screen is tall enough, the window grows by what the
    // equipment grid needs to show all its rows; the controls below it move
    // down.  Else the grid keeps its place and scrolls.
    void FitAllEquipmentRows();
    void Spread2Headers();
    void showContents(); // the one show of the document
    void FitEquipmentColumns();
    void CmdPrint_Click();
    void Print_UnarResults();

    BoilerRoomDocument &doc_;
    bool told_ = false;
    QLabel *LblStudyMan;
    QLabel *LblThema;
    QLabel *LblMihanostasio;
    SpreadGrid *fpSpread3;
    QLabel *NetImg;
    QPushButton *CmdPrint;
    QLabel *LblProg;
    QPushButton *CmdExit;
    SpreadGrid *fpSpread2;
};

} // namespace tervan
