#include "boilerroom/heatpumpinputs.h"

#include <cmath>
#include <vector>

#include "foundation/cnumbers.h"
#include "platform/sidefile.h"

namespace tervan {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeader = "TERVAN HEATPUMP 1";

bool Within(double v, HeatPumpBounds b) {
    return std::isfinite(v) && v >= b.low - 1e-9 && v <= b.high + 1e-9;
}

// The shortest text that reads back as the same double.
std::string DoubleText(double v) {
    for (int digits = 15;; ++digits) {
        std::string t = CNumberG(v, digits);
        if (digits >= 17 || ReadCNumber(t) == v)
            return t;
    }
}

std::optional<double> FileNumber(std::string_view word) {
    size_t used = 0;
    const double v = ReadCNumber(word, &used);
    if (word.empty() || used != word.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

struct Field {
    const char *key;
    double HeatPumpInputs::*value;
    HeatPumpBounds bounds;
};

constexpr Field kFields[] = {
    {"supply", &HeatPumpInputs::supply, kSupplyBounds},
    {"loopdrop", &HeatPumpInputs::loopDrop, kDropBounds},
    {"pumpdrop", &HeatPumpInputs::pumpDrop, kDropBounds},
    {"outdoor", &HeatPumpInputs::designOutdoor, kOutdoorBounds},
    {"point1temp", &HeatPumpInputs::pointTemp1, kOutdoorBounds},
    {"point1power", &HeatPumpInputs::pointPower1, kPowerBounds},
    {"point2temp", &HeatPumpInputs::pointTemp2, kOutdoorBounds},
    {"point2power", &HeatPumpInputs::pointPower2, kPowerBounds},
    {"limit", &HeatPumpInputs::heatingLimit, kOutdoorBounds},
};

std::string Fixed(double v) {
    // one decimal with the Greek separator, for a message
    std::string t = CNumberF(v, 1);
    for (char &c : t)
        if (c == '.')
            c = ',';
    return t;
}

} // namespace

std::string HeatPumpInputsFault(const HeatPumpInputs &in) {
    for (const Field &f : kFields)
        if (!Within(in.*f.value, f.bounds))
            return "... Μια τιμή είναι εκτός ορίων ...";
    if (in.velocityLimit && !Within(*in.velocityLimit, kVelocityBounds))
        return "... Το όριο ταχύτητας είναι εκτός ορίων ...";
    if (std::abs(in.pointTemp1 - in.pointTemp2) < 0.5)
        return "... Τα δύο σημεία της αντλίας θερμότητας θέλουν δύο διαφορετικές εξωτερικές θερμοκρασίες ...";
    if (in.heatingLimit <= in.designOutdoor + 0.5)
        return "... Το όριο θέρμανσης πρέπει να είναι πάνω από την εξωτερική θερμοκρασία σχεδιασμού (" +
               Fixed(in.designOutdoor) + " °C) ...";
    if (in.supply - in.loopDrop <= 20)
        return "... Η επιστροφή των βρόχων (" + Fixed(in.supply - in.loopDrop) +
               " °C) πρέπει να είναι πάνω από τους 20 °C του χώρου ...";
    return {};
}

std::string HeatPumpInputsBytes(const HeatPumpInputs &in) {
    std::string out(kHeader);
    out += '\n';
    for (const Field &f : kFields)
        out += std::string(f.key) + ' ' + DoubleText(in.*f.value) + '\n';
    if (in.velocityLimit)
        out += "velocity " + DoubleText(*in.velocityLimit) + '\n';
    return out;
}

std::optional<HeatPumpInputs> ParseHeatPumpInputs(std::string_view bytes) {
    if (!bytes.starts_with(kHeader) || (bytes.size() > kHeader.size() && bytes[kHeader.size()] != '\n'))
        return std::nullopt;
    bytes.remove_prefix(std::min(bytes.size(), kHeader.size() + 1));
    HeatPumpInputs out;
    std::vector<bool> seen(std::size(kFields) + 1, false);
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt; // every line ends: a cut file is refused
        const std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end + 1);
        const size_t space = line.find(' ');
        if (space == std::string_view::npos)
            return std::nullopt;
        const std::string_view key = line.substr(0, space);
        const std::optional<double> v = FileNumber(line.substr(space + 1));
        if (!v)
            return std::nullopt;
        size_t i = 0;
        while (i < std::size(kFields) && key != kFields[i].key)
            ++i;
        if (i == std::size(kFields)) {
            if (key != "velocity" || !Within(*v, kVelocityBounds))
                return std::nullopt;
            out.velocityLimit = *v;
        } else {
            if (!Within(*v, kFields[i].bounds))
                return std::nullopt;
            out.*kFields[i].value = *v;
        }
        if (seen[i])
            return std::nullopt;
        seen[i] = true;
    }
    for (size_t i = 0; i < std::size(kFields); ++i)
        if (!seen[i])
            return std::nullopt;
    return out;
}

bool HeatPumpSideFileAccepted(std::string_view bytes) {
    return bytes.size() <= kMostSideFileBytes && ParseHeatPumpInputs(bytes).has_value();
}

std::string HeatPumpRefusedText(const std::string &fileName) {
    return "... Το αρχείο « " + fileName +
           " » με τα στοιχεία της μετατροπής για αντλία θερμότητας είναι κατεστραμμένο ή νεότερης έκδοσης "
           "και δεν διαβάστηκε ...\r... Ο έλεγχος ξεκινά με τις αρχικές τιμές ...";
}

HeatPumpInputsRead ReadHeatPumpInputsFile(const fs::path &file) {
    HeatPumpInputsRead out;
    std::optional<std::string> bytes;
    try {
        bytes = ReadSideFile(file);
    } catch (const std::exception &) { // unreadable, too large
        out.refused = true;
        out.message = HeatPumpRefusedText(file.filename().string());
        return out;
    }
    if (!bytes)
        return out;
    out.inputs = ParseHeatPumpInputs(*bytes);
    if (!out.inputs) {
        out.refused = true;
        out.message = HeatPumpRefusedText(file.filename().string());
    }
    return out;
}

HeatPumpInputsRead ReadHeatPumpInputs(const fs::path &programFolder) {
    return ReadHeatPumpInputsFile(programFolder / kHeatPumpFile);
}

void WriteHeatPumpInputs(const fs::path &programFolder, const HeatPumpInputs &in) {
    CommitSideFile(programFolder, kHeatPumpFile, HeatPumpInputsBytes(in));
}

} // namespace tervan
