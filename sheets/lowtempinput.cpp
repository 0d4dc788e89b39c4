#include "sheets/lowtempinput.h"

#include <array>
#include <map>
#include <string_view>
#include <system_error>

#include "foundation/sharedwork.h"
#include "foundation/text.h"
#include "catalogue/categories.h"
#include "catalogue/categoryexponents.h"
#include "platform/cp1253.h"
#include "platform/recordlayout.h"
#include "sheets/loopsheet.h"
#include "sheets/studysizing.h"

namespace tervan {

double CategoryExponentFor(const std::filesystem::path &folder, std::int16_t category) {
    return CategoryExponentOfNumber(folder, category);
}

double LoopBypassShareFor(const std::filesystem::path &folder, std::int16_t sheetNo) {
    return static_cast<double>(LoopBypassShare(folder, sheetNo));
}

std::vector<CheckLoop> ReadCheckLoops(const std::filesystem::path &folder) {
    return CheckLoopsOf(ReadLoopPages(folder), folder);
}

CheckInput CheckInputOf(const std::vector<LoopPage> &pages, const std::filesystem::path &folder) {
    return CheckInputOf(pages, ReadCheckFolder(folder));
}

CheckFolder ReadCheckFolder(const std::filesystem::path &folder) {
    CheckFolder f;
    f.sizing = ReadStudySizing(folder).sizing;
    f.categories = ListCategories(folder);
    if (!f.categories.empty())
        f.exponents = ReadCategoryExponents(folder).exponents;
    return f;
}

CheckInput CheckInputOf(const std::vector<LoopPage> &pages, const CheckFolder &folder) {
    CheckInput in;
    for (const LoopPage &p : pages)
        for (const LoopRecord &r : p.records)
            // a row without a body is read by no one
            if (!IsBlank(r.Label) && !SoundBodyLoad(r.Load)) {
                in.damaged = DamagedLoad{r.SheetNo, r.Row};
                return in;
            }
    in.loops = CheckLoopsOf(pages, folder);
    return in;
}

namespace {

// What the check takes of the folder beside the pages: the exponent of
// every category number (the first file that carries it, as
// CategoryExponentOfNumber takes it) and the study's bypass shares.
struct FolderFigures {
    std::map<std::int16_t, double> exponents;
    StudySizing sizing;

