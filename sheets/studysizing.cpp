#include "sheets/studysizing.h"

#include <cmath>
#include <vector>

#include "foundation/cnumbers.h"
#include "foundation/numbers.h"
#include "platform/recordfile.h"
#include "platform/sidefile.h"

namespace tervan {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeader = "TERVAN SIZING 1";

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

std::string RefusedText(const fs::path &file) {
    return "... Το αρχείο « " + file.filename().string() +
           " » με τη μέθοδο διαστασιολόγησης της μελέτης είναι κατεστραμμένο ή νεότερης έκδοσης "
           "και δεν διαβάστηκε ...\r... Η μελέτη υπολογίζεται με τη γραμμική (κλασική) μέθοδο και "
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
    std::string out(kHeader);
    out += '\n';
    out += sizing.method == SizingMethod::Characteristic ? "method characteristic\n" : "method linear\n";
    for (const auto &[sheet, share] : sizing.bypass)
        out += "bypass " + std::to_string(sheet) + ' ' + FloatText(share) + '\n';
    return out;
}

std::optional<StudySizing> ParseStudySizing(std::string_view bytes) {
    const std::vector<std::string_view> lines = Lines(bytes);
    if (lines.empty() || lines[0] != kHeader)
        return std::nullopt;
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
        } else {
            return std::nullopt;
        }
    }
    if (!method)
        return std::nullopt;
    return out;
}

StudySizingRead ReadStudySizingFile(const fs::path &file) {
    StudySizingRead out;
    std::optional<std::string> bytes;
    try {
        bytes = ReadSideFile(file);
    } catch (const RecordFileError &) {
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

fs::path SetSizingFile(const fs::path &sht) {
    fs::path p = sht;
    p.replace_extension(kSizingExtension);
    return p;
}

} // namespace

void SaveStudySizing(const fs::path &programFolder, const fs::path &sht) {
    // the bytes as they are: a refused work side file was replaced at open
    const std::optional<std::string> bytes = ReadSideFile(programFolder / kStudySizingFile);
    const fs::path target = SetSizingFile(sht);
    CommitSideFile(target.parent_path(), target.filename().string(), bytes.value_or(std::string()));
}

StudySizingRead OpenStudySizing(const fs::path &programFolder, const fs::path &sht) {
    StudySizingRead read = ReadStudySizingFile(SetSizingFile(sht));
    WriteStudySizing(programFolder, read.sizing);
    return read;
}

float LoopBypassShare(const fs::path &programFolder, std::int16_t sheet) {
    return ReadStudySizing(programFolder).sizing.bypassShare(sheet);
}

std::string SizingMethodText(SizingMethod method, double exponent) {
    if (method == SizingMethod::Linear)
        return "Μέθοδος: γραμμική";
    return "Μέθοδος: EN 442, n = " + FormatFixed(exponent, 2, kGreekSeparators);
}

std::string BypassShareText(float share) {
    return "α = " + FormatFixed(share, 2, kGreekSeparators);
}

} // namespace tervan
