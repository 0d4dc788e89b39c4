#include "heatload/frmheatload.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

#include "heatload/frmconstructions.h"
#include "heatload/roompages.h"
#include "heatload/roomsexchange.h"
#include "heatload/roomsfile.h"
#include "heatload/roomsprintof.h"
#include "heatload/roomsunits.h"
#include "platform/cellvalidator.h"
#include "platform/checkwindow.h"
#include "platform/printprogress.h"
#include "platform/formkit.h"
#include "platform/frmvers.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"
#include "platform/savefilequestion.h"
#include "platform/spreadgrid.h"
#include "platform/usersettings.h"
#include "platform/windowkeys.h"
#include "platform/workbookprogress.h"

namespace tervan {

namespace {

const QString kTitle = QStringLiteral("ΘΕΡΜΙΚΕΣ ΑΠΩΛΕΙΕΣ");
const QString kWarningTitle = QStringLiteral("  ! !   ΠΡΟΣΟΧΗ   ! ! ");
// the program folder's folder of exchanged workbooks, as every workbook of the program
constexpr const char *kExchangeFolderName = "HXCH_XL Files";
const QColor kRed = BgrColor(0x0000C0);
const QColor kBlueCaption = BgrColor(0x800000);
const QColor kLightGreen = BgrColor(0xC0FFC0);
const QColor kWorkedOut = BgrColor(0xE0FFFF); // the figures the window works out

struct BoxPlace {
    const char *name;
    const char *caption;
    const char *unit;
    int place; // of the twelve, three a row
};
constexpr BoxPlace kBoxes[kBuildingFieldCount] = {
    {"TxtOutdoor", "θe σχεδιασμού :", "°C", 0},
    {"TxtMeanOutdoor", "θm,e ετήσια μέση :", "°C", 1},
    {"TxtN50", "n50 αεροστεγανότητα :", "1/h", 3},
    {"TxtGroundArea", "Ag πλάκας εδάφους :", "m²", 6},
    {"TxtGroundPerimeter", "P εκτεθ. περίμετρος :", "m", 7},
    {"TxtWallThickness", "w πάχος τοίχων :", "m", 5},
    {"TxtNeighbour", "θ γειτονικής ιδιοκτ. :", "°C", 9},
    {"TxtSetback", "Νυχτερινή πτώση :", "K", 10},
    {"TxtHeatUp", "Χρόνος ανάθερμανσης :", "h", 11},
};

bool AskSaveChanges(QWidget *parent) {
    return ShowMessage(parent, QStringLiteral("!!  ΠΡΟΣΟΧΗ   !!"),
                       QStringLiteral("     ... Υπάρχουν αλλαγές στα Δεδομένα ...     \r  \r"
                                      "... ΘΕΛΕΤΕ ΝΑ < ΣΩΘΟΥΝ > ΟΙ ΑΛΛΑΓΕΣ ΑΥΤΕΣ ?? ..."),
                       MsgIcon::Critical, MsgButtons::YesNo, 2, true) == MsgResult::Yes;
}

QStringList Items(const std::vector<std::string> &texts) {
    QStringList out;
    for (const std::string &t : texts)
        out << Q(t);
    return out;
}

// Sets the columns of `grid` from the table's column descriptions.
// Each column `widths` pixels wide (in widths of the grid's "0").
template <typename Col, std::size_t N, typename Info>
void SetupColumns(SpreadGrid *grid, Info info, const std::array<int, N> &widths,
                  const std::function<QStringList(Col)> &choices) {
    grid->setFont(ArialFont(8, false));
    grid->horizontalHeader()->setFont(ArialFont(7, true));
    const double digit = QFontMetricsF(grid->font()).horizontalAdvance(QLatin1Char('0'));
    for (std::size_t c = 0; c < N; ++c) {
        const int col = static_cast<int>(c) + 1;
        const ColumnInfo &i = info(static_cast<Col>(c));
        grid->setColumnHeading(col, QString::fromUtf8(i.heading));
        grid->setColumnWidthChars(col, (widths[c] - 6) / digit); // the cell's margins beside
        if (i.list) {
            grid->setColumnKind(col, CellKind::List);
            grid->setColumnListItems(col, choices(static_cast<Col>(c)));
        } else if (i.number) {
            grid->setColumnKind(col, CellKind::Number);
            grid->setNumberFormat(col, i.decimals, -99999999.99, 99999999.99);
        } else {
            grid->setColumnKind(col, CellKind::Text);
            grid->setTextMaxLength(col, 60);
        }
        if (!i.typed) {
            grid->setColumnLocked(col, true);
            grid->setColumnBackground(col, kWorkedOut);
        }
    }
    grid->setTabMoves(TabMoves::CellsThenLeave);
    grid->setHeaderHeightAtLeast(36);
}

// Rows enough for the table's rows and a free one to type the next into.
void FitRows(SpreadGrid *grid, std::size_t rows) {
    const int wanted = std::max(static_cast<int>(rows) + 1, 12);
    if (grid->maxRows() != wanted)
        grid->setMaxRows(wanted);
}

} // namespace

// The rooms of the level on screen, as the grid asks for them.
class FrmHeatLoad::RoomsSource : public GridSource {
public:
    explicit RoomsSource(const FrmHeatLoad &w) : w_(w) {}
    int rows() const override { return static_cast<int>(w_.sourcedRooms_); }
    QString text(int row, int col) const override {
        return Q(w_.doc_.roomText(w_.level_, static_cast<std::size_t>(row - 1), static_cast<RoomCol>(col - 1),
                                  w_.seps_));
    }

private:
    const FrmHeatLoad &w_;
};

FrmHeatLoad::~FrmHeatLoad() = default;

FrmHeatLoad::FrmHeatLoad(const std::filesystem::path &programFolder, RoomsDocument document,
                         const Separators &seps, QWidget *parent)
    : QDialog(parent), folder_(programFolder), doc_(std::move(document)), seps_(seps),
      roomsSource_(std::make_unique<RoomsSource>(*this)) {
    // the places as they stand; their editor tells a file it cannot read
    const PlacesRead places = ReadPlaces(folder_);
    places_ = places.places;
    // the loads beside W in the unit the user chose for the study's figures
    doc_.setUnits(LoadPowerUnits(folder_));
    build();
    showAll();
}

bool FrmHeatLoad::Open(QWidget *parent, const std::filesystem::path &programFolder, const Separators &seps,
                       const QString &subject, const QString &designer, RoomsStoreBeside beside) {
    RoomsRead rooms;
    ConstructionsRead catalogue;
    try {
        rooms = ReadRooms(programFolder);
        catalogue = ReadConstructions(programFolder);
    } catch (const std::exception &e) {
        ShowMessage(parent, kTitle,
                    QStringLiteral("Τα αρχεία των χώρων δεν διαβάζονται:\n%1").arg(Q(e.what())),
                    MsgIcon::Critical, MsgButtons::Ok);
        return false;
    }
    if (rooms.refused) {
        ShowMessage(parent, kTitle, Q(rooms.message), MsgIcon::Critical, MsgButtons::Ok);
        return false;
    }
    if (!catalogue.messages.empty()) {
        QString text;
        for (const std::string &m : catalogue.messages)
            text += Q(m) + QStringLiteral("\n");
        ShowMessage(parent, kWarningTitle, text, MsgIcon::Warning, MsgButtons::Ok);
    }
    // the building the reader kept it has checked: the check handed on, not made again
    RoomsDocument document = rooms.building ? RoomsDocument(std::move(*rooms.building),
                                                            std::move(catalogue.catalogue), BuildingChecked{})
                                            : RoomsDocument(Building{}, std::move(catalogue.catalogue));
    FrmHeatLoad window(programFolder, std::move(document), seps, parent);
    window.setPaperNames(subject, designer);
    window.setStoreBeside(std::move(beside));
    ExecDialog(window);
    return window.saved();
}

void FrmHeatLoad::build() {
    SetupDialog(this, "FrmHeatLoad", kTitle, 15000, 9960, QColor());
    MakeLabel(this, "LblTitle", TwipsRect(120, 120, 14760, 375), kTitle,
              {.font = ArialFont(12, true), .text = kRed, .alignment = Qt::AlignCenter, .framed = true});

    // the building: four rows of three places, the levels beside them
    auto place = [](int i) { return std::pair{120 + (i % 3) * 3000, 600 + (i / 3) * 330}; };
    const LabelLook caption{
        .font = ArialFont(7, true), .text = kBlueCaption, .alignment = Qt::AlignRight | Qt::AlignVCenter};
    for (std::size_t i = 0; i < kBuildingFieldCount; ++i) {
        const auto [x, y] = place(kBoxes[i].place);
        MakeLabel(this, (std::string("Lbl") + (kBoxes[i].name + 3)).c_str(), TwipsRect(x, y, 1650, 285),
                  QString::fromUtf8(kBoxes[i].caption), caption);
        boxes[i] = MakeBox(this, kBoxes[i].name, TwipsRect(x + 1680, y, 720, 285), QString(),
                           {.alignment = Qt::AlignRight | Qt::AlignVCenter, .maxLength = 10});
        SetColours(boxes[i], kLightGreen);
        MakeLabel(this, (std::string("LblUnit") + (kBoxes[i].name + 3)).c_str(),
                  TwipsRect(x + 2430, y, 540, 285), QString::fromUtf8(kBoxes[i].unit),
                  {.font = ArialFont(7, false),
                   .text = kBlueCaption,
                   .alignment = Qt::AlignLeft | Qt::AlignVCenter});
        boxes[i]->installEventFilter(this);
        connect(boxes[i], &QLineEdit::editingFinished, this, [this, i] { boxEdited(i); });
    }
    auto makeList = [&](int at, const char *label, const char *name, const QString &text) {
        const auto [x, y] = place(at);
        MakeLabel(this, label, TwipsRect(x, y, 1650, 285), text, caption);
        auto *list = new QComboBox(this);
        list->setObjectName(QString::fromLatin1(name));
        list->setGeometry(TwipsRect(x + 1680, y - 15, 1260, 315));
        list->installEventFilter(this);
        return list;
    };
    CboPlace = makeList(2, "LblPlace", "CboPlace", QStringLiteral("Τοποθεσία :"));
    CboPlace->setToolTip(QStringLiteral(" θe ΚΑΙ θm,e ΑΠΟ ΤΟΝ ΠΙΝΑΚΑ ΤΩΝ ΤΟΠΟΘΕΣΙΩΝ "));
    connect(CboPlace, &QComboBox::activated, this, [this](int i) {
        if (i > 0 && static_cast<std::size_t>(i) <= places_.entries.size()) {
            doc_.takePlace(places_.entries[static_cast<std::size_t>(i) - 1]);
            showAll();
        }
    });
    CboShielding = makeList(4, "LblShielding", "CboShielding", QStringLiteral("Προστασία από άνεμο :"));
    for (Shielding sh : {Shielding::None, Shielding::Moderate, Shielding::Heavy})
        CboShielding->addItem(QString::fromUtf8(ShieldingCaption(sh)));
    connect(CboShielding, &QComboBox::activated, this, [this](int i) {
        doc_.setShielding(static_cast<Shielding>(i));
        showAll();
    });
    CboGroundwater = makeList(8, "LblGroundwater", "CboGroundwater", QStringLiteral("Υπόγεια ύδατα σε :"));
    for (const char *c : kGroundwaterCaptions)
        CboGroundwater->addItem(QString::fromUtf8(c));
    connect(CboGroundwater, &QComboBox::activated, this, [this](int i) {
        doc_.setGroundwaterNear(i == 1);
        showAll();
    });

    GrdLevels = new SpreadGrid(12, static_cast<int>(kLevelColCount), this);
    GrdLevels->setObjectName(QStringLiteral("GrdLevels"));
    GrdLevels->setGeometry(TwipsRect(9240, 540, 5640, 1380));
    SetupColumns<LevelCol, kLevelColCount>(GrdLevels, LevelColumn, {124, 50, 60, 60},
                                           [](LevelCol) { return QStringList(); });
    GrdRooms = new SpreadGrid(12, static_cast<int>(kRoomColCount), this);
    GrdRooms->setObjectName(QStringLiteral("GrdRooms"));
    GrdRooms->setGeometry(TwipsRect(120, 1980, 14760, 2520));
    SetupColumns<RoomCol, kRoomColCount>(
        GrdRooms, RoomColumn, {110, 104, 40, 48, 40, 46, 40, 44, 44, 44, 40, 44, 44, 40, 40, 48, 50},
        [](RoomCol c) { return Items(RoomChoices(c)); });
    for (const auto &[grid, col] : {std::pair{GrdLevels, static_cast<int>(LevelCol::LoadKcal) + 1},
                                    std::pair{GrdRooms, static_cast<int>(RoomCol::LoadKcal) + 1}}) {
        grid->setColumnHeading(col, Q(RoomsUnitHeading(doc_.units())));
        grid->setNumberFormat(col, RoomsUnitDecimals(doc_.units()), -99999999.99, 99999999.99);
    }

    LblSurfaces = MakeLabel(this, "LblSurfaces", TwipsRect(120, 4560, 5640, 285), QString(),
                            {.font = ArialFont(9, true), .text = kRed});
    // the building to a workbook and back, in the program's exchange folder
    auto *toBook = MakeButton(this, "CmdExportXL", TwipsRect(8040, 4530, 2100, 315),
                              QStringLiteral("ΠΡΟΣ Excel"), QColor());
    toBook->setFont(ArialFont(7, true));
    toBook->setToolTip(QStringLiteral(" ΟΙ ΧΩΡΟΙ ΚΑΙ ΟΙ ΕΠΙΦΑΝΕΙΕΣ ΤΟΥΣ ΣΕ ΑΡΧΕΙΟ Microsoft Excel "));
    connect(toBook, &QPushButton::clicked, this, &FrmHeatLoad::exportWorkbook);
    auto *fromBook = MakeButton(this, "CmdImportXL", TwipsRect(10200, 4530, 2100, 315),
                                QStringLiteral("ΑΠΟ Excel"), QColor());
    fromBook->setFont(ArialFont(7, true));
    fromBook->setToolTip(QStringLiteral(" ΟΙ ΧΩΡΟΙ ΚΑΙ ΟΙ ΕΠΙΦΑΝΕΙΕΣ ΤΟΥΣ ΑΠΟ ΑΡΧΕΙΟ Microsoft Excel "));
    connect(fromBook, &QPushButton::clicked, this, &FrmHeatLoad::importWorkbook);
    auto *print =
        MakeButton(this, "CmdPrint", TwipsRect(5880, 4530, 2100, 315), QStringLiteral("ΕΚΤΥΠΩΣΗ"), QColor());
    print->setFont(ArialFont(7, true));
    print->setToolTip(QStringLiteral(" ΟΙ ΣΕΛΙΔΕΣ ΤΩΝ ΧΩΡΩΝ ΣΕ ΕΚΤΥΠΩΤΗ Η PDF, < Ctrl-P > "));
    connect(print, &QPushButton::clicked, this, &FrmHeatLoad::printRooms);
    CmdConstructions = MakeButton(this, "CmdConstructions", TwipsRect(12360, 4530, 2520, 315),
                                  QStringLiteral("ΚΑΤΑΣΚΕΥΕΣ"), QColor());
    CmdConstructions->setFont(ArialFont(7, true));
    CmdConstructions->setToolTip(QStringLiteral(" Ο ΚΑΤΑΛΟΓΟΣ ΤΩΝ ΚΑΤΑΣΚΕΥΩΝ ΜΕ ΤΟΥΣ ΣΥΝΤΕΛΕΣΤΕΣ U "));
    connect(CmdConstructions, &QPushButton::clicked, this, &FrmHeatLoad::editConstructions);
    GrdSurfaces = new SpreadGrid(12, static_cast<int>(kSurfaceColCount), this);
    GrdSurfaces->setObjectName(QStringLiteral("GrdSurfaces"));
    GrdSurfaces->setGeometry(TwipsRect(120, 4860, 14760, 3120));
    SetupColumns<SurfaceCol, kSurfaceColCount>(
        GrdSurfaces, SurfaceColumn, {96, 42, 36, 44, 40, 44, 34, 74, 46, 70, 44, 42, 104, 42, 40, 44, 44, 40},
        [this](SurfaceCol c) { return Items(SurfaceChoices(c, doc_.catalogue())); });

    for (SpreadGrid *g : {GrdLevels, GrdRooms, GrdSurfaces}) {
        g->setSeparators(seps_);
        g->setReplaceTyping(true);
        g->installEventFilter(this);
    }
    connect(GrdLevels, &SpreadGrid::cellChanged, this, &FrmHeatLoad::levelEdited);
    connect(GrdRooms, &SpreadGrid::cellChanged, this, &FrmHeatLoad::roomEdited);
    connect(GrdSurfaces, &SpreadGrid::cellChanged, this, &FrmHeatLoad::surfaceEdited);
    connect(GrdLevels, &SpreadGrid::leaveCell, this, [this](int, int, int row, int) { chooseLevel(row); });
    connect(GrdLevels, &SpreadGrid::cellClicked, this, [this](int row, int) { chooseLevel(row); });
    connect(GrdRooms, &SpreadGrid::leaveCell, this, [this](int, int, int row, int) {
        ownRoomRow(row);
        chooseRoom(row);
    });
    connect(GrdRooms, &SpreadGrid::cellClicked, this, [this](int row, int) {
        ownRoomRow(row);
        chooseRoom(row);
    });

    const LabelLook totals{.font = ArialFont(8.25, true), .text = kBlueCaption, .framed = true};
    LblRoomTotal = MakeLabel(this, "LblRoomTotal", TwipsRect(120, 8040, 14760, 270), QString(), totals);
    LblLevelTotal = MakeLabel(this, "LblLevelTotal", TwipsRect(120, 8325, 14760, 270), QString(), totals);
    LblBuildingTotal =
        MakeLabel(this, "LblBuildingTotal", TwipsRect(120, 8610, 14760, 270), QString(), totals);
    LblMessages = MakeLabel(this, "LblMessages", TwipsRect(120, 8895, 14760, 420), QString(),
                            {.font = ArialFont(7.5, false), .text = kRed, .wordWrap = true});

    struct ButtonPlace {
        QPushButton **button;
        const char *name;
        const char *caption;
        const char *tip;
    };
    const ButtonPlace buttons[] = {
        {&CmdCopyLevel, "CmdCopyLevel", "ΑΝΤΙΓΡ. ΕΠΙΠΕΔΟΥ",
         " ΑΝΤΙΓΡΑΦΗ ΤΟΥ ΕΠΙΠΕΔΟΥ ΜΕ ΟΛΟΥΣ ΤΟΥΣ ΧΩΡΟΥΣ ΤΟΥ "},
        {&CmdDeleteLevel, "CmdDeleteLevel", "ΔΙΑΓΡ. ΕΠΙΠΕΔΟΥ", " ΔΙΑΓΡΑΦΗ ΤΟΥ ΕΠΙΠΕΔΟΥ ΜΕ ΤΟΥΣ ΧΩΡΟΥΣ ΤΟΥ "},
        {&CmdCopyRoom, "CmdCopyRoom", "ΑΝΤΙΓΡ. ΧΩΡΟΥ", " ΑΝΤΙΓΡΑΦΗ ΤΟΥ ΧΩΡΟΥ ΜΕ ΤΙΣ ΕΠΙΦΑΝΕΙΕΣ ΤΟΥ, < F5 > "},
        {&CmdDeleteRoom, "CmdDeleteRoom", "ΔΙΑΓΡ. ΧΩΡΟΥ", " ΔΙΑΓΡΑΦΗ ΤΟΥ ΧΩΡΟΥ "},
        {&CmdDeleteSurface, "CmdDeleteSurface", "ΔΙΑΓΡ. ΕΠΙΦΑΝ.", " ΔΙΑΓΡΑΦΗ ΤΗΣ ΕΠΙΦΑΝΕΙΑΣ ΤΟΥ ΔΡΟΜΕΑ "},
        {&CmdDefaults, "CmdDefaults", "ΠΡΟΕΠΙΛΟΓΕΣ", " ΟΙ ΤΙΜΕΣ ΤΗΣ ΜΕΘΟΔΟΥ (EN 12831-1) "},
        {&CmdPlaces, "CmdPlaces", "ΤΟΠΟΘΕΣΙΕΣ", " Ο ΠΙΝΑΚΑΣ ΤΩΝ ΤΟΠΟΘΕΣΙΩΝ ΜΕ ΤΙΣ ΘΕΡΜΟΚΡΑΣΙΕΣ ΤΟΥΣ "},
        {&CmdSave, "CmdSave", "ΑΠΟΘΗΚΕΥΣΗ", " ΑΠΟΘΗΚΕΥΣΗ ΤΩΝ ΧΩΡΩΝ ΣΤΗ ΜΕΛΕΤΗ, < Ctrl-S > "},
        {&CmdClose, "CmdClose", "ΕΞΟΔΟΣ", " ΕΠΙΣΤΡΟΦΗ, < Esc > "},
    };
    int x = 120;
    for (const ButtonPlace &b : buttons) {
        *b.button = MakeButton(this, b.name, TwipsRect(x, 9390, 1560, 450), QString::fromUtf8(b.caption),
                               b.button == &CmdSave ? kRed : QColor());
        (*b.button)->setFont(ArialFont(7, true));
        (*b.button)->setToolTip(QString::fromUtf8(b.tip));
        x += 1650;
    }
    connect(CmdCopyLevel, &QPushButton::clicked, this, &FrmHeatLoad::copyLevel);
    connect(CmdDeleteLevel, &QPushButton::clicked, this, &FrmHeatLoad::removeLevel);
    connect(CmdCopyRoom, &QPushButton::clicked, this, &FrmHeatLoad::copyRoom);
    connect(CmdDeleteRoom, &QPushButton::clicked, this, &FrmHeatLoad::removeRoom);
    connect(CmdDeleteSurface, &QPushButton::clicked, this, &FrmHeatLoad::removeSurface);
    connect(CmdDefaults, &QPushButton::clicked, this, &FrmHeatLoad::editDefaults);
    connect(CmdPlaces, &QPushButton::clicked, this, &FrmHeatLoad::editPlaces);
    connect(CmdSave, &QPushButton::clicked, this, [this] { save(); });
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::reject);

