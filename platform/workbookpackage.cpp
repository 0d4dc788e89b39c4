// Reading an .xlsx package into the cell values of platform/workbook.h.
//
// A workbook comes from outside: any byte of it may be damaged or hostile.
// The zip directory is read here and every size and offset in it is checked
// against the file before a byte is unpacked; the parts are unpacked with
// zlib chunk by chunk, counted against what the directory declares and
// against one limit for the whole package, and their CRC checked.  Each
// part is fed chunk by chunk to Qt's XML stream reader, which reports
// malformed XML as an error.  So a file can cost at most the limits below,
// and anything wrong with it is one refusal ("not a workbook").
//
// Reading the parts ourselves takes what other programs write: inline
// strings, parts named by absolute paths, formula values saved as text.
#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <zlib.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <unordered_map>

#include "platform/workbook.h"

namespace tervan {

namespace {

// An OLE compound file: the older binary workbooks and the encrypted
// container of a password-protected .xlsx.
constexpr unsigned char kOleMagic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// The largest unpacked size of a workbook's parts that is read, and the
// largest file: a damaged or hostile package beyond them is refused (the
// program would run out of memory with the user's work).  With the limits
// below, a read takes at most about 420 MB, whatever the file holds.
constexpr std::uint64_t kMostUnpacked = 512ull << 20;
constexpr std::uint64_t kMostFile = 128ull << 20;
// The most one XML token (a tag with its attributes, a text) may take: a
// cell holds at most 32,767 characters.
constexpr std::uint64_t kMostToken = 16ull << 20;
// The most the values read may take in memory (a rough count of bytes).
constexpr std::uint64_t kMostValues = 256ull << 20;
// The deepest nesting of elements a workbook's part needs (a sheet's
// extension lists go about a dozen deep): each level costs the XML reader
// memory, so a file of nothing but nesting is refused early.
constexpr int kMostDepth = 256;
// The most elements one part may hold: far more than any sheet the
// exchanges read, and few enough that a part of nothing but tiny elements
// is refused in a fraction of a second.
constexpr std::uint64_t kMostElements = 1u << 19;
// The largest sheet a spreadsheet program makes.
constexpr int kMostRows = 1048576;
constexpr int kMostColumns = 16384;

struct Unreadable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Whether the bytes hold the name as the UTF-16LE of an OLE directory entry.
bool HoldsOleName(const std::string &bytes, std::string_view name) {
    std::string wide;
    for (char c : name) {
        wide += c;
        wide += '\0';
    }
    return bytes.find(wide) != std::string::npos;
}

std::uint32_t Le32(const std::string &b, std::uint64_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[static_cast<size_t>(at) + static_cast<size_t>(i)]);
    return v;
}
std::uint16_t Le16(const std::string &b, std::uint64_t at) {
    const auto p = static_cast<size_t>(at);
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[p]) |
                                      (static_cast<unsigned char>(b[p + 1]) << 8));
}

// The zip package: its directory read and checked once; parts unpacked on
// demand through a sink that receives the bytes chunk by chunk.
class Package {
public:
    explicit Package(const std::string &bytes) : bytes_(bytes) { readDirectory(); }

    bool has(const std::string &part) const { return entries_.count(part) != 0; }

    void unpack(const std::string &part, const std::function<void(const char *, size_t)> &sink) const {
        const auto it = entries_.find(part);
        if (it == entries_.end())
            throw Unreadable("the part " + part + " is missing");
        const Entry &e = it->second;
        if (e.method == 0) { // stored
            if (e.packed != e.size)
                throw Unreadable("a stored part of two sizes: " + part);
            count(e.size);
            const char *data = bytes_.data() + e.data;
            if (crc32(0L, reinterpret_cast<const Bytef *>(data), static_cast<uInt>(e.size)) != e.crc)
                throw Unreadable("a damaged part: " + part);
            sink(data, e.size);
            return;
        }
        if (e.method != 8)
            throw Unreadable("a part packed in an unknown way: " + part);
        z_stream zs{};
        if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
            throw Unreadable("zlib cannot start");
        const std::unique_ptr<z_stream, int (*)(z_stream *)> end(&zs, inflateEnd);
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes_.data() + e.data));
        zs.avail_in = static_cast<uInt>(e.packed);
        std::uint64_t got = 0;
        uLong crc = crc32(0L, Z_NULL, 0);
        char chunk[64 * 1024];
        for (;;) {
            zs.next_out = reinterpret_cast<Bytef *>(chunk);
            zs.avail_out = sizeof chunk;
            const int rc = inflate(&zs, Z_NO_FLUSH);
            const size_t n = sizeof chunk - zs.avail_out;
            if (n > 0) {
                got += n;
                if (got > e.size)
                    throw Unreadable("a part larger than declared: " + part);
                count(n);
                crc = crc32(crc, reinterpret_cast<const Bytef *>(chunk), static_cast<uInt>(n));
                sink(chunk, n);
            }
            if (rc == Z_STREAM_END)
                break;
            if (rc != Z_OK) // damaged data, or data that ends before the part does
                throw Unreadable("a damaged part: " + part);
        }
        if (got != e.size || crc != e.crc)
            throw Unreadable("a damaged part: " + part);
    }

