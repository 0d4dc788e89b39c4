#include "network/frmriserdiagram.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QDate>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <future>
#include <optional>
#include <utility>

#include "network/frmriserprint.h"
#include "network/riserdxf.h"
#include "network/riserpaint.h"
#include "network/risersvg.h"
#include "platform/desktop.h"
#include "platform/formkit.h"
#include "platform/messagebox.h"
#include "platform/printerchoice.h"
#include "platform/printjob.h"
#include "platform/printprogress.h"
#include "platform/qtext.h"
#include "platform/savefilequestion.h"
#include "platform/windowhelpers.h"
#include "platform/windowkeys.h"

namespace tervan {

namespace {

constexpr double kMargin = 16;      // pixels round the fitted drawing
constexpr double kZoomStep = 1.25;  // one wheel notch or one + / -
constexpr double kPanShare = 0.125; // of the canvas, one arrow key
// How far the user may zoom, against the fitted drawing.
constexpr double kMostZoom = 400;
constexpr double kLeastZoom = 0.05;

const QString kTitle = QStringLiteral("ΔΙΑΓΡΑΜΜΑ ΣΤΗΛΩΝ");

double ScaleOf(const QTransform &t) {
    return std::abs(t.m11());
}

// The error box of the printout, with the reason it did not print.
void TellPrintFailed(QWidget *parent, const QString &reason) {
    ShowMessage(parent, QStringLiteral(" ...!! ΣΦΑΛΜΑ  !!... "),
                QStringLiteral("...!! Κάποιο σοβαρό σφάλμα προέκυψε !!...\r"
                               "... Η Εκτύπωση ΔΕΝ θα γίνει ...\r( ") +
                    reason + QStringLiteral(" )"),
                MsgIcon::Critical, MsgButtons::Ok);
}

} // namespace

// ---------------------------------------------------------------------------
// the canvas

RiserCanvas::RiserCanvas(const RiserDiagram *diagram, QWidget *parent) : QWidget(parent), diagram_(diagram) {
    setObjectName(QStringLiteral("PicDiagram"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
    setCursor(Qt::OpenHandCursor);
}

void RiserCanvas::setDiagram(const RiserDiagram &diagram) {
    diagram_ = &diagram;
    keep(Kept::Whole);
}

void RiserCanvas::fit() {
    keep(Kept::Whole);
}

void RiserCanvas::keep(Kept kept) {
    kept_ = kept;
    if (diagram_)
        view_ = RiserFit(diagram_->extents, QRectF(rect()), kMargin);
    update();
}

void RiserCanvas::zoom(double factor, const QPointF &at) {
    if (!diagram_)
        return;
    const double fitted = ScaleOf(RiserFit(diagram_->extents, QRectF(rect()), kMargin));
    const double now = ScaleOf(view_);
    const double wanted = std::clamp(now * factor, fitted * kLeastZoom, fitted * kMostZoom);
    if (now <= 0 || wanted == now)
        return;
    const double f = wanted / now;
    // the point under `at` stays there
    view_ = view_ * QTransform(f, 0, 0, f, at.x() * (1 - f), at.y() * (1 - f));
    kept_ = Kept::None;
    update();
}

void RiserCanvas::zoom(double factor) {
    zoom(factor, QRectF(rect()).center());
}

void RiserCanvas::pan(double dx, double dy) {
    if (!diagram_)
        return;
    view_ = view_ * QTransform::fromTranslate(dx, dy);
    kept_ = Kept::None;
    update();
}

void RiserCanvas::paintEvent(QPaintEvent *event) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // only what reaches into the part to paint: zoomed in, a tall building
    // shows a few of its levels
    const QRectF exposed(event->rect());
    if (diagram_)
        PaintRiserDiagram(p, *diagram_, view_, 1.0, nullptr, &exposed);
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void RiserCanvas::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (kept_ != Kept::None)
        keep(kept_);
}

void RiserCanvas::wheelEvent(QWheelEvent *event) {
    const int steps = event->angleDelta().y();
    if (steps == 0) {
        event->ignore();
        return;
    }
    zoom(std::pow(kZoomStep, steps / 120.0), event->position());
    event->accept();
}

void RiserCanvas::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        dragFrom_ = event->position().toPoint();
        setCursor(Qt::ClosedHandCursor);
    }
    QWidget::mousePressEvent(event);
}

