#include "apps/study/frmheatpump.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/cellvalidator.h"
#include "platform/checkwindow.h"
#include "platform/printprogress.h"
#include "platform/savefilequestion.h"
#include "platform/formkit.h"
#include "platform/recordfile.h"
#include "platform/frmvers.h"
#include "platform/messagebox.h"
#include "platform/workbookprogress.h"
#include "platform/qtext.h"
#include "platform/windowkeys.h"
#include "sheets/lowtempinput.h"
#include "sheets/messages.h"
#include "sheets/sheetrecords.h"

namespace tervan {

namespace {

const QString kWarningTitle = QStringLiteral("  ! !   ΠΡΟΣΟΧΗ   ! ! ");
const QColor kRed = BgrColor(0x0000C0);
const QColor kBlueCaption = BgrColor(0x800000);
const QColor kMarked(255, 210, 210);

std::size_t readAtOnce = FrmHeatPump::kReadAtOnce;

struct BoxPlace {
    const char *name;
    const char *caption;
    const char *unit;
};
constexpr BoxPlace kBoxes[kHeatPumpEntryCount] = {
    {"TxtSupplyTemp", "ΘΕΡΜ. ΠΡΟΣΑΓΩΓΗΣ :", "°C"},       {"TxtLoopDrop", "ΠΤΩΣΗ ΒΡΟΧΩΝ Δθ :", "K"},
    {"TxtPumpDrop", "ΠΤΩΣΗ ΑΝΤΛΙΑΣ Δθ :", "K"},          {"TxtDesignOutdoor", "ΕΞΩΤ. ΘΕΡΜ. ΣΧΕΔ. :", "°C"},
    {"TxtPoint1Temp", "1ο ΣΗΜΕΙΟ, ΕΞΩΤ. ΘΕΡΜ. :", "°C"}, {"TxtPoint1Power", "1ο ΣΗΜΕΙΟ, ΙΣΧΥΣ :", "kW"},
    {"TxtPoint2Temp", "2ο ΣΗΜΕΙΟ, ΕΞΩΤ. ΘΕΡΜ. :", "°C"}, {"TxtPoint2Power", "2ο ΣΗΜΕΙΟ, ΙΣΧΥΣ :", "kW"},
    {"TxtHeatingLimit", "ΟΡΙΟ ΘΕΡΜΑΝΣΗΣ :", "°C"},       {"TxtVelocityLimit", "ΟΡΙΟ ΤΑΧΥΤΗΤΑΣ :", "m/s"},
    {"TxtTolerance", "ΑΝΟΧΗ ΕΛΛΕΙΜΜΑΤΟΣ :", "%"},
};

const char *const kGridNames[4] = {"GrdBodies", "GrdLoops", "GrdNetwork", "GrdHeatPump"};
const char *const kLinesNames[4] = {"TxtBodiesLines", "TxtLoopsLines", "TxtNetworkLines", "TxtHeatPumpLines"};
const char *const kTabCaptions[4] = {"ΣΩΜΑΤΑ", "ΒΡΟΧΟΙ - ΣΩΛΗΝΕΣ", "ΔΙΚΤΥΟ ΣΤΙΣ ΝΕΕΣ ΠΑΡΟΧΕΣ",
                                     "ΑΝΤΛΙΑ ΘΕΡΜΟΤΗΤΑΣ"};

// Each column of `grid` as wide as its heading and its widest cell, as
// resizeColumnsToContents makes it, measured on the rows `sample` only
// (those that hold each column's widest cells), not on every row of a
// large study: row by row (a row is written once), each distinct text of
// a column measured once.
void FitColumns(QTableView &grid, const std::vector<size_t> &sample) {
    QAbstractItemModel &model = *grid.model();
    QHeaderView &header = *grid.horizontalHeader();
    const int columns = model.columnCount();
    std::vector<int> widths(static_cast<size_t>(columns), 0);
    // the width a cell asks for is of its text and its alignment
    using Look = std::pair<QString, int>;
    std::vector<QSet<Look>> measured(static_cast<size_t>(columns));
    for (size_t r : sample)
        for (int c = 0; c < columns; ++c) {
            const QModelIndex index = model.index(static_cast<int>(r), c);
            const Look key{model.data(index, Qt::DisplayRole).toString(),
                           static_cast<int>(model.data(index, Qt::TextAlignmentRole).value<Qt::Alignment>())};
            QSet<Look> &seen = measured[static_cast<size_t>(c)];
            if (seen.contains(key))
                continue;
            seen.insert(key);
            int &width = widths[static_cast<size_t>(c)];
            width = std::max(width, grid.sizeHintForIndex(index).width());
        }
    for (int c = 0; c < columns; ++c) {
        int width = widths[static_cast<size_t>(c)];
        if (grid.showGrid())
            ++width;
        header.resizeSection(c, std::max(width, header.isHidden() ? 0 : header.sectionSizeHint(c)));
    }
}

} // namespace

// One part of the table: each row formatted when the view asks for it
// (the last one kept for its other cells), so that only the rows on screen
// are ever written.
class FrmHeatPump::SectionModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The part's headings and lines from `section`; its rows from `rows`
    // (part `part`), else `section`'s own.
    void show(const HeatPumpSection *section, const HeatPumpRows *rows = nullptr, int part = 0) {
        beginResetModel();
        section_ = section;
        rows_ = rows;
        part_ = part;
        cachedRow_ = -1;
        cached_.clear();
        headings_.clear();
        if (section_)
            for (const std::string &c : section_->columns)
                headings_ << Q(c).replace(QStringLiteral(" ["), QStringLiteral("\n["));
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override {
        if (parent.isValid() || !section_)
            return 0;
        return static_cast<int>(rows_ ? rows_->count(part_) : section_->rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(headings_.size());
    }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!section_ || !index.isValid())
            return {};
        const std::vector<HeatPumpCell> &row = rowAt(index.row());
        if (static_cast<size_t>(index.column()) >= row.size())
            return {};
        const HeatPumpCell &cell = row[static_cast<size_t>(index.column())];
        switch (role) {
        case Qt::DisplayRole:
            return Q(cell.text);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue((cell.number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            return cell.marked ? QVariant(QBrush(kMarked)) : QVariant();
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < headings_.size())
            return headings_[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

private:
    const std::vector<HeatPumpCell> &rowAt(int r) const {
        if (!rows_)
            return section_->rows[static_cast<size_t>(r)];
        if (r != cachedRow_) {
            cached_ = rows_->row(part_, static_cast<size_t>(r));
            cachedRow_ = r;
        }
        return cached_;
    }

    const HeatPumpSection *section_ = nullptr;
    const HeatPumpRows *rows_ = nullptr;
    int part_ = 0;
    mutable int cachedRow_ = -1;
    mutable std::vector<HeatPumpCell> cached_;
    QStringList headings_;
};

// The plot of the two lines, painted by the pages' own painter.
class FrmHeatPump::PlotView : public QWidget {
public:
    explicit PlotView(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("PicHeatPumpPlot"));
        SetColours(this, Qt::white, QColor(), kFilledFaceColours);
    }
    // Shown only with something to draw (before the datasheet's points are
    // typed the table and its lines take the whole tab).
    void show(std::optional<HeatPumpPlotData> data, const Separators &seps) {
        data_ = std::move(data);
        seps_ = seps;
        setVisible(data_.has_value());
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        if (!data_)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        PaintHeatPumpPlot(painter, QRectF(rect()), *data_, seps_);
    }

private:
    std::optional<HeatPumpPlotData> data_;
    Separators seps_ = kGreekSeparators;
};

FrmHeatPump::FrmHeatPump(HeatPumpDocument &doc, QString designer, const std::filesystem::path &exchangeFolder,
                         const Separators &seps, QWidget *parent)
    : QDialog(parent), doc_(&doc), designer_(std::move(designer)), exchangeFolder_(exchangeFolder),
      seps_(seps), refusal_(doc.refusal()) {
    build();
    showEntries(doc_->inputs());
    if (!doc_->check())
        doc_->look();
    showCheck();
}

// What the reading thread hands the window: the document with its first
// look laid out, or the study it cannot work on, or why it could not read.
struct FrmHeatPump::Read {
    std::unique_ptr<HeatPumpDocument> doc;
    std::optional<HeatPumpTable> frame;
    std::optional<HeatPumpRows> rows;
    std::array<std::vector<size_t>, HeatPumpRows::kParts> widest;
    std::optional<HeatPumpStudy> unworkable;
};

FrmHeatPump::FrmHeatPump(StudyReader read, const std::filesystem::path &folder, QString designer,
                         const std::filesystem::path &exchangeFolder, const Separators &seps, QWidget *parent,
                         const std::filesystem::path &studyFile)
    : QDialog(parent), designer_(std::move(designer)), exchangeFolder_(exchangeFolder), seps_(seps) {
    // the entries at once, from the side file (small): the boxes take typing
    // while the study is read
    const HeatPumpInputsRead entries = ReadStudyHeatPumpInputs(folder, studyFile);
    refusal_ = entries.message;
    // the study is read while the window is built: what it hands over
    // comes through the event loop, once the window is up
    reader_.start(
        this,
        [read = std::move(read), folder, entries, seps = seps_](const std::atomic<bool> &stop) {
            Read done;
            HeatPumpStudy study = read(stop);
            if (stop) {
                // closed meanwhile
            } else if (study.bodies.damaged) {
                done.unworkable = std::move(study);
            } else {
                done.doc = std::make_unique<HeatPumpDocument>(std::move(study), folder, entries);
                done.doc->look();
                if (!stop) {
                    done.frame = HeatPumpTableFrame(done.doc->study(), *done.doc->check(), seps);
                    done.rows.emplace(done.doc->study(), *done.doc->check(), seps);
                }
                for (int part = 0; part < HeatPumpRows::kParts && !stop; ++part)
                    done.widest[static_cast<size_t>(part)] = done.rows->widest(part);
            }
            return done;
        },
        [this](Read done, std::exception_ptr failure) { readDone(std::move(done), failure); });
    build();
    showEntries(entries.inputs.value_or(HeatPumpInputs{}));
    for (QPushButton *b : {CmdCheck, CmdPrint, CmdWorkbook})
        b->setEnabled(false);
    for (QPlainTextEdit *l : lines_)
        l->setPlainText(QString::fromUtf8(kReadingText));
}

FrmHeatPump::~FrmHeatPump() {
    reader_.stop();
}

void FrmHeatPump::done(int result) {
    // a closed window reads no further
    reader_.stop();
    QDialog::done(result);
}

void FrmHeatPump::readDone(Read read, const std::exception_ptr &failure) {
    if (failure) {
        TellReadFailure(this, failure);
        reject();
        return;
    }
    if (read.unworkable) {
        TellUnworkable(this, *read.unworkable);
        reject();
        return;
    }
    if (!read.doc || !read.rows) // closed meanwhile
        return;
    for (SectionModel *m : models_)
        m->show(nullptr);
    print_.reset();
    // the rows read the document where the thread left it
    ownDoc_ = std::move(read.doc);
    doc_ = ownDoc_.get();
    frame_ = std::move(read.frame);
    rows_ = std::move(read.rows);
    widest_ = std::move(read.widest);
    for (QPushButton *b : {CmdCheck, CmdPrint, CmdWorkbook})
        b->setEnabled(true);
    showTable();
    emit lookShown();
}

bool FrmHeatPump::ReadAfterShowing(const std::filesystem::path &folder) {
    return HoldsMoreRecords(folder / kSheetsFile, SheetRecord::kLength, readAtOnce);
}

void FrmHeatPump::SetReadAtOnceForTest(std::size_t sheets) {
    readAtOnce = sheets;
}

bool FrmHeatPump::TellUnworkable(QWidget *parent, const HeatPumpStudy &study) {
    if (!study.bodies.damaged) // never worked on a damaged load
        return false;
    const NumberedMessage m =
        DamagedLoadMessage(kLoopsFile, study.bodies.damaged->sheet, study.bodies.damaged->row, false);
    ShowMessage(parent, Q(m.title), Q(m.text), MsgIcon::Critical, MsgButtons::Ok);
    return true;
}

void FrmHeatPump::TellReadFailure(QWidget *parent, const std::exception_ptr &failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const RecordFileError &e) {
        ShowMessage(parent, Q(kHeatPumpTitle),
                    QStringLiteral("Τα αρχεία της μελέτης δεν διαβάζονται:\n%1").arg(Q(e.what())),
                    MsgIcon::Critical, MsgButtons::Ok);
    } catch (const std::exception &e) {
        ShowMessage(parent, Q(kHeatPumpTitle),
                    QStringLiteral("Ο έλεγχος για αντλία θερμότητας δεν έγινε:\n%1").arg(Q(e.what())),
                    MsgIcon::Critical, MsgButtons::Ok);
    } catch (...) {
        ShowMessage(parent, Q(kHeatPumpTitle),
                    QStringLiteral("Ο έλεγχος για αντλία θερμότητας δεν έγινε:\nάγνωστο σφάλμα"),
                    MsgIcon::Critical, MsgButtons::Ok);
    }
}

void FrmHeatPump::build() {
    SetupDialog(this, "FrmHeatPump", Q(kHeatPumpTitle), 14400, 10200, QColor());
    MakeLabel(this, "LblTitle", TwipsRect(120, 120, 14160, 375), Q(kHeatPumpTitle),
              {.font = ArialFont(12, true), .text = kRed, .alignment = Qt::AlignCenter, .framed = true});

    // three rows of four entries, the last place what a replacing body
    // keeps; «ΕΛΕΓΧΟΣ» below the last two
    for (int i = 0; i < kHeatPumpEntryCount; ++i) {
        const int x = 120 + (i % 4) * 3540;
        const int y = 600 + (i / 4) * 360;
        MakeLabel(this, (std::string("Lbl") + (kBoxes[i].name + 3)).c_str(), TwipsRect(x, y, 2160, 285),
                  QString::fromUtf8(kBoxes[i].caption),
                  {.font = ArialFont(8, true),
                   .text = kBlueCaption,
                   .alignment = Qt::AlignRight | Qt::AlignVCenter});
        boxes_[static_cast<size_t>(i)] =
            MakeBox(this, kBoxes[i].name, TwipsRect(x + 2220, y, 735, 285), QString(),
                    {.alignment = Qt::AlignRight | Qt::AlignVCenter, .maxLength = 10});
        MakeLabel(this, (std::string("LblUnit") + (kBoxes[i].name + 3)).c_str(),
                  TwipsRect(x + 3000, y, 480, 285),
                  QStringLiteral("[%1]").arg(QString::fromUtf8(kBoxes[i].unit)),
                  {.text = kBlueCaption, .alignment = Qt::AlignLeft | Qt::AlignVCenter});
        boxes_[static_cast<size_t>(i)]->installEventFilter(this);
    }
    boxes_[static_cast<size_t>(HeatPumpEntry::VelocityLimit)]->setToolTip(
        QStringLiteral(" κενό: το όριο ταχύτητας των ρυθμίσεων του δικτύου "));
    boxes_[static_cast<size_t>(HeatPumpEntry::Tolerance)]->setToolTip(
        QStringLiteral(" σώμα με έλλειμμα μικρότερο από την ανοχή παραμένει "));
    {
        const int x = 120 + 3 * 3540;
        const int y = 600 + 2 * 360;
        MakeLabel(this, "LblKeep", TwipsRect(x, y, 2160, 285), QStringLiteral("ΝΕΑ ΣΩΜΑΤΑ ΚΡΑΤΟΥΝ :"),
                  {.font = ArialFont(8, true),
                   .text = kBlueCaption,
                   .alignment = Qt::AlignRight | Qt::AlignVCenter});
        CboKeep = new QComboBox(this);
        CboKeep->setObjectName(QStringLiteral("CboKeep"));
        CboKeep->setGeometry(TwipsRect(x + 2220, y - 15, 1260, 315));
        for (const KeptDimension k : kKeptChoices)
            CboKeep->addItem(QString::fromUtf8(KeptDimensionText(k)));
        CboKeep->setToolTip(QStringLiteral(" τι κρατούν τα νέα σώματα από τα παλαιά: το μήκος (κάτω από "
                                           "παράθυρο), το ύψος (κάτω από περβάζι) ή τίποτα "));
        CboKeep->installEventFilter(this);
    }
    CmdCheck = MakeButton(this, "CmdCheck", TwipsRect(120 + 2 * 3540 + 600, 600 + 3 * 360 - 30, 2400, 405),
                          QStringLiteral("ΕΛΕΓΧΟΣ"), kRed);
    CmdCheck->setToolTip(QStringLiteral(" ΕΛΕΓΧΟΣ ΤΗΣ ΜΕΛΕΤΗΣ ΓΙΑ ΑΝΤΛΙΑ ΘΕΡΜΟΤΗΤΑΣ, < Enter > "));

    TabHeatPump = new QTabWidget(this);
    TabHeatPump->setObjectName(QStringLiteral("TabHeatPump"));
    TabHeatPump->setGeometry(TwipsRect(120, 2100, 14160, 7200));
    for (size_t t = 0; t < 4; ++t) {
        auto *page = new QWidget(TabHeatPump);
        auto *grid = new QTableView(page);
        grid->setObjectName(QString::fromUtf8(kGridNames[t]));
        models_[t] = new SectionModel(grid);
        grid->setModel(models_[t]);
        SetupReadOnlyGrid(grid);
        grid->horizontalHeader()->setDefaultSectionSize(t == 3 ? 90 : 78);
        grid->installEventFilter(this);
        grids_[t] = grid;
        auto *lines = new QPlainTextEdit(page);
        lines->setObjectName(QString::fromUtf8(kLinesNames[t]));
        lines->setReadOnly(true);
        lines->setFont(ArialFont(8.25, true));
        lines->setFixedHeight(t == 3 ? 150 : 70);
        lines_[t] = lines;
        auto *column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(grid, 1);
        column->addWidget(lines);
        if (t == 3) {
            plot_ = new PlotView(page);
            plot_->setVisible(false); // until there is a plot to draw
            auto *row = new QHBoxLayout(page);
            row->setContentsMargins(4, 4, 4, 4);
            row->addLayout(column, 1);
            row->addWidget(plot_, 1);
        } else {
            auto *box = new QVBoxLayout(page);
            box->setContentsMargins(4, 4, 4, 4);
            box->addLayout(column);
        }
        TabHeatPump->addTab(page, QString::fromUtf8(kTabCaptions[t]));
    }
    grids_[3]->setColumnWidth(0, 230);

    const CheckCommands commands = MakeCheckCommands(this, QStringLiteral(" ΕΠΙΣΤΡΟΦΗ, < Esc > "));
    CmdPrint = commands.print;
    CmdWorkbook = commands.workbook;
    CmdClose = commands.close;

    connect(CmdCheck, &QPushButton::clicked, this, [this] { runCheck(); });
    connect(CmdPrint, &QPushButton::clicked, this, &FrmHeatPump::CmdPrint_Click);
    connect(CmdWorkbook, &QPushButton::clicked, this, &FrmHeatPump::CmdWorkbook_Click);
}

void FrmHeatPump::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // a refused side file is told once the window is up, which goes on with
    // the defaults
    if (!refusalTold_ && !refusal_.empty()) {
        refusalTold_ = true;
        QTimer::singleShot(0, this, [this] {
            ShowMessage(this, kWarningTitle, Q(refusal_), MsgIcon::Warning, MsgButtons::Ok);
        });
    }
}

void FrmHeatPump::showEntries(const HeatPumpInputs &inputs) {
    for (int i = 0; i < kHeatPumpEntryCount; ++i)
        boxes_[static_cast<size_t>(i)]->setText(
            Q(HeatPumpEntryText(inputs, static_cast<HeatPumpEntry>(i), seps_)));
    for (size_t k = 0; k < std::size(kKeptChoices); ++k)
        if (kKeptChoices[k] == inputs.keep)
            CboKeep->setCurrentIndex(static_cast<int>(k));
}

bool FrmHeatPump::runCheck() {
    if (!doc_) // the study is still read
        return false;
    std::array<std::string, kHeatPumpEntryCount> texts;
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = S(boxes_[i]->text());
    const int kept = std::clamp(CboKeep->currentIndex(), 0, static_cast<int>(std::size(kKeptChoices)) - 1);
    // the grids let go of the check shown before the next is made
    const HeatPumpDocument::Outcome outcome =
        doc_->run(texts, kKeptChoices[kept], seps_, [this] { dropTable(); });
    if (!outcome.ok()) {
        QLineEdit *box = boxes_[static_cast<size_t>(outcome.refused)];
        if (isVisible()) {
            if (outcome.unreadable)
                TellNumberRefused(this, TypedReading::Malformed, box->text(), seps_);
            else
                ShowMessage(this, kWarningTitle, Q(outcome.message), MsgIcon::Warning, MsgButtons::Ok, 2);
        }
        // the refused text gives way to the entry of the check on screen:
        // every box's when the entries did not hold together
        if (outcome.together)
            showEntries(doc_->inputs());
        else
            box->setText(
                Q(HeatPumpEntryText(doc_->inputs(), static_cast<HeatPumpEntry>(outcome.refused), seps_)));
        box->setFocus();
        box->selectAll();
        if (!doc_->check()) // the window shows the last accepted check, or the defaults' one
            showCheck();
        return false;
    }
    showEntries(doc_->inputs());
    showCheck();
    if (!outcome.keptError.empty())
        ShowMessage(this, kWarningTitle, Q(outcome.keptError), MsgIcon::Warning, MsgButtons::Ok);
    return true;
}

void FrmHeatPump::dropTable() {
    for (SectionModel *m : models_)
        m->show(nullptr);
    print_.reset();
    rows_.reset();
    frame_.reset();
}

void FrmHeatPump::showCheck() {
    dropTable();
    if (!doc_ || !doc_->check())
        return;
    // the rows of the large parts are written as the grids show them; the
    // whole table only for the pages and the workbook
    frame_ = HeatPumpTableFrame(doc_->study(), *doc_->check(), seps_);
    rows_.emplace(doc_->study(), *doc_->check(), seps_);
    for (int part = 0; part < HeatPumpRows::kParts; ++part)
        widest_[static_cast<size_t>(part)] = rows_->widest(part);
    showTable();
}

void FrmHeatPump::showTable() {
    for (size_t t = 0; t < 4; ++t) {
        const HeatPumpSection &section = frame_->sections[t];
        const int part = static_cast<int>(t);
        models_[t]->show(&section, part < HeatPumpRows::kParts ? &*rows_ : nullptr, part);
        QStringList lines;
        for (const std::string &l : section.lines)
            lines << Q(l);
        lines_[t]->setPlainText(lines.join(QLatin1Char('\n')));
        // the columns as wide as the headings and the widest cells need
        std::vector<size_t> sample;
        if (part < HeatPumpRows::kParts) {
            sample = widest_[t];
        } else {
            for (size_t r = 0; r < section.rows.size(); ++r)
                sample.push_back(r);
        }
        FitColumns(*grids_[t], sample);
    }
    const HeatPumpSizing &sizing = doc_->check()->sizing;
    plot_->show(sizing.ok() ? std::optional(HeatPumpPlotDataOf(sizing, doc_->study().units, seps_))
                            : std::nullopt,
                seps_);
}

const HeatPumpPrint &FrmHeatPump::print() const {
    if (!print_ && doc_ && doc_->check())
        print_ = HeatPumpPrintOf(doc_->study(), *doc_->check(), seps_);
    return *print_;
}

PrintOutcome FrmHeatPump::printTo(const PrintTarget &target, PrintProgress *progress) {
    PagesJob job;
    job.title = Q(kHeatPumpTitle);
    if (!doc_) // the study is still read
        return {PrintOutcome::Kind::NotStarted, QString::fromUtf8(kReadingText), 0};
    if (!doc_->check())
        return PrintToTarget(target, job);
    const HeatPumpPrint print = this->print();
    job.pages = HeatPumpPageCount(print);
    const QString designer = designer_;
    job.draw = [print, designer](PrintSurface &s, int page) { DrawHeatPumpPage(s, print, page, designer); };
    return progress ? PrintToTargetShown(*progress, target, std::move(job)) : PrintToTarget(target, job);
}

void FrmHeatPump::CmdPrint_Click() {
    if (!runCheck())
        return;
    PrintChosen(
        this, Q(kHeatPumpTitle), QStringLiteral("Μετατροπή για αντλία θερμότητας.pdf"),
        [this](const PrintTarget &target, PrintProgress &progress) { return printTo(target, &progress); });
}

void FrmHeatPump::CmdWorkbook_Click() {
    if (!runCheck())
        return;
    const std::optional<std::filesystem::path> target = AskWorkbookPath(this, exchangeFolder_);
    if (!target)
        return;
    std::string error;
    // a large study's workbook takes a while: its cells' progress, and
    // «Ακύρωση», which leaves no file (an earlier one as it was)
    const WorkbookWrite written = ReplaceWithWorkbookShown(
        this, Q(kHeatPumpTitle), *target, [this] { return HeatPumpWorkbook(print().table); }, &error);
    if (written == WorkbookWrite::Stopped)
        return;
    TellWorkbookWritten(this, *target, written == WorkbookWrite::Written, error);
}

bool FrmHeatPump::handleKey(QKeyEvent *key) {
    return CheckWindowKey(
        key, focusWidget(), boxes_, [this] { runCheck(); }, [this] { CmdPrint_Click(); });
}

bool FrmHeatPump::eventFilter(QObject *watched, QEvent *event) {
    if (KeyTaken(event, [this](QKeyEvent *key) { return handleKey(key); }))
        return true;
    return QDialog::eventFilter(watched, event);
}

void FrmHeatPump::keyPressEvent(QKeyEvent *event) {
    if (!KeyTaken(event, [this](QKeyEvent *key) { return handleKey(key); }))
        QDialog::keyPressEvent(event);
}

} // namespace tervan
