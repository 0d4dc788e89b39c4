/*
 * Turns a RiserDiagram into the text of a DXF drawing: each line, circle and text on its layer,
 * inside the tables, blocks and dictionaries a drawing file carries. DxfOut gathers group code and
 * value pairs into a string, and DxfHandles hands out hexadecimal handles in the order objects are
 * made. RiserDxf writes the entities, tables and blocks into separate buffers first, then the
 * header with the handle seed, and joins the sections in file order. Index-circuit items override
 * their layer's colour and line weight. WriteRiserDxf puts the finished text on disk through
 * WriteBytesBeside.
 */
#include "network/riserdxf.h"

#include <cstdint>

#include "foundation/cnumbers.h"
#include "network/networkcalc.h"
#include "platform/scratchfiles.h"

namespace tervan {

namespace {

// The index circuit's red (AutoCAD's colour number) and width.
constexpr int kIndexColour = 1;
// Written under group 370, so index sections are drawn 0.70 mm wide.
constexpr int kIndexLineWeight = 70; // hundredths of a millimetre

// The handles of the drawing's objects, numbered as they are made.
class DxfHandles {
public:
    // A new object's handle.
    std::string next() { return Hex(next_++); }
    // The first handle no object has: the header's seed.
    std::string seed() const { return Hex(next_); }