    // as they stand: the building row by row, the tables, the commands
    QWidget *order[] = {boxes[0],
                        boxes[1],
                        CboPlace,
                        boxes[2],
                        CboShielding,
                        boxes[5],
                        boxes[3],
                        boxes[4],
                        CboGroundwater,
                        boxes[6],
                        boxes[7],
                        boxes[8],
                        GrdLevels,
                        GrdRooms,
                        print,
                        findChild<QPushButton *>(QStringLiteral("CmdExportXL")),
                        findChild<QPushButton *>(QStringLiteral("CmdImportXL")),
                        CmdConstructions,
                        GrdSurfaces,
                        CmdCopyLevel,
                        CmdDeleteLevel,
                        CmdCopyRoom,
                        CmdDeleteRoom,
                        CmdDeleteSurface,
                        CmdDefaults,
                        CmdPlaces,
                        CmdSave,
                        CmdClose};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// ---- showing ---------------------------------------------------------------------------

void FrmHeatLoad::showBuilding() {
    for (std::size_t i = 0; i < kBuildingFieldCount; ++i)
        boxes[i]->setText(Q(doc_.buildingText(static_cast<BuildingField>(i), seps_)));
    CboShielding->setCurrentIndex(static_cast<int>(doc_.building().shielding));
    CboGroundwater->setCurrentIndex(doc_.building().groundwaterNear ? 1 : 0);
}

void FrmHeatLoad::showLevels() {
    const std::size_t n = doc_.building().levels.size();
    FitRows(GrdLevels, n);
    GrdLevels->beginWrites();
    for (int row = 1; row <= GrdLevels->maxRows(); ++row)
        for (std::size_t c = 0; c < kLevelColCount; ++c)
            GrdLevels->setText(
                row, static_cast<int>(c) + 1,
                Q(doc_.levelText(static_cast<std::size_t>(row - 1), static_cast<LevelCol>(c), seps_)));
    GrdLevels->endWrites();
}

void FrmHeatLoad::writeRoomRow(int row) {
    for (std::size_t c = 0; c < kRoomColCount; ++c)
        GrdRooms->setText(
            row, static_cast<int>(c) + 1,
            Q(doc_.roomText(level_, static_cast<std::size_t>(row - 1), static_cast<RoomCol>(c), seps_)));
}

void FrmHeatLoad::ownRoomRow(int row) {
    if (!roomsSourced_ || row < 1 || static_cast<std::size_t>(row) > sourcedRooms_ || ownRows_.count(row))
        return;
    ownRows_.insert(row);
    writeRoomRow(row);
    // a cell the source gave is locked: the typed ones are the user's again
    for (std::size_t c = 0; c < kRoomColCount; ++c)
        if (RoomColumn(static_cast<RoomCol>(c)).typed)
            GrdRooms->setLocked(row, static_cast<int>(c) + 1, false);
}

void FrmHeatLoad::showRooms() {
    const auto &levels = doc_.building().levels;
    const std::size_t n = level_ < levels.size() ? levels[level_].rooms.size() : 0;
    if (n >= kRoomsReadOnDemand) {
        if (!roomsSourced_ || sourcedLevel_ != level_ || sourcedRooms_ != n) {
            // the rows go first, so that nothing of the old source is given cells
            GrdRooms->setMaxRows(1);
            sourcedLevel_ = level_;
            sourcedRooms_ = n;
            roomsSourced_ = true;
            ownRows_.clear();
            GrdRooms->setSource(1, static_cast<int>(kRoomColCount), roomsSource_.get());
            FitRows(GrdRooms, n);
            writeRoomRow(static_cast<int>(n) + 1); // the free row
        } else {
            GrdRooms->sourceChanged(1, 1, static_cast<int>(n), static_cast<int>(kRoomColCount));
        }
        GrdRooms->beginWrites();
        for (int row : ownRows_)
            writeRoomRow(row);
        GrdRooms->endWrites();
        ownRoomRow(static_cast<int>(room_) + 1);
        GrdRooms->setEnabled(true);
        return;
    }
    if (roomsSourced_) { // back to cells of its own: the source's rows dropped first
        GrdRooms->setMaxRows(1);
        GrdRooms->setSource(1, 1, nullptr);
        roomsSourced_ = false;
        ownRows_.clear();
    }
    FitRows(GrdRooms, n);
    GrdRooms->beginWrites();
    for (int row = 1; row <= GrdRooms->maxRows(); ++row)
        writeRoomRow(row);
    GrdRooms->endWrites();
    // rooms are typed into a level: none before there is one
    GrdRooms->setEnabled(level_ < levels.size());
}

void FrmHeatLoad::showSurfaces() {
    const auto &levels = doc_.building().levels;
    const Room *room = level_ < levels.size() && room_ < levels[level_].rooms.size()
                           ? &levels[level_].rooms[room_]
                           : nullptr;
    FitRows(GrdSurfaces, room ? room->surfaces.size() : 0);
    GrdSurfaces->beginWrites();
    for (int row = 1; row <= GrdSurfaces->maxRows(); ++row)
        for (std::size_t c = 0; c < kSurfaceColCount; ++c)
            GrdSurfaces->setText(row, static_cast<int>(c) + 1,
                                 Q(doc_.surfaceText(level_, room_, static_cast<std::size_t>(row - 1),
                                                    static_cast<SurfaceCol>(c), seps_)));
    GrdSurfaces->endWrites();
    GrdSurfaces->setEnabled(room != nullptr);
    LblSurfaces->setText(room ? QStringLiteral("ΕΠΙΦΑΝΕΙΕΣ ΤΟΥ ΧΩΡΟΥ «%1» (ΕΠΙΠΕΔΟ «%2»)")
                                    .arg(Q(room->name), Q(levels[level_].name))
                              : QStringLiteral("ΕΠΙΦΑΝΕΙΕΣ: διαλέξτε ή πληκτρολογήστε έναν χώρο"));
}

void FrmHeatLoad::showTotals() {
    const BuildingLoad &loads = doc_.loads();
    const PowerUnits units = doc_.units();
    auto line = [this, units](const QString &what, const LoadParts &w) {
        auto n = [this](double v) { return Q(FormatPattern(v, 0, true, seps_)); };
        return QStringLiteral("%1   ΦT = %2 W   ΦV = %3 W   ΦRH = %4 W   ΣΥΝΟΛΟ ΦHL = %5 W  (%6 %7)")
            .arg(what, n(w.transmission), n(w.ventilation), n(w.reheat), n(w.total()),
                 Q(RoomsUnitText(RoomsTotalInUnit(w, units), units, seps_)), Q(RoomsUnitName(units)));
    };
    const RoomLoad *room = level_ < loads.levels.size() && room_ < loads.levels[level_].rooms.size()
                               ? &loads.levels[level_].rooms[room_]
                               : nullptr;
    LblRoomTotal->setText(room ? line(QStringLiteral("ΧΩΡΟΣ :"), room->load) : QString());
    LblLevelTotal->setText(level_ < loads.levels.size()
                               ? line(QStringLiteral("ΕΠΙΠΕΔΟ :"), loads.levels[level_].load)
                               : QString());
    LblBuildingTotal->setText(line(QStringLiteral("ΚΤΙΡΙΟ :"), loads.load));
    QString messages;
    for (const std::string &m : loads.messages)
        messages += (messages.isEmpty() ? QString() : QStringLiteral("  ")) + Q(m);
    LblMessages->setText(messages);
}

void FrmHeatLoad::showPlaces() {
    CboPlace->clear();
    CboPlace->addItem(QString());
    int at = 0;
    for (std::size_t i = 0; i < places_.entries.size(); ++i) {
        const Place &p = places_.entries[i];
        CboPlace->addItem(Q(p.name));
        if (p.outdoor == doc_.building().outdoor && p.meanOutdoor == doc_.building().meanOutdoor && at == 0)
            at = static_cast<int>(i) + 1;
    }
    CboPlace->setCurrentIndex(at);
}

void FrmHeatLoad::showAll() {
    showBuilding();
    showPlaces();
    showLevels();
    showRooms();
    showSurfaces();
    showTotals();
}

// ---- editing ---------------------------------------------------------------------------

bool FrmHeatLoad::told(const RoomsEdit &edit) {
    if (edit.ok)
        return false;
    ShowMessage(this, kWarningTitle, Q(edit.message), MsgIcon::Warning, MsgButtons::Ok, 1);
    return true;
}

void FrmHeatLoad::boxEdited(std::size_t field) {
    const auto f = static_cast<BuildingField>(field);
    const QString typed = boxes[field]->text();
    if (typed == Q(doc_.buildingText(f, seps_)))
        return;
    const RoomsEdit edit = doc_.setBuilding(f, S(typed), seps_);
    if (told(edit)) {
        // the refused text gives way to the figure kept
        boxes[field]->setText(Q(doc_.buildingText(f, seps_)));
        boxes[field]->setFocus();
        boxes[field]->selectAll();
        return;
    }
    showAll();
}

void FrmHeatLoad::levelEdited(int row, int col) {
    const std::size_t before = doc_.building().levels.size();
    told(doc_.setLevel(static_cast<std::size_t>(row - 1), static_cast<LevelCol>(col - 1),
                       S(GrdLevels->text(row, col)), seps_));
    if (doc_.building().levels.size() != before || level_ != static_cast<std::size_t>(row - 1)) {
        level_ = std::min(static_cast<std::size_t>(row - 1), doc_.building().levels.size());
        room_ = 0;
    }
    showAll();
}

void FrmHeatLoad::roomEdited(int row, int col) {
    told(doc_.setRoom(level_, static_cast<std::size_t>(row - 1), static_cast<RoomCol>(col - 1),
                      S(GrdRooms->text(row, col)), seps_));
    room_ = static_cast<std::size_t>(row - 1);
    showLevels();
    showRooms();
    showSurfaces();
    showTotals();
}

void FrmHeatLoad::surfaceEdited(int row, int col) {
    told(doc_.setSurface(level_, room_, static_cast<std::size_t>(row - 1), static_cast<SurfaceCol>(col - 1),
                         S(GrdSurfaces->text(row, col)), seps_));
    showLevels();
    showRooms();
    showSurfaces();
    showTotals();
}

void FrmHeatLoad::chooseLevel(int row) {
    // the cursor on the free row below the levels keeps the level shown
    const std::size_t level = static_cast<std::size_t>(std::max(row, 1) - 1);
    if (level == level_ || level >= doc_.building().levels.size())
        return;
    level_ = level;
    room_ = 0;
    showRooms();
    showSurfaces();
    showTotals();
}

void FrmHeatLoad::chooseRoom(int row) {
    const auto &levels = doc_.building().levels;
    const std::size_t room = static_cast<std::size_t>(std::max(row, 1) - 1);
    if (room == room_ || level_ >= levels.size() || room >= levels[level_].rooms.size())
        return;
    room_ = room;
    showSurfaces();
    showTotals();
}

void FrmHeatLoad::copyLevel() {
    if (level_ >= doc_.building().levels.size())
        return;
    level_ = doc_.copyLevel(level_);
    room_ = 0;
    showAll();
    GrdLevels->setActiveCell(static_cast<int>(level_) + 1, 1);
}

void FrmHeatLoad::copyRoom() {
    const auto &levels = doc_.building().levels;
    if (level_ >= levels.size() || room_ >= levels[level_].rooms.size())
        return;
    room_ = doc_.copyRoom(level_, room_);
    showAll();
    GrdRooms->setActiveCell(static_cast<int>(room_) + 1, 1);
}

void FrmHeatLoad::removeLevel() {
    if (level_ >= doc_.building().levels.size())
        return;
    if (ShowMessage(
            this, QStringLiteral("  ! !   ΠΡΟΣΟΧΗ : ΔΙΑΓΡΑΦΗ ΕΠΙΠΕΔΟΥ  ! ! "),
            QStringLiteral("Θα διαγραφεί το επίπεδο «%1» με όλους τους χώρους του.\rΘέλετε να συνεχίσω;")
                .arg(Q(doc_.building().levels[level_].name)),
            MsgIcon::Critical, MsgButtons::YesNo, 2) != MsgResult::Yes)
        return;
    doc_.removeLevel(level_);
    level_ = std::min(level_, doc_.building().levels.empty() ? 0 : doc_.building().levels.size() - 1);
    room_ = 0;
    showAll();
}

void FrmHeatLoad::removeRoom() {
    const auto &levels = doc_.building().levels;
    if (level_ >= levels.size() || room_ >= levels[level_].rooms.size())
        return;
    if (ShowMessage(this, QStringLiteral("  ! !   ΠΡΟΣΟΧΗ : ΔΙΑΓΡΑΦΗ ΧΩΡΟΥ  ! ! "),
                    QStringLiteral("Θα διαγραφεί ο χώρος «%1» με τις επιφάνειές του.\rΘέλετε να συνεχίσω;")
                        .arg(Q(levels[level_].rooms[room_].name)),
                    MsgIcon::Critical, MsgButtons::YesNo, 2) != MsgResult::Yes)
        return;
    doc_.removeRoom(level_, room_);
    const std::size_t left = doc_.building().levels[level_].rooms.size();
    room_ = std::min(room_, left == 0 ? 0 : left - 1);
    showAll();
}

void FrmHeatLoad::removeSurface() {
    const int row = GrdSurfaces->activeRow();
    if (row < 1)
        return;
    doc_.removeSurface(level_, room_, static_cast<std::size_t>(row - 1));
    showAll();
}

void FrmHeatLoad::editDefaults() {
    // the method's figures, each with its caption: a grid of two columns
    QDialog dialog(this);
    SetupDialog(&dialog, "FrmHeatLoadDefaults", QStringLiteral("ΠΡΟΕΠΙΛΟΓΕΣ ΤΗΣ ΜΕΘΟΔΟΥ (EN 12831-1)"), 14400,
                9000, QColor());
    const std::vector<DefaultField> &fields = DefaultFields();
    auto *grid = new SpreadGrid(static_cast<int>(fields.size()), 3, &dialog);
    grid->setObjectName(QStringLiteral("GrdDefaults"));
    grid->setGeometry(TwipsRect(120, 120, 14160, 7920));
    grid->setFont(ArialFont(8, false));
    grid->horizontalHeader()->setFont(ArialFont(7, true));
    grid->setColumnHeading(1, QStringLiteral("ΜΕΓΕΘΟΣ"));
    grid->setColumnHeading(2, QStringLiteral("ΤΙΜΗ"));
    grid->setColumnHeading(3, QStringLiteral("ΠΡΟΤΥΠΟ"));
    grid->setColumnKind(1, CellKind::Text);
    grid->setColumnLocked(1, true);
    for (int col : {2, 3}) {
        grid->setColumnKind(col, CellKind::Number);
        grid->setNumberFormat(col, 3, -99999999.99, 99999999.99);
        grid->setColumnWidthChars(col, 9);
    }
    grid->setColumnLocked(3, true);
    grid->setColumnBackground(1, kWorkedOut);
    grid->setColumnBackground(3, kWorkedOut);
    grid->setSeparators(seps_);
    {
        // the caption column takes what the figures leave
        int longest = 0;
        const QFontMetrics metrics(grid->font());
        for (const DefaultField &f : fields)
            longest = std::max(longest, metrics.horizontalAdvance(Q(f.caption)));
        grid->setColumnWidthChars(1, (longest + 12) /
                                         static_cast<double>(metrics.horizontalAdvance(QLatin1Char('0'))));
    }
    auto showFigures = [&] {
        grid->beginWrites();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            grid->setText(static_cast<int>(i) + 1, 1, Q(fields[i].caption));
            grid->setText(static_cast<int>(i) + 1, 2, Q(doc_.defaultText(fields[i], seps_)));
            grid->setNumber(static_cast<int>(i) + 1, 3, fields[i].Of(StandardDefaults()));
        }
        grid->endWrites();
    };
    showFigures();
    connect(grid, &SpreadGrid::cellChanged, &dialog, [&](int row, int) {
        told(doc_.setDefault(fields[static_cast<std::size_t>(row - 1)], S(grid->text(row, 2)), seps_));
        showFigures();
    });
    QPushButton *standard = MakeButton(&dialog, "CmdStandard", TwipsRect(120, 8280, 3000, 495),
                                       QStringLiteral("ΤΙΜΕΣ ΤΟΥ ΠΡΟΤΥΠΟΥ"), QColor());
    connect(standard, &QPushButton::clicked, &dialog, [&] {
        doc_.restoreDefaults();
        showFigures();
    });
    QPushButton *close = MakeButton(&dialog, "CmdClose", TwipsRect(12240, 8280, 2040, 495),
                                    QStringLiteral("ΕΞΟΔΟΣ"), QColor());
    connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    ExecDialog(dialog);
    showAll();
}