private:
    struct Entry {
        std::uint16_t method = 0;
        std::uint32_t crc = 0;
        std::uint64_t packed = 0, size = 0;
        std::uint64_t data = 0; // where the packed bytes begin
    };

    void count(std::uint64_t n) const {
        unpacked_ += n;
        if (unpacked_ > kMostUnpacked)
            throw Unreadable("the package unpacks beyond its limit");
    }

    void readDirectory() {
        const std::uint64_t size = bytes_.size();
        if (size < 22)
            throw Unreadable("no zip directory");
        // the end record, at most a comment of 65,535 bytes from the end
        const std::uint64_t lowest = size > 22 + 65535 ? size - 22 - 65535 : 0;
        std::uint64_t end = size - 22 + 1;
        bool found = false;
        while (end-- > lowest)
            if (Le32(bytes_, end) == 0x06054b50) {
                found = true;
                break;
            }
        if (!found)
            throw Unreadable("no zip directory");
        const std::uint16_t entries = Le16(bytes_, end + 10);
        const std::uint64_t dirSize = Le32(bytes_, end + 12);
        const std::uint64_t dirAt = Le32(bytes_, end + 16);
        if (Le16(bytes_, end + 4) != 0 || Le16(bytes_, end + 6) != 0 || Le16(bytes_, end + 8) != entries ||
            dirAt + dirSize > end)
            throw Unreadable("a zip directory of several disks or beyond the file");
        std::uint64_t p = dirAt;
        const std::uint64_t dirEnd = dirAt + dirSize;
        std::uint64_t declared = 0;
        for (std::uint16_t i = 0; i < entries; ++i) {
            if (p + 46 > dirEnd || Le32(bytes_, p) != 0x02014b50)
                throw Unreadable("a damaged zip directory");
            const std::uint16_t flags = Le16(bytes_, p + 8);
            Entry e;
            e.method = Le16(bytes_, p + 10);
            e.crc = Le32(bytes_, p + 16);
            e.packed = Le32(bytes_, p + 20);
            e.size = Le32(bytes_, p + 24);
            const std::uint64_t nameLength = Le16(bytes_, p + 28);
            const std::uint64_t next = p + 46 + nameLength + Le16(bytes_, p + 30) + Le16(bytes_, p + 32);
            const std::uint64_t local = Le32(bytes_, p + 42);
            if (next > dirEnd)
                throw Unreadable("a damaged zip directory");
            if (flags & 1)
                throw Unreadable("an encrypted part");
            // the local header and the packed bytes after it, within the file
            if (local + 30 > dirAt || Le32(bytes_, local) != 0x04034b50)
                throw Unreadable("a zip entry beyond the file");
            e.data = local + 30 + Le16(bytes_, local + 26) + Le16(bytes_, local + 28);
            if (e.data + e.packed > dirAt)
                throw Unreadable("a zip entry beyond the file");
            declared += e.size;
            if (declared > kMostUnpacked)
                throw Unreadable("the package unpacks beyond its limit");
            std::string name = bytes_.substr(static_cast<size_t>(p + 46), static_cast<size_t>(nameLength));
            entries_.emplace(std::move(name), e); // the first of a name counts
            p = next;
        }
    }

    const std::string &bytes_;
    std::unordered_map<std::string, Entry> entries_;
    mutable std::uint64_t unpacked_ = 0;
};

// Counts what the values read take, so that a package of many small cells
// cannot fill the memory.
class Budget {
public:
    void take(std::uint64_t n) {
        used_ += n;
        if (used_ > kMostValues)
            throw Unreadable("the workbook's values go beyond their limit");
    }

private:
    std::uint64_t used_ = 0;
};

// One XML element as the walkers see it: local name, attributes by local
// name (prefixed ones as "prefix:name" too).
struct Element {
    std::string name;
    std::unordered_map<std::string, std::string> attrs;

    bool has(const std::string &n) const { return attrs.count(n) != 0; }
    std::string attr(const std::string &n) const {
        const auto it = attrs.find(n);
        return it == attrs.end() ? std::string() : it->second;
    }
};

