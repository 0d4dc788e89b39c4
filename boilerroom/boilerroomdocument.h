// The boiler room of the open study: what it takes over from the network
// stage, the sizing of its equipment, the network table, the picture and
// the printout, all read once when the window opens.  Nothing is written.
#pragma once

#include <QImage>
#include <QString>
#include <filesystem>
#include <vector>

#include "boilerroom/boilerprint.h"
#include "boilerroom/boilerroomstate.h"
#include "boilerroom/equipment.h"
#include "boilerroom/sectionrows.h"
#include "platform/printjob.h"

namespace tervan {

class BoilerRoomDocument {
public:
    BoilerRoomDocument(const BoilerRoomInputs &inputs, BoilerRoomState &state, std::filesystem::path folder);

    // Reads the study's files and sizes everything (the window's loading).
    void load();

    const BoilerRoomInputs &inputs() const { return in_; }
    BoilerRoomState &state() { return state_; }
    const EquipmentResult &equipment() const { return equipment_; }
    const std::vector<Spread2Row> &sections() const { return sections_; }
    const QImage &picture() const { return picture_; }
    QString designerCaption() const;
    QString subjectCaption() const;
    // The pipes' totals were missing (or the load was damaged): rows 6 to 16
    // stay empty.
    bool pipeResultsMissing() const { return !equipment_.complete; }
    // The load was damaged: rows 1 to 3 stay empty too.
    bool loadDamaged() const { return equipment_.loadDamaged; }
    // The work files that could not be read or were damaged: the rows they
    // fill stay empty.
    const std::vector<std::string> &unreadableFiles() const { return unreadable_; }
    bool sectionsUnreadable() const { return sectionsUnreadable_; }

    // The page the flags choose (the equipment page unless the sketch, the
    // network or the pump's page alone is chosen), and whether any is chosen.
    // The pump's page only where the study chose a pump.
    bool hasPump() const { return in_.PumpPlot.has_value(); }
    bool pageChosen() const;
    BoilerPage chosenPage() const;
    BoilerPrintout printout() const;
    // Prints the chosen page to where the user chose (a file, or a printer's
    // queue); when it did not print, the flags stay as they are.  A printed
    // page clears the flags.
    PrintOutcome printChosenPage(const PrintTarget &target);
    // The name of the print job.
    QString jobName() const;

private:
    BoilerRoomInputs in_;
    BoilerRoomState &state_;
    std::filesystem::path folder_;
    EquipmentResult equipment_;
    std::vector<Spread2Row> sections_;
    QImage picture_;
    std::vector<std::string> unreadable_;
    bool sectionsUnreadable_ = false;
};

// The boiler room's picture in `folder` for the inputs' levels, boiler and
// pump (a null image when there is none or it cannot be read).
QImage BoilerRoomPicture(const std::filesystem::path &folder, const BoilerRoomInputs &in);

// The printout of a boiler room sized already: what the window prints and
// the study's report takes, without a window or a document.
BoilerPrintout BoilerPrintoutOf(const BoilerRoomInputs &in, const EquipmentResult &equipment,
                                std::vector<Spread2Row> sections, QImage picture);

} // namespace tervan