// ---- the places ------------------------------------------------------------------------------

namespace {

// The table of places: a name, θ_e and θ_m,e a row, typed as in every grid;
// a row is added by typing into the first empty one.  «ΑΠΟΘΗΚΕΥΣΗ» writes
// "Places.txt"; closing with changes asks first.
class FrmPlaces : public QDialog {
public:
    FrmPlaces(const std::filesystem::path &folder, Places places, const Separators &seps, QWidget *parent)
        : QDialog(parent), folder_(folder), places_(std::move(places)), seps_(seps) {
        SetupDialog(this, "FrmPlaces", QStringLiteral("ΤΟΠΟΘΕΣΙΕΣ"), 8400, 7200, QColor());
        grid_ = new SpreadGrid(12, 3, this);
        grid_->setObjectName(QStringLiteral("GrdPlaces"));
        grid_->setGeometry(TwipsRect(120, 120, 8160, 6240));
        grid_->setColumnHeading(1, QStringLiteral("ΤΟΠΟΘΕΣΙΑ"));
        grid_->setColumnHeading(2, QStringLiteral("θe ΣΧΕΔΙΑΣΜΟΥ [°C]"));
        grid_->setColumnHeading(3, QStringLiteral("θm,e ΕΤΗΣΙΑ ΜΕΣΗ [°C]"));
        grid_->setColumnKind(1, CellKind::Text);
        grid_->setTextMaxLength(1, 60);
        grid_->setColumnWidthChars(1, 30);
        for (int col : {2, 3}) {
            grid_->setColumnKind(col, CellKind::Number);
            grid_->setNumberFormat(col, 1, -99.9, 99.9);
            grid_->setColumnWidthChars(col, 14);
        }
        grid_->setHeaderHeightAtLeast(36);
        grid_->setSeparators(seps_);
        grid_->setTabMoves(TabMoves::CellsThenLeave);
        connect(grid_, &SpreadGrid::cellChanged, this, [this](int row, int col) { edited(row, col); });
        auto *remove = MakeButton(this, "CmdDeletePlace", TwipsRect(120, 6540, 2400, 495),
                                  QStringLiteral("ΔΙΑΓΡΑΦΗ ΣΕΙΡΑΣ"), QColor());
        connect(remove, &QPushButton::clicked, this, [this] {
            const int row = grid_->activeRow();
            if (row >= 1 && static_cast<std::size_t>(row) <= places_.entries.size()) {
                places_.entries.erase(places_.entries.begin() + row - 1);
                changed_ = true;
                showRows();
            }
        });
        auto *save =
            MakeButton(this, "CmdSave", TwipsRect(2640, 6540, 2400, 495), QStringLiteral("ΑΠΟΘΗΚΕΥΣΗ"), kRed);
        connect(save, &QPushButton::clicked, this, [this] { write(); });
        auto *close = MakeButton(this, "CmdClose", TwipsRect(5880, 6540, 2400, 495), QStringLiteral("ΕΞΟΔΟΣ"),
                                 QColor());
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        showRows();
    }