void RiserCanvas::mouseMoveEvent(QMouseEvent *event) {
    if (dragging_) {
        const QPoint at = event->position().toPoint();
        pan(at.x() - dragFrom_.x(), at.y() - dragFrom_.y());
        dragFrom_ = at;
    }
}

void RiserCanvas::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        setCursor(Qt::OpenHandCursor);
    }
}

// ---------------------------------------------------------------------------
// the window

namespace {

std::shared_future<RiserDiagram> Ready(RiserDiagram diagram) {
    std::promise<RiserDiagram> laid;
    laid.set_value(std::move(diagram));
    return laid.get_future().share();
}

bool IsReady(const std::shared_future<RiserDiagram> &coming) {
    return coming.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace

FrmRiserDiagram::FrmRiserDiagram(RiserDiagram diagram, std::filesystem::path saveFolder, QString saveName,
                                 QString subject, QString designer, QWidget *parent)
    : FrmRiserDiagram(Ready(std::move(diagram)), std::move(saveFolder), std::move(saveName),
                      std::move(subject), std::move(designer), parent) {}

FrmRiserDiagram::FrmRiserDiagram(std::shared_future<RiserDiagram> coming, std::filesystem::path saveFolder,
                                 QString saveName, QString subject, QString designer, QWidget *parent)
    : QDialog(parent), coming_(std::move(coming)), saveFolder_(std::move(saveFolder)),
      saveName_(std::move(saveName)), subject_(std::move(subject)), designer_(std::move(designer)) {
    setObjectName(QStringLiteral("FrmRiserDiagram"));
    setWindowTitle(kTitle);
    setFont(ArialFont(9, false));
    KeepActiveColours(this);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);

    PicDiagram = new RiserCanvas(nullptr, this);
    LblState = new QLabel(this);
    LblState->setObjectName(QStringLiteral("LblState"));
    LblState->setWordWrap(true); // the commands fit a small screen's width
    LblState->setText(QStringLiteral("Σχεδιάζεται το διάγραμμα…"));
    // on two lines where the commands leave it less room: on one it held
    // the window wider than a 1024-pixel screen
    LblState->setWordWrap(true);
    auto button = [this](const char *name, const QString &caption, const QString &tip) {
        QPushButton *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        b->setAutoDefault(false);
        PressedByEnter(b);
        return b;
    };
    CmdZoomIn = button("CmdZoomIn", QStringLiteral("+"), QStringLiteral(" Μεγέθυνση (+ ή ροδέλα) "));
    CmdZoomOut = button("CmdZoomOut", QStringLiteral("−"), QStringLiteral(" Σμίκρυνση (- ή ροδέλα) "));
    CmdFit =
        button("CmdFit", QStringLiteral("Προσαρμογή"), QStringLiteral(" Όλο το διάγραμμα στο παράθυρο (F) "));
    CmdSaveDxf = button("CmdSaveDxf", QStringLiteral("Αποθήκευση ως DXF"),
                        QStringLiteral(" Το διάγραμμα ως σχέδιο DXF, για πρόγραμμα CAD (Ctrl+S) "));
    CmdSaveSvg =
        button("CmdSaveSvg", QStringLiteral("Αποθήκευση ως SVG"),
               QStringLiteral(" Το διάγραμμα ως εικόνα SVG, για κείμενα και ιστοσελίδες (Ctrl+Shift+S) "));
    CmdPrint = button("CmdPrint", QStringLiteral("Εκτύπωση"),
                      QStringLiteral(" Το διάγραμμα σε A4 ή A3, σε εκτυπωτή ή σε αρχείο PDF (Ctrl+P) "));
    Cmd_Exit = button("Cmd_Exit", QStringLiteral("⏏"), QStringLiteral(" ΚΛΕΙΣΙΜΟ ΦΟΡΜΑΣ - ΕΠΙΣΤΡΟΦΗ (Esc) "));
    Cmd_Exit->setFont(ArialFont(14, true));
    for (QPushButton *b : {CmdZoomIn, CmdZoomOut}) {
        b->setFont(ArialFont(12, true));
        b->setFixedWidth(40);
    }

    auto *commands = new QHBoxLayout;
    commands->addWidget(CmdZoomIn);
    commands->addWidget(CmdZoomOut);
    commands->addWidget(CmdFit);
    commands->addSpacing(12);
    commands->addWidget(LblState, 1);
    commands->addWidget(CmdSaveDxf);
    commands->addWidget(CmdSaveSvg);
    commands->addWidget(CmdPrint);
    commands->addSpacing(12);
    commands->addWidget(Cmd_Exit);
    auto *whole = new QVBoxLayout(this);
    whole->setContentsMargins(6, 6, 6, 6);
    whole->addWidget(PicDiagram, 1);
    whole->addLayout(commands);

    connect(CmdZoomIn, &QPushButton::clicked, this, [this] {
        if (viewReady())
            PicDiagram->zoom(kZoomStep);
    });
    connect(CmdZoomOut, &QPushButton::clicked, this, [this] {
        if (viewReady())
            PicDiagram->zoom(1 / kZoomStep);
    });
    connect(CmdFit, &QPushButton::clicked, this, &FrmRiserDiagram::CmdFit_Click);
    connect(CmdSaveDxf, &QPushButton::clicked, this, &FrmRiserDiagram::CmdSaveDxf_Click);
    connect(CmdSaveSvg, &QPushButton::clicked, this, &FrmRiserDiagram::CmdSaveSvg_Click);
    connect(CmdPrint, &QPushButton::clicked, this, &FrmRiserDiagram::CmdPrint_Click);
    connect(Cmd_Exit, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);

    // most of the screen: a building of many levels is tall
    const QSize screen = ScreenPixels();
    resize(std::max(640, screen.width() * 4 / 5), std::max(480, screen.height() * 4 / 5));
    CenterForm(this);
    PicDiagram->setFocus();

    if (IsReady(coming_)) {
        takeDiagram();
    } else {
        // the layout goes on beside the window's thread; once it is done
        // the window is told, and draws it unless a command took it first
        waiter_ = std::async(std::launch::async, [this, coming = coming_] {
            coming.wait();
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!drawn_ && !failed_ && !takeDiagram())
                        reject();
                },
                Qt::QueuedConnection);
        });
    }
}

