#include "boilerroom/boilerprint.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "boilerroom/boilerpages.h"
#include "network/pumpplot.h"
#include "platform/formkit.h"
#include "platform/qtext.h"

namespace tervan {

namespace {

constexpr double kGridRowHeight = 255;
constexpr double kGridHeadingHeight = 1300; // six heading lines

QFont GridFont() {
    return ArialFont(8, false);
}

// The column headings a point smaller: their longest words fill the narrow
// columns (six units of 84 on the portrait page) in Arial's widths.
QFont HeadingFont() {
    return ArialFont(7, false);
}

// Prints a text whose top-left corner is at x, y; returns the y below it
// (the text ends its line).
double PrintAt(PrintSurface &s, double x, double y, const QString &text, const QFont &font) {
    const double h = s.lineHeight(font);
    s.text(QRectF(x, y, std::max(1.0, s.pageSize().width() - x), h), text, font,
           Qt::AlignLeft | Qt::AlignTop);
    return y + h;
}

// Room on either side of a centred text's box: the surface's own inner
// margin and the overhang of the last italic letter past the text's width.
constexpr double kCentredRoom = 240;

// A centred text has its left edge at (printable width - text width) / 2; its
// box is centred on it with room to spare, so that nothing of the text is
// cut, the overhang of an italic last letter included.
void PrintCentred(PrintSurface &s, double y, const QString &text, const QFont &font) {
    const double w = s.textWidth(text, font);
    const double x = (s.pageSize().width() - w) / 2;
    s.text(QRectF(x - kCentredRoom, y, w + 2 * kCentredRoom, s.lineHeight(font)), text, font,
           Qt::AlignHCenter | Qt::AlignTop);
}

void DrawFrameAndTitles(PrintSurface &s, const BoilerPrintout &out, const QFont &font) {
    for (const PageLine &l : kPageFrame)
        s.line(QPointF(l.x1, l.y1), QPointF(l.x2, l.y2));
    PrintCentred(s, kDesignerLineY, out.designerCaption.trimmed(), font);
    PrintCentred(s, kSubjectLineY, out.subjectCaption.trimmed(), font);
}

// The header's four lines at a fixed pitch, so that every surface splits
// the table into the same sheets.
constexpr double kHeaderPitch = 300;
constexpr double kHeaderHeight = 4 * kHeaderPitch + 120;

constexpr double kA4Height = 16838;

int RowsPerSheet() {
    const double room = kA4Height - kNetworkTop - kNetworkBottom - kHeaderHeight - kGridHeadingHeight;
    return std::max(1, static_cast<int>(room / kGridRowHeight));
}

// The network page's margins on a surface: the page's own, but never inside
// the edge no printer prints on.
QMarginsF NetworkMargins(const PrintSurface &s) {
    const QMarginsF device = s.unprintableMargins();
    const auto edge = [](double page, double printer) { return std::max({page, kMinPrintMargin, printer}); };
    return QMarginsF(edge(kNetworkLeft, device.left()), edge(kNetworkTop, device.top()),
                     edge(kNetworkRight, device.right()), edge(kNetworkBottom, device.bottom()));
}

void DrawNetwork(PrintSurface &s, const BoilerPrintout &out, int sheet) {
    const QFont font = GridFont();
    const QMarginsF margins = NetworkMargins(s);
    // the header: four lines, centred by their leading blanks, from the
    // printable edge on; a line longer than the page is drawn smaller
    const double headerLeft = std::max(kMinPrintMargin, s.unprintableMargins().left());
    const double headerWidth = s.pageSize().width() - headerLeft - margins.right();
    const auto header = NetworkHeaderLines(S(out.designerName), S(out.studyTitle));
    double y = margins.top();
    for (const std::string &line : header) {
        const QString text = Q(line);
        const QFont f = FontToFit(s, text, font, headerWidth - 2 * kTextPadding);
        s.text(QRectF(headerLeft, y, headerWidth, s.lineHeight(f)), text, f, Qt::AlignLeft | Qt::AlignTop);
        y += kHeaderPitch;
    }
    y += 120;

    const auto &columns = SectionColumns();
    double chars = 0;
    for (const SectionColumn &c : columns)
        chars += c.widthChars;
    const double width = s.pageSize().width() - margins.left() - margins.right();
    PrintGrid g;
    g.font = font;
    g.headingFont = HeadingFont();
    g.rowHeight = kGridRowHeight;
    g.headingHeight = kGridHeadingHeight;
    for (const SectionColumn &c : columns) {
        g.columns.push_back(width * c.widthChars / chars);
        QStringList lines;
        for (const std::string &l : c.heading)
            lines << Q(l);
        PrintCell h;
        h.text = lines.join(QLatin1Char('\n'));
        h.alignment = Qt::AlignCenter;
        h.background = QColor(192, 192, 192);
        g.headings.push_back(h);
    }
    const int perSheet = RowsPerSheet();
    const size_t first = static_cast<size_t>((sheet - 1) * perSheet);
    const size_t last = std::min(out.sections.size(), first + static_cast<size_t>(perSheet));
    for (size_t r = first; r < last; ++r) {
        std::vector<PrintCell> cells;
        for (size_t c = 0; c < columns.size(); ++c) {
            PrintCell cell;
            cell.text = Q(out.sections[r][c]);
            cell.alignment = (columns[c].number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            const Rgb b = columns[c].background;
            cell.background = QColor(b.r, b.g, b.b);
            cells.push_back(cell);
        }
        g.rows.push_back(cells);
    }
    // every surface splits the table alike: where the printer's unprintable
    // bottom edge leaves less room, the sheet's rows are drawn lower
    const double room = s.pageSize().height() - margins.bottom() - y - g.headingHeight;
    if (!g.rows.empty() && room < g.rowHeight * static_cast<double>(g.rows.size()))
        g.rowHeight = std::max(1.0, room / static_cast<double>(g.rows.size()));
    const double height = DrawGrid(s, g, margins.left(), y);
    // the border around the printed grid
    s.frame(QRectF(margins.left(), y, width, height));
}

// The schematic on paper: the window's picture (a small drawing) resampled
// smoothly at print time to this many dots per inch of the page, so that it
// prints neither blocky nor at the printer's whim.
constexpr double kPictureDpi = 300;

QImage AtPrintResolution(const QImage &picture, const QRectF &twips) {
    const QSize dots(static_cast<int>(std::ceil(twips.width() / 1440 * kPictureDpi)),
                     static_cast<int>(std::ceil(twips.height() / 1440 * kPictureDpi)));
    if (picture.width() >= dots.width() && picture.height() >= dots.height())
        return picture;
    return picture.scaled(dots, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The chosen pump's page: in the frame of the equipment page, its name and
// speed, the plot, and the duty and operating points in words below.
void DrawPumpPage(PrintSurface &s, const BoilerPrintout &out, const QFont &font) {
    DrawFrameAndTitles(s, out, font);
    if (!out.pump)
        return;
    const PumpPlotData &plot = *out.pump;
    PrintCentred(s, kSketchHeadingY,
                 QStringLiteral("ΚΥΚΛΟΦΟΡΗΤΗΣ : %1 - ΤΑΧΥΤΗΤΑ %2").arg(Q(plot.pump), Q(plot.speed)), font);
    const QRectF place(kEquipmentLeft, kPumpPlotTop, kPumpPlotWidth, kPumpPlotWidth * 0.8);
    const Separators seps = out.seps;
    s.drawWith(place, [&plot, seps](QPainter &painter, const QRectF &device) {
        PaintPumpPlot(painter, device, plot, seps);
    });
    double y = place.bottom() + kEquipmentStep;
    if (out.duty && out.duty->withValves) {
        y = PrintAt(s, kEquipmentLeft, y,
                    QStringLiteral("Σημείο σχεδιασμού, με τις βάνες ρύθμισης : ") +
                        Q(DutyPointLabel(plot.system, seps)),
                    font);
        y += kEquipmentStep;
        y = PrintAt(s, kEquipmentLeft, y, Q(WithoutValvesText(*out.duty, seps)), font);
    } else {
        y = PrintAt(s, kEquipmentLeft, y,
                    QStringLiteral("Σημείο σχεδιασμού : ") + Q(DutyPointLabel(plot.system, seps)), font);
    }
    y += kEquipmentStep;
    const std::string point = OperatingPointLabel(plot, seps);
    PrintAt(s, kEquipmentLeft, y,
            QStringLiteral("Σημείο λειτουργίας : ") +
                (point.empty() ? QStringLiteral("η καμπύλη δεν συναντά τη χαρακτηριστική του δικτύου")
                               : Q(point)),
            font);
}

} // namespace

QFont BoilerPageFont() {
    QFont f = LayoutFont(QStringLiteral("Arial Greek"), 10, true);
    f.setItalic(true);
    return f;
}

int BoilerPageSheets(BoilerPage page, const BoilerPrintout &out) {
    if (page != BoilerPage::Network)
        return 1;
    const int perSheet = RowsPerSheet();
    const int rows = static_cast<int>(out.sections.size());
    return std::max(1, (rows + perSheet - 1) / perSheet);
}

void DrawBoilerPage(PrintSurface &s, BoilerPage page, const BoilerPrintout &out, int sheet) {
    const QFont font = BoilerPageFont();
    switch (page) {
    case BoilerPage::Equipment: {
        DrawFrameAndTitles(s, out, font);
        double y = kEquipmentStartY;
        for (int i = 0; i < out.equipmentLines.size(); ++i) {
            y += kEquipmentStep;
            y = PrintAt(s, kEquipmentLeft, y, out.equipmentLines[i], font);
        }
        break;
    }
    case BoilerPage::Sketch:
        DrawFrameAndTitles(s, out, font);
        PrintCentred(s, kSketchHeadingY, Q(kSketchHeading), font);
        if (!out.picture.isNull()) {
            const QRectF place(kPictureLeft, kPictureTop, kPictureWidth, kPictureHeight);
            s.picture(place, AtPrintResolution(out.picture, place));
        }
        break;
    case BoilerPage::Network:
        DrawNetwork(s, out, sheet);
        break;
    case BoilerPage::Pump:
        DrawPumpPage(s, out, font);
        break;
    }
}

} // namespace tervan
