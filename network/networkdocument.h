// The document of the network window: the study's network state (the one
// home of the network's results), what the
// levels handed over when their window ended, the program folder and the locale's
// separators; the section table and the library list it read; the
// calculation run on them.  The window shows what the document returns
// and what it tells through its signal.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/numbers.h"
#include "levels/levelshandover.h"
#include "network/networkcalc.h"
#include "network/networkresults.h"
#include "network/networkstate.h"
#include "network/networktable.h"

class QPrinter;

namespace tervan {

struct DesignerChoice;

// How a press of the calculate command ended.
enum class CalcStart {
    Ran,               // the calculation ran (see the outcome)
    AlreadyCalculated, // the results on screen are valid: nothing ran
    NoLibrary,         // there is no pipe library to size with: nothing ran
};

struct CalcPress {
    CalcStart start = CalcStart::Ran;
    NetworkCalcOutcome outcome; // the error list, after name errors, in its results
    std::string banner;         // the error list's pipe-system banner
};

// The texts of the network window's boxes, as the user sees them.
struct NetworkBoxes {
    std::string meanTemp;
    std::string meanVelocity;
    std::string load;
    std::string flow;
    std::string pumpFlow;
    std::string pumpHead;
};

// What leaving a setting box found.
enum class BoxCheck {
    Refused, // out of range: told, the focus goes back, nothing changes
    Kept,    // accepted; the results (if any) stay
    Cleared, // accepted, and it differs from the value of the results: they are gone
};

class NetworkDocument : public QObject {
    Q_OBJECT
public:
    // `levels` is what the levels window ended with; `designer` gives the
    // printout's designer name (may be null: the configured default text
    // is printed).
    NetworkDocument(NetworkState &network, LevelsHandover levels, std::filesystem::path folder,
                    Separators seps, DesignerChoice *designer = nullptr, QObject *parent = nullptr);
    ~NetworkDocument() override;

    // The results of the last calculation while they hold: what the window,
    // its printouts and the boiler room read of a calculation.
    const std::optional<NetworkResults> &results() const { return net_.Results; }
    const LevelsHandover &levels() const { return levels_; }
    const std::filesystem::path &folder() const { return folder_; }
    const Separators &separators() const { return seps_; }

    // --- opening -------------------------------------------------------------
    // Reads the section table; false (and `error`) when a file could not be read.
    bool readTable(std::string *error = nullptr);
    const NetworkTable &table() const { return table_; }
    // The set of section files the table and the calculation read.
    SectionFileSet sectionSet() const;
    std::string caption() const;
    // The texts of the two total boxes.
    std::string loadText() const;
    std::string flowText() const;
    // The setting boxes' texts when the window opens: the values the results
    // were calculated with, else the usual 80 °C and 1 m/s.
    std::string openingTempText() const;
    std::string openingVelocityText() const;

    // --- pipe libraries ------------------------------------------------------
    // Lists the libraries again (files may have changed).
    const PipeLibraryListing &listLibraries();
    const PipeLibraryListing &libraries() const { return libs_; }
    int chosenEntry() const { return chosen_; }
    std::filesystem::path chosenLibraryFile() const;
    // Chooses entry `index` of the list: the library's number and material
    // become the network's.  True when results were cleared by it.
    bool chooseLibrary(int index);
    // Before the pipe editor opens / after it closed: the list is read again
    // and the opening entry chosen.  True when results were cleared because
    // another library is chosen now or the chosen one's file changed.
    void beforePipeEditor();
    bool afterPipeEditor();

    // --- the setting boxes ------------------------------------------------------
    // A setting box's typed text read the one way typed numbers are read;
    // NaN for a text with no reading (refused, as out of range).
    double boxValue(const std::string &text) const;
    BoxCheck checkTemperature(const std::string &text);
    BoxCheck checkVelocity(const std::string &text);

    // --- the calculation ----------------------------------------------------------
    bool calculated() const { return net_.Results.has_value(); }
    // Whether the window shows results: a calculation of this opening
    // succeeded and they were not taken off since.
    bool resultsShown() const { return shown_; }
    // Runs the calculation on the boxes' texts (already checked); `goOn`
    // as NetworkCalcInput's: false stops the run and nothing changes.
    CalcPress calculate(const std::string &tempText, const std::string &velocityText,
                        std::function<bool(int, int)> goOn = {});
    // Takes the results off: the network is not calculated any more.
    void clearResults();
    // The flow report of the last calculation is finished after it, while
    // the window is free, and put in place of "SectionsFlows.txt".  A
    // report still being written when the next calculation starts is
    // abandoned (that run's change removes the report anyway); the document
    // waits for it when it goes.  finishReport() waits for it now and tells
    // how it ended (NoReport when there is none pending or it was already
    // told); reportFailed is emitted once for a report that failed.
    ReportEnd finishReport();
    bool reportPending() const { return report_ != nullptr; }

    // --- what the boiler room takes besides the results ----------------------------
    std::int16_t levelCount() const { return levels_.LevelCount; }
    std::int16_t boilerLevel() const { return levels_.BoilerLevel; }
    const std::string &pumpSide() const { return levels_.PumpSide; }
    const std::string &studyTitle() const { return levels_.StudyTitle; }

    // --- the printout -----------------------------------------------------------------
    // Header and footer for the boxes' texts at print time; the pump line
    // only while results are shown.
    SectionPrintTexts printTexts(const NetworkBoxes &boxes) const;
    QString reportJobName() const;
    // The printer of the section table: the default printer (null when there
    // is none).  Tests put a file in its place.
    using PrinterMaker = std::function<std::unique_ptr<QPrinter>()>;
    void setPrinterMaker(PrinterMaker maker) { printerMaker_ = std::move(maker); }
    std::unique_ptr<QPrinter> makePrinter() const;

signals:
    // The results were taken off (the window empties their column and
    // hides the pump boxes).
    void resultsCleared();
    // The flow report of the last calculation could not be written: the
    // results stay; `error` says why.
    void reportFailed(const QString &error);

private:
    BoxCheck checkBox(double value, bool accepted, float used);
    void keepResults(const NetworkCalcOutcome &outcome);
    void reportEnded();

    NetworkState &net_;
    const LevelsHandover levels_;
    std::filesystem::path folder_;
    Separators seps_;
    DesignerChoice *designer_;
    NetworkTable table_;
    PipeLibraryListing libs_;
    int chosen_ = -1;
    std::string editedLibrary_;        // the chosen library's fingerprint before the editor
    std::filesystem::path editedFile_; // and its file
    PrinterMaker printerMaker_;
    bool shown_ = false;
    std::unique_ptr<FlowReport> report_; // the last calculation's, until finished
};

} // namespace tervan
