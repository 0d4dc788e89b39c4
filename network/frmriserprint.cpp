#include "network/frmriserprint.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/numbers.h"
#include "platform/desktop.h"
#include "platform/formkit.h"
#include "platform/qtext.h"
#include "platform/windowhelpers.h"
#include "platform/windowkeys.h"

namespace tervan {

FrmRiserPrint::FrmRiserPrint(const RiserDiagram &diagram, const RiserPrintChoice &choice, QWidget *parent)
    : QDialog(parent), diagram_(diagram) {
    setObjectName(QStringLiteral("FrmRiserPrint"));
    setWindowTitle(QStringLiteral("ΕΚΤΥΠΩΣΗ ΔΙΑΓΡΑΜΜΑΤΟΣ ΣΤΗΛΩΝ"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFont(ArialFont(9.75, true));
    KeepActiveColours(this);

    auto group = [this](const char *name, const QString &caption) {
        auto *g = new QGroupBox(caption, this);
        g->setObjectName(QLatin1String(name));
        new QVBoxLayout(g);
        return g;
    };
    auto option = [](QGroupBox *g, const char *name, const QString &text) {
        auto *b = new QRadioButton(text, g);
        b->setObjectName(QLatin1String(name));
        g->layout()->addWidget(b);
        return b;
    };
    QGroupBox *paper = group("FraPaper", QStringLiteral("ΧΑΡΤΙ"));
    OptA4 = option(paper, "OptA4", QStringLiteral("A4 οριζόντιο"));
    OptA3 = option(paper, "OptA3", QStringLiteral("A3 οριζόντιο"));
    QGroupBox *pages = group("FraPages", QStringLiteral("ΣΕΛΙΔΕΣ"));
    OptFit = option(pages, "OptFit", QString());
    OptTiles = option(pages, "OptTiles", QString());
    (choice.paper == RiserPaper::A3 ? OptA3 : OptA4)->setChecked(true);
    (choice.sheets == RiserSheets::Tiles ? OptTiles : OptFit)->setChecked(true);
    LblFit = new QLabel(this);
    LblFit->setObjectName(QStringLiteral("LblFit"));
    LblFit->setFont(ArialFont(9, false));
    LblFit->setWordWrap(true);

    CmdOK = new QPushButton(QStringLiteral("Ε Κ Τ Υ Π Ω Σ Η"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdOK->setDefault(true);
    CmdExit = new QPushButton(QStringLiteral("ΑΚΥΡΩΣΗ"), this);
    CmdExit->setObjectName(QStringLiteral("CmdExit"));
    CmdExit->setAutoDefault(false);
    connect(CmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(CmdExit, &QPushButton::clicked, this, &QDialog::reject);
    for (QRadioButton *b : {OptA4, OptA3})
        connect(b, &QRadioButton::toggled, this, [this] { showPages(); });
    for (QRadioButton *b : {OptFit, OptTiles})
        connect(b, &QRadioButton::clicked, this, [this] { tilesForced_ = false; });

    auto *groups = new QHBoxLayout;
    groups->addWidget(paper);
    groups->addWidget(pages, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdExit);
    auto *whole = new QVBoxLayout(this);
    whole->addLayout(groups);
    whole->addWidget(LblFit);
    whole->addLayout(buttons);
    showPages();
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    // room for the note in either case: the dialog keeps its size
    LblFit->setMinimumHeight(LblFit->fontMetrics().lineSpacing() * 3);
    adjustSize();
    setFixedSize(size());
    CenterForm(this);
    (OptA3->isChecked() ? OptA3 : OptA4)->setFocus();
}

RiserPrintChoice FrmRiserPrint::choice() const {
    RiserPrintChoice c;
    c.paper = OptA3->isChecked() ? RiserPaper::A3 : RiserPaper::A4;
    c.sheets = OptTiles->isChecked() ? RiserSheets::Tiles : RiserSheets::Fit;
    return c;
}

RiserPrintChoice FrmRiserPrint::wanted() const {
    RiserPrintChoice c = choice();
    if (tilesForced_)
        c.sheets = RiserSheets::Fit;
    return c;
}

void FrmRiserPrint::showPages() {
    RiserPrintChoice c = choice();
    c.sheets = RiserSheets::Fit;
    const RiserPageLayout fit = LayoutRiserPages(diagram_, c);
    c.sheets = RiserSheets::Tiles;
    const int tiles = LayoutRiserPages(diagram_, c).pages();
    OptFit->setText(QStringLiteral("Όλο σε μία σελίδα (κλίμακα 1:%1)").arg(fit.scale));
    OptTiles->setText(tiles == 1
                          ? QStringLiteral("Σε κλίμακα 1:%1 (1 σελίδα)").arg(kRiserTileScale)
                          : QStringLiteral("Σε κλίμακα 1:%1, σε %2 σελίδες").arg(kRiserTileScale).arg(tiles));
    // too small to read on one page: the pages at 1:50 instead
    // (and the fit again where the other paper lets it be read)
    OptFit->setEnabled(fit.readable());
    if (!fit.readable() && OptFit->isChecked()) {
        OptTiles->setChecked(true);
        tilesForced_ = true;
    } else if (fit.readable() && tilesForced_) {
        OptFit->setChecked(true);
        tilesForced_ = false;
    }
    if (fit.readable()) {
        LblFit->clear();
    } else {
        const QString mm = Q(FormatPattern(kRiserSmallestText / fit.scale, 1, true, SystemSeparators()));
        const QString least = Q(FormatPattern(kRiserLeastPaperTextMm, 0, true, SystemSeparators()));
        LblFit->setText(
            QStringLiteral("Σε μία σελίδα %1 τα κείμενα θα είχαν ύψος %2 mm, κάτω από τα %3 mm "
                           "που διαβάζονται: το διάγραμμα τυπώνεται σε κλίμακα 1:%4, σε %5 σελίδες.")
                .arg(OptA3->isChecked() ? QStringLiteral("A3") : QStringLiteral("A4"), mm, least)
                .arg(kRiserTileScale)
                .arg(tiles));
    }
}

bool FrmRiserPrint::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (ManualKey(key))
            return true;
        if (IsEnter(key)) {
            (watched == CmdExit ? CmdExit : CmdOK)->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tervan
