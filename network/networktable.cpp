#include "network/networktable.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <system_error>

#include "foundation/files.h"
#include "foundation/text.h"
#include "network/networkrecords.h"
#include "platform/cp1253.h"
#include "platform/recordfile.h"
#include "platform/recordlayout.h"
#include "sheets/sheetrecords.h"

namespace tervan {

namespace fs = std::filesystem;

namespace {

// A number cell of two decimals holds its value rounded so.
double AsShown(double value) {
    return std::round(value * 100.0) / 100.0;
}

// The fields of a section the table shows: RowOf reads these alone.
const RecordLayout<FloorRecord> &RowFields() {
    using F = FloorRecord;
    static const RecordLayout<F> part =
        F::Layout().part({&F::SectionNo, &F::SectionName, &F::Length, &F::Elbows, &F::Bends90, &F::Valves,
                          &F::StraightRegValves, &F::AngleRegValves, &F::TeesBranch, &F::TeesThrough,
                          &F::TeesCounterflow, &F::TeesJunction, &F::CheckValves, &F::OtherDrop,
                          &F::OtherEqLength, &F::LevelBody, &F::LevelLoad, &F::NominalDiameter});
    return part;
}

SectionRow RowOf(const FloorRecord &f) {
    SectionRow row;
    row.ordinal = f.SectionNo;
    row.start = StartNode(f.SectionName);
    row.end = EndNode(f.SectionName);
    const double figures[kSectionFigures] = {f.Length,
                                             f.Elbows,
                                             f.Bends90,
                                             double(f.Valves),
                                             double(f.StraightRegValves),
                                             double(f.AngleRegValves),
                                             double(f.TeesBranch),
                                             double(f.TeesThrough),
                                             double(f.TeesCounterflow),
                                             double(f.TeesJunction),
                                             double(f.CheckValves),
                                             f.OtherDrop,
                                             f.OtherEqLength};
    for (int i = 0; i < kSectionFigures; ++i)
        row.figures[static_cast<size_t>(i)] = figures[i];
    if (f.LevelBody == 1)
        row.load = f.LevelLoad;
    row.size = TrimmedText(f.NominalDiameter);
    return row;
}

// The one row "ANT/ANT" of one heated level, carrying every loop's load.
void AddSingleLevelRow(NetworkTable &table, std::vector<FloorRecord> sections, double sheetsLoad) {
    if (!sections.empty()) {
        SectionRow row = RowOf(sections.front());
        row.ordinal = 1;
        row.start = row.end = "ANT";
        row.load = sheetsLoad;
        table.rows.push_back(row);
    }
    // the four sections of a network not yet merged by a calculation
    if (sections.size() >= 4)
        table.levelSections = std::move(sections);
}

void AddTotalLoad(NetworkTable &table) {
    for (const SectionRow &row : table.rows)
        if (row.load)
            table.totalLoad += AsShown(*row.load);
}

} // namespace

NetworkTable ReadNetworkTable(const fs::path &folder, bool singleLevel, SectionFileSet set) {
    NetworkTable table;
    double sheetsLoad = 0;
    {
        // the totals take two fields of each sheet
        static const RecordLayout<SheetRecord> totals =
            SheetRecord::Layout().part({&SheetRecord::Flow, &SheetRecord::Load});
        const std::vector<SheetRecord> sheets = ReadStoredSheets(folder, totals);
        table.sheetCount = static_cast<std::int16_t>(sheets.size());
        for (const SheetRecord &sheet : sheets) {
            table.loopsFlow += sheet.Flow;
            sheetsLoad += sheet.Load;
        }
    }
    if (singleLevel) {
        AddSingleLevelRow(table, ReadFinalSections(folder, SectionFileSet::EndFeed), sheetsLoad);
    } else {
        const std::string image = ReadFinalSectionImage(folder, set);
        table.rows.reserve(image.size() / FloorRecord::kLength);
        EachSectionOfImage(image, RowFields(), [&](const FloorRecord &f) { table.rows.push_back(RowOf(f)); });
    }
    AddTotalLoad(table);
    return table;
}

NetworkTable NetworkTableOf(const std::vector<SheetRecord> &sheets, std::vector<FloorRecord> finalSections,
                            bool singleLevel) {
    NetworkTable table;
    double sheetsLoad = 0;
    table.sheetCount = static_cast<std::int16_t>(sheets.size());
    for (const SheetRecord &sheet : sheets) {
        table.loopsFlow += sheet.Flow;
        sheetsLoad += sheet.Load;
    }
    if (singleLevel) {
        AddSingleLevelRow(table, std::move(finalSections), sheetsLoad);
    } else {
        table.rows.reserve(finalSections.size());
        for (const FloorRecord &f : finalSections)
            table.rows.push_back(RowOf(f));
    }
    AddTotalLoad(table);
    return table;
}

std::string NetworkCaption(std::int16_t boilerLevel, std::int16_t levelCount, const std::string &pumpSide) {
    const std::string head = "ΚΑΤΑΧΩΡΗΣΗ ΔΕΔΟΜΕΝΩΝ ΤΜΗΜΑΤΩΝ ΣΩΛΗΝΩΝ - ΤΡΟΦΟΔΟΣΙΑ ";
    std::string caption;
    if (boilerLevel == -1)
        caption = head + "ΚΑΤΩ ΑΠΟ ΤΟ ΚΑΤΩΤΑΤΟ ΘΕΡΜΑΙΝΟΜΕΝΟ ΕΠΙΠΕΔΟ < 1 > - ";
    else if (boilerLevel > levelCount)
        caption = head + "ΠΑΝΩ ΑΠΟ ΤΟ ΑΝΩΤΑΤΟ ΘΕΡΜΑΙΝΟΜΕΝΟ ΕΠΙΠΕΔΟ < 0 > - ";
    else
        caption = head + "ΣΤΟ ΘΕΡΜΑΙΝΟΜΕΝΟ ΕΠΙΠΕΔΟ < " + std::to_string(boilerLevel) + " > - ";
    if (pumpSide == "Go")
        caption += "ΑΝΤΛΙΑ ΣΤΗΝ ΠΡΟΣΑΓΩΓΗ";
    else if (pumpSide == "Return")
        caption += "ΑΝΤΛΙΑ ΣΤΗΝ ΕΠΙΣΤΡΟΦΗ";
    return caption;
}

int OpeningLibraryEntry(const PipeLibraryListing &listing) {
    if (listing.entries.empty())
        return -1;
    return listing.entries.size() >= 12 ? 11 : 0;
}

std::string FileFingerprint(const fs::path &path) {
    if (!FileExists(path))
        return {};
    try {
        RecordFile file(path, 1, RecordFile::Access::ReadOnly);
        const std::string bytes = file.readAll();
        return std::to_string(bytes.size()) + ":" + std::to_string(std::hash<std::string>{}(bytes));
    } catch (const std::exception &) {
        return "?";
    }
}

bool MeanTempAccepted(double celsius) {
    return celsius >= 50.0 && celsius <= 90.0;
}

bool MeanVelocityAccepted(double metres) {
    return metres >= 0.2 && metres <= 3.0;
}

std::vector<std::string> SectionPrintHeader(const SectionPrintTexts &t, const Separators &seps) {
    const float temp = static_cast<float>(ParseNumber(t.meanTemp, seps));
    const float velocity = static_cast<float>(ParseNumber(t.meanVelocity, seps));
    const std::string values = "Μέση Θερμοκρασία Νερού : " + FormatNumberText(temp, seps) + " [°C]" +
                               std::string(10, ' ') +
                               "Μέση Ταχύτητα Νερού : " + FormatNumberText(velocity, seps) + " [m/sec]";
    return {"Μελετητής : " + t.designer, " ", TrimBlanks(t.studyTitle), " ", values, " "};
}

std::vector<std::string> SectionPrintFooter(const SectionPrintTexts &t, const Separators &seps) {
    const std::string load = TrimBlanks(t.load);
    const std::string pumpFlow = TrimBlanks(t.pumpFlow);
    if (load.empty())
        return {};
    auto number = [&](const std::string &text, int decimals) {
        return FormatPattern(ParseNumber(TrimBlanks(text), seps), decimals, true, seps);
    };
    std::vector<std::string> lines{"ΣΥΝΟΛΙΚΟ ΦΟΡΤΙΟ : " + number(load, 2) + " [Kcal/h]" +
                                   std::string(10, ' ') + "ΣΥΝΟΛΙΚΗ ΠΑΡΟΧΗ ΝΕΡΟΥ : " + number(t.flow, 2) +
                                   " [Lit/h]"};
    if (!pumpFlow.empty()) {
        lines.push_back(" ");
        lines.push_back("ΠΑΡΟΧΗ ΑΝΤΛΙΑΣ ΝΕΡΟΥ : " + number(pumpFlow, 1) + " [m³/h]" + std::string(12, ' ') +
                        "ΜΑΝΟΜΕΤΡΙΚΟ ΥΨΟΣ ΑΝΤΛΙΑΣ : " + number(t.pumpHead, 1) + " [m Υ.Σ.]");
    }
    return lines;
}

} // namespace tervan