    const Places &places() const { return places_; }

    void done(int result) override {
        if (!grid_->commitEdit())
            return;
        if (changed_ && AskSaveChanges(this) && !write())
            return;
        QDialog::done(result);
    }

private:
    void showRows() {
        FitRows(grid_, places_.entries.size());
        grid_->beginWrites();
        for (int row = 1; row <= grid_->maxRows(); ++row) {
            const auto i = static_cast<std::size_t>(row - 1);
            const bool there = i < places_.entries.size();
            grid_->setText(row, 1, there ? Q(places_.entries[i].name) : QString());
            grid_->setText(row, 2,
                           there ? Q(FormatPattern(places_.entries[i].outdoor, 1, true, seps_)) : QString());
            grid_->setText(
                row, 3, there ? Q(FormatPattern(places_.entries[i].meanOutdoor, 1, true, seps_)) : QString());
        }
        grid_->endWrites();
    }

    void edited(int row, int col) {
        const auto i = static_cast<std::size_t>(row - 1);
        if (i > places_.entries.size()) {
            showRows();
            return;
        }
        Place p = i < places_.entries.size() ? places_.entries[i]
                                             : Place{"Τοποθεσία " + std::to_string(i + 1), -5, 15};
        const std::string text = S(grid_->text(row, col));
        if (col == 1) {
            p.name = text;
        } else {
            const TypedNumber n = ReadTypedNumber(text, seps_);
            (col == 2 ? p.outdoor : p.meanOutdoor) = n.value;
        }
        std::optional<std::string> fault = PlaceFault(p);
        for (std::size_t j = 0; !fault && j < places_.entries.size(); ++j)
            if (j != i && places_.entries[j].name == p.name)
                fault = "Η τοποθεσία «" + p.name + "» υπάρχει ήδη.";
        if (fault) {
            ShowMessage(this, kWarningTitle, Q(*fault), MsgIcon::Warning, MsgButtons::Ok, 1);
        } else {
            if (i == places_.entries.size())
                places_.entries.push_back(p);
            else
                places_.entries[i] = p;
            changed_ = true;
        }
        showRows();
    }

