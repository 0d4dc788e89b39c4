#include "boilerroom/boilerroomdocument.h"

#include <algorithm>

#include "boilerroom/boilerpages.h"
#include "boilerroom/picturename.h"
#include "platform/printsettings.h"
#include "platform/qtext.h"

namespace tervan {

BoilerRoomDocument::BoilerRoomDocument(const BoilerRoomInputs &inputs, BoilerRoomState &state,
                                       std::filesystem::path folder)
    : in_(inputs), state_(state), folder_(std::move(folder)) {}

void BoilerRoomDocument::load() {
    unreadable_.clear();
    SectionTable table = ReadSectionTable(folder_, in_.LevelCount, in_.BoilerLevel, in_.separators);
    sections_ = std::move(table.rows);
    sectionsUnreadable_ = table.unreadable.has_value();
    if (table.unreadable)
        unreadable_.push_back(*table.unreadable);
    picture_ = BoilerRoomPicture(folder_, in_);
    const StudyWater water = ReadStudyWater(folder_);
    if (water.unreadable)
        unreadable_.push_back(*water.unreadable);
    equipment_ = SizeEquipment(in_, water);
    if (equipment_.loadDamaged) { // the file the network summed the load from
        const std::string file = !in_.LoadFile.empty()
                                     ? in_.LoadFile
                                     : FinalSectionFile(BoilerSectionSet(in_.LevelCount, in_.BoilerLevel));
        if (std::find(unreadable_.begin(), unreadable_.end(), file) == unreadable_.end())
            unreadable_.push_back(file);
    }
}

QString BoilerRoomDocument::designerCaption() const {
    return Q(DesignerLine(in_.DesignerName));
}

QString BoilerRoomDocument::subjectCaption() const {
    return Q(in_.StudyTitle);
}

bool BoilerRoomDocument::pageChosen() const {
    return state_.PrintPage1 || state_.PrintPage2 || state_.PrintPage3 || (state_.PrintPage4 && hasPump());
}

BoilerPage BoilerRoomDocument::chosenPage() const {
    if (!state_.PrintPage1 && state_.PrintPage2 && !state_.PrintPage3)
        return BoilerPage::Sketch;
    if (!state_.PrintPage1 && !state_.PrintPage2 && state_.PrintPage3)
        return BoilerPage::Network;
    if (!state_.PrintPage1 && !state_.PrintPage2 && !state_.PrintPage3 && state_.PrintPage4 && hasPump())
        return BoilerPage::Pump;
    return BoilerPage::Equipment;
}

BoilerPrintout BoilerRoomDocument::printout() const {
    return BoilerPrintoutOf(in_, equipment_, sections_, picture_);
}

QImage BoilerRoomPicture(const std::filesystem::path &folder, const BoilerRoomInputs &in) {
    if (const auto path = ProperImagePath(folder, in.LevelCount, in.BoilerLevel, in.PumpSide))
        return QImage(QString::fromStdString(path->string()), "JPEG"); // unreadable: no picture
    return QImage();
}

BoilerPrintout BoilerPrintoutOf(const BoilerRoomInputs &in, const EquipmentResult &equipment,
                                std::vector<Spread2Row> sections, QImage picture) {
    BoilerPrintout out;
    out.designerCaption = Q(DesignerLine(in.DesignerName));
    out.subjectCaption = Q(in.StudyTitle);
    for (const std::string &line :
         EquipmentPageLines(equipment.captions, equipment.values, equipment.ExpansionVolume,
                            equipment.PressureFactor, in.separators, equipment.dutyWithValves))
        out.equipmentLines << Q(line);
    out.picture = std::move(picture);
    out.sections = std::move(sections);
    out.designerName = Q(in.DesignerName);
    out.studyTitle = Q(in.StudyTitle);
    out.pump = in.PumpPlot;
    out.duty = in.Duty;
    out.seps = in.separators;
    return out;
}

QString BoilerRoomDocument::jobName() const {
    return LoadPrintSettings(folder_).companyLine;
}

PrintOutcome BoilerRoomDocument::printChosenPage(const PrintTarget &target) {
    const BoilerPage page = chosenPage();
    const BoilerPrintout out = printout();
    PagesJob job;
    job.title = jobName();
    job.pages = BoilerPageSheets(page, out);
    job.draw = [&](PrintSurface &surface, int n) { DrawBoilerPage(surface, page, out, n); };
    const PrintOutcome printed = PrintToTarget(target, job);
    if (printed.printed())
        state_.Reset();
    return printed;
}

} // namespace tervan
