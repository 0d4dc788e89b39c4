#include "apps/study/heatpumppages.h"

#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

#include "foundation/programname.h"
#include "platform/formkit.h"
#include "platform/qtext.h"

namespace tervan {

namespace {

constexpr double kPageHeight = 16838;
constexpr double kMargin = 600;
constexpr double kTop = 720;
constexpr double kBottom = 1080;
constexpr double kLinePitch = 300;
constexpr double kRowHeight = 260; // two lines of the least size
constexpr double kHeadingHeight = 600;

struct PagePlan {
    size_t section = 0;
    size_t first = 0, last = 0; // rows
    bool lines = false;         // the section's lines close this page
};

double TableTop(const HeatPumpPrint &p) {
    return kTop + static_cast<double>(p.table.heading.size()) * kLinePitch + 120;
}

constexpr double kPageWidth = 11906;

// A section's lines as printed: each wrapped to the page's width in the
// lines' font, measured the one way for the plan and the page (a twentieth
// to spare for the printer's own measure).
QStringList PrintedLines(const HeatPumpSection &sec) {
    const RecordingSurface measure;
    const QFont font = ArialFont(8, false);
    const double room = (kPageWidth - 2 * kMargin - 2 * kTextPadding) * 0.95;
    QStringList out;
    for (const std::string &line : sec.lines)
        out << WrapToLines(Q(line), room, [&](const QString &t) { return measure.textWidth(t, font); });
    return out;
}

double LinesHeight(const HeatPumpPrint &p, size_t section) {
    double h = 240 + static_cast<double>(PrintedLines(p.table.sections[section]).size()) * kLinePitch;
    if (section == 3 && p.plot)
        h += kHeatPumpPlotHeight + 240;
    return h;
}

std::vector<PagePlan> Plan(const HeatPumpPrint &p) {
    std::vector<PagePlan> pages;
    const double room = kPageHeight - kBottom - TableTop(p);
    for (size_t s = 0; s < p.table.sections.size(); ++s) {
        const HeatPumpSection &sec = p.table.sections[s];
        size_t row = 0;
        double used = 0;
        do {
            PagePlan plan;
            plan.section = s;
            plan.first = row;
            const size_t fit = std::max<size_t>(1, static_cast<size_t>((room - kHeadingHeight) / kRowHeight));
            row = std::min(sec.rows.size(), row + fit);
            plan.last = row;
            used = sec.rows.empty()
                       ? 0
                       : kHeadingHeight + static_cast<double>(plan.last - plan.first) * kRowHeight;
            pages.push_back(plan);
        } while (row < sec.rows.size());
        if (used + LinesHeight(p, s) <= room) {
            pages.back().lines = true;
        } else {
            PagePlan plan;
            plan.section = s;
            plan.first = plan.last = sec.rows.size();
            plan.lines = true;
            pages.push_back(plan);
        }
    }
    return pages;
}

} // namespace

HeatPumpPrint HeatPumpPrintOf(const HeatPumpStudy &study, const HeatPumpCheck &check,
                              const Separators &seps) {
    HeatPumpPrint p;
    p.table = BuildHeatPumpTable(study, check, seps);
    if (check.sizing.ok())
        p.plot = HeatPumpPlotDataOf(check.sizing, study.units, seps);
    p.seps = seps;
    return p;
}

int HeatPumpPageCount(const HeatPumpPrint &print) {
    return static_cast<int>(Plan(print).size());
}

void DrawHeatPumpPage(PrintSurface &s, const HeatPumpPrint &p, int page, const QString &designer,
                      int pageOffset, int pageTotal) {
    const std::vector<PagePlan> plans = Plan(p);
    if (page < 1 || page > static_cast<int>(plans.size()))
        return;
    const PagePlan &plan = plans[static_cast<size_t>(page - 1)];
    const HeatPumpSection &sec = p.table.sections[plan.section];
    const double width = s.pageSize().width() - 2 * kMargin;
    double y = kTop;
    for (size_t i = 0; i < p.table.heading.size(); ++i) {
        const QString text = Q(p.table.heading[i]);
        const QFont f = FontToFit(s, text, ArialFont(i == 0 ? 11 : 9, i == 0), width);
        s.text(QRectF(kMargin, y, width, kLinePitch), text, f,
               (i == 0 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        y += kLinePitch;
    }
    y += 120;
    if (plan.first < plan.last) {
        PrintGrid g;
        g.font = ArialFont(7, false);
        g.headingFont = ArialFont(6, true);
        g.rowHeight = kRowHeight;
        g.headingHeight = kHeadingHeight;
        const double share = width / static_cast<double>(sec.columns.size());
        for (const std::string &column : sec.columns) {
            g.columns.push_back(sec.columns.size() <= 3 && g.columns.empty() ? share * 1.8 : share);
            PrintCell h;
            h.text = Q(column).replace(QStringLiteral(" ["), QStringLiteral("\n["));
            h.alignment = Qt::AlignCenter;
            h.background = QColor(192, 192, 192);
            g.headings.push_back(h);
        }
        if (sec.columns.size() <= 3) { // the heat pump's rows: a wide first column
            const double rest = (width - g.columns[0]) / static_cast<double>(sec.columns.size() - 1);
            for (size_t c = 1; c < g.columns.size(); ++c)
                g.columns[c] = rest;
        } else {
            // each column as wide as the longest word of its heading and its
            // widest cell on this page need, the room left shared alike (or
            // every column narrowed alike where the page is short of room)
            // need; a long text on two lines where one line each leaves
            // the page short of room (a message in the bodies' table)
            std::vector<double> need(g.columns.size(), 0.0), wrapped(g.columns.size(), 0.0);
            for (size_t c = 0; c < need.size(); ++c) {
                for (const QString &word : g.headings[c].text.split(
                         QRegularExpression(QStringLiteral("[ \n]")), Qt::SkipEmptyParts))
                    need[c] = std::max(need[c], s.textWidth(word, g.headingFont));
                wrapped[c] = need[c];
                for (size_t r = plan.first; r < plan.last; ++r)
                    if (c < sec.rows[r].size()) {
                        const HeatPumpCell &cell = sec.rows[r][c];
                        const QString text = Q(cell.text);
                        const double one = s.textWidth(text, g.font);
                        need[c] = std::max(need[c], one);
                        double half = one;
                        if (!cell.number && text.contains(QLatin1Char(' '))) {
                            half = one / 2 * 1.15;
                            for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                                half = std::max(half, s.textWidth(word, g.font));
                        }
                        wrapped[c] = std::max(wrapped[c], std::min(one, half));
                    }
                need[c] += 2 * kTextPadding + 20;
                wrapped[c] += 2 * kTextPadding + 20;
            }
            double total = 0;
            for (const double n : need)
                total += n;
            if (total > width) {
                need = wrapped;
                total = 0;
                for (const double n : need)
                    total += n;
            }
            for (size_t c = 0; c < need.size(); ++c)
                g.columns[c] = total <= width ? need[c] + (width - total) / static_cast<double>(need.size())
                                              : need[c] * width / total;
        }
        for (size_t r = plan.first; r < plan.last; ++r) {
            std::vector<PrintCell> cells;
            for (const HeatPumpCell &c : sec.rows[r]) {
                PrintCell cell;
                cell.text = Q(c.text);
                cell.alignment = (c.number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
                if (c.marked)
                    cell.background = QColor(255, 210, 210);
                cells.push_back(cell);
            }
            g.rows.push_back(cells);
        }
        y += DrawGrid(s, g, kMargin, y);
    }
    if (plan.lines) {
        y += 240;
        const QString name = Q(sec.name);
        s.text(QRectF(kMargin, y, width, kLinePitch), name, ArialFont(9, true),
               Qt::AlignLeft | Qt::AlignVCenter);
        y += kLinePitch;
        for (const QString &text : PrintedLines(sec)) {
            s.text(QRectF(kMargin, y, width, kLinePitch), text,
                   FontToFit(s, text, ArialFont(8, false), width - 2 * kTextPadding),
                   Qt::AlignLeft | Qt::AlignVCenter);
            y += kLinePitch;
        }
        if (plan.section == 3 && p.plot) {
            y += 240;
            const HeatPumpPlotData data = *p.plot;
            const Separators seps = p.seps;
            s.drawWith(QRectF(kMargin, y, width, kHeatPumpPlotHeight),
                       [data, seps](QPainter &painter, const QRectF &area) {
                           PaintHeatPumpPlot(painter, area, data, seps);
                       });
        }
    }
    const double foot = kPageHeight - kBottom + 240;
    const QString signature = designer.isEmpty() ? QString() : QStringLiteral("Μελετητής : ") + designer;
    const int total = pageTotal > 0 ? pageTotal : static_cast<int>(plans.size());
    const QString pageLine =
        QStringLiteral("%1 - Σελίδα %2 / %3").arg(Q(kProgramLine)).arg(page + pageOffset).arg(total);
    const QFont f = ArialFont(8, false);
    s.text(QRectF(kMargin, foot, width * 0.4, kLinePitch), signature, FontToFit(s, signature, f, width * 0.4),
           Qt::AlignLeft | Qt::AlignVCenter);
    s.text(QRectF(kMargin + width * 0.4, foot, width * 0.6, kLinePitch), pageLine,
           FontToFit(s, pageLine, f, width * 0.6 - 2 * kTextPadding), Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace tervan
