// The riser diagram of the network, as a drawing: the levels one above the
// other, the boiler and its pump, the supply and return risers, each
// section as a line with its label and each level's loops as labelled
// branches.  One model in drawing units (millimetres) that the screen, the
// paper, the DXF and the SVG all draw, so that they never disagree.
//
// The sections are those of the final section file (ReadFinalSections); a
// calculated file carries each section's size, flow and pressure drop, and
// the calculation's index circuit marks its sections.  Without results the
// layout is drawn with each section's name and length only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/numbers.h"
#include "levels/floorrecord.h"
#include "levels/floorsums.h"

namespace tervan {

// A layer of the drawing: what a line or text belongs to, and everything
// each way of drawing it takes from that.
struct RiserLayerRow {
    const char *name;  // in a drawing file ("LEVELS", "SUPPLY", ...)
    int colour;        // the drawing file's colour number (AutoCAD's)
    std::uint32_t pen; // the colour it is painted in on white paper, 0xRRGGBB
};

// The layers, one row each, in a drawing file's order.
inline constexpr std::array<RiserLayerRow, 6> kRiserLayers = {{
    {"LEVELS", 8, 0x808080},
    {"SUPPLY", 1, 0xBE0000},
    {"RETURN", 5, 0x0000D2},
    {"LOOPS", 3, 0x008C00},
    {"TEXT", 7, 0x000000}, // white on a CAD program's black, black on paper
    {"DIMENSIONS", 4, 0x008296},
}};

// A line's or text's layer: one row of kRiserLayers, read through `->`.
class RiserLayer {
public:
    static const RiserLayer Levels, Supply, Return, Loops, Text, Dimensions;
    constexpr explicit RiserLayer(std::size_t row) : row_(row) {}
    constexpr const RiserLayerRow *operator->() const { return &kRiserLayers.at(row_); }
    constexpr bool operator==(const RiserLayer &) const = default;

private:
    std::size_t row_;
};
inline constexpr RiserLayer RiserLayer::Levels{0};
inline constexpr RiserLayer RiserLayer::Supply{1};
inline constexpr RiserLayer RiserLayer::Return{2};
inline constexpr RiserLayer RiserLayer::Loops{3};
inline constexpr RiserLayer RiserLayer::Text{4};
inline constexpr RiserLayer RiserLayer::Dimensions{5};

// What a section is in the network.
enum class RiserSectionKind {
    Supply, // from the boiler towards the levels
    Return, // from the levels back to the boiler
    Branch, // a level's loops (the section carries their load)
};

struct RiserPoint {
    double x = 0;
    double y = 0; // upwards
    bool operator==(const RiserPoint &) const = default;
};

struct RiserBox {
    double left = 0, bottom = 0, right = 0, top = 0;
    double width() const { return right - left; }
    double height() const { return top - bottom; }
    void add(const RiserPoint &p);
    bool empty() const { return !valid; }
    bool valid = false;
};

// A straight line or an open (or closed) polyline.
struct RiserLine {
    RiserLayer layer = RiserLayer::Levels;
    std::vector<RiserPoint> points;
    bool closed = false;
    bool index = false; // part of the index circuit: drawn marked
    int section = 0;    // the section's record number (from 1), 0 for none
};

enum class RiserAlign { Left, Centre, Right };

// One line of text: `at` is the start, centre or end of its base line as
// `align` says, before a rotation about it.
struct RiserText {
    RiserLayer layer = RiserLayer::Text;
    RiserPoint at;
    double height = 0; // of capitals, in drawing units
    double angle = 0;  // degrees, anticlockwise
    RiserAlign align = RiserAlign::Left;
    std::string text; // UTF-8
    int section = 0;
};

// A tee where the sections' fittings give one: at the node where the
// flows part (a branch or through tee of a section) or join (a junction or
// counterflow tee), drawn as a small filled square on its section's layer
// (its outline is also one of the diagram's closed lines).  The fittings
// keep a cross as the tees it counts as, so no cross can be told apart.
enum class RiserTeeKind { Parting, Joining };

struct RiserTee {
    RiserLayer layer = RiserLayer::Supply;
    RiserPoint at;
    double size = 0; // the square's side
    RiserTeeKind kind = RiserTeeKind::Parting;
    std::string node; // the node's label
    int section = 0;  // the record whose fittings give it
};

struct RiserCircle {
    RiserLayer layer = RiserLayer::Supply;
    RiserPoint centre;
    double radius = 0;
};

struct RiserLevel {
    int number = 0;      // 1..N; 0 for a boiler room below, N + 1 above the top
    std::string name;    // «ΕΠΙΠΕΔΟ 3», «ΛΕΒΗΤΟΣΤΑΣΙΟ»
    double heightM = 0;  // above level 1's floor, metres
    double y = 0;        // its line, drawing units
    bool boiler = false; // the boiler stands on it
};

// One section as drawn, with the figures of its label.
struct RiserSection {
    int record = 0; // its place in the final section file, from 1
    int ordinal = 0;
    std::string name;  // "1/10", trimmed
    std::string start; // node labels, trimmed
    std::string end;
    RiserSectionKind kind = RiserSectionKind::Supply;
    int level = 0;
    std::string size;                // empty without results
    double lengthM = 0;              // m
    double flowLh = 0;               // l/h (results only)
    double dropMm = 0;               // mm water column (results only)
    bool index = false;              // on the index circuit
    std::string label;               // the text drawn beside it
    std::vector<std::int16_t> loops; // a branch's loops
};

struct RiserSettings {
    double storeyHeightM = 3.0;    // the drawing's distance between levels
    bool withPressureDrop = false; // the sections' drop in their labels
    Separators seps = kGreekSeparators;
};

// What the sheet of a loop names it by: the owner and the loop's number
// as typed on it (either may be empty).
struct RiserLoopName {
    std::string owner;
    std::string number;
    bool operator==(const RiserLoopName &) const = default;
};

struct RiserInput {
    std::vector<FloorRecord> sections; // the final section file, in file order
    std::int16_t levelCount = 0;
    std::int16_t boilerLevel = -1; // -1 below level 1, n on level n, N + 1 above
    bool pumpOnSupply = true;
    bool singleLevel = false;
    // With results: the sections' sizes, flows and drops are drawn and the
    // index circuit ("  1-  2-" record numbers) is marked.
    bool withResults = false;
    std::string indexPath;
    // The size each section shows, in file order, as the section table
    // shows it (empty: the size in the section's record).
    std::vector<std::string> sizes;
    std::map<std::int16_t, float> loopLoads;         // kcal/h of each loop (sheet number)
    std::map<std::int16_t, RiserLoopName> loopNames; // by sheet number
};

struct RiserDiagram {
    std::vector<RiserLevel> levels;     // bottom up
    std::vector<RiserSection> sections; // in file order
    std::vector<RiserLine> lines;
    std::vector<RiserText> texts;
    std::vector<RiserCircle> circles;
    std::vector<RiserTee> tees;
    bool withResults = false;
    RiserPoint boiler; // the boiler's box, lower left corner
    RiserPoint pump;   // the pump's centre
    bool pumpOnSupply = true;
    RiserBox extents; // of everything drawn, texts included
};

// The loads of the loops the sections' branches carry, from the study's
// sheets (each loop's sum as the levels add it).
std::map<std::int16_t, float> LoopLoadsOf(const std::vector<FloorRecord> &sections, const StudySheets &study);

// The owners and loop numbers of the loops the sections' branches carry,
// as typed on their sheets.
std::map<std::int16_t, RiserLoopName> LoopNamesOf(const std::vector<FloorRecord> &sections,
                                                  const StudySheets &study);

// The record numbers of an index path ("  1-  2-  3-").
std::vector<int> IndexPathRecords(const std::string &indexPath);

// Lays the diagram out.
RiserDiagram BuildRiserDiagram(const RiserInput &in, const RiserSettings &settings = {});

// The height of the smallest text a diagram draws (drawing units), and the
// least height a text is drawn at on paper (mm): the largest scale 1:N a
// diagram is printed at is the one that keeps its smallest text at that.
inline constexpr double kRiserSmallestText = 120;
inline constexpr double kRiserLeastPaperTextMm = 2.0;
inline constexpr int kRiserMostReadableScale = static_cast<int>(kRiserSmallestText / kRiserLeastPaperTextMm);

// The width a text takes at `height` (of capitals): an estimate from the
// widths of the usual sans-serif fonts, on the wide side; the painter
// narrows a text its font draws wider.
double RiserTextWidth(const std::string &text, double height);

// The box a text covers (as the renderers place it; its width from
// RiserTextWidth).  No two texts of a diagram overlap.
RiserBox TextBox(const RiserText &t);

} // namespace tervan