// The waiter ends with the layout; its message to a window gone is dropped.
FrmRiserDiagram::~FrmRiserDiagram() = default;

bool FrmRiserDiagram::takeDiagram() {
    if (drawn_)
        return true;
    if (failed_)
        return false;
    try {
        diagram_ = &coming_.get(); // held there as long as the window
    } catch (const std::exception &e) {
        failed_ = true;
        ShowMessage(this, kTitle, QStringLiteral("... ΔΕΝ ΕΓΙΝΕ ΤΟ ΔΙΑΓΡΑΜΜΑ ΣΤΗΛΩΝ ...\r") + Q(e.what()),
                    MsgIcon::Critical, MsgButtons::Ok);
        return false;
    }
    drawn_ = true;
    LblState->setText(
        diagram_->withResults
            ? QStringLiteral("Με τις διαστάσεις των ΥΠΟΛΟΓΙΣΜΩΝ· με κόκκινο το κρίσιμο κύκλωμα.")
            : QStringLiteral("Η διάταξη χωρίς διαστάσεις: δεν έγιναν ακόμη ΥΠΟΛΟΓΙΣΜΟΙ."));
    PicDiagram->setDiagram(*diagram_);
    return true;
}

bool FrmRiserDiagram::viewReady() {
    return drawn_ || (IsReady(coming_) && takeDiagram());
}

const RiserDiagram &FrmRiserDiagram::diagram() {
    static const RiserDiagram none;
    return takeDiagram() ? *diagram_ : none;
}

void FrmRiserDiagram::CmdFit_Click() {
    if (!viewReady())
        return;
    PicDiagram->fit();
}

void FrmRiserDiagram::CmdSaveDxf_Click() {
    if (!takeDiagram())
        return;
    saveAs(QStringLiteral("Αποθήκευση ως DXF"), QStringLiteral("Σχέδια DXF (*.dxf)"), QStringLiteral("dxf"),
           [this](const std::filesystem::path &target) { WriteRiserDxf(target, *diagram_); });
}

void FrmRiserDiagram::CmdSaveSvg_Click() {
    if (!takeDiagram())
        return;
    saveAs(QStringLiteral("Αποθήκευση ως SVG"), QStringLiteral("Εικόνες SVG (*.svg)"), QStringLiteral("svg"),
           [this](const std::filesystem::path &target) { WriteRiserSvg(target, *diagram_); });
}

