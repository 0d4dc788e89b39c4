// Reading .xlsx workbooks into the cell values of platform/workbook.h:
// the package through liborcus' zip reader, its parts through liborcus' XML
// parser.  Reading the parts here (rather than through liborcus' spreadsheet
// model) takes what other programs write and that model drops: inline
// strings, parts named by absolute paths, formula values saved as text.
#include <orcus/sax_parser.hpp>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <cmath>
#include <fstream>
#include <functional>
#include <system_error>
#include <unordered_map>

#include "platform/workbook.h"

#include "platform/cp1253.h"

namespace tervan {

namespace {

// An OLE compound file: the older binary workbooks and the encrypted
// container of a password-protected .xlsx.
constexpr unsigned char kOleMagic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Whether the bytes hold the name as the UTF-16LE of an OLE directory entry.
bool HoldsOleName(const std::string &bytes, std::string_view name) {
    std::string wide;
    for (char c : name) {
        wide += c;
        wide += '\0';
    }
    return bytes.find(wide) != std::string::npos;
}

// The largest unpacked size of a workbook's parts that is read: a damaged
// or hostile package that unpacks beyond it is refused before it is
// unpacked (the program would run out of memory with the user's work).
constexpr std::uint64_t kMostUnpacked = 512ull << 20;

std::uint32_t Le32(const std::string &b, size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
}
std::uint16_t Le16(const std::string &b, size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}

// The sum of the unpacked sizes the zip's central directory declares;
// nullopt when the directory cannot be found or is inconsistent.
std::optional<std::uint64_t> UnpackedSize(const std::string &b) {
    if (b.size() < 22)
        return std::nullopt;
    const size_t lowest = b.size() > 22 + 65535 ? b.size() - 22 - 65535 : 0;
    for (size_t at = b.size() - 22 + 1; at-- > lowest;) {
        if (Le32(b, at) != 0x06054b50)
            continue;
        const std::uint16_t entries = Le16(b, at + 10);
        size_t p = Le32(b, at + 16);
        std::uint64_t total = 0;
        for (std::uint16_t i = 0; i < entries; ++i) {
            if (p + 46 > b.size() || Le32(b, p) != 0x02014b50)
                return std::nullopt;
            const std::uint32_t size = Le32(b, p + 24);
            if (size == 0xFFFFFFFF) // zip64: beyond any workbook of ours
                return std::nullopt;
            total += size;
            p += 46 + static_cast<size_t>(Le16(b, p + 28)) + Le16(b, p + 30) + Le16(b, p + 32);
        }
        return total;
    }
    return std::nullopt;
}

// A number as a text of its own (a body type or a nominal size typed as a
// number): the shortest decimal that reads back as the same number.
std::string NumberText(double v) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

struct Unreadable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One XML element as the walkers see it: local name, attributes by local
// name (prefixed ones as "prefix:name" too).
struct Element {
    std::string_view name;
    const std::unordered_map<std::string, std::string> *attrs;

    std::string attr(const std::string &n) const {
        const auto it = attrs->find(n);
        return it == attrs->end() ? std::string() : it->second;
    }
};

// Walks a part: `open` for each element with its attributes, `close` at its
// end, `text` for character data.
class Walker {
public:
    std::function<void(const Element &)> open;
    std::function<void(std::string_view)> close;
    std::function<void(std::string_view)> text;

    void doctype(const orcus::sax::doctype_declaration &) {}
    void start_declaration(std::string_view) {}
    void end_declaration(std::string_view) {}
    void attribute(std::string_view, std::string_view) {}
    void attribute(const orcus::sax::parser_attribute &a) {
        attrs_[std::string(a.name)] = std::string(a.value);
        if (!a.ns.empty())
            attrs_[std::string(a.ns) + ":" + std::string(a.name)] = std::string(a.value);
    }
    void start_element(const orcus::sax::parser_element &e) {
        if (open)
            open(Element{e.name, &attrs_});
        attrs_.clear();
    }
    void end_element(const orcus::sax::parser_element &e) {
        if (close)
            close(e.name);
    }
    void characters(std::string_view v, bool) {
        if (text)
            text(v);
    }

