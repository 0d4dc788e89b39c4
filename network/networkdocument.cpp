/*
 * Holds the network window's working state between user actions: the library list and chosen
 * entry, the section table, whether results are shown, and the pending flow report. Library
 * choices and setting-box checks clear the shared network state's results when they no longer
 * match what the results were calculated with. calculate refuses while results stand, builds the
 * run's input from the handover, the table and the chosen library, replaces any earlier report,
 * and keeps what CalculateNetwork returns. The report's end is queued back to this object's
 * thread, where finishReport takes it.
 */
#include "network/networkdocument.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>
#include <exception>

#include "foundation/files.h"
#include "network/networkrecords.h"
#include "pipelib/pipefiles.h"
#include "platform/designerlist.h"
#include "platform/printsettings.h"
#include "platform/qtext.h"

namespace tervan {

NetworkDocument::NetworkDocument(NetworkState &network, LevelsHandover levels, std::filesystem::path folder,
                                 Separators seps, DesignerChoice *designer, QObject *parent)
    : QObject(parent), net_(network), levels_(std::move(levels)), folder_(std::move(folder)), seps_(seps),
      designer_(designer) {}

// The report is waited for: its threads never outlive the document.
NetworkDocument::~NetworkDocument() {
    // Dropping the report waits for its threads, so none of them still calls into this object
    // after it is gone.
    report_.reset();
}

// The report's threads ended: it is put in place now, on this thread.
void NetworkDocument::reportEnded() {
    // The queued call can arrive after this report was finished or replaced by a later run's.
    // Checking ended() keeps this thread from waiting on a report that is still running.
    if (report_ && report_->ended())
        finishReport();
}

ReportEnd NetworkDocument::finishReport() {
    if (!report_)
        return ReportEnd::NoReport;
    // Moving the report out first leaves report_ null, so a second call returns NoReport and
    // reportFailed is emitted only once.
    const std::unique_ptr<FlowReport> report = std::move(report_);
    const ReportEnd end = report->finish();
    if (end == ReportEnd::Failed)
        emit reportFailed(QString::fromStdString(report->error()));
    return end;
}

bool NetworkDocument::readTable(std::string *error) {
    try {
        table_ = ReadNetworkTable(folder_, levels_.SingleLevelNetwork, sectionSet());
        return true;
    } catch (const std::exception &e) {
        // A failed read leaves an empty table, never a partly read one.
        table_ = NetworkTable{};
        if (error)
            *error = e.what();
        return false;
    }
}

SectionFileSet NetworkDocument::sectionSet() const {
    return ChooseNetworkSet(levels_.SingleLevelNetwork, levels_.BoilerLevel, levels_.LevelCount);
}

std::string NetworkDocument::caption() const {
    return NetworkCaption(levels_.BoilerLevel, levels_.LevelCount, levels_.PumpSide);
}

std::string NetworkDocument::loadText() const {
    return FormatPattern(table_.totalLoad, 2, false, seps_);
}

std::string NetworkDocument::flowText() const {
    return FormatPattern(table_.loopsFlow, 2, false, seps_);
}

std::string NetworkDocument::openingTempText() const {
    return net_.Results ? FormatNumberText(net_.Results->meanWaterTemp, seps_) : std::string("80");
}

std::string NetworkDocument::openingVelocityText() const {
    return net_.Results ? FormatNumberText(net_.Results->meanVelocity, seps_) : std::string("1");
}

const PipeLibraryListing &NetworkDocument::listLibraries() {
    try {
        RemoveEmptyPipeFiles(folder_); // the list has always cleared what an editor left empty
        libs_ = ListPipeLibraries(folder_);
    } catch (const std::exception &) {
        libs_ = PipeLibraryListing{}; // an unreadable folder offers no library
    }
    // A fresh listing drops the choice, since an old index may now name another entry; a library
    // must be chosen again.
    chosen_ = -1;
    return libs_;
}

bool NetworkDocument::chooseLibrary(int index) {
    if (index < 0 || static_cast<size_t>(index) >= libs_.entries.size())
        return false;
    const PipeLibraryEntry &entry = libs_.entries[static_cast<size_t>(index)];
    chosen_ = index;
    bool cleared = false;
    // Only a different library number clears results. For example, results sized with library 3
    // survive choosing an entry numbered 3, but are cleared by one numbered 5.
    if (entry.number != net_.PipeLibraryNumber && net_.Results) {
        clearResults();
        cleared = true;
    }
    net_.PipeLibraryNumber = entry.number;
    return cleared;
}

// The file of the chosen entry: the one the calculation reads.
std::filesystem::path NetworkDocument::chosenLibraryFile() const {
    if (chosen_ >= 0 && static_cast<size_t>(chosen_) < libs_.entries.size())
        return folder_ / libs_.entries[static_cast<size_t>(chosen_)].fileName;
    // With no entry chosen, the network's library number names the file.
    return PipeFilePath(folder_, net_.PipeLibraryNumber);
}

void NetworkDocument::beforePipeEditor() {
    editedFile_ = chosenLibraryFile();
    // The fingerprint lets afterPipeEditor notice an edit made in place to the same file.
    editedLibrary_ = FileFingerprint(editedFile_);
}

bool NetworkDocument::afterPipeEditor() {
    const std::int16_t before = net_.PipeLibraryNumber;
    listLibraries();
    const int entry = OpeningLibraryEntry(libs_);
    // cleared is carried forward so that results are cleared, and resultsCleared emitted, at most
    // once per editor session.
    bool cleared = entry >= 0 ? chooseLibrary(entry) : false;
    if (entry < 0) {
        // no library left: nothing can stand for the results' pipes
        net_.PipeLibraryNumber = 0;
    }
    // Any of three things counts as a change: another number, another file, or the same file with
    // new contents.
    const bool changed = net_.PipeLibraryNumber != before || chosenLibraryFile() != editedFile_ ||
                         FileFingerprint(editedFile_) != editedLibrary_;
    if (!cleared && changed && net_.Results) {
        clearResults();
        cleared = true;
    }
    return cleared;
}

BoxCheck NetworkDocument::checkBox(double value, bool accepted, float used) {
    if (!accepted)
        return BoxCheck::Refused;
    // The comparison is done in float, as the results store the value. Typed 80 against a stored
    // 80.0f keeps the results; typed 75 clears them.
    if (net_.Results && static_cast<float>(value) != used) {
        clearResults();
        return BoxCheck::Cleared;
    }
    return BoxCheck::Kept;
}

double NetworkDocument::boxValue(const std::string &text) const {
    const TypedNumber read = ReadTypedNumber(text, seps_);
    // Only a malformed text gives NaN; every other reading keeps its value.
    return read.reading == TypedReading::Malformed ? std::nan("") : read.value;
}

BoxCheck NetworkDocument::checkTemperature(const std::string &text) {
    const double value = boxValue(text);
    // Without results, the 0 passed here is never compared.
    return checkBox(value, MeanTempAccepted(value), net_.Results ? net_.Results->meanWaterTemp : 0.0f);
}

BoxCheck NetworkDocument::checkVelocity(const std::string &text) {
    const double value = boxValue(text);
    return checkBox(value, MeanVelocityAccepted(value), net_.Results ? net_.Results->meanVelocity : 0.0f);
}

void NetworkDocument::clearResults() {
    net_.ForgetResults();
    shown_ = false;
    emit resultsCleared();
}

// The one place the study's network state takes a calculation's results.
void NetworkDocument::keepResults(const NetworkCalcOutcome &outcome) {
    // shown_ follows the outcome even when nothing ran, so a stopped or failed run leaves no
    // results shown.
    shown_ = outcome.calculated;
    if (!outcome.run.ran)
        return; // nothing was calculated: the state stays as it was
    const NetworkResults &r = outcome.run.results;
    // The circuit flags are kept even for a run that ended on name errors; the banner below is
    // chosen from them.
    net_.ClosedCircuit = r.closedCircuit;
    net_.OpenCircuit = r.openCircuit;
    if (outcome.calculated)
        net_.Results = r;
}

CalcPress NetworkDocument::calculate(const std::string &tempText, const std::string &velocityText,
                                     std::function<bool(int, int)> goOn) {
    CalcPress press;
    // Standing results are checked first: nothing runs until a box or library change has cleared
    // them.
    if (net_.Results) {
        press.start = CalcStart::AlreadyCalculated;
        return press;
    }
    if (chosen_ < 0 || net_.PipeLibraryNumber == 0) {
        press.start = CalcStart::NoLibrary;
        return press;
    }
    const float temp = static_cast<float>(boxValue(tempText));
    const float velocity = static_cast<float>(boxValue(velocityText));

    NetworkCalcInput in;
    in.folder = folder_;
    in.settings.meanWaterTemp = temp;
    in.settings.meanVelocity = velocity;
    in.settings.pipeLibraryNumber = net_.PipeLibraryNumber;
    in.pipeLibraryFile = folder_ / libs_.entries[static_cast<size_t>(chosen_)].fileName;
    // the library's own material: the results carry the sized pipes' kind,
    // and a second run must start as a first one does
    in.settings.pipeMaterial = libs_.entries[static_cast<size_t>(chosen_)].material;
    in.settings.studyTitle = levels_.StudyTitle;
    in.settings.pumpSide = levels_.PumpSide;
    in.boilerLevel = levels_.BoilerLevel;
    in.singleLevel = levels_.SingleLevelNetwork;
    // one heated level: the table's own sections (four until merged), the
    // building's levels stay one
    in.settings.levelCount =
        levels_.SingleLevelNetwork
            ? static_cast<std::int16_t>(table_.levelSections ? table_.levelSections->size() : 1)
            : levels_.LevelCount;
    in.settings.loopsFlowLh = static_cast<float>(table_.loopsFlow);
    in.totals = levels_.SingleLevel;
    if (levels_.SingleLevelNetwork && table_.levelSections)
        in.sections = table_.levelSections;
    in.seps = seps_;
    in.goOn = std::move(goOn);

    // one report of the folder at a time: the earlier one goes, as this
    // run's change would remove it
    if (report_) {
        report_->abandon();
        report_.reset();
    }
    press.outcome = CalculateNetwork(in, [this] {
        // on the report's thread: the document is there until the report's
        // threads are waited for, and the call is dropped with it
        QMetaObject::invokeMethod(this, &NetworkDocument::reportEnded, Qt::QueuedConnection);
    });
    // The report is taken before the results are kept, so reportPending is true as soon as the run
    // returns.
    report_ = std::move(press.outcome.report);
    keepResults(press.outcome);
    // The banner is only for the error list after name errors, and comes from the circuit kind
    // just kept.
    if (press.outcome.run.end == CalcEnd::NameErrors) {
        if (net_.ClosedCircuit)
            press.banner = "< ΚΛΕΙΣΤΟ > ΣΥΣΤΗΜΑ ΣΩΛΗΝΩΝ";
        else if (net_.OpenCircuit)
            press.banner = "< ΑΝΟΙΚΤΟ > ΣΥΣΤΗΜΑ ΣΩΛΗΝΩΝ";
    }
    return press;
}

SectionPrintTexts NetworkDocument::printTexts(const NetworkBoxes &boxes) const {
    SectionPrintTexts t;
    if (designer_) {
        // The designer name is loaded again at each print, so a change made since opening is
        // printed.
        designer_->LoadDesignerName();
        t.designer = designer_->DesignerName;
    } else {
        t.designer = S(LoadPrintSettings(folder_).defaultDesigner);
    }
    t.studyTitle = levels_.StudyTitle;
    t.meanTemp = boxes.meanTemp;
    t.meanVelocity = boxes.meanVelocity;
    t.load = boxes.load;
    t.flow = boxes.flow;
    // The pump texts are printed only while this opening's results are shown.
    if (shown_) {
        t.pumpFlow = boxes.pumpFlow;
        t.pumpHead = boxes.pumpHead;
    }
    return t;
}

QString NetworkDocument::reportJobName() const {
    return LoadPrintSettings(folder_).reportJobName;
}

std::unique_ptr<QPrinter> NetworkDocument::makePrinter() const {
    // A set maker is used in place of the default printer.
    if (printerMaker_)
        return printerMaker_();
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // With no default printer, null is returned and nothing is printed.
    if (info.isNull())
        return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

} // namespace tervan