    bool write() {
        if (!grid_->commitEdit())
            return false;
        try {
            if (const auto fault = WritePlaces(folder_, places_)) {
                ShowMessage(this, kWarningTitle, Q(*fault), MsgIcon::Critical, MsgButtons::Ok, 2);
                return false;
            }
        } catch (const std::exception &e) {
            ShowMessage(this, kWarningTitle,
                        QStringLiteral("Οι τοποθεσίες ΔΕΝ αποθηκεύτηκαν:\n%1").arg(Q(e.what())),
                        MsgIcon::Critical, MsgButtons::Ok, 2);
            return false;
        }
        changed_ = false;
        return true;
    }

    std::filesystem::path folder_;
    Places places_;
    Separators seps_;
    bool changed_ = false;
    SpreadGrid *grid_ = nullptr;
};

} // namespace

void FrmHeatLoad::printRooms() {
    for (SpreadGrid *g : {GrdLevels, GrdRooms, GrdSurfaces})
        if (!g->commitEdit())
            return;
    const RoomsPrint print = RoomsPrintOf(doc_.building(), doc_.loads(), doc_.units(), seps_);
    const QString subject = subject_, designer = designer_;
    PrintChosen(this, kTitle, QStringLiteral("Θερμικές απώλειες.pdf"),
                [&](const PrintTarget &target, PrintProgress &progress) {
                    PagesJob job;
                    job.title = kTitle;
                    job.pages = RoomsPageCount(print);
                    job.draw = [print, subject, designer](PrintSurface &s, int page) {
                        DrawRoomsPage(s, print, page, subject, designer);
                    };
                    return PrintToTargetShown(progress, target, std::move(job));
                });
}

