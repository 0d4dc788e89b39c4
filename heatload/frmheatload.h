// «ΘΕΡΜΙΚΕΣ ΑΠΩΛΕΙΕΣ»: the building, its levels, their rooms and each
// room's surfaces, typed as in every grid of the program, with each room's
// design heat load worked out as the user types (RoomsDocument).  The
// rooms are written to the study's rooms file by «ΑΠΟΘΗΚΕΥΣΗ», and closing
// with changes not kept asks first.
#pragma once

#include <QDialog>
#include <array>
#include <filesystem>
#include <memory>
#include <set>

#include "foundation/numbers.h"
#include "heatload/roomsdocument.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tervan {

class SpreadGrid;

class FrmHeatLoad : public QDialog {
    Q_OBJECT
public:
    FrmHeatLoad(const std::filesystem::path &programFolder, RoomsDocument document, const Separators &seps,
                QWidget *parent = nullptr);
    ~FrmHeatLoad() override;

    // A level of this many rooms or more is shown through a source the grid
    // reads on demand, each row given cells of its own as the cursor
    // reaches it: the largest study opens as fast as a small one.
    static constexpr std::size_t kRoomsReadOnDemand = 500;

    // Reads the open study's rooms and the constructions' catalogue and
    // opens the window on them; a rooms file that is refused is told and the
    // window is not opened (nothing of the file is lost).  True when the
    // rooms were written by the window (the study holds a change).
    // `subject` and `designer` head and sign the rooms' printed pages.
    // `beside` goes with every save that renames rooms (the links of the
    // bodies that name them).
    static bool Open(QWidget *parent, const std::filesystem::path &programFolder, const Separators &seps,
                     const QString &subject = {}, const QString &designer = {}, RoomsStoreBeside beside = {});

    // What heads and signs the printed pages.
    void setPaperNames(const QString &subject, const QString &designer) {
        subject_ = subject;
        designer_ = designer;
    }

    // What goes with a save that renames rooms into its one change.
    void setStoreBeside(RoomsStoreBeside beside) { beside_ = std::move(beside); }

    const RoomsDocument &document() const { return doc_; }
    // The rooms file was written at least once.
    bool saved() const { return saved_; }

    // Writes the rooms' file; false (told) when it could not.
    bool save();

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();
    bool handleKey(QKeyEvent *key);
    void showBuilding();
    void showLevels();
    void showRooms();
    void writeRoomRow(int row);
    void ownRoomRow(int row); // a row read on demand gets cells of its own
    void showSurfaces();
    void showTotals();
    void showAll();
    void boxEdited(std::size_t field);
    void levelEdited(int row, int col);
    void roomEdited(int row, int col);
    void surfaceEdited(int row, int col);
    // A refused edit: told, and the table shown again as it was.
    bool told(const RoomsEdit &edit);
    void chooseLevel(int row);
    void chooseRoom(int row);
    void copyLevel();
    void copyRoom();
    void removeLevel();
    void removeRoom();
    void removeSurface();
    void editDefaults();
    void editPlaces();
    void editConstructions();
    void exportWorkbook();
    void printRooms();
    void importWorkbook();
    void showPlaces();

    std::filesystem::path folder_;
    RoomsDocument doc_;
    RoomsStoreBeside beside_;
    Separators seps_;
    bool saved_ = false;
    QString subject_, designer_;
    bool closing_ = false;
    std::size_t level_ = 0, room_ = 0;
    Places places_;
    class RoomsSource;
    std::unique_ptr<RoomsSource> roomsSource_;
    bool roomsSourced_ = false;
    std::size_t sourcedLevel_ = 0, sourcedRooms_ = 0;
    std::set<int> ownRows_; // the rows read on demand that have cells of their own

public:
    std::array<QLineEdit *, kBuildingFieldCount> boxes{};
    QComboBox *CboShielding = nullptr;
    QComboBox *CboGroundwater = nullptr;
    QComboBox *CboPlace = nullptr;
    SpreadGrid *GrdLevels = nullptr;
    SpreadGrid *GrdRooms = nullptr;
    SpreadGrid *GrdSurfaces = nullptr;
    QLabel *LblSurfaces = nullptr;
    QLabel *LblRoomTotal = nullptr;
    QLabel *LblLevelTotal = nullptr;
    QLabel *LblBuildingTotal = nullptr;
    QLabel *LblMessages = nullptr;
    QPushButton *CmdCopyLevel = nullptr;
    QPushButton *CmdDeleteLevel = nullptr;
    QPushButton *CmdCopyRoom = nullptr;
    QPushButton *CmdDeleteRoom = nullptr;
    QPushButton *CmdDeleteSurface = nullptr;
    QPushButton *CmdDefaults = nullptr;
    QPushButton *CmdPlaces = nullptr;
    QPushButton *CmdConstructions = nullptr;
    QPushButton *CmdSave = nullptr;
    QPushButton *CmdClose = nullptr;
};

} // namespace tervan
