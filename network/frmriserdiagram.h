// The riser diagram's window: the network drawn level above level, zoomed
// with the mouse wheel or + and -, moved with the arrow keys or by
// dragging, fitted to the window («Προσαρμογή», F or Home) and saved as a
// DXF drawing for the engineer's CAD program («Αποθήκευση ως DXF»,
// Ctrl+S), saved as an SVG picture («Αποθήκευση ως SVG», Ctrl+Shift+S) and
// printed on A4 or A3 landscape, on one page or on pages at 1:50
// («Εκτύπωση», Ctrl+P).  Before a calculation it shows the layout without
// sizes; after «ΥΠΟΛΟΓΙΣΜΟΙ» with them, the index circuit marked.  Esc
// closes it.  A diagram still being laid out (a building of hundreds of
// levels) does not hold the window back: it opens at once and draws the
// diagram when it comes; saving or printing waits for it, the view's keys
// wait for nothing (there is nothing to move yet).
#pragma once

#include <QDialog>
#include <QPoint>
#include <QTransform>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <future>

#include "network/riserdiagram.h"
#include "network/riserprint.h"

class QLabel;
class QPushButton;

namespace tervan {

// The canvas: the diagram through a view transform (diagram millimetres
// to the widget's pixels) that the user zooms and moves.
class RiserCanvas : public QWidget {
    Q_OBJECT
public:
    // `diagram`: none while it is laid out (the canvas stays empty).
    RiserCanvas(const RiserDiagram *diagram, QWidget *parent);

    // The diagram once laid out, fitted to the canvas.
    void setDiagram(const RiserDiagram &diagram);

    const QTransform &view() const { return view_; }
    // The whole diagram in the canvas (and kept fitted while the canvas
    // changes size until the user zooms or moves it): the view the window
    // opens with.
    void fit();
    // Zooms by `factor` about the canvas point `at`.
    void zoom(double factor, const QPointF &at);
    void zoom(double factor);
    // Moves the drawing by a device distance.
    void pan(double dx, double dy);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    const RiserDiagram *diagram_;
    enum class Kept { Whole, None }; // the view kept while resized
    void keep(Kept kept);
    QTransform view_;
    Kept kept_ = Kept::Whole;
    bool dragging_ = false;
    QPoint dragFrom_;
};

class FrmRiserDiagram : public QDialog {
    Q_OBJECT
public:
    // `saveFolder`: where the save dialog opens; `saveName`: the name (no
    // extension) of the file it proposes; `subject` and `designer`: the
    // printed title block's.
    FrmRiserDiagram(RiserDiagram diagram, std::filesystem::path saveFolder, QString saveName, QString subject,
                    QString designer, QWidget *parent);
    // The diagram `coming` from its layout: the window shows at once and
    // draws it when it is there.
    FrmRiserDiagram(std::shared_future<RiserDiagram> coming, std::filesystem::path saveFolder,
                    QString saveName, QString subject, QString designer, QWidget *parent);
    ~FrmRiserDiagram() override;

    // Whether the diagram is drawn (laid out and taken in).
    bool drawn() const { return drawn_; }
    // The diagram, waited for when it is still being laid out.
    const RiserDiagram &diagram();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Takes the laid-out diagram in (waiting for it) and draws it; false
    // when its layout failed (the user was told and the window closes).
    bool takeDiagram();
    // Whether the view can move: the diagram taken in when it is laid out,
    // without waiting for it.
    bool viewReady();
    bool handleKey(QKeyEvent *key);
    void CmdFit_Click();
    void CmdSaveDxf_Click();
    void CmdSaveSvg_Click();
    void CmdPrint_Click();
    // Asks for a file in the save dialog and writes it with `write`; tells
    // the user whether it was written.
    void saveAs(const QString &caption, const QString &filter, const QString &suffix,
                const std::function<void(const std::filesystem::path &)> &write);

    std::shared_future<RiserDiagram> coming_;
    const RiserDiagram *diagram_ = nullptr; // the one `coming_` holds, once taken in
    bool drawn_ = false;
    bool failed_ = false;
    std::future<void> waiter_; // tells the window's thread when the diagram came
    std::filesystem::path saveFolder_;
    QString saveName_;
    QString subject_;
    QString designer_;
    RiserPrintChoice printChoice_; // the last one wanted in this window
    RiserCanvas *PicDiagram = nullptr;
    QLabel *LblState = nullptr;
    QPushButton *CmdZoomIn = nullptr;
    QPushButton *CmdZoomOut = nullptr;
    QPushButton *CmdFit = nullptr;
    QPushButton *CmdSaveDxf = nullptr;
    QPushButton *CmdSaveSvg = nullptr;
    QPushButton *CmdPrint = nullptr;
    QPushButton *Cmd_Exit = nullptr;
};

} // namespace tervan