void FrmHeatLoad::exportWorkbook() {
    for (SpreadGrid *g : {GrdLevels, GrdRooms, GrdSurfaces})
        if (!g->commitEdit())
            return;
    SaveFileQuestion question;
    question.proposed = QStringLiteral("Χώροι.xlsx");
    const std::optional<std::filesystem::path> file =
        AskWorkbookPath(this, folder_ / kExchangeFolderName, question);
    if (!file)
        return;
    std::string error;
    // a large building's workbook takes a while: its cells' progress, and
    // «Ακύρωση», which leaves no file (an earlier one as it was)
    const WorkbookWrite written = ReplaceWithWorkbookShown(
        this, kTitle, *file,
        [this] { return RoomsExchangeSheets(doc_.building(), doc_.loads(), doc_.units()); }, &error);
    if (written == WorkbookWrite::Failed)
        ShowMessage(this, kWarningTitle, Q(RoomsWorkbookNotWritten(*file, error)), MsgIcon::Critical,
                    MsgButtons::Ok, 2);
}

void FrmHeatLoad::importWorkbook() {
    for (SpreadGrid *g : {GrdLevels, GrdRooms, GrdSurfaces})
        if (!g->commitEdit())
            return;
    const std::optional<std::filesystem::path> chosen =
        AskWorkbookToRead(this, folder_ / kExchangeFolderName);
    if (!chosen)
        return;
    const RoomsWorkbookRead read = ImportRoomsWorkbook(*chosen, seps_);
    if (!read.building) { // nothing taken
        ShowMessage(this, kWarningTitle, Q(read.message), MsgIcon::Critical, MsgButtons::Ok, 2);
        return;
    }
    doc_.takeBuilding(*read.building);
    level_ = 0;
    room_ = 0;
    showAll();
}

