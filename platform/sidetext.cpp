#include "platform/sidetext.h"

#include <cmath>

#include "foundation/cnumbers.h"
#include "foundation/utf8.h"
#include "platform/sidefile.h"

namespace tervan {

std::string SideNumberText(double v) {
    for (int digits = 15;; ++digits) {
        std::string t = CNumberG(v, digits);
        if (digits >= 17 || ReadCNumber(t) == v)
            return t;
    }
}

std::optional<double> SideNumber(std::string_view field) {
    if (field.empty() || field.front() == ' ' || field.front() == '\t')
        return std::nullopt;
    size_t used = 0;
    const double v = ReadCNumber(field, &used);
    if (used == 0 || used != field.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::vector<std::string_view> SideFields(std::string_view line) {
    std::vector<std::string_view> out;
    for (;;) {
        const size_t tab = line.find('\t');
        out.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos)
            return out;
        line.remove_prefix(tab + 1);
    }
}

bool SideNameAccepted(std::string_view name) {
    if (name.empty() || name.front() == ' ' || name.back() == ' ' || !utf8::Valid(name))
        return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

int SideVersion(std::string_view bytes, std::string_view prefix) {
    if (!bytes.starts_with(prefix))
        return 0;
    bytes.remove_prefix(prefix.size());
    int v = 0;
    size_t i = 0;
    for (; i < bytes.size() && i < 6 && bytes[i] >= '0' && bytes[i] <= '9'; ++i)
        v = v * 10 + (bytes[i] - '0');
    if (i == 0 || (i < bytes.size() && bytes[i] != '\n'))
        return 0;
    return v;
}

std::optional<SideLines> SideBody(std::string_view bytes, std::string_view header) {
    const size_t first = bytes.find('\n');
    if (first == std::string_view::npos || bytes.substr(0, first) != header)
        return std::nullopt;
    bytes.remove_prefix(first + 1);
    SideLines out;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt; // a torn last line
        out.lines.push_back(bytes.substr(0, end));
        bytes.remove_prefix(end + 1);
    }
    return out;
}

SideLines SideSalvageLines(std::string_view bytes, std::string_view prefix) {
    SideLines out;
    bool first = true;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        if (end == std::string_view::npos)
            break; // a torn last line
        const std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end + 1);
        if (!(first && line.starts_with(prefix)))
            out.lines.push_back(line);
        first = false;
    }
    return out;
}

} // namespace tervan

namespace tervan {
std::string BadNameText(std::string_view name) {
    if (name.empty() || !utf8::Valid(name))
        return "χωρίς όνομα";
    std::string shown;
    for (const char c : name)
        shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
    return "με το όνομα «" + shown +
           "», που δεν γίνεται δεκτό (κενά στην αρχή ή στο τέλος, χαρακτήρες ελέγχου)";
}
} // namespace tervan

namespace tervan {
std::string SideRefusalWords(SideRefusal why) {
    switch (why) {
    case SideRefusal::LaterVersion:
        return "είναι νεότερης έκδοσης του προγράμματος";
    case SideRefusal::TooLarge:
        return SideFileTooLargeWords();
    case SideRefusal::Damaged:
        break;
    }
    return "είναι κατεστραμμένο";
}
} // namespace tervan
