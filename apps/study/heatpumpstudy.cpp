/*
 * Builds the heat pump check of a study and lays it out for print and for workbooks. StudyOf
 * gathers from a StudySnapshot the loops and bodies, the network's sections and pipes, the water
 * counts and the building's load into a HeatPumpStudy. CheckHeatPump converts the bodies at the
 * typed entries, checks the network at the loops' new flows and sizes the heat pump.
 * HeatPumpTableFrame writes the four sections' headings, columns and lines; HeatPumpRows walks the
 * bodies, loops and network sections cell by cell for the row texts and the widest rows;
 * HeatPumpWorkbook gives one sheet per section. HeatPumpDocument holds the study, the entries and
 * the latest check, and stores the entries in the study's folder.
 */
#include "apps/study/heatpumpstudy.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <map>
#include <string_view>
#include <utility>

#include "apps/study/studybalancing.h"
#include "apps/study/studysnapshot.h"
#include "network/balancingtable.h"
#include "foundation/text.h"
#include "pipelib/pipefiles.h"
#include "sheets/roomlinks.h"

namespace tervan {

namespace {

std::string Fixed(double v, int decimals, const Separators &seps) {
    return FormatFixed(v, decimals, seps);
}

// A cell with no number: HeatPumpWorkbook writes it as text, or writes nothing when the text is
// empty.
HeatPumpCell Text(std::string text, bool marked = false) {
    return {std::move(text), std::nullopt, marked};
}

// The value is kept beside its text so that the workbook gets the number itself, not the formatted
// digits.
HeatPumpCell Figure(double v, int decimals, const Separators &seps, bool marked = false) {
    return {FormatPattern(v, decimals, true, seps), v, marked};
}

// One typed entry: the member of HeatPumpInputs it writes, the range it accepts, the decimals it
// is shown with, and the words that open its refusal message.
struct EntryField {
    double HeatPumpInputs::*value;
    HeatPumpBounds bounds;
    int decimals;
    const char *what;
};

// Looks the entry up by its enum value, so the rows must stand in HeatPumpEntry's order. The
// velocity row has no member; both callers handle VelocityLimit before they reach a member through
// this table.
const EntryField &FieldOf(HeatPumpEntry e) {
    // the velocity limit, which may be empty, is read apart
    static const EntryField fields[] = {
        {&HeatPumpInputs::supply, kSupplyBounds, 1, "Η θερμοκρασία προσαγωγής"},
        {&HeatPumpInputs::loopDrop, kDropBounds, 1, "Η πτώση θερμοκρασίας των βρόχων"},
        {&HeatPumpInputs::pumpDrop, kDropBounds, 1, "Η πτώση θερμοκρασίας της αντλίας θερμότητας"},
        {&HeatPumpInputs::designOutdoor, kOutdoorBounds, 1, "Η εξωτερική θερμοκρασία σχεδιασμού"},
        {&HeatPumpInputs::pointTemp1, kOutdoorBounds, 1, "Η εξωτερική θερμοκρασία του 1ου σημείου"},
        {&HeatPumpInputs::pointPower1, kPowerBounds, 2, "Η ισχύς του 1ου σημείου"},
        {&HeatPumpInputs::pointTemp2, kOutdoorBounds, 1, "Η εξωτερική θερμοκρασία του 2ου σημείου"},
        {&HeatPumpInputs::pointPower2, kPowerBounds, 2, "Η ισχύς του 2ου σημείου"},
        {&HeatPumpInputs::heatingLimit, kOutdoorBounds, 1, "Το όριο θέρμανσης"},
        {nullptr, kVelocityBounds, 2, "Το όριο ταχύτητας"},
        {&HeatPumpInputs::tolerancePercent, kToleranceBounds, 1, "Η ανοχή ελλείμματος"},
    };
    // An entry added without a row stops the build; the order of the rows is kept by hand.
    static_assert(std::size(fields) == kHeatPumpEntryCount);
    return fields[static_cast<int>(e)];
}

// The reason shown in the new flow's column of a loop that was not checked. None, and any value
// outside the cases, gives an empty text.
const char *SkipText(LoopSkip skip) {
    switch (skip) {
    case LoopSkip::None:
        return "";
    case LoopSkip::NotCalculated:
        return "χωρίς υπολογισμό";
    case LoopSkip::NoFlow:
        return "χωρίς παροχή";
    }
    return "";
}

} // namespace

namespace {

// The study of `snapshot`; with `takeLoops` its loop rows go into the
// pages (the snapshot is left without them), else they are copied.
HeatPumpStudy StudyOf(StudySnapshot &snapshot, bool takeLoops) {
    HeatPumpStudy out;
    out.subject = snapshot.subject();
    out.units = snapshot.units;
    // the loops and the categories as the snapshot read them: nothing is
    // read here
    if (!snapshot.proposalCategories)
        throw std::logic_error("the snapshot was taken without the heat pump's categories");
    // A refused proposals' file stops the study before anything is built.
    if (!snapshot.proposalError.empty())
        throw RecordFileError(snapshot.proposalError);
    out.water = StudyWaterOf(snapshot.sheets, snapshot.statistics);
    // the building's load where the study starts from its rooms (a rooms'
    // file refused gives none: the loops' loads, as without rooms)
    out.roomsLoad = RoomsBuildingLoad(snapshot.folder);
    // With a network the study carries the inputs for the new-flows check. Without one only a note
    // is kept, and CheckHeatPump skips the network.
    if (snapshot.network) {
        const SnapshotNetwork &n = *snapshot.network;
        NewFlowsInput in;
        in.sections = n.finalSections;
        // The sections are copied before the pipes are checked; a throw here discards the whole
        // study.
        if (!n.pipesError.empty())
            throw RecordFileError(n.pipesError);
        if (!n.pipes)
            throw std::logic_error("the snapshot was taken without the network's pipes");
        in.library = *n.pipes;
        in.settings.studyTitle = out.subject;
        in.settings.pipeMaterial = n.results.pipeMaterial;
        in.settings.meanWaterTemp = n.results.meanWaterTemp;
        in.settings.meanVelocity = n.results.meanVelocity;
        in.settings.pipeLibraryNumber = n.results.pipeLibraryNumber;
        in.settings.pumpSide = n.levels.PumpSide;
        in.settings.levelCount = n.levels.LevelCount;
        in.settings.set = n.set;
        // the loops balanced at the new flows with the study's valve series,
        // on its chosen pump's curve
        if (ValveSeries valve = ChosenValveSeries(snapshot);
            !valve.presettings.empty() && !ValveSeriesFault(valve))
            in.valve = std::move(valve);
        in.pump = ChosenPumpCurve(snapshot.pumps, snapshot.choices);
        out.network = std::move(in);
        // A zero or negative mean velocity keeps the study's own networkVelocity, which
        // CheckHeatPump uses when no limit is typed.
        if (n.results.meanVelocity > 0)
            out.networkVelocity = n.results.meanVelocity;
        // A stored level count of 0 or less is taken as one level.
        out.levelCount = std::max<std::int16_t>(1, n.levels.LevelCount);
        out.boilerLevel = n.levels.BoilerLevel;
        // the boiler room's vessel, of its own load and water count, as its
        // sizing makes it
        const BoilerRoomInputs room = snapshot.boilerRoomInputs(std::string(), kGreekSeparators);
        const double load = ParseNumber(room.LoadText, kGreekSeparators);
        if (std::isfinite(load) && load >= 0 && load <= kMaxLoad) {
            out.boilerRoomWater = BoilerRoomWater(out.water, load);
            out.boilerRoomMeanTemp = room.MeanWaterTemp;
        }
    } else {
        // The snapshot's own network error is preferred; the generic note stands only when that
        // error is empty.
        out.networkNote = snapshot.networkError.empty() ? kHeatPumpNoNetwork : snapshot.networkError;
    }
    // the bodies last: the boiler room above reads the loop rows
    const CheckFolder folder{snapshot.sizing.sizing, snapshot.categories, snapshot.exponents};
    std::vector<LoopPage> pages;
    // Stored heat pump rows take precedence over the snapshot's loops.
    if (!snapshot.heatPumpRows.empty()) {
        // the rows as stored, decoded into the pages only
        pages = HeatPumpPagesOf(snapshot.sheets, snapshot.heatPumpRows, snapshot.categories,
                                snapshot.sizing.sizing, snapshot.exponents);
        // Swapping with an empty vector releases the rows' memory, which clear would keep.
        if (takeLoops)
            std::vector<HeatPumpRow>().swap(snapshot.heatPumpRows);
    } else {
        // The rvalue path moves the loops out of the snapshot; the const path copies them.
        pages = takeLoops ? LoopPagesOf(snapshot.sheets, std::move(snapshot.loops), snapshot.categories,
                                        snapshot.sizing.sizing, snapshot.exponents)
                          : LoopPagesOf(snapshot.sheets, snapshot.loops, snapshot.categories,
                                        snapshot.sizing.sizing, snapshot.exponents);
    }
    // The categories were checked at the top, so the dereference follows that throw.
    out.bodies = HeatPumpInputOf(std::move(pages), folder, *snapshot.proposalCategories);
    return out;
}

} // namespace

HeatPumpStudy HeatPumpStudyOf(const StudySnapshot &snapshot) {
    // Passes false, so the loop rows are copied and not moved out of the snapshot.
    return StudyOf(const_cast<StudySnapshot &>(snapshot), false);
}

HeatPumpStudy HeatPumpStudyOf(StudySnapshot &&snapshot) {
    // Passes true: the loop rows or stored rows are taken from the snapshot, which the caller
    // gives up.
    return StudyOf(snapshot, true);
}

HeatPumpCheck CheckHeatPump(const HeatPumpStudy &study, const HeatPumpInputs &typed) {
    HeatPumpCheck out;
    out.typed = typed;
    // An empty velocity entry means the network's mean velocity, or the study's default when there
    // is no network.
    out.velocityLimit = typed.velocityLimit.value_or(study.networkVelocity);
    HeatPumpTarget target;
    target.supply = typed.supply;
    target.loopDrop = typed.loopDrop;
    target.velocityLimit = out.velocityLimit;
    target.tolerancePercent = typed.tolerancePercent;
    target.keep = typed.keep;
    out.bodies = ConvertForHeatPump(study.bodies, target);
    // The design load is the sum of the converted loops' loads, unless the rooms give a load,
    // which then replaces the sum.
    for (const HeatPumpLoop &l : out.bodies.loops)
        out.designLoad += l.load;
    if (study.roomsLoad) {
        out.designLoad = *study.roomsLoad;
        out.designLoadFromRooms = true;
    }

    if (study.network) {
        NewFlowsInput in = *study.network;
        // The network is checked at the velocity limit, not at its stored mean velocity.
        in.settings.meanVelocity = static_cast<float>(out.velocityLimit);
        // the water at the new mean temperature, as the heat pump's vessel
        in.waterTemp = typed.supply - typed.loopDrop / 2;
        // Only checked loops carry a new flow and friction into the network check. Their flows are
        // also summed into loopsFlowLh.
        for (const HeatPumpLoop &l : out.bodies.loops) {
            if (!l.checked())
                continue;
            NewLoopFlow f;
            f.sheet = l.sheetNo;
            f.flowLh = l.newFlow;
            f.dropMm = l.newFriction;
            f.loopNo = l.loopNo;
            in.settings.loopsFlowLh += static_cast<float>(l.newFlow);
            in.loops.push_back(std::move(f));
        }
        out.network = CheckNetworkAtNewFlows(in);
    }

    HeatPumpSizingInputs s;
    s.designLoadKcalPerHour = out.designLoad;
    s.designOutdoorTemp = typed.designOutdoor;
    s.heatingLimit = typed.heatingLimit;
    s.supplyTemp = typed.supply;
    s.ratings = {HeatPumpRating{typed.pointTemp1, typed.pointPower1},
                 HeatPumpRating{typed.pointTemp2, typed.pointPower2}};
    s.heatPumpDeltaT = typed.pumpDrop;
    s.loopsDeltaT = typed.loopDrop;
    // The installation's water is counted at the design load, which may come from the rooms.
    s.installationWater = BoilerRoomWater(study.water, out.designLoad);
    if (study.boilerRoomWater) {
        s.previousWater = study.boilerRoomWater;
        s.previousMeanWaterTemp = study.boilerRoomMeanTemp;
    }
    s.levelCount = study.levelCount;
    s.boilerLevel = study.boilerLevel;
    out.sizing = SizeHeatPump(s);
    // the loops' flow is one figure on every table and line: the loops' new
    // flows as their table shows them, summed (the network's at its pump
    // where the network was checked), never the load over the drop beside it
    if (out.sizing.ok()) {
        double flowLh = 0;
        for (const HeatPumpLoop &l : out.bodies.loops)
            flowLh += l.checked() ? l.newFlow : l.load / typed.loopDrop;
        out.sizing.loopsFlow = out.network && out.network->ok ? out.network->pumpFlowM3h : flowLh / 1000.0;
    }
    return out;
}

// None, and any value outside the named cases, gives the text for nothing kept.
const char *KeptDimensionText(KeptDimension keep) {
    switch (keep) {
    case KeptDimension::Length:
        return "Το μήκος";
    case KeptDimension::Height:
        return "Το ύψος";
    case KeptDimension::None:
        break;
    }
    return "Τίποτα";
}

// The text an entry shows, read back by ReadHeatPumpEntry. An unset velocity limit is shown empty,
// meaning the network's.
std::string HeatPumpEntryText(const HeatPumpInputs &in, HeatPumpEntry entry, const Separators &seps) {
    if (entry == HeatPumpEntry::VelocityLimit)
        return in.velocityLimit ? Fixed(*in.velocityLimit, 2, seps) : std::string();
    const EntryField &f = FieldOf(entry);
    return Fixed(in.*f.value, f.decimals, seps);
}

// Returns an empty string when the entry is accepted, otherwise the message; `in` is changed only
// on acceptance. `unreadable` is set only for a text that is not a number.
std::string ReadHeatPumpEntry(HeatPumpInputs &in, HeatPumpEntry entry, std::string_view text,
                              const Separators &seps, bool *unreadable) {
    const TypedNumber n = ReadTypedNumber(text, seps);
    if (unreadable)
        *unreadable = false;
    const bool empty = n.reading == TypedReading::Empty;
    // An empty text is allowed only for the velocity limit. An empty text for any other entry
    // falls through to the range check below, so it is told as out of range, not as unreadable.
    if (!n.ok() && !(empty && entry == HeatPumpEntry::VelocityLimit)) {
        // a text that is no number is told as such, not as out of range
        if (!empty) {
            if (unreadable)
                *unreadable = true;
            return "Ο αριθμός «" + TrimBlanks(std::string(text)) + "» δεν διαβάζεται.";
        }
    }
    if (entry == HeatPumpEntry::VelocityLimit) {
        if (empty) {
            in.velocityLimit.reset();
            return {};
        }
        // The accepted range is inclusive at both ends.
        if (n.value < kVelocityBounds.low || n.value > kVelocityBounds.high)
            return "Το όριο ταχύτητας δέχεται τιμές από " + FormatNumberText(kVelocityBounds.low, seps) +
                   " έως " + FormatNumberText(kVelocityBounds.high, seps) + " m/s (κενό: του δικτύου).";
        in.velocityLimit = n.value;
        return {};
    }
    const EntryField &f = FieldOf(entry);
    // This also catches an empty text for entries other than the velocity limit, because n.ok() is
    // false for them.
    if (!n.ok() || n.value < f.bounds.low || n.value > f.bounds.high)
        return std::string(f.what) + " δέχεται τιμές από " + FormatNumberText(f.bounds.low, seps) + " έως " +
               FormatNumberText(f.bounds.high, seps) + ".";
    in.*f.value = n.value;
    return {};
}

// One cell as eachCell hands it over. A figure carries its number and decimals and is formatted by
// the caller; a text is a view whose lifetime `lasting` tells.
struct HeatPumpRows::Cell {
    std::string_view text; // a text cell's text (a count's digits)
    std::optional<double> number;
    int decimals = -1; // a figure written with these decimals; -1: `text` as it stands
    bool marked = false;
    // whether `text` outlives the rows (the check's texts and our own),
    // or only the call that hands it over (digits written for it)
    bool lasting = true;
};

// The rows keep pointers to `study` and `check`, so both must outlive them.
HeatPumpRows::HeatPumpRows(const HeatPumpStudy &study, const HeatPumpCheck &check, const Separators &seps)
    : study_(&study), check_(&check), seps_(seps) {
    // each loop's study record found by sheet and label (the last of a
    // repeated label, as ever), looked up once rather than searched per loop
    std::map<std::pair<std::int16_t, std::string_view>, const CheckLoop *> sources;
    for (const CheckLoop &cl : study.bodies.loops)
        sources[{cl.sheetNo, cl.loopNo}] = &cl;
    sources_.reserve(check.bodies.loops.size());
    // bodies_ flattens every body of every loop into (loop index, body index) pairs, so row r of
    // part 0 is bodies_[r]. A loop with no record gets nullptr, and its bodies fall back to
    // numbers.
    for (size_t li = 0; li < check.bodies.loops.size(); ++li) {
        const HeatPumpLoop &l = check.bodies.loops[li];
        const auto found = sources.find({l.sheetNo, l.loopNo});
        sources_.push_back(found == sources.end() ? nullptr : found->second);
        for (size_t bi = 0; bi < l.bodies.size(); ++bi)
            bodies_.emplace_back(static_cast<std::uint32_t>(li), static_cast<std::uint32_t>(bi));
    }
}

// The network part has rows only when its check ran and was ok. The heat pump's part and any other
// part count 0, because the frame builds the heat pump's rows.
size_t HeatPumpRows::count(int part) const {
    switch (part) {
    case 0:
        return bodies_.size();
    case 1:
        return check_->bodies.loops.size();
    case 2:
        return check_->network && check_->network->ok ? check_->network->sections.size() : 0;
    default:
        return 0;
    }
}

// Hands each cell of row `r` of `part` to `each(column, cell)`, in order:
// the texts the row's figures are made of, as they stand.
template <class Each>
void HeatPumpRows::eachCell(int part, size_t r, Each &&each, bool loopCells) const {
    size_t column = 0;
    // Each helper advances `column`, so the cells of a row are numbered in the order they are
    // handed over.
    const auto text = [&](std::string_view t, bool marked = false, bool lasting = true) {
        each(column++, Cell{t, std::nullopt, -1, marked, lasting});
    };
    const auto figure = [&](double v, int decimals, bool marked = false) {
        each(column++, Cell{std::string_view(), v, decimals, marked});
    };
    // a count's digits, as std::to_string writes them
    const auto count = [&](long long n) {
        char digits[24];
        const auto end = std::to_chars(std::begin(digits), std::end(digits), n).ptr;
        each(column++, Cell{std::string_view(digits, static_cast<size_t>(end - digits)),
                            static_cast<double>(n), -1, false, false});
    };
    if (part == 0) {
        // a body of a loop
        const auto [li, i] = bodies_[r];
        const HeatPumpLoop &l = check_->bodies.loops[li];
        const CheckLoop *source = sources_[li];
        const HeatPumpBody &body = l.bodies[i];
        // The body's record is used only when the loop's record has that many bodies.
        const CheckBody *cb = source && i < source->bodies.size() ? &source->bodies[i] : nullptr;
        if (loopCells) {
            count(l.sheetNo);
            text(l.loopNo);
        } else {
            column += 2;
        }
        if (cb) {
            text(cb->label);
        } else {
            char digits[24];
            const auto end = std::to_chars(std::begin(digits), std::end(digits), i + 1).ptr;
            text(std::string_view(digits, static_cast<size_t>(end - digits)), false, false);
        }
        if (cb)
            figure(cb->load, 0);
        else
            text("");
        figure(body.installed.output, 0, body.installed.marked);
        figure(body.installed.shortfallPercent, 1, body.installed.marked);
        // A proposal that does not fit shows a dash in place of a designation, with its kind
        // marked, and no output. A body with no proposal is shown as staying.
        if (body.proposal) {
            const BodyProposal &p = *body.proposal;
            text(p.fits() ? std::string_view(p.designation) : std::string_view("—"), !p.fits());
            text(ProposalKindText(p.kind), !p.fits());
            if (p.fits())
                figure(p.output, 0);
            else
                text("");
        } else {
            text("παραμένει");
            text("");
            text("");
        }
    } else if (part == 1) {
        // a loop and its pipe
        const HeatPumpLoop &l = check_->bodies.loops[r];
        count(l.sheetNo);
        text(l.loopNo);
        figure(l.load, 0);
        figure(l.oldFlow, 1);
        // An unchecked loop shows its reason, marked, followed by 10 empty cells. A checked loop
        // fills 11 cells, so every loop row has the 15 cells of the loops' columns.
        if (!l.checked()) {
            text(SkipText(l.skip), true);
            for (int k = 0; k < 10; ++k)
                text("");
        } else {
            figure(l.newFlow, 1);
            figure(l.flowFactor, 2);
            text(l.pipe);
            // Without a known pipe, the velocity and friction cells are left empty.
            if (l.pipeKnown) {
                figure(l.oldVelocity, 2);
                figure(l.newVelocity, 2, l.overVelocity);
                figure(l.oldFriction, 0);
                figure(l.newFriction, 0);
            } else {
                for (int k = 0; k < 4; ++k)
                    text("");
            }
            count(l.count.changes);
            // what stays, and the loop's output with the bodies that stand
            // against its load
            count(l.count.stays);
            figure(l.newOutput, 0, !l.covered);
            // A loop with no load shows 0 %. For example, a new output of 4500 over a load of 5000
            // gives 90.0, marked when the loop is not covered.
            figure(l.load > 0 ? 100.0 * l.newOutput / l.load : 0.0, 1, !l.covered);
        }
    } else if (part == 2) {
        // a section of the network at the new flows
        const NewFlowSection &s = check_->network->sections[r];
        text(s.name);
        count(s.level);
        text(s.size);
        figure(s.oldFlowLh, 1);
        figure(s.flowLh, 1);
        figure(s.oldVelocity, 2);
        figure(s.velocity, 2, s.overVelocity);
        figure(s.oldDropMm, 1);
        figure(s.dropMm, 1);
        figure(s.remainingMm, 1);
    }
}

std::vector<HeatPumpCell> HeatPumpRows::row(int part, size_t r) const {
    std::vector<HeatPumpCell> out;
    // Loop rows have 15 cells; bodies have 9 and network sections 10.
    out.reserve(part == 1 ? 15 : 10);
    // Formatting here copies each text into the row, so the short-lived digit views are copied
    // before they vanish.
    eachCell(part, r, [&](size_t, const Cell &c) {
        out.push_back(
            {c.decimals >= 0 ? FormatPattern(*c.number, c.decimals, true, seps_) : std::string(c.text),
             c.number, c.marked});
    });
    return out;
}

// Returns, sorted and without duplicates, the rows that may be widest: per column, the rows of the
// up to 8 longest distinct texts by character count, and the rows of its greatest and least
// figures.
std::vector<size_t> HeatPumpRows::widest(int part) const {
    // of each column: its longest distinct texts (a few, as letters differ
    // in width), and the rows of its greatest and least figures (the most
    // digits, a sign); no figure is written for it
    constexpr size_t kTexts = 8;
    // texts and textRows run in step, longest first; most and least hold a value and its row.
    struct Column {
        std::vector<std::pair<size_t, std::string>> texts; // characters, text; the longest first
        std::vector<size_t> textRows;
        std::optional<std::pair<double, size_t>> most, least;
        // a few lasting texts met lately: a text met before changes
        // nothing (kept already, or passed over for as long or longer ones)
        std::array<std::string_view, 8> met{};
        size_t nextMet = 0;
    };
    std::vector<Column> columns;
    // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx). For example, a Greek text
    // of 6 bytes counts as 3 characters.
    const auto characters = [](std::string_view t) {
        return static_cast<size_t>(std::count_if(
            t.begin(), t.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
    };
    for (size_t r = 0; r < count(part); ++r) {
        // a body's sheet and loop are those of the body above it but for
        // the first of its loop: met there, they change nothing here
        const bool loopCells = part != 0 || r == 0 || bodies_[r].first != bodies_[r - 1].first;
        eachCell(
            part, r,
            [&](size_t c, const Cell &cell) {
                if (columns.size() <= c)
                    columns.resize(c + 1);
                Column &col = columns[c];
                if (cell.decimals >= 0) {
                    const double v = *cell.number;
                    // The first figure met wins a tie, so its row is the one kept.
                    if (!col.most || v > col.most->first)
                        col.most = {v, r};
                    if (!col.least || v < col.least->first)
                        col.least = {v, r};
                    return;
                }
                // no more characters than bytes: a text no longer in bytes than
                // the shortest kept is passed over uncounted
                const bool full = col.texts.size() == kTexts;
                // Characters never exceed bytes, so a text whose byte length is within the
                // shortest kept count cannot enter.
                if (full && cell.text.size() <= col.texts.back().first)
                    return;
                // Only lasting views may be remembered; the count's digits die when the call
                // returns.
                if (cell.lasting) {
                    const auto metEnd =
                        col.met.begin() + static_cast<std::ptrdiff_t>(std::min(col.nextMet, col.met.size()));
                    if (std::find(col.met.begin(), metEnd, cell.text) != metEnd)
                        return;
                    // A ring of the 8 texts met most recently; past 8, the oldest is overwritten.
                    col.met[col.nextMet++ % col.met.size()] = cell.text;
                }
                const size_t n = characters(cell.text);
                // Equal counts do not displace, so a text met earlier keeps its place over a later
                // one of the same length.
                if (full && n <= col.texts.back().first)
                    return;
                if (std::any_of(col.texts.begin(), col.texts.end(),
                                [&](const auto &t) { return t.first == n && t.second == cell.text; }))
                    return;
                // A new text goes after the kept texts of equal length, before the first shorter
                // one.
                const auto at = std::find_if(col.texts.begin(), col.texts.end(),
                                             [&](const auto &t) { return t.first < n; });
                const auto i = static_cast<size_t>(at - col.texts.begin());
                col.texts.insert(at, {n, std::string(cell.text)});
                col.textRows.insert(col.textRows.begin() + static_cast<std::ptrdiff_t>(i), r);
                if (col.texts.size() > kTexts) {
                    col.texts.pop_back();
                    col.textRows.pop_back();
                }
            },
            loopCells);
    }
    std::vector<size_t> rows;
    for (const Column &col : columns) {
        rows.insert(rows.end(), col.textRows.begin(), col.textRows.end());
        for (const auto &f : {col.most, col.least})
            if (f)
                rows.push_back(f->second);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// The frame gives headings, columns, lines and the heat pump's rows. Then each part's rows are
// appended; the heat pump's part counts 0, so its frame rows stand alone.
HeatPumpTable BuildHeatPumpTable(const HeatPumpStudy &study, const HeatPumpCheck &c, const Separators &seps) {
    HeatPumpTable t = HeatPumpTableFrame(study, c, seps);
    const HeatPumpRows rows(study, c, seps);
    for (int part = 0; part < HeatPumpRows::kParts; ++part) {
        HeatPumpSection &section = t.sections[static_cast<size_t>(part)];
        section.rows.reserve(rows.count(part));
        for (size_t r = 0; r < rows.count(part); ++r)
            section.rows.push_back(rows.row(part, r));
    }
    return t;
}

HeatPumpTable HeatPumpTableFrame(const HeatPumpStudy &study, const HeatPumpCheck &c, const Separators &seps) {
    HeatPumpTable t;
    const HeatPumpInputs &in = c.typed;
    t.heading.push_back(kHeatPumpTitle);
    t.heading.push_back("Μελέτη : " + study.subject);
    t.heading.push_back("Προσαγωγή " + Fixed(in.supply, 1, seps) + " °C, πτώση βρόχων " +
                        Fixed(in.loopDrop, 1, seps) + " K, πτώση αντλίας θερμότητας " +
                        Fixed(in.pumpDrop, 1, seps) + " K, όριο ταχύτητας " +
                        Fixed(c.velocityLimit, 2, seps) + " m/s");
    // the entries of the proposals, only where they are not the defaults
    // (the pages of a check without them stay as they were)
    if (in.tolerancePercent != 0 || in.keep != KeptDimension::None)
        t.heading.push_back("Ανοχή ελλείμματος " + Fixed(in.tolerancePercent, 1, seps) + " %" +
                            (in.keep == KeptDimension::Length ? ", τα νέα σώματα κρατούν το μήκος των παλαιών"
                             : in.keep == KeptDimension::Height
                                 ? ", τα νέα σώματα κρατούν το ύψος των παλαιών"
                                 : ""));

    // the bodies, loop by loop (their rows: HeatPumpRows)
    HeatPumpSection &b = t.sections[0];
    b.name = "Σώματα";
    b.columns = {"Φύλλο",        "Βρόχος",  "Σώμα",           "Φορτίο [kcal/h]",          "Απόδοση [kcal/h]",
                 "Έλλειμμα [%]", "Πρόταση", "Είδος πρότασης", "Απόδοση πρότασης [kcal/h]"};
    const BodyChangeCount &bc = c.bodies.building;
    b.lines.push_back("Κτίριο: αλλάζουν " + std::to_string(bc.changes) + " σώματα, παραμένουν " +
                      std::to_string(bc.stays) + " (" + std::to_string(bc.noneFits) +
                      " χωρίς σώμα που να καλύπτει το φορτίο)· νέα απόδοση των νέων σωμάτων " +
                      FormatPattern(bc.newOutput, 0, true, seps) + " kcal/h.");

    // the loops and their pipes
    HeatPumpSection &lp = t.sections[1];
    lp.name = "Βρόχοι";
    lp.columns = {"Φύλλο",
                  "Βρόχος",
                  "Φορτίο [kcal/h]",
                  "Παροχή [kg/h]",
                  "Νέα παροχή [kg/h]",
                  "Συντελεστής",
                  "Σωλήνας",
                  "Ταχύτητα [m/s]",
                  "Νέα ταχύτητα [m/s]",
                  "Τριβές [mmΣΥ]",
                  "Νέες τριβές [mmΣΥ]",
                  "Αλλάζουν σώματα",
                  "Παραμένουν σώματα",
                  "Νέα απόδοση [kcal/h]",
                  "Απόδοση / φορτίο [%]"};
    lp.lines.push_back("Βρόχοι που ελέγχθηκαν: " + std::to_string(c.bodies.loopsChecked) +
                       ", πάνω από το όριο ταχύτητας (" + Fixed(c.velocityLimit, 2, seps) +
                       " m/s): " + std::to_string(c.bodies.loopsOverVelocity) + ".");
    {
        // Counts the checked loops whose bodies do not cover their load.
        int short_ = 0;
        for (const HeatPumpLoop &l : c.bodies.loops)
            short_ += l.checked() && !l.covered;
        lp.lines.push_back("Νέα απόδοση: των σωμάτων που μένουν στη θέση τους, νέων και παλαιών, στις νέες "
                           "θερμοκρασίες· βρόχοι που δεν καλύπτουν το φορτίο τους: " +
                           std::to_string(short_) + ".");
    }

    // the network at the new flows
    HeatPumpSection &n = t.sections[2];
    n.name = "Δίκτυο";
    n.columns = {"Τμήμα",
                 "Όροφος",
                 "Διατομή",
                 "Παροχή [l/h]",
                 "Νέα παροχή [l/h]",
                 "Ταχύτητα [m/s]",
                 "Νέα ταχύτητα [m/s]",
                 "Πτώση [mmΣΥ]",
                 "Νέα πτώση [mmΣΥ]",
                 "Νέα διαθέσιμη [mmΣΥ]"};
    // With no network check, the study's note is shown; a check that failed shows its messages; an
    // ok check shows the water, the pump, the sections over the limit and the balancing.
    if (!c.network) {
        n.lines.push_back(study.networkNote);
    } else if (!c.network->ok) {
        for (const std::string &m : c.network->messages)
            n.lines.push_back(m);
    } else {
        const NewFlowsCheck &k = *c.network;
        n.lines.push_back("Νερό στη νέα μέση θερμοκρασία " + Fixed(k.waterTemp, 1, seps) + " °C.");
        n.lines.push_back("Κυκλοφορητής: " + Fixed(k.oldPumpFlowM3h, 2, seps) + " m³/h, " +
                          FormatPattern(k.oldPumpHeadMm, 0, true, seps) + " mmΣΥ  →  στις νέες παροχές " +
                          Fixed(k.pumpFlowM3h, 2, seps) + " m³/h, " +
                          FormatPattern(k.pumpHeadMm, 0, true, seps) + " mmΣΥ.");
        n.lines.push_back("Τμήματα πάνω από το όριο ταχύτητας: " + std::to_string(k.overVelocityCount) + ".");
        for (const std::string &m : k.messages)
            n.lines.push_back(m);
        // the loops balanced at the new flows, proven by the solve
        if (k.balancing && k.balancing->indexLoop) {
            const BalancingResult &bal = *k.balancing;
            n.lines.push_back("Ρύθμιση βρόχων στις νέες παροχές: μανομετρικό που χρειάζονται οι βρόχοι " +
                              FormatPattern(bal.headMm, 0, true, seps) + " mmΣΥ (βρόχος " +
                              bal.loops[*bal.indexLoop].loop.loopNo + " με τη βάνα πλήρως ανοικτή).");
            if (bal.solved) {
                // Counts the loops whose reach is Within, set against the number of balanced
                // loops.
                size_t within = 0;
                for (const LoopBalance &l : bal.loops)
                    within += l.reach == LoopReach::Within ? 1 : 0;
                n.lines.push_back(std::string(bal.solvedOnCurve ? "Επίλυση στην καμπύλη του κυκλοφορητή: "
                                                                : "Επίλυση με τις προρυθμίσεις: ") +
                                  Fixed(bal.solvedPumpFlowLh / 1000.0, 2, seps) + " m³/h, " +
                                  FormatPattern(bal.solvedPumpHeadMm, 0, true, seps) + " mmΣΥ· " +
                                  std::to_string(within) + " από " + std::to_string(bal.loops.size()) +
                                  " βρόχους εντός ±10 % της νέας παροχής τους.");
            }
            for (const std::string &m : BalancingMessages(bal, *study.network->valve, seps))
                n.lines.push_back(m);
        }
    }

    // the heat pump
    HeatPumpSection &h = t.sections[3];
    h.name = "Αντλία θερμότητας";
    h.columns = {"Μέγεθος", "Τιμή", "Μονάδα"};
    const auto add = [&h, &seps](const std::string &what, double v, int decimals, const std::string &unit) {
        h.rows.push_back({Text(what), Figure(v, decimals, seps), Text(unit)});
    };
    // the powers in the user's units, as the plot and the lines show them
    const auto power = [&h, &seps, units = study.units](const std::string &what, double kw) {
        const double kcal = KwToKcalPerHour(kw);
        h.rows.push_back({Text(what),
                          HeatPumpCell{ShowLoad(kcal, units, seps, false),
                                       units == PowerUnits::Kw ? kw : std::round(kcal), false},
                          Text(LoadUnitName(units))});
    };
    const HeatPumpSizing &s = c.sizing;
    power(c.designLoadFromRooms ? "Φορτίο σχεδιασμού (από τους χώρους)" : "Φορτίο σχεδιασμού",
          KcalPerHourToKw(c.designLoad));
    add("Εξωτερική θερμοκρασία σχεδιασμού", in.designOutdoor, 1, "°C");
    add("Όριο θέρμανσης", in.heatingLimit, 1, "°C");
    power("Ισχύς στο 1ο σημείο (" + Fixed(in.pointTemp1, 1, seps) + " °C)", in.pointPower1);
    power("Ισχύς στο 2ο σημείο (" + Fixed(in.pointTemp2, 1, seps) + " °C)", in.pointPower2);
    // A failed sizing lists its errors in place of the result rows.
    if (s.ok()) {
        if (s.bivalent) {
            add("Σημείο δισθενούς λειτουργίας", s.bivalent->outdoorTemp, 1, "°C");
            power("Ισχύς στο σημείο δισθενούς λειτουργίας", s.bivalent->powerKw);
        }
        power("Ισχύς της αντλίας στη θερμοκρασία σχεδιασμού", s.capacityAtDesignKw);
        power("Συμπληρωματική ισχύς στη θερμοκρασία σχεδιασμού", s.backupKw);
        add("Δοχείο αδρανείας", s.bufferLitres, 0, "l");
        add("Παροχή της πλευράς της αντλίας", s.heatPumpFlow, 2, "m³/h");
        add("Παροχή των βρόχων", s.loopsFlow, 2, "m³/h");
        add("Μέση θερμοκρασία νερού", s.meanWaterTemp, 1, "°C");
        // A vessel row appears only when that sizing gave a vessel size.
        if (s.vessel && s.vessel->vessel)
            add("Δοχείο διαστολής", static_cast<double>(*s.vessel->vessel), 0, "l");
        if (s.previousVessel && s.previousVessel->vessel)
            add("Δοχείο διαστολής της μελέτης", static_cast<double>(*s.previousVessel->vessel), 0, "l");
        for (const std::string &line : HeatPumpSizingLines(s, study.units, seps))
            h.lines.push_back(line);
    } else {
        for (const std::string &e : s.errors)
            h.lines.push_back(e);
    }
    return t;
}

// One sheet per section. For example, 3 heading lines take rows 1 to 3, row 4 stays blank, the
// column headings go in row 5 and data rows start at 6. A blank row separates the rows from the
// lines.
std::vector<Workbook> HeatPumpWorkbook(const HeatPumpTable &t) {
    std::vector<Workbook> out;
    for (const HeatPumpSection &s : t.sections) {
        Workbook w;
        w.sheetName = s.name;
        int row = 1;
        for (const std::string &h : t.heading) {
            w.cells.push_back(
                TextCell(row, 1, h, row == 1 ? WorkbookCell::Style::Title : WorkbookCell::Style::Plain));
            ++row;
        }
        ++row;
        for (size_t c = 0; c < s.columns.size(); ++c) {
            w.cells.push_back(
                TextCell(row, static_cast<int>(c) + 1, s.columns[c], WorkbookCell::Style::Heading));
            // The first column of a section of up to 3 columns holds long names, so it is 48 wide;
            // all other columns are 14.
            w.columnWidths.push_back(c == 0 && s.columns.size() <= 3 ? 48 : 14);
        }
        ++row;
        for (const std::vector<HeatPumpCell> &r : s.rows) {
            for (size_t c = 0; c < r.size(); ++c) {
                const int col = static_cast<int>(c) + 1;
                // A cell with a number is written as a number; an empty text cell is left out, so
                // its place stays blank.
                if (r[c].number)
                    w.cells.push_back(NumberCell(row, col, *r[c].number));
                else if (!r[c].text.empty())
                    w.cells.push_back(TextCell(row, col, r[c].text));
            }
            ++row;
        }
        ++row;
        for (const std::string &l : s.lines)
            w.cells.push_back(TextCell(row++, 1, l));
        // The first row after the last line.
        w.rows = row;
        out.push_back(std::move(w));
    }
    return out;
}

} // namespace tervan

namespace tervan {

// Reads the stored entries from the folder and delegates to the constructor below.
HeatPumpDocument::HeatPumpDocument(HeatPumpStudy study, std::filesystem::path folder)
    : HeatPumpDocument(std::move(study), folder, ReadHeatPumpInputs(folder)) {}

HeatPumpDocument::HeatPumpDocument(HeatPumpStudy study, std::filesystem::path folder,
                                   const HeatPumpInputsRead &entries)
    : study_(std::move(study)), folder_(std::move(folder)) {
    // Entries that could not be read leave the default inputs in place. The reader's message is
    // kept as the refusal.
    if (entries.inputs)
        inputs_ = *entries.inputs;
    refusal_ = entries.message;
}

// Builds the check from the current entries.
void HeatPumpDocument::look() {
    check_ = CheckHeatPump(study_, inputs_);
}

// Entries are read in order into a copy, and the first refusal returns its index with `inputs_`
// unchanged. `unreadable` then reflects that entry, because each read resets it first.
HeatPumpDocument::Outcome HeatPumpDocument::run(const std::array<std::string, kHeatPumpEntryCount> &texts,
                                                KeptDimension keep, const Separators &seps,
                                                const std::function<void()> &letGo) {
    Outcome out;
    HeatPumpInputs next = inputs_;
    for (int i = 0; i < kHeatPumpEntryCount; ++i) {
        std::string why = ReadHeatPumpEntry(next, static_cast<HeatPumpEntry>(i),
                                            texts[static_cast<size_t>(i)], seps, &out.unreadable);
        if (!why.empty()) {
            out.refused = i;
            out.message = std::move(why);
            return out;
        }
    }
    next.keep = keep;
    // Entries valid one by one may still clash as a set. Such a refusal is reported against the
    // first entry, with `together` set.
    if (std::string why = HeatPumpInputsFault(next); !why.empty()) {
        out.refused = 0;
        out.together = true;
        out.message = std::move(why);
        return out;
    }
    inputs_ = next;
    // Called after the entries are accepted and before the check is rebuilt.
    if (letGo)
        letGo();
    // Drops the old check before building the new one, so both are not held at once.
    check_.reset();
    check_ = CheckHeatPump(study_, inputs_);
    // A failed write leaves the new entries and check in place and reports the failure in
    // keptError.
    try {
        WriteHeatPumpInputs(folder_, inputs_);
    } catch (const std::exception &e) {
        out.keptError =
            "... Τα στοιχεία του ελέγχου δεν φυλάχτηκαν στη μελέτη ...\r( " + std::string(e.what()) + " )";
    }
    return out;
}

} // namespace tervan