    void walk(const std::vector<unsigned char> &xml) {
        orcus::sax_parser<Walker> parser(reinterpret_cast<const char *>(xml.data()), xml.size(), *this);
        parser.parse();
    }

private:
    std::unordered_map<std::string, std::string> attrs_;
};

class Package {
public:
    explicit Package(const std::string &bytes)
        : stream_(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()), zip_(&stream_) {
        zip_.load();
    }
    bool has(const std::string &part) const {
        for (size_t i = 0; i < zip_.get_file_entry_count(); ++i)
            if (zip_.get_file_entry_name(i) == part)
                return true;
        return false;
    }
    std::vector<unsigned char> read(const std::string &part) const {
        std::vector<unsigned char> buf;
        if (!has(part) || !zip_.read_file_entry(part, buf))
            throw Unreadable("the part " + part + " is missing");
        return buf;
    }

private:
    orcus::zip_archive_stream_blob stream_;
    orcus::zip_archive zip_;
};

// The folder part of a part name ("xl/" of "xl/workbook.xml").
std::string FolderOf(const std::string &part) {
    const size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship's target as a part name: absolute ("/xl/...") or relative
// to the folder of the part the relationships belong to.
std::string Resolve(const std::string &folder, const std::string &target) {
    std::string path = !target.empty() && target[0] == '/' ? target.substr(1) : folder + target;
    std::vector<std::string> parts;
    size_t from = 0;
    while (from <= path.size()) {
        const size_t slash = std::min(path.find('/', from), path.size());
        const std::string piece = path.substr(from, slash - from);
        if (piece == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        from = slash + 1;
    }
    std::string out;
    for (const std::string &p : parts)
        out += (out.empty() ? "" : "/") + p;
    return out;
}

struct Relationship {
    std::string type, target;
};

// The relationships of a part, by id.
std::unordered_map<std::string, Relationship> RelationshipsOf(const Package &pkg, const std::string &part) {
    std::unordered_map<std::string, Relationship> rels;
    const std::string folder = FolderOf(part);
    const std::string relsPart = folder + "_rels/" + part.substr(folder.size()) + ".rels";
    if (!pkg.has(relsPart))
        return rels;
    Walker w;
    w.open = [&](const Element &e) {
        if (e.name == "Relationship")
            rels[e.attr("Id")] = Relationship{e.attr("Type"), Resolve(folder, e.attr("Target"))};
    };
    w.walk(pkg.read(relsPart));
    return rels;
}

bool EndsWith(const std::string &s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<std::string> SharedStrings(const Package &pkg, const std::string &part) {
    std::vector<std::string> strings;
    int depthInPhonetic = 0;
    bool inText = false;
    Walker w;
    w.open = [&](const Element &e) {
        if (e.name == "si")
            strings.emplace_back();
        else if (e.name == "rPh")
            ++depthInPhonetic;
        else if (e.name == "t" && depthInPhonetic == 0)
            inText = true;
    };
    w.close = [&](std::string_view name) {
        if (name == "rPh")
            --depthInPhonetic;
        else if (name == "t")
            inText = false;
    };
    w.text = [&](std::string_view v) {
        if (inText && !strings.empty())
            strings.back() += v;
    };
    w.walk(pkg.read(part));
    return strings;
}

// "B12" → (12, 2); false when it is no cell reference.
bool ParseReference(const std::string &ref, int &row, int &col) {
    size_t i = 0;
    int c = 0;
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && c <= 16384)
        c = c * 26 + (ref[i++] - 'A' + 1);
    int r = 0;
    const auto res = std::from_chars(ref.data() + i, ref.data() + ref.size(), r);
    if (c == 0 || c > 16384 || res.ec != std::errc() || res.ptr != ref.data() + ref.size() || r < 1)
        return false;
    row = r;
    col = c;
    return true;
}

bool ParseDouble(const std::string &text, double &out) {
    const auto res = std::from_chars(text.data(), text.data() + text.size(), out);
    return res.ec == std::errc() && res.ptr == text.data() + text.size() && std::isfinite(out);
}

void ReadSheet(const Package &pkg, const std::string &part, const std::vector<std::string> &shared,
               SheetValues &sheet) {
    int row = 0, col = 0;
    std::string type, value, inlineText, formula;
    bool inCell = false, hasValue = false, hasFormula = false;
    enum class Into { None, Value, Inline, Formula } into = Into::None;
    Walker w;
    w.open = [&](const Element &e) {
        if (e.name == "row") {
            int r = 0;
            const std::string rr = e.attr("r");
            const auto res = std::from_chars(rr.data(), rr.data() + rr.size(), r);
            row = res.ec == std::errc() && r > 0 ? r : row + 1;
            col = 0;
        } else if (e.name == "c") {
            inCell = true;
            type = e.attr("t");
            value.clear();
            inlineText.clear();
            formula.clear();
            hasValue = hasFormula = false;
            int r = 0, c = 0;
            if (ParseReference(e.attr("r"), r, c)) {
                row = r;
                col = c;
            } else {
                ++col;
            }
        } else if (inCell && e.name == "v") {
            into = Into::Value;
            hasValue = true;
        } else if (inCell && e.name == "t") {
            into = Into::Inline;
        } else if (inCell && e.name == "f") {
            into = Into::Formula;
            hasFormula = true;
        }
    };
    w.text = [&](std::string_view v) {
        switch (into) {
        case Into::Value:
            value += v;
            break;
        case Into::Inline:
            inlineText += v;
            break;
        case Into::Formula:
            formula += v;
            break;
        case Into::None:
            break;
        }
    };
    w.close = [&](std::string_view name) {
        if (name == "v" || name == "t" || name == "f") {
            into = Into::None;
            return;
        }
        if (name != "c" || !inCell)
            return;
        inCell = false;
        CellValue v;
        if (type == "s") {
            size_t index = 0;
            const auto res = std::from_chars(value.data(), value.data() + value.size(), index);
            if (res.ec != std::errc() || index >= shared.size())
                throw Unreadable("a shared string out of range in " + part);
            v.kind = CellValue::Kind::Text;
            v.text = shared[index];
        } else if (type == "inlineStr") {
            v.kind = CellValue::Kind::Text;
            v.text = inlineText;
        } else if (type == "str" || type == "d") {
            v.kind = CellValue::Kind::Text;
            v.text = value;
        } else if (type == "e") {
            v.kind = CellValue::Kind::Error;
            v.text = value;
        } else if (type == "b") {
            v.kind = CellValue::Kind::Number;
            v.number = value == "1" ? 1 : 0;
        } else if (hasValue && !value.empty()) {
            if (ParseDouble(value, v.number))
                v.kind = CellValue::Kind::Number;
            else
                v.kind = CellValue::Kind::Error;
        } else if (hasFormula) {
            v.kind = CellValue::Kind::Error; // a formula saved without its value
        } else {
            return; // a formatted empty cell
        }
        sheet.cells[{row, col}] = std::move(v);
    };
    w.walk(pkg.read(part));
}

WorkbookValues ReadPackage(const std::string &bytes) {
    Package pkg(bytes);
    std::string workbookPart = "xl/workbook.xml";
    for (const auto &[id, rel] : RelationshipsOf(pkg, ""))
        if (EndsWith(rel.type, "/officeDocument"))
            workbookPart = rel.target;
    const auto rels = RelationshipsOf(pkg, workbookPart);
    std::vector<std::string> shared;
    for (const auto &[id, rel] : rels)
        if (EndsWith(rel.type, "/sharedStrings") && pkg.has(rel.target))
            shared = SharedStrings(pkg, rel.target);

    WorkbookValues book;
    std::vector<std::string> parts;
    Walker w;
    w.open = [&](const Element &e) {
        if (e.name != "sheet")
            return;
        // the relationships namespace is "r" by custom, not by rule
        std::string id = e.attr("r:id");
        if (id.empty())
            id = e.attr("id");
        const auto it = rels.find(id);
        if (it == rels.end())
            throw Unreadable("the sheet " + e.attr("name") + " has no part");
        SheetValues s;
        s.name = e.attr("name");
        book.sheets.push_back(std::move(s));
        parts.push_back(it->second.target);
    };
    w.walk(pkg.read(workbookPart));
    for (size_t i = 0; i < parts.size(); ++i)
        if (EndsWith(parts[i], ".xml")) // chart sheets and the like hold no cells of ours
            ReadSheet(pkg, parts[i], shared, book.sheets[i]);
    return book;
}

} // namespace

std::string CellText(const CellValue &value) {
    switch (value.kind) {
    case CellValue::Kind::Text:
        return value.text;
    case CellValue::Kind::Number:
        return NumberText(value.number);
    default:
        return {};
    }
}

const CellValue &SheetValues::at(int row, int col) const {
    static const CellValue kEmpty;
    const auto it = cells.find({row, col});
    return it == cells.end() ? kEmpty : it->second;
}

int SheetValues::lastRow() const {
    int last = 0;
    for (const auto &[place, value] : cells)
        if (!value.empty() && place.first > last)
            last = place.first;
    return last;
}

const SheetValues *WorkbookValues::sheet(const std::string &name) const {
    for (const SheetValues &s : sheets)
        if (s.name == name)
            return &s;
    return nullptr;
}

std::string CellProblemText(const CellProblem &p, char decimal) {
    const std::string where = "Φύλλο < " + p.sheet + " >, Κελί < " + CellName(p.row, p.col) + " >";
    auto num = [decimal](double v) {
        std::string t = NumberText(v);
        std::replace(t.begin(), t.end(), '.', decimal);
        return t;
    };
    switch (p.kind) {
    case CellProblem::Kind::None:
        return {};
    case CellProblem::Kind::MissingSheet:
        return "... Το Αρχείο ΔΕΝ έχει Φύλλο < " + p.sheet + " > ...";
    case CellProblem::Kind::NotNumber:
        return where + ": ΔΕΝ περιέχει αριθμό";
    case CellProblem::Kind::NotWhole:
        return where + ": ΔΕΝ περιέχει ακέραιο αριθμό (" + num(p.found) + ")";
    case CellProblem::Kind::OutOfRange:
        return where + ": ο αριθμός " + num(p.found) + " είναι εκτός ορίων";
    case CellProblem::Kind::CountZero:
        return where + ": ... Το Αρχείο, που καθορίσατε, ΔΕΝ έχει Καταχωρήσεις...";
    case CellProblem::Kind::CountMismatch:
        return where + ": το πλήθος " + num(p.found) + " ΔΕΝ συμφωνεί με τις " + std::to_string(p.present) +
               " σειρές του Φύλλου";
    case CellProblem::Kind::NotEncodable:
        return where + ": περιέχει χαρακτήρες που ΔΕΝ αποθηκεύονται στα Αρχεία";
    }
    return {};
}

SheetReader::SheetReader(const WorkbookValues &book, const std::string &sheet)
    : sheet_(book.sheet(sheet)), name_(sheet) {
    if (!sheet_) {
        problem_.kind = CellProblem::Kind::MissingSheet;
        problem_.sheet = sheet;
    }
}

void SheetReader::set(CellProblem::Kind kind, int row, int col, double found) {
    if (problem_)
        return;
    problem_.kind = kind;
    problem_.sheet = name_;
    problem_.row = row;
    problem_.col = col;
    problem_.found = found;
}

void SheetReader::fail(CellProblem problem) {
    if (!problem_)
        problem_ = std::move(problem);
}

double SheetReader::number(int row, int col) {
    if (!sheet_ || problem_)
        return 0;
    const CellValue &v = sheet_->at(row, col);
    if (v.empty())
        return 0;
    if (v.kind != CellValue::Kind::Number || !std::isfinite(v.number)) {
        set(CellProblem::Kind::NotNumber, row, col);
        return 0;
    }
    return v.number;
}

float SheetReader::single(int row, int col) {
    const double v = number(row, col);
    if (std::fabs(v) > 3.4e38) {
        set(CellProblem::Kind::OutOfRange, row, col, v);
        return 0;
    }
    return static_cast<float>(v);
}

int SheetReader::whole(int row, int col, int lo, int hi) {
    if (!sheet_ || problem_)
        return 0;
    const CellValue &v = sheet_->at(row, col);
    double d = 0;
    if (v.kind == CellValue::Kind::Text && !v.empty()) {
        // digits with an optional sign, blanks around them
        std::string t = v.text;
        const size_t a = t.find_first_not_of(' ');
        const size_t b = t.find_last_not_of(' ');
        t = a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
        long long n = 0;
        const auto res = std::from_chars(t.data() + (t.starts_with('+') ? 1 : 0), t.data() + t.size(), n);
        if (t.empty() || res.ec != std::errc() || res.ptr != t.data() + t.size()) {
            set(CellProblem::Kind::NotNumber, row, col);
            return 0;
        }
        d = static_cast<double>(n);
    } else {
        d = number(row, col);
        if (problem_)
            return 0;
    }
    if (d != std::floor(d)) {
        set(CellProblem::Kind::NotWhole, row, col, d);
        return 0;
    }
    if (d < lo || d > hi) {
        set(CellProblem::Kind::OutOfRange, row, col, d);
        return 0;
    }
    return static_cast<int>(d);
}

std::string SheetReader::text(int row, int col) {
    if (!sheet_ || problem_)
        return {};
    std::string t = CellText(sheet_->at(row, col));
    if (!cp1253::CanEncode(t)) {
        set(CellProblem::Kind::NotEncodable, row, col);
        return {};
    }
    return t;
}

std::string WorkbookReadText(WorkbookReadStatus status, const std::string &name) {
    switch (status) {
    case WorkbookReadStatus::Read:
        return {};
    case WorkbookReadStatus::Protected:
        return "... Το Αρχείο < " + name +
               " > προστατεύεται με Κωδικό και ΔΕΝ διαβάζεται ...\r"
               "... Αποθηκεύστε το χωρίς Κωδικό και ξαναδοκιμάστε ...";
    case WorkbookReadStatus::OldFormat:
        return "... Το Αρχείο < " + name +
               " > είναι παλαιότερης μορφής (.xls) ...\r"
               "... Αποθηκεύστε το ως Βιβλίο Excel (.xlsx) και ξαναδοκιμάστε ...";
    case WorkbookReadStatus::Missing:
        return "... ΔΕΝ υπάρχει το Αρχείο < " + name + " > ...";
    default:
        return "ΤΟ ΑΡΧΕΙΟ < " + name + " >, ΔΕΝ ΔΙΑΒΑΖΕΤΑΙ ΩΣ ΒΙΒΛΙΟ Excel";
    }
}

WorkbookRead ReadWorkbook(const std::filesystem::path &path) {
    WorkbookRead out;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        out.status = WorkbookReadStatus::Missing;
        return out;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out.status = WorkbookReadStatus::Unreadable;
        return out;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        out.status = WorkbookReadStatus::Unreadable;
        return out;
    }
    if (bytes.size() >= 8 &&
        std::equal(kOleMagic, kOleMagic + 8, reinterpret_cast<const unsigned char *>(bytes.data()))) {
        out.status = HoldsOleName(bytes, "EncryptedPackage") || HoldsOleName(bytes, "EncryptionInfo")
                         ? WorkbookReadStatus::Protected
                         : WorkbookReadStatus::OldFormat;
        return out;
    }
    if (bytes.size() < 4 || bytes.compare(0, 4, "PK\x03\x04", 4) != 0) {
        out.status = WorkbookReadStatus::NotWorkbook;
        return out;
    }
    const auto unpacked = UnpackedSize(bytes);
    if (!unpacked || *unpacked > kMostUnpacked) {
        out.status = WorkbookReadStatus::NotWorkbook;
        out.detail = unpacked ? "the package unpacks beyond its limit" : "no zip directory";
        return out;
    }
    try {
        out.book = ReadPackage(bytes);
    } catch (const std::exception &e) {
        // orcus' zip and XML errors, our own
        out.status = WorkbookReadStatus::NotWorkbook;
        out.detail = e.what();
        out.book = {};
        return out;
    }
    out.status = WorkbookReadStatus::Read;
    return out;
}

} // namespace tervan
