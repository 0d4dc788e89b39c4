// The printer surface every printout draws on: places in twips from the
// paper's top-left corner, texts in their fonts, filled and framed boxes,
// pages.  PainterSurface draws on a printer (or any paged device); the
// recording surface keeps what was drawn for the tests.  PrintGrid lays a
// table out on a surface, as the grids of the printouts look on paper.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace tervan {

class PrintSurface {
public:
    virtual ~PrintSurface() = default;
    virtual void text(const QRectF &twips, const QString &text, const QFont &font, int alignment) = 0;
    virtual void fill(const QRectF &twips, const QColor &colour) = 0;
    virtual void frame(const QRectF &twips) = 0;
    // A straight line of the default width.
    virtual void line(const QPointF &from, const QPointF &to) = 0;
    // A picture stretched into a rectangle.
    virtual void picture(const QRectF &twips, const QImage &image) = 0;
    // The width of a text and the height of a line in a font, in twips.
    virtual double textWidth(const QString &text, const QFont &font) const = 0;
    virtual double lineHeight(const QFont &font) const = 0;
    // The printable area, in twips.
    virtual QSizeF pageSize() const = 0;
    // The edges of that area the printer cannot print on (its own minimum
    // margins), in twips; none where every dot prints.
    virtual QMarginsF unprintableMargins() const { return {}; }
    // Lets `paint` draw with a painter into a rectangle (twips) of the page,
    // given in the painter's device units, clipped to it: a drawing made for
    // a painter (the riser diagram) placed on a page.  A surface with no
    // painter draws nothing.
    using PainterDrawing = std::function<void(QPainter &, const QRectF &device)>;
    virtual void drawWith(const QRectF &twips, const PainterDrawing &paint) {
        (void)twips;
        (void)paint;
    }
};

// Draws on a paged device through a painter that the caller began.
class PainterSurface : public PrintSurface {
public:
    explicit PainterSurface(QPainter &painter);
    void text(const QRectF &twips, const QString &text, const QFont &font, int alignment) override;
    void fill(const QRectF &twips, const QColor &colour) override;
    void frame(const QRectF &twips) override;
    void line(const QPointF &from, const QPointF &to) override;
    void picture(const QRectF &twips, const QImage &image) override;
    double textWidth(const QString &text, const QFont &font) const override;
    double lineHeight(const QFont &font) const override;
    QSizeF pageSize() const override;
    QMarginsF unprintableMargins() const override;
    void drawWith(const QRectF &twips, const PainterDrawing &paint) override;

private:
    QRectF device(const QRectF &twips) const;
    QPainter &p_;
    double scale_; // device pixels per twip
};

// Keeps every text, line and picture with its page and place (boxes are
// not kept).  Texts are measured as on a screen; the page is A4.
class RecordingSurface : public PrintSurface {
public:
    struct Item {
        int page = 0;
        QRectF place; // twips
        QString text;
        QFont font;
        int alignment = 0;
    };
    struct Line {
        int page = 0;
        QPointF from, to; // twips
    };
    struct Picture {
        int page = 0;
        QRectF place; // twips
        QSize size;   // of the image
    };
    int page = 1;
    std::vector<Item> items;
    std::vector<Line> lines;
    std::vector<Picture> pictures;
    std::vector<Picture> drawings; // the places given to drawWith (size empty)

    void text(const QRectF &twips, const QString &text, const QFont &font, int alignment) override;
    void fill(const QRectF &, const QColor &) override {}
    void frame(const QRectF &) override {}
    void line(const QPointF &from, const QPointF &to) override { lines.push_back(Line{page, from, to}); }
    void picture(const QRectF &twips, const QImage &image) override {
        pictures.push_back(Picture{page, twips, image.size()});
    }
    void drawWith(const QRectF &twips, const PainterDrawing &) override {
        drawings.push_back(Picture{page, twips, QSize()});
    }
    double textWidth(const QString &text, const QFont &font) const override;
    double lineHeight(const QFont &font) const override;
    QSizeF pageSize() const override;
    // The texts of one page, in the order drawn.
    QStringList texts(int pageNo) const;
};

// A4 portrait, no margins: places are counted from the paper's corner.
void SetA4Portrait(QPrinter &printer);

// The smallest size a text is made to fit in, in points: a text of this
// size stands 2 mm high on paper (its line, ascent and descent), the least
// a printout prints.
inline constexpr double kSmallestFittedPoints = 5.5;
// `font`, made smaller a step at a time (each 5 % smaller, at most 40
// steps) while `width` of it is more than `room`, never below
// kSmallestFittedPoints: the one way a text on paper or on screen is made
// to fit its room.
QFont FontToFit(QFont font, double room, const std::function<double(const QFont &)> &width);
// The same for `text` on `s` (`room` in twips).
QFont FontToFit(const PrintSurface &s, const QString &text, const QFont &font, double room);

// `text` broken into lines no wider than `room` where it can be: at its
// line breaks and between words; a unit in brackets ("[kcal/h]") and a
// word are never broken (a word wider than the room stands alone on its
// line).
QStringList WrapToLines(const QString &text, double room,
                        const std::function<double(const QString &)> &width);

// A text fitted into a box: its font and its lines.
struct FittedLines {
    QFont font;
    QStringList lines;
};
// `text` in `box` (twips) on `s`: at the largest size from `font` down to
// kSmallestFittedPoints (5 % a step) at which it fits on one line, or
// wrapped into lines (WrapToLines) that fit the box; at the least size the
// lines that fit the box.
FittedLines FitInBox(const PrintSurface &s, const QString &text, const QFont &font, const QSizeF &box);
// Draws FitInBox's lines in `box`, one under the other, aligned as
// `alignment` says (its vertical part places the block of lines).
void DrawFitted(PrintSurface &s, const QRectF &box, const QString &text, const QFont &font, int alignment);

// Prints `pages` pages on `printer`: `draw` draws page n (from 1).  False
// when the printer cannot be started (nothing printed).
bool PrintPages(QPrinter &printer, int pages, const std::function<void(PrintSurface &, int)> &draw,
                const std::function<bool(int)> &goOn = {});

// A table as a grid prints it: an optional heading row, rows of cells, each
// cell framed and filled with its background.
struct PrintCell {
    QString text;
    int alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor background = Qt::white;
};

struct PrintGrid {
    QFont font;
    QFont headingFont;
    std::vector<double> columns; // widths in twips
    double rowHeight = 255;      // twips
    double headingHeight = 0;    // 0: no heading row
    std::vector<PrintCell> headings;
    std::vector<std::vector<PrintCell>> rows;
    double rowNumberWidth = 0; // a first column holding the row numbers, 0: none
};

// The space a surface leaves on each side of a text in its box, in twips.
inline constexpr double kTextPadding = 30;

// Draws the grid with its top-left corner at `left`, `top` (twips); returns
// its height in twips.  A row's cell holds its text on one line, as the
// grid shows it: a text wider than its cell is drawn in a smaller font.
double DrawGrid(PrintSurface &surface, const PrintGrid &grid, double left, double top);

} // namespace tervan
