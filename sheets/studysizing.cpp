#include "sheets/studysizing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "catalogue/categories.h"
#include "catalogue/categoryexponents.h"
#include "foundation/cnumbers.h"
#include "foundation/files.h"
#include "foundation/numbers.h"
#include "platform/recordcommit.h"
#include "platform/recordfile.h"
#include "platform/sidefile.h"
#include "sheets/sheetrecords.h"
#include "sheets/sheetstore.h"

namespace tervan {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeader = "TERVAN SIZING 1";
// the second version adds the exponents the categories' sheets were sized with
constexpr std::string_view kHeader2 = "TERVAN SIZING 2";

std::vector<std::string_view> Lines(std::string_view bytes) {
    std::vector<std::string_view> out;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        out.push_back(bytes.substr(0, end));
        if (end == std::string_view::npos)
            break;
        bytes.remove_prefix(end + 1);
    }
    return out;
}

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ')
            ++j;
        if (j > i)
            out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// A whole word read as a number in the file form; empty for anything else.
std::optional<double> FileNumber(std::string_view word) {
    size_t used = 0;
    const double v = ReadCNumber(word, &used);
    if (used == 0 || used != word.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// The shortest text that reads back as the same float.
std::string FloatText(float v) {
    for (int digits = 6;; ++digits) {
        std::string t = CNumberG(v, digits);
        if (digits >= 9 || static_cast<float>(ReadCNumber(t)) == v)
            return t;
    }
}

// The shortest text that reads back as the same double.
std::string DoubleText(double v) {
    for (int digits = 15;; ++digits) {
        std::string t = CNumberG(v, digits);
        if (digits >= 17 || ReadCNumber(t) == v)
            return t;
    }
}

std::string RefusedText(const fs::path &file, bool tooLarge = false) {
    return "... Το αρχείο « " + file.filename().string() + " » με τη μέθοδο διαστασιολόγησης της μελέτης " +
           (tooLarge ? SideFileTooLargeWords() : std::string("είναι κατεστραμμένο ή νεότερης έκδοσης")) +
           " και δεν διαβάστηκε ...\r... Η μελέτη υπολογίζεται με τη γραμμική (κλασική) μέθοδο και "
           "όλο το νερό τού βρόχου στα σώματα (α = 1,00) ...";
}

} // namespace

bool BypassShareAccepted(double share) {
    // the bounds as a box with two decimals shows them
    return share >= 0.10 - 1e-9 && share <= 1.00 + 1e-9;
}

float StudySizing::bypassShare(std::int16_t sheet) const {
    const auto it = bypass.find(sheet);
    return it == bypass.end() ? kFullBypassShare : it->second;
}

void StudySizing::setBypassShare(std::int16_t sheet, float share) {
    if (share == kFullBypassShare)
        bypass.erase(sheet);
    else
        bypass[sheet] = share;
}

void StudySizing::sheetDeleted(std::int16_t sheet) {
    std::map<std::int16_t, float> moved;
    for (const auto &[n, share] : bypass) {
        if (n < sheet)
            moved[n] = share;
        else if (n > sheet)
            moved[static_cast<std::int16_t>(n - 1)] = share;
    }
    bypass = std::move(moved);
}

std::string StudySizingBytes(const StudySizing &sizing) {
    if (sizing.classic())
        return {};
    std::string out(sizing.sizedWith.empty() ? kHeader : kHeader2);
    out += '\n';
    out += sizing.method == SizingMethod::Characteristic ? "method characteristic\n" : "method linear\n";
    if (sizing.firstVersionSet && !sizing.sizedWith.empty())
        out += "setversion 1\n";
    for (const auto &[category, n] : sizing.sizedWith)
        out += "exponent " + std::to_string(category) + ' ' + DoubleText(n) + '\n';
    for (const auto &[sheet, share] : sizing.bypass)
        out += "bypass " + std::to_string(sheet) + ' ' + FloatText(share) + '\n';
    return out;
}

std::optional<StudySizing> ParseStudySizing(std::string_view bytes) {
    const std::vector<std::string_view> lines = Lines(bytes);
    if (lines.empty() || (lines[0] != kHeader && lines[0] != kHeader2))
        return std::nullopt;
    const bool second = lines[0] == kHeader2;
    StudySizing out;
    bool method = false;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string_view> w = Words(lines[i]);
        if (w.empty())
            continue;
        if (w[0] == "method" && w.size() == 2 && !method) {
            if (w[1] == "characteristic")
                out.method = SizingMethod::Characteristic;
            else if (w[1] != "linear")
                return std::nullopt;
            method = true;
        } else if (w[0] == "bypass" && w.size() == 3) {
            const auto sheet = FileNumber(w[1]);
            const auto share = FileNumber(w[2]);
            if (!sheet || *sheet < 1 || *sheet > 32767 || std::floor(*sheet) != *sheet || !share ||
                !BypassShareAccepted(*share))
                return std::nullopt;
            const auto n = static_cast<std::int16_t>(*sheet);
            if (out.bypass.count(n))
                return std::nullopt;
            out.setBypassShare(n, static_cast<float>(*share));
        } else if (second && w[0] == "setversion" && w.size() == 2 && w[1] == "1" && !out.firstVersionSet) {
            out.firstVersionSet = true;
        } else if (second && w[0] == "exponent" && w.size() == 3) {
            const auto category = FileNumber(w[1]);
            const auto n = FileNumber(w[2]);
            if (!category || *category < 1 || *category > 32767 || std::floor(*category) != *category || !n ||
                !ExponentAccepted(*n))
                return std::nullopt;
            if (!out.sizedWith.emplace(static_cast<std::int16_t>(*category), *n).second)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (!method || (out.method == SizingMethod::Linear && !out.sizedWith.empty()) ||
        (out.firstVersionSet && out.sizedWith.empty()))
        return std::nullopt;
    return out;
}

std::string StudySetSizingBytes(const StudySizing &sizing,
                                const std::map<std::int16_t, double> &exponentsNow) {
    StudySizing set = sizing;
    if (set.firstVersionSet) {
        const bool asNow = std::all_of(set.sizedWith.begin(), set.sizedWith.end(), [&](const auto &e) {
            const auto now = exponentsNow.find(e.first);
            return now == exponentsNow.end() || now->second == e.second;
        });
        if (asNow)
            set.sizedWith.clear();
    }
    set.firstVersionSet = false;
    return StudySizingBytes(set);
}

StudySizingRead ReadStudySizingFile(const fs::path &file) {
    StudySizingRead out;
    std::optional<std::string> bytes;
    try {
        bytes = ReadSideFile(file);
    } catch (const SideFileTooLarge &) {
        out.refused = true;
        out.message = RefusedText(file, true);
        return out;
    } catch (const std::exception &) { // unreadable, no memory
        out.refused = true;
        out.message = RefusedText(file);
        return out;
    }
    if (!bytes)
        return out;
    if (const auto sizing = ParseStudySizing(*bytes)) {
        out.sizing = *sizing;
    } else {
        out.refused = true;
        out.message = RefusedText(file);
    }
    return out;
}

StudySizingRead ReadStudySizing(const fs::path &programFolder) {
    return ReadStudySizingFile(programFolder / kStudySizingFile);
}

void WriteStudySizing(const fs::path &programFolder, const StudySizing &sizing) {
    CommitSideFile(programFolder, kStudySizingFile, StudySizingBytes(sizing));
}

namespace {

// The side file's step of `change`: removed for a classic study, replaced
// through its scratch file when its bytes change, untouched otherwise.
void AddStudySizingStep(FileCommit &change, const fs::path &programFolder, const StudySizing &sizing) {
    std::error_code ec;
    const std::string text = StudySizingBytes(sizing);
    const fs::path file = programFolder / kStudySizingFile;
    const std::string scratch = std::string("~") + kStudySizingFile;
    if (text.empty()) {
        if (fs::exists(file, ec))
            change.remove(kStudySizingFile);
    } else {
        std::optional<std::string> now;
        try {
            now = ReadSideFile(file);
        } catch (const std::exception &) {
            // damaged: replaced
        }
        if (now != text) {
            WriteFlushedFile(programFolder / scratch, 1, [&](RecordFile &out) { out.writeRun(1, text); });
            CommitStep("scratch written");
            change.replace(kStudySizingFile, scratch);
        }
    }
}

} // namespace

std::vector<std::int16_t> WriteStudySizingMarking(const fs::path &programFolder, const StudySizing &sizing,
                                                  const std::function<bool(const SheetRecord &)> &mark) {
    RecoverStudyFiles(programFolder);
    FileCommit change(programFolder);
    std::vector<std::int16_t> marked;
    const fs::path sheets = programFolder / kSheetsFile;
    std::error_code ec;
    if (fs::exists(sheets, ec)) {
        std::string bytes;
        RecordFile(sheets, SheetRecord::kLength, RecordFile::Access::ReadOnly).readAll(bytes);
        Record r(SheetRecord::kLength);
        for (size_t i = 0; (i + 1) * SheetRecord::kLength <= bytes.size(); ++i) {
            r.bytes().assign(bytes, i * SheetRecord::kLength, SheetRecord::kLength);
            const SheetRecord sheet = SheetRecord::FromRecord(r);
            if (sheet.Calculated == 0 || !mark(sheet))
                continue;
            SheetRecord::Set(r, &SheetRecord::Calculated, 0.0f);
            change.write(kSheetsFile, i * SheetRecord::kLength, r.bytes());
            marked.push_back(static_cast<std::int16_t>(std::min<size_t>(i + 1, 32767)));
        }
    }
    AddStudySizingStep(change, programFolder, sizing);
    if (!change.empty())
        change.commit();
    return marked;
}

StudySizing DeleteSheetAndShares(const fs::path &programFolder, std::int16_t sheet, const StudySizing &sizing,
                                 const StoreBeside &beside) {
    StudySizing next = sizing;
    next.sheetDeleted(sheet);
    DeleteStoredSheet(
        programFolder, sheet,
        [&](FileCommit &change) {
            if (next != sizing)
                AddStudySizingStep(change, programFolder, next);
        },
        beside);
    return next;
}

fs::path StudySizingFileOf(const fs::path &sht) {
    fs::path p = sht;
    p.replace_extension(kSizingExtension);
    return p;
}

namespace {

fs::path SetSizingFile(const fs::path &sht) {
    return StudySizingFileOf(sht);
}

// A list of sheet numbers as the messages give it: «2, 5, 7».
std::string SheetList(const std::vector<std::int16_t> &sheets) {
    std::string out;
    for (size_t i = 0; i < sheets.size(); ++i) {
        if (i > 0)
            out += ", ";
        if (i == 12 && sheets.size() > 13) {
            out += "… (" + std::to_string(sheets.size()) + " φύλλα)";
            break;
        }
        out += std::to_string(sheets[i]);
    }
    return out;
}

} // namespace

std::string SheetsMarkedText(const std::vector<std::int16_t> &sheets) {
    if (sheets.empty())
        return {};
    return "\r... Τα φύλλα " + SheetList(sheets) +
           " είχαν υπολογιστεί με άλλον κανόνα και θα υπολογιστούν ξανά (F10) ...";
}

std::map<std::int16_t, double> StudyCategoryExponents(const fs::path &programFolder,
                                                      std::int16_t screenCategory, bool *exponentsRefused,
                                                      std::string *refusal) {
    std::vector<SheetRecord> sheets;
    if (FileExistsLen(programFolder / kSheetsFile).exists)
        sheets = ReadStoredSheets(programFolder);
    std::map<std::int16_t, double> now;
    const auto use = [&](double number) {
        if (number >= 1 && number <= 32767 && std::floor(number) == number)
            now.emplace(static_cast<std::int16_t>(number), kDefaultExponent);
    };
    for (const SheetRecord &s : sheets)
        use(s.Category);
    if (screenCategory > 0)
        use(screenCategory);
    if (now.empty())
        return now;
    const CategoryExponentsRead exponents = ReadCategoryExponents(programFolder);
    if (exponentsRefused)
        *exponentsRefused = exponents.refused;
    if (refusal)
        *refusal = exponents.message;
    std::map<std::int16_t, bool> found;
    for (const CategoryEntry &c : ListCategories(programFolder)) {
        auto it = now.find(c.number);
        if (it != now.end() && !found[c.number]) {
            it->second = exponents.exponents.of(c.file);
            found[c.number] = true;
        }
    }
    return now;
}

ExponentsFollowed FollowCategoryExponents(const fs::path &programFolder, std::int16_t screenCategory,
                                          const Separators &seps) {
    ExponentsFollowed out;
    const StudySizingRead read = ReadStudySizing(programFolder);
    out.sizing = read.sizing;
    if (read.refused || out.sizing.method != SizingMethod::Characteristic)
        return out;
    bool exponentsRefused = false;
    std::string refusal;
    const std::map<std::int16_t, double> now =
        StudyCategoryExponents(programFolder, screenCategory, &exponentsRefused, &refusal);
    StudySizing next = out.sizing;
    // a study of the first version: its exponents recorded here for the
    // first time, and its set stays of the first version while they hold
    if (next.sizedWith.empty() && !now.empty())
        next.firstVersionSet = true;
    std::map<std::int16_t, bool> stale;
    for (const auto &[category, n] : now) {
        const auto was = next.sizedWith.find(category);
        if (was != next.sizedWith.end() && was->second != n) {
            out.changed.push_back({category, was->second, n});
            stale[category] = true;
        }
        next.sizedWith[category] = n;
    }
    if (!out.changed.empty())
        next.firstVersionSet = false; // the exponents sized with are the second version's
    if (next == out.sizing)
        return out;
    out.marked = WriteStudySizingMarking(programFolder, next, [&](const SheetRecord &s) {
        return s.Category >= 1 && s.Category <= 32767 &&
               stale.count(static_cast<std::int16_t>(s.Category)) > 0;
    });
    out.sizing = next;
    if (!out.changed.empty()) {
        out.message = "... Ο εκθέτης n άλλαξε:";
        for (const ExponentChange &c : out.changed)
            out.message += " κατηγορία " + std::to_string(c.category) + " από " +
                           FormatFixed(c.before, 2, seps) + " σε " + FormatFixed(c.after, 2, seps) + ";";
        out.message.back() = ' ';
        out.message += "...";
        if (!out.marked.empty())
            out.message += SheetsMarkedText(out.marked);
        if (exponentsRefused)
            out.message += "\r" + refusal;
    }
    return out;
}

std::map<std::int16_t, std::string> CategoryFilesByNumber(const fs::path &programFolder) {
    std::map<std::int16_t, std::string> out;
    for (const CategoryEntry &c : ListCategories(programFolder))
        out.emplace(c.number, c.file); // the first of a number stays
    return out;
}

CategoriesMoved FollowMovedCategories(const fs::path &programFolder,
                                      const std::map<std::int16_t, std::string> &before,
                                      const StudySizing &sizing) {
    CategoriesMoved out;
    const std::map<std::int16_t, std::string> now = CategoryFilesByNumber(programFolder);
    std::string told;
    for (const auto &entry : before) {
        const std::int16_t number = entry.first;
        const std::string &file = entry.second;
        const auto same = now.find(number);
        if (same != now.end() && same->second == file)
            continue;
        // the file is there under another number, or another file has the
        // number (a category only deleted leaves its sheets as they are)
        const auto moved =
            std::find_if(now.begin(), now.end(), [&file](const auto &e) { return e.second == file; });
        if (moved == now.end() && same == now.end())
            continue;
        out.numbers.push_back(number);
        told += " κατηγορία " + std::to_string(number) + " («" + file + "»)";
        told += moved != now.end() ? " έγινε κατηγορία " + std::to_string(moved->first) + ";"
                                   : " σε άλλο αρχείο («" + same->second + "»);";
    }
    if (out.numbers.empty())
        return out;
    out.marked = WriteStudySizingMarking(programFolder, sizing, [&](const SheetRecord &s) {
        return s.Category >= 1 && s.Category <= 32767 &&
               std::find(out.numbers.begin(), out.numbers.end(), static_cast<std::int16_t>(s.Category)) !=
                   out.numbers.end();
    });
    told.back() = ' ';
    out.message = "... Άλλαξε ο αριθμός κατηγορίας σωμάτων:" + told + "..." + SheetsMarkedText(out.marked);
    return out;
}

std::string StudySetSizingText(const fs::path &programFolder) {
    std::string bytes = ReadSideFile(programFolder / kStudySizingFile).value_or(std::string());
    const std::optional<StudySizing> sizing = ParseStudySizing(bytes);
    // the bytes as they are for a study written in the version of its set
    // (a refused work side file was replaced at open)
    if (!sizing || !sizing->firstVersionSet)
        return bytes;
    return StudySetSizingBytes(*sizing, StudyCategoryExponents(programFolder, 0));
}

void SaveStudySizing(const fs::path &programFolder, const fs::path &sht) {
    const fs::path target = SetSizingFile(sht);
    CommitSideFile(target.parent_path(), target.filename().string(), StudySetSizingText(programFolder));
}

StudySizingRead OpenStudySizing(const fs::path &programFolder, const fs::path &sht) {
    StudySizingRead read = ReadStudySizingFile(SetSizingFile(sht));
    WriteStudySizing(programFolder, read.sizing);
    return read;
}

float LoopBypassShare(const fs::path &programFolder, std::int16_t sheet) {
    return ReadStudySizing(programFolder).sizing.bypassShare(sheet);
}

std::string PendingMethodText() {
    return "Μέθοδος: εκκρεμεί νέος υπολογισμός";
}

std::string SizingMethodText(SizingMethod method, double exponent, const Separators &seps) {
    if (method == SizingMethod::Linear)
        return "Μέθοδος: γραμμική";
    return "Μέθοδος: EN 442, n = " + FormatFixed(exponent, 2, seps);
}

std::string BypassShareText(float share, const Separators &seps) {
    return "α = " + FormatFixed(share, 2, seps);
}

std::string BypassOutletNote(float share, const Separators &seps) {
    if (share >= kFullBypassShare)
        return {};
    return "Με α = " + FormatFixed(share, 2, seps) +
           " από κάθε σώμα περνά μέρος μόνο του νερού του βρόχου: η έξοδος του σώματος είναι το δικό "
           "του νερό.\nΗ είσοδος του επόμενου σώματος είναι το νερό του βρόχου μετά την ανάμιξη με την "
           "παράκαμψη, θερμότερο.";
}

std::string BypassOutletLine(float share, const Separators &seps) {
    if (share >= kFullBypassShare)
        return {};
    return "Με α = " + FormatFixed(share, 2, seps) +
           " από κάθε σώμα περνά μόνο το α της παροχής· η έξοδός του αναμειγνύεται με το νερό της "
           "παράκαμψης, γι' αυτό δεν ισούται με την είσοδο του επόμενου σώματος.";
}

} // namespace tervan