void FrmHeatLoad::editConstructions() {
    const ConstructionsRead read = ReadConstructions(folder_);
    if (read.refused) { // never written over: the user's file is kept
        ShowMessage(this, kWarningTitle, Q(read.messages.front()), MsgIcon::Critical, MsgButtons::Ok);
        return;
    }
    FrmConstructions editor(folder_, read.catalogue, seps_, this);
    ExecDialog(editor);
    doc_.setCatalogue(ReadConstructions(folder_).catalogue); // as kept
    GrdSurfaces->setColumnListItems(static_cast<int>(SurfaceCol::Construction) + 1,
                                    Items(SurfaceChoices(SurfaceCol::Construction, doc_.catalogue())));
    showAll();
}

void FrmHeatLoad::editPlaces() {
    const PlacesRead read = ReadPlaces(folder_);
    if (read.refused) { // never written over: the user's file is kept
        ShowMessage(this, kWarningTitle, Q(read.messages.front()), MsgIcon::Critical, MsgButtons::Ok);
        return;
    }
    if (!read.messages.empty()) {
        QString text;
        for (const std::string &m : read.messages)
            text += Q(m) + QStringLiteral("\n");
        ShowMessage(this, kWarningTitle, text, MsgIcon::Warning, MsgButtons::Ok);
    }
    FrmPlaces editor(folder_, read.places, seps_, this);
    ExecDialog(editor);
    places_ = ReadPlaces(folder_).places; // as kept
    showAll();
}