    // Upper-case digits, most significant first, with no leading zeros: each pass puts the lowest
    // four bits in front, so 0x2A gives "A" and then "2A"; the do-while makes zero come out as "0"
    // rather than empty.
    static std::string Hex(std::uint32_t v) {
        static const char digits[] = "0123456789ABCDEF";
        std::string s;
        do {
            s.insert(s.begin(), digits[v & 15]);
            v >>= 4;
        } while (v);
        return s;
    }

private:
    // Starting at 0x20 keeps made handles apart from the fixed ones "1" to "D"; the first entity
    // gets "20".
    std::uint32_t next_ = 0x20; // the fixed handles of the tables lie below
};

// Collects DXF text: each group is two lines, its code and then its value, appended in the order
// of the calls.
class DxfOut {
public:
    // One group: its code right-aligned in three places, then its value.
    void group(int code, std::string_view value) {
        // Code 8 is written as "  8" and code 330 as "330"; codes of more than three digits are
        // written as they are.
        std::string c = std::to_string(code);
        if (c.size() < 3)
            out_.append(3 - c.size(), ' ');
        out_ += c;
        out_ += '\n';
        out_ += value;
        out_ += '\n';
    }
    void group(int code, int value) { group(code, std::to_string(value)); }
    void number(int code, double value) {
        std::string text = CNumberF(value, 3);
        // A small negative value that formats as "-0.000" is written as "0.000", so no negative
        // zero appears.
        if (text == "-0.000")
            text = "0.000";
        group(code, text);
    }
    // A 3D point: x under the code, y under code + 10 and z, always zero, under code + 20
    // (10/20/30 or 11/21/31).
    void point(int code, const RiserPoint &p) {
        number(code, p.x);
        number(code + 10, p.y);
        number(code + 20, 0.0);
    }
    void sectionStart(const char *name) {
        group(0, "SECTION");
        group(2, name);
    }
    void sectionEnd() { group(0, "ENDSEC"); }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

// A text as the format holds it: one line, no control characters.
std::string DxfText(const std::string &text) {
    // Each byte below 0x20, newline and tab included, becomes a space; a newline would end the
    // value line and shift every group after it. Bytes from 0x80 up, as in UTF-8, are kept.
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        out += (static_cast<unsigned char>(c) < 0x20) ? ' ' : c;
    return out;
}

// Fixed handles of the tables and dictionaries.
constexpr const char *kVportTable = "1";
constexpr const char *kLtypeTable = "2";
constexpr const char *kLayerTable = "3";
constexpr const char *kStyleTable = "4";
constexpr const char *kViewTable = "5";
constexpr const char *kUcsTable = "6";
constexpr const char *kAppidTable = "7";
constexpr const char *kDimstyleTable = "8";
constexpr const char *kBlockRecordTable = "9";
constexpr const char *kModelRecord = "A";
constexpr const char *kPaperRecord = "B";
constexpr const char *kRootDictionary = "C";
constexpr const char *kGroupDictionary = "D";

// The table has no owner (330 "0"), and group 70 gives the number of records that follow; the
// caller writes ENDTAB.
void TableStart(DxfOut &o, const char *name, const char *handle, int entries) {
    o.group(0, "TABLE");
    o.group(2, name);
    o.group(5, handle);
    o.group(330, "0");
    o.group(100, "AcDbSymbolTable");
    o.group(70, entries);
}

void RecordStart(DxfOut &o, const char *type, const std::string &handle, const char *table,
                 const char *subclass) {
    o.group(0, type);
    o.group(5, handle);
    // Each record points back to its table's fixed handle.
    o.group(330, table);
    o.group(100, "AcDbSymbolTableRecord");
    o.group(100, subclass);
}

void EntityStart(DxfOut &o, DxfHandles &h, const char *type, RiserLayer layer, bool index) {
    o.group(0, type);
    o.group(5, h.next());
    // Every entity is owned by the model space record "A", so the whole diagram lies in model
    // space.
    o.group(330, kModelRecord);
    o.group(100, "AcDbEntity");
    o.group(8, layer->name);
    // Only index items set 62 and 370; all others take their colour and line weight from their
    // layer.
    if (index) {
        o.group(62, kIndexColour);
        o.group(370, kIndexLineWeight);
    }
}

// The drawing's settings: the format, its extents and units, and the
// handle the next object would take.
void WriteHeader(DxfOut &o, const RiserDiagram &d, const std::string &seed) {
    o.sectionStart("HEADER");
    o.group(9, "$ACADVER");
    o.group(1, "AC1021");
    o.group(9, "$DWGCODEPAGE");
    o.group(3, "ANSI_1253");
    o.group(9, "$INSBASE");
    o.point(10, {0, 0});
    o.group(9, "$EXTMIN");
    o.point(10, {d.extents.left, d.extents.bottom});
    o.group(9, "$EXTMAX");
    o.point(10, {d.extents.right, d.extents.top});
    o.group(9, "$LIMMIN");
    // The limits are set to the extents, so the sheet is the diagram's box.
    o.number(10, d.extents.left);
    o.number(20, d.extents.bottom);
    o.group(9, "$LIMMAX");
    o.number(10, d.extents.right);
    o.number(20, d.extents.top);
    o.group(9, "$TEXTSTYLE");
    o.group(7, kRiserDxfStyle);
    o.group(9, "$CLAYER");
    o.group(8, "0");
    o.group(9, "$MEASUREMENT");
    o.group(70, 1);
    o.group(9, "$INSUNITS");
    o.group(70, 4); // millimetres
    o.group(9, "$LUNITS");
    // $LUNITS 2 means decimal units, shown with two decimals by $LUPREC.
    o.group(70, 2);
    o.group(9, "$LUPREC");
    o.group(70, 2);
    // This has to lie above every handle in the file, which is why RiserDxf writes the header only
    // after all objects have their handles.
    o.group(9, "$HANDSEED");
    o.group(5, seed);
    o.sectionEnd();
}

void WriteClasses(DxfOut &o) {
    o.sectionStart("CLASSES");
    o.sectionEnd();
}

// The tables: the view of the whole drawing, the line types, the layers,
// the text styles, the application, the dimension style and the two
// spaces' block records.
void WriteTables(DxfOut &w, DxfHandles &t, const RiserDiagram &d) {
    w.sectionStart("TABLES");
    TableStart(w, "VPORT", kVportTable, 1);
    // The active view centres on the extents. Its height is 5% more than the box's, at least 1.
    // Its aspect ratio is width over height, at least 0.1, or 1 for a flat box: a box 10000 wide
    // and 4000 high gives height 4200 and ratio 2.5.
    RecordStart(w, "VPORT", t.next(), kVportTable, "AcDbViewportTableRecord");
    w.group(2, "*Active");
    w.group(70, 0);
    w.number(10, 0);
    w.number(20, 0);
    w.number(11, 1);
    w.number(21, 1);
    w.number(12, (d.extents.left + d.extents.right) / 2);
    w.number(22, (d.extents.bottom + d.extents.top) / 2);
    w.number(40, std::max(1.0, d.extents.height() * 1.05));
    w.number(41, d.extents.height() > 0 ? std::max(0.1, d.extents.width() / d.extents.height()) : 1.0);
    w.group(0, "ENDTAB");

    TableStart(w, "LTYPE", kLtypeTable, 3);
    // ByBlock and ByLayer are the usual pseudo line types; every layer here draws Continuous.
    for (const char *name : {"ByBlock", "ByLayer", "Continuous"}) {
        RecordStart(w, "LTYPE", t.next(), kLtypeTable, "AcDbLinetypeTableRecord");
        w.group(2, name);
        w.group(70, 0);
        w.group(3, std::string_view(name) == "Continuous" ? "Solid line" : "");
        w.group(72, 65);
        w.group(73, 0);
        w.number(40, 0);
    }
    w.group(0, "ENDTAB");

    // One more than kRiserLayers, for layer "0", which the blocks are put on.
    TableStart(w, "LAYER", kLayerTable, static_cast<int>(kRiserLayers.size()) + 1);
    RecordStart(w, "LAYER", t.next(), kLayerTable, "AcDbLayerTableRecord");
    w.group(2, "0");
    w.group(70, 0);
    w.group(62, 7);
    w.group(6, "Continuous");
    for (const RiserLayerRow &layer : kRiserLayers) {
        RecordStart(w, "LAYER", t.next(), kLayerTable, "AcDbLayerTableRecord");
        w.group(2, layer.name);
        w.group(70, 0);
        w.group(62, layer.colour);
        w.group(6, "Continuous");
    }
    w.group(0, "ENDTAB");

    TableStart(w, "STYLE", kStyleTable, 2);
    for (const char *name : {"Standard", kRiserDxfStyle}) {
        RecordStart(w, "STYLE", t.next(), kStyleTable, "AcDbTextStyleTableRecord");
        w.group(2, name);
        w.group(70, 0);
        // A height of 0 leaves each text's own height (group 40 on the entity) in force; both
        // styles use kRiserDxfFont.
        w.number(40, 0);
        w.number(41, 1);
        w.number(50, 0);
        w.group(71, 0);
        w.number(42, 250);
        w.group(3, kRiserDxfFont);
        w.group(4, "");
    }
    w.group(0, "ENDTAB");

    TableStart(w, "VIEW", kViewTable, 0);
    w.group(0, "ENDTAB");
    TableStart(w, "UCS", kUcsTable, 0);
    w.group(0, "ENDTAB");

    TableStart(w, "APPID", kAppidTable, 1);
    RecordStart(w, "APPID", t.next(), kAppidTable, "AcDbRegAppTableRecord");
    w.group(2, "ACAD");
    w.group(70, 0);
    w.group(0, "ENDTAB");

    TableStart(w, "DIMSTYLE", kDimstyleTable, 1);
    w.group(100, "AcDbDimStyleTable");
    w.group(0, "DIMSTYLE");
    // A dimension style record carries its handle under 105 instead of 5, so RecordStart cannot
    // write it.
    w.group(105, t.next());
    w.group(330, kDimstyleTable);
    w.group(100, "AcDbSymbolTableRecord");
    w.group(100, "AcDbDimStyleTableRecord");
    w.group(2, "Standard");
    w.group(70, 0);
    w.group(0, "ENDTAB");

    TableStart(w, "BLOCK_RECORD", kBlockRecordTable, 2);
    // The model and paper space records take the fixed handles "A" and "B", which the entities and
    // blocks point to through 330.
    RecordStart(w, "BLOCK_RECORD", kModelRecord, kBlockRecordTable, "AcDbBlockTableRecord");
    w.group(2, "*Model_Space");
    RecordStart(w, "BLOCK_RECORD", kPaperRecord, kBlockRecordTable, "AcDbBlockTableRecord");
    w.group(2, "*Paper_Space");
    w.group(0, "ENDTAB");
    w.sectionEnd();
}

// The two spaces' blocks, empty: the drawing is in the model space.
void WriteBlocks(DxfOut &w, DxfHandles &t) {
    w.sectionStart("BLOCKS");
    // Each block writes a begin and an end object, and each takes a new handle, so this loop uses
    // four.
    for (const auto &[name, owner] :
         {std::pair{"*Model_Space", kModelRecord}, std::pair{"*Paper_Space", kPaperRecord}}) {
        w.group(0, "BLOCK");
        w.group(5, t.next());
        w.group(330, owner);
        w.group(100, "AcDbEntity");
        w.group(8, "0");
        w.group(100, "AcDbBlockBegin");
        w.group(2, name);
        w.group(70, 0);
        w.point(10, {0, 0});
        w.group(3, name);
        w.group(1, "");
        w.group(0, "ENDBLK");
        w.group(5, t.next());
        w.group(330, owner);
        w.group(100, "AcDbEntity");
        w.group(8, "0");
        w.group(100, "AcDbBlockEnd");
    }
    w.sectionEnd();
}

// The lines, the circles and the texts of the diagram.
void WriteEntities(DxfOut &body, DxfHandles &handles, const RiserDiagram &d) {
    body.sectionStart("ENTITIES");
    for (const RiserLine &l : d.lines) {
        // Only an open two-point line becomes a LINE. A closed one, or one with another number of
        // points, becomes an LWPOLYLINE with 2D vertices.
        if (l.points.size() == 2 && !l.closed) {
            EntityStart(body, handles, "LINE", l.layer, l.index);
            body.group(100, "AcDbLine");
            body.point(10, l.points[0]);
            body.point(11, l.points[1]);
            continue;
        }
        EntityStart(body, handles, "LWPOLYLINE", l.layer, l.index);
        body.group(100, "AcDbPolyline");
        body.group(90, static_cast<int>(l.points.size()));
        // Flag 1 joins the last vertex back to the first.
        body.group(70, l.closed ? 1 : 0);
        for (const RiserPoint &p : l.points) {
            body.number(10, p.x);
            body.number(20, p.y);
        }
    }
    for (const RiserCircle &c : d.circles) {
        EntityStart(body, handles, "CIRCLE", c.layer, false);
        body.group(100, "AcDbCircle");
        body.point(10, c.centre);
        body.number(40, c.radius);
    }
    for (const RiserText &t : d.texts) {
        EntityStart(body, handles, "TEXT", t.layer, false);
        body.group(100, "AcDbText");
        body.point(10, t.at);
        body.number(40, t.height);
        body.group(1, DxfText(t.text));
        // The rotation is written only when it is non-zero; without it a reader takes 0.
        if (t.angle != 0)
            body.number(50, t.angle);
        body.group(7, kRiserDxfStyle);
        // Group 72 is the horizontal alignment (0 left, 1 centre, 2 right). A reader places an
        // aligned text by its second point, 11, so both points get `at`.
        const int h = t.align == RiserAlign::Left ? 0 : t.align == RiserAlign::Centre ? 1 : 2;
        if (h != 0) {
            body.group(72, h);
            body.point(11, t.at);
        }
        body.group(100, "AcDbText");
    }
    body.sectionEnd();
}

// The root dictionary and its one entry, the (empty) groups.
void WriteObjects(DxfOut &o) {
    // The objects use only the fixed handles "C" and "D", so they can be written after the
    // header's seed is taken.
    o.sectionStart("OBJECTS");
    o.group(0, "DICTIONARY");
    o.group(5, kRootDictionary);
    o.group(330, "0");
    o.group(100, "AcDbDictionary");
    o.group(281, 1);
    o.group(3, "ACAD_GROUP");
    o.group(350, kGroupDictionary);
    o.group(0, "DICTIONARY");
    o.group(5, kGroupDictionary);
    o.group(330, kRootDictionary);
    o.group(100, "AcDbDictionary");
    o.group(281, 1);
    o.sectionEnd();
}

} // namespace

std::string RiserDxf(const RiserDiagram &d) {
    // the entities take the first handles, the table records and blocks
    // the next ones; the header, written first, needs the last
    DxfHandles handles;
    // Separate buffers let the handles be given out in one order while the sections are joined in
    // another.
    DxfOut entities, tables, blocks;
    WriteEntities(entities, handles, d);
    WriteTables(tables, handles, d);
    WriteBlocks(blocks, handles);

    DxfOut o;
    WriteHeader(o, d, handles.seed());
    WriteClasses(o);
    // The file's order is header, classes, tables, blocks, entities, objects and EOF.
    std::string out = o.take();
    out += tables.take();
    out += blocks.take();
    out += entities.take();
    WriteObjects(o);
    o.group(0, "EOF");
    out += o.take();
    return out;
}

void WriteRiserDxf(const std::filesystem::path &path, const RiserDiagram &diagram) {
    // written whole beside the drawing and put in its place in one step:
    // a failed write leaves the earlier drawing as it was, and nothing of
    // the attempt
    WriteBytesBeside(path, RiserDxf(diagram));
}

} // namespace tervan