    explicit FolderFigures(const CheckFolder &folder) : sizing(folder.sizing) {
        for (const CategoryEntry &c : folder.categories)
            exponents.emplace(c.number, folder.exponents.of(c.file)); // the first of a number stays
    }
    double exponent(std::int16_t category) const {
        const auto it = exponents.find(category);
        return it == exponents.end() ? kDefaultExponent : it->second;
    }
};

} // namespace

namespace {

// A text field's stored bytes without the blanks around them: a byte that
// reads as a blank (a space, or a zero byte, which reads as one) at either
// end is passed over, so that the decoded rest is the trimmed decoded field.
std::string_view StoredTrimmed(std::string_view bytes) {
    const auto blank = [](char ch) { return ch == ' ' || ch == '\0'; };
    size_t b = 0, e = bytes.size();
    while (b < e && blank(bytes[b]))
        ++b;
    while (e > b && blank(bytes[e - 1]))
        --e;
    return bytes.substr(b, e - b);
}

// What the check takes of a loop row: its place, its three figures and the
// stored bytes of its label and body (decoded only for a row the check
// keeps, once).
struct CheckRow {
    static constexpr size_t kLabelWidth = 5, kBodyWidth = 15;
    std::int16_t SheetNo = 0;
    std::int16_t Row = 0;
    float Load = 0;
    float BodyOutput = 0;
    float RoomTemp = 0;
    std::uint8_t labelSize = 0, bodySize = 0; // of the trimmed bytes
    std::array<char, kLabelWidth> label{};
    std::array<char, kBodyWidth> body{};
};

bool HasLabel(const LoopRecord &r) {
    return !IsBlank(r.Label);
}
bool HasLabel(const CheckRow &r) {
    return r.labelSize != 0;
}
std::string LabelOf(const LoopRecord &r) {
    return TrimBlanks(r.Label);
}
std::string LabelOf(const CheckRow &r) {
    return cp1253::Decode(std::string_view(r.label.data(), r.labelSize));
}
std::string BodyOf(const LoopRecord &r) {
    return TrimBlanks(r.Body);
}
std::string BodyOf(const CheckRow &r) {
    return cp1253::Decode(std::string_view(r.body.data(), r.bodySize));
}

// The loop of `sheet` whose page rows are `rows` (at most a page's).
template <typename Row>
CheckLoop LoopOf(const SheetRecord &sheet, const std::vector<const Row *> &rows,
                 const FolderFigures &figures) {
    CheckLoop loop;
    loop.sheetNo = sheet.SheetNo;
    loop.loopNo = TrimBlanks(sheet.LoopNo);
    loop.flow = sheet.Flow;
    loop.designSupply = sheet.InletTemp;
    loop.calculated = sheet.Calculated != 0.0f;
    loop.bypassShare = static_cast<double>(figures.sizing.bypassShare(loop.sheetNo));
    const double exponent = figures.exponent(StoredCategory(sheet.Category));
    size_t bodies = 0;
    while (bodies < rows.size() && HasLabel(*rows[bodies]))
        ++bodies;
    loop.bodies.resize(bodies);
    for (size_t i = 0; i < bodies; ++i) {
        const Row &r = *rows[i];
        CheckBody &b = loop.bodies[i];
        b.label = LabelOf(r);
        b.load = r.Load;
        b.output60 = r.BodyOutput;
        b.exponent = exponent;
        b.roomTemp = r.RoomTemp;
        b.body = BodyOf(r);
    }
    return loop;
}

// The fields of a stored sheet and of a loop row that the check reads.
const RecordLayout<SheetRecord> &CheckSheetFields() {
    static const RecordLayout<SheetRecord> part = SheetRecord::Layout().part(
        {&SheetRecord::SheetNo, &SheetRecord::LoopNo, &SheetRecord::Flow, &SheetRecord::InletTemp,
         &SheetRecord::Calculated, &SheetRecord::Category});
    return part;
}
// Where the fields of a loop row that the check reads lie, found once.
struct CheckRowAt {
    FieldAt<std::int16_t> sheetNo, row;
    FieldAt<float> load, bodyOutput, roomTemp;
    FieldAt<std::string> label, body;
};
const CheckRowAt &CheckRowFields() {
    static const CheckRowAt at = [] {
        const RecordLayout<LoopRecord> &l = LoopRecord::Layout();
        return CheckRowAt{l.at(&LoopRecord::SheetNo),  l.at(&LoopRecord::Row),
                          l.at(&LoopRecord::Load),     l.at(&LoopRecord::BodyOutput),
                          l.at(&LoopRecord::RoomTemp), l.at(&LoopRecord::Label),
                          l.at(&LoopRecord::Body)};
    }();
    return at;
}

// Sheets a core makes the loops of at a time.
constexpr size_t kSheetsAChunk = 256;

template <size_t N>
std::uint8_t KeepTrimmed(std::string_view stored, std::array<char, N> &into) {
    const std::string_view t = StoredTrimmed(stored).substr(0, N);
    std::copy(t.begin(), t.end(), into.begin());
    return static_cast<std::uint8_t>(t.size());
}

} // namespace

std::vector<CheckLoop> CheckLoopsOf(const std::vector<LoopPage> &pages, const std::filesystem::path &folder) {
    return CheckLoopsOf(pages, ReadCheckFolder(folder));
}

std::vector<CheckLoop> CheckLoopsOf(const std::vector<LoopPage> &pages, const CheckFolder &folder) {
    const FolderFigures figures(folder);
    std::vector<CheckLoop> out;
    out.reserve(pages.size());
    std::vector<const LoopRecord *> rows;
    for (const LoopPage &p : pages) {
        rows.clear();
        for (const LoopRecord &r : p.records)
            rows.push_back(&r);
        out.push_back(LoopOf(p.sheet, rows, figures));
    }
    return out;
}

CheckInput ReadCheckInput(const std::filesystem::path &folder, const std::atomic<bool> *stop) {
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    const std::vector<SheetRecord> sheets = ReadStoredSheets(folder, CheckSheetFields());
    if (stopped())
        return {};
    const CheckRowAt &at = CheckRowFields();
    std::vector<CheckRow> all;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(folder / kLoopsFile, ec);
    if (!ec)
        all.reserve(static_cast<size_t>(size / LoopRecord::kLength));
    // each row's fields at their offsets, straight from the bytes read
    EachStoredLoopRun(folder, [&](std::string_view run) {
        if (stopped())
            return;
        for (size_t from = 0; from + LoopRecord::kLength <= run.size(); from += LoopRecord::kLength) {
            const std::string_view r = run.substr(from, LoopRecord::kLength);
            CheckRow &row = all.emplace_back();
            row.SheetNo = at.sheetNo.of(r);
            row.Row = at.row.of(r);
            row.labelSize = KeepTrimmed(at.label.of(r), row.label);
            if (row.labelSize == 0)
                continue; // a row without a body is read by no one
            row.Load = at.load.of(r);
            row.BodyOutput = at.bodyOutput.of(r);
            row.RoomTemp = at.roomTemp.of(r);
            row.bodySize = KeepTrimmed(at.body.of(r), row.body);
        }
    });
    if (stopped())
        return {};
    const FolderFigures figures(ReadCheckFolder(folder));
    const bool ordered = RowsInSheetOrder(all);
    // each sheet's loop on its own, the sheets shared among the cores; the
    // first damaged load in sheet order refuses the study
    std::vector<CheckLoop> loops(sheets.size());
    std::vector<std::optional<DamagedLoad>> damaged(sheets.size());
    const auto make = [&](size_t from, size_t to) {
        std::vector<const CheckRow *> rows;
        rows.reserve(kPageRows);
        for (size_t i = from; i < to; ++i) {
            rows.clear();
            EachRowOfSheet(all, ordered, sheets[i].SheetNo, [&](const CheckRow &r) {
                if (rows.size() < kPageRows)
                    rows.push_back(&r);
            });
            for (const CheckRow *r : rows)
                // a row without a body is read by no one
                if (HasLabel(*r) && !SoundBodyLoad(r->Load)) {
                    damaged[i] = DamagedLoad{r->SheetNo, r->Row};
                    break;
                }
            if (!damaged[i])
                loops[i] = LoopOf(sheets[i], rows, figures);
        }
    };
    if (!ShareInChunks(0, sheets.size(), kSheetsAChunk, make, [&](size_t) { return !stopped(); }))
        return {};
    CheckInput in;
    for (const std::optional<DamagedLoad> &d : damaged)
        if (d) {
            in.damaged = d;
            return in;
        }
    in.loops = std::move(loops);
    return in;
}

} // namespace tervan