std::string LocalName(QStringView qualified) {
    const qsizetype colon = qualified.indexOf(u':');
    return (colon < 0 ? qualified : qualified.mid(colon + 1)).toString().toStdString();
}

// Walks a part: `open` for each element with its attributes, `close` at its
// end, `text` for character data.  Malformed XML is refused.
class Walker {
public:
    std::function<void(const Element &)> open;
    std::function<void(const std::string &)> close;
    std::function<void(const std::string &)> text;

    void walk(const Package &pkg, const std::string &part) {
        QXmlStreamReader xml;
        // prefixes are taken as written: the walkers look at local names
        xml.setNamespaceProcessing(false);
        bool ended = false;
        std::uint64_t pending = 0; // bytes fed since the last token
        int depth = 0;
        std::uint64_t elements = 0;
        pkg.unpack(part, [&](const char *data, size_t n) {
            if (ended)
                return; // what follows the document's end is not read
            xml.addData(QByteArray(data, static_cast<qsizetype>(n)));
            pending += n;
            while (!xml.atEnd()) {
                const QXmlStreamReader::TokenType token = xml.readNext();
                if (xml.hasError())
                    break;
                pending = 0;
                if (token == QXmlStreamReader::StartElement) {
                    if (++depth > kMostDepth)
                        throw Unreadable(part + ": elements nested beyond the depth of a workbook");
                    if (++elements > kMostElements)
                        throw Unreadable(part + ": more elements than a workbook's part holds");
                } else if (token == QXmlStreamReader::EndElement) {
                    --depth;
                }
                deliver(xml, token);
                if (token == QXmlStreamReader::EndDocument) {
                    ended = true;
                    return;
                }
            }
            if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                throw Unreadable(part + ": " + xml.errorString().toStdString());
            if (pending > kMostToken)
                throw Unreadable(part + ": a tag or text beyond its limit");
        });
        if (!ended)
            throw Unreadable(part + ": the part ends before its XML does");
    }

private:
    void deliver(const QXmlStreamReader &xml, QXmlStreamReader::TokenType token) {
        switch (token) {
        case QXmlStreamReader::StartElement:
            if (open) {
                Element e;
                e.name = LocalName(xml.qualifiedName());
                for (const QXmlStreamAttribute &a : xml.attributes()) {
                    const std::string value = a.value().toString().toStdString();
                    const QStringView q = a.qualifiedName();
                    e.attrs[LocalName(q)] = value;
                    if (q.contains(u':'))
                        e.attrs[q.toString().toStdString()] = value;
                }
                open(e);
            }
            break;
        case QXmlStreamReader::EndElement:
            if (close)
                close(LocalName(xml.qualifiedName()));
            break;
        case QXmlStreamReader::Characters:
            if (text)
                text(xml.text().toString().toStdString());
            break;
        default:
            break;
        }
    }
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
std::unordered_map<std::string, Relationship> RelationshipsOf(const Package &pkg, const std::string &part,
                                                              Budget &budget) {
    std::unordered_map<std::string, Relationship> rels;
    const std::string folder = FolderOf(part);
    const std::string relsPart = folder + "_rels/" + part.substr(folder.size()) + ".rels";
    if (!pkg.has(relsPart))
        return rels;
    Walker w;
    w.open = [&](const Element &e) {
        if (e.name != "Relationship")
            return;
        Relationship r{e.attr("Type"), Resolve(folder, e.attr("Target"))};
        budget.take(64 + r.type.size() + r.target.size());
        rels[e.attr("Id")] = std::move(r);
    };
    w.walk(pkg, relsPart);
    return rels;
}

bool EndsWith(const std::string &s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<std::string> SharedStrings(const Package &pkg, const std::string &part, Budget &budget) {
    std::vector<std::string> strings;
    int depthInPhonetic = 0;
    bool inText = false;
    Walker w;
    w.open = [&](const Element &e) {
        if (e.name == "si") {
            budget.take(sizeof(std::string));
            strings.emplace_back();
        } else if (e.name == "rPh") {
            ++depthInPhonetic;
        } else if (e.name == "t" && depthInPhonetic == 0) {
            inText = true;
        }
    };
    w.close = [&](const std::string &name) {
        if (name == "rPh")
            --depthInPhonetic;
        else if (name == "t")
            inText = false;
    };
    w.text = [&](const std::string &v) {
        if (inText && !strings.empty()) {
            budget.take(v.size());
            strings.back() += v;
        }
    };
    w.walk(pkg, part);
    return strings;
}

// "B12" → (12, 2); false when it is no cell reference of a sheet.
bool ParseReference(const std::string &ref, int &row, int &col) {
    size_t i = 0;
    int c = 0;
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && c <= kMostColumns)
        c = c * 26 + (ref[i++] - 'A' + 1);
    int r = 0;
    const auto res = std::from_chars(ref.data() + i, ref.data() + ref.size(), r);
    if (c == 0 || c > kMostColumns || res.ec != std::errc() || res.ptr != ref.data() + ref.size() || r < 1 ||
        r > kMostRows)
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
               SheetValues &sheet, Budget &budget) {
    int row = 0, col = 0;
    std::string type, value, inlineText, formula;
    bool inCell = false, hasValue = false, hasFormula = false;
    enum class Into { None, Value, Inline, Formula } into = Into::None;
    Walker w;
    w.open = [&](const Element &e) {
        if (e.name == "row") {
            if (e.has("r")) {
                const std::string rr = e.attr("r");
                int r = 0;
                const auto res = std::from_chars(rr.data(), rr.data() + rr.size(), r);
                if (res.ec != std::errc() || res.ptr != rr.data() + rr.size() || r < 1 || r > kMostRows)
                    throw Unreadable("a row numbered \"" + rr + "\" in " + part);
                row = r;
            } else if (++row > kMostRows) {
                throw Unreadable("too many rows in " + part);
            }
            col = 0;
        } else if (e.name == "c") {
            inCell = true;
            type = e.attr("t");
            value.clear();
            inlineText.clear();
            formula.clear();
            hasValue = hasFormula = false;
            if (e.has("r")) { // the reference is optional; when given, it must be one
                const std::string ref = e.attr("r");
                if (!ParseReference(ref, row, col))
                    throw Unreadable("a cell referred to as \"" + ref + "\" in " + part);
            } else if (++col > kMostColumns || row < 1) {
                throw Unreadable("a cell beyond the sheet in " + part);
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
    w.text = [&](const std::string &v) {
        std::string *to = into == Into::Value     ? &value
                          : into == Into::Inline  ? &inlineText
                          : into == Into::Formula ? &formula
                                                  : nullptr;
        if (to) {
            budget.take(v.size());
            *to += v;
        }
    };
    w.close = [&](const std::string &name) {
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
        budget.take(128 + v.text.size());
        sheet.cells[{row, col}] = std::move(v);
    };
    w.walk(pkg, part);
}

WorkbookValues ReadPackage(const std::string &bytes) {
    const Package pkg(bytes);
    Budget budget;
    std::string workbookPart = "xl/workbook.xml";
    for (const auto &[id, rel] : RelationshipsOf(pkg, "", budget))
        if (EndsWith(rel.type, "/officeDocument"))
            workbookPart = rel.target;
    const auto rels = RelationshipsOf(pkg, workbookPart, budget);
    std::vector<std::string> shared;
    for (const auto &[id, rel] : rels)
        if (EndsWith(rel.type, "/sharedStrings") && pkg.has(rel.target))
            shared = SharedStrings(pkg, rel.target, budget);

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
        budget.take(128 + s.name.size());
        book.sheets.push_back(std::move(s));
        parts.push_back(it->second.target);
    };
    w.walk(pkg, workbookPart);
    for (size_t i = 0; i < parts.size(); ++i)
        if (EndsWith(parts[i], ".xml")) // chart sheets and the like hold no cells of ours
            ReadSheet(pkg, parts[i], shared, book.sheets[i], budget);
    return book;
}

} // namespace

WorkbookRead ReadWorkbook(const std::filesystem::path &path) {
    WorkbookRead out;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        out.status = WorkbookReadStatus::Missing;
        return out;
    }
    const std::uintmax_t fileSize = std::filesystem::file_size(path, ec);
    if (ec) {
        out.status = WorkbookReadStatus::Unreadable;
        return out;
    }
    if (fileSize > kMostFile) {
        out.status = WorkbookReadStatus::NotWorkbook;
        out.detail = "a file beyond the limit of a workbook";
        return out;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out.status = WorkbookReadStatus::Unreadable;
        return out;
    }
    // at most one byte beyond the size found, should the file grow meanwhile
    std::string bytes(static_cast<size_t>(fileSize) + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) {
        out.status = WorkbookReadStatus::Unreadable;
        return out;
    }
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (bytes.size() > fileSize) {
        out.status = WorkbookReadStatus::NotWorkbook;
        out.detail = "the file changed while it was read";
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
    try {
        out.book = ReadPackage(bytes);
    } catch (const Unreadable &e) {
        out.status = WorkbookReadStatus::NotWorkbook;
        out.detail = e.what();
        out.book = {};
        return out;
    } catch (const std::bad_alloc &) {
        out.status = WorkbookReadStatus::NotWorkbook;
        out.detail = "out of memory";
        out.book = {};
        return out;
    }
    out.status = WorkbookReadStatus::Read;
    return out;
}

} // namespace tervan