// ---- the file ------------------------------------------------------------------------------

bool FrmHeatLoad::save() {
    for (SpreadGrid *g : {GrdLevels, GrdRooms, GrdSurfaces})
        if (!g->commitEdit())
            return false;
    try {
        if (const auto fault = doc_.save(folder_, beside_)) {
            ShowMessage(this, kWarningTitle, QStringLiteral("Οι χώροι ΔΕΝ αποθηκεύτηκαν:\n%1").arg(Q(*fault)),
                        MsgIcon::Critical, MsgButtons::Ok, 2);
            return false;
        }
    } catch (const std::exception &e) {
        ShowMessage(this, kWarningTitle, QStringLiteral("Οι χώροι ΔΕΝ αποθηκεύτηκαν:\n%1").arg(Q(e.what())),
                    MsgIcon::Critical, MsgButtons::Ok, 2);
        return false;
    }
    saved_ = true;
    return true;
}

void FrmHeatLoad::done(int result) {
    if (closing_)
        return;
    closing_ = true;
    for (SpreadGrid *g : {GrdLevels, GrdRooms, GrdSurfaces})
        if (!g->commitEdit()) {
            closing_ = false;
            return;
        }
    if (doc_.changed() && AskSaveChanges(this) && !save()) {
        closing_ = false;
        return;
    }
    QDialog::done(result);
}

// ---- keys ----------------------------------------------------------------------------------

bool FrmHeatLoad::handleKey(QKeyEvent *key) {
    if (ManualKey(key))
        return true;
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    if (key->key() == Qt::Key_F5 && !ctrl) {
        copyRoom();
        return true;
    }
    if (ctrl && key->key() == Qt::Key_S) {
        save();
        return true;
    }
    if (ctrl && key->key() == Qt::Key_P) {
        printRooms();
        return true;
    }
    return false;
}

bool FrmHeatLoad::eventFilter(QObject *watched, QEvent *event) {
    if (KeyTaken(event, [this](QKeyEvent *key) { return handleKey(key); }))
        return true;
    return QDialog::eventFilter(watched, event);
}

void FrmHeatLoad::keyPressEvent(QKeyEvent *event) {
    if (!KeyTaken(event, [this](QKeyEvent *key) { return handleKey(key); }))
        QDialog::keyPressEvent(event);
}

} // namespace tervan