void FrmRiserDiagram::saveAs(const QString &caption, const QString &filter, const QString &suffix,
                             const std::function<void(const std::filesystem::path &)> &write) {
    std::error_code ec;
    std::filesystem::create_directories(saveFolder_, ec);
    const QString chosen =
        AskSaveFileName(this, {caption, Q(saveFolder_.string()), filter, suffix,
                               saveName_.isEmpty() ? QString() : saveName_ + QLatin1Char('.') + suffix});
    if (chosen.isEmpty())
        return;
    const std::filesystem::path target(S(chosen));
    const QString name = Q(target.filename().string());
    try {
        write(target);
    } catch (const std::exception &e) {
        ShowMessage(this, caption,
                    QStringLiteral("... ΔΕΝ γράφτηκε το Αρχείο < %1 > ...\r%2").arg(name, Q(e.what())),
                    MsgIcon::Warning, MsgButtons::Ok);
        return;
    }
    ShowMessage(this, caption,
                QStringLiteral("Δημιουργήθηκε το Αρχείο < %1 >, στο Folder < %2 >")
                    .arg(name, Q(target.parent_path().filename().string())),
                MsgIcon::Information, MsgButtons::Ok);
}

void FrmRiserDiagram::CmdPrint_Click() {
    if (!takeDiagram())
        return;
    FrmRiserPrint ask(*diagram_, printChoice_, this);
    if (ExecDialog(ask) != QDialog::Accepted) {
        PicDiagram->setFocus();
        return;
    }
    const RiserPrintChoice choice = ask.choice();
    printChoice_ = ask.wanted();
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(
        QPageLayout(QPageSize(choice.paper == RiserPaper::A3 ? QPageSize::A3 : QPageSize::A4),
                    QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
    printer.setDocName(kTitle);
    const std::optional<PrintTarget> target =
        ChoosePrintTarget(this, printer, (saveName_.isEmpty() ? kTitle : saveName_) + QStringLiteral(".pdf"));
    if (target) {
        const RiserTitleBlock title =
            RiserTitleOf(S(subject_), S(designer_), QDate::currentDate(), diagram_->withResults);
        // a tall building's tiles take a while: their progress, and a stop
        // that leaves no file and queues nothing
        PrintOutcome printed;
        {
            PrintProgress progress(this, kTitle);
            printed = PrintToTargetShown(progress, *target, RiserPagesJob(*diagram_, choice, title));
        }
        if (printed.printed())
            FollowPrintJob(this, target->printer, printed.jobId, TellPrintFailed);
        else if (printed.kind != PrintOutcome::Kind::Stopped)
            TellPrintFailed(this, printed.reason);
    }
    PicDiagram->setFocus();
}

bool FrmRiserDiagram::handleKey(QKeyEvent *key) {
    if (ManualKey(key))
        return true;
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_S && mods == Qt::ControlModifier) {
        CmdSaveDxf_Click();
        return true;
    }
    if (key->key() == Qt::Key_S && mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        CmdSaveSvg_Click();
        return true;
    }
    if (key->key() == Qt::Key_P && mods == Qt::ControlModifier) {
        CmdPrint_Click();
        return true;
    }
    if (mods != Qt::NoModifier && mods != Qt::ShiftModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Minus:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // the view moves over the diagram once it is laid out
        if (!viewReady())
            return true;
        break;
    default:
        break;
    }
    const double stepX = PicDiagram->width() * kPanShare;
    const double stepY = PicDiagram->height() * kPanShare;
    switch (key->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        PicDiagram->zoom(kZoomStep);
        return true;
    case Qt::Key_Minus:
        PicDiagram->zoom(1 / kZoomStep);
        return true;
    case Qt::Key_F:
    case Qt::Key_Home:
        CmdFit_Click();
        return true;
    // the arrows move the view over the drawing: the drawing goes the other way
    case Qt::Key_Left:
        PicDiagram->pan(stepX, 0);
        return true;
    case Qt::Key_Right:
        PicDiagram->pan(-stepX, 0);
        return true;
    case Qt::Key_Up:
        PicDiagram->pan(0, stepY);
        return true;
    case Qt::Key_Down:
        PicDiagram->pan(0, -stepY);
        return true;
    default:
        return false;
    }
}

bool FrmRiserDiagram::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void FrmRiserDiagram::keyPressEvent(QKeyEvent *event) {
    if (!handleKey(event))
        QDialog::keyPressEvent(event); // Esc closes
}

} // namespace tervan
