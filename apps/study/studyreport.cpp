#include "apps/study/studyreport.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <system_error>

#include "network/exchange.h"
#include "network/riserpaint.h"
#include "foundation/text.h"
#include "platform/formkit.h"
#include "platform/qtext.h"
#include "platform/recordfile.h"
#include "platform/scratchfiles.h"

namespace tervan {

namespace {

// The page: A4 portrait, in twips from the paper's corner.
constexpr double kPageWidth = 11906;
constexpr double kLeft = 850;
constexpr double kRight = kPageWidth - 850;
constexpr double kWidth = kRight - kLeft;
constexpr double kHeaderY = 560; // the report's line above every page of its own
constexpr double kRuleY = 880;   // the rule under it
constexpr double kTitleY = 1050; // the part's title
constexpr double kContentTop = 1750;
constexpr double kContentBottom = 15900;
// The footer sits below the lowest line of every page (the loop page's
// footer ends at 16055, the boiler room's network table at 16370) and
// inside the 5 mm edge no printer prints on.
constexpr double kFooterY = 16370;
constexpr double kFooterHeight = 175;

constexpr double kTableTitleHeight = 360;
constexpr double kTableGap = 300;
constexpr double kRowHeight = 255;
constexpr double kHeadingHeight = 540; // three lines of the heading font
constexpr double kNoteHeight = 300;

QFont BodyFont() {
    return ArialFont(8, false);
}
QFont HeadingFont() {
    return ArialFont(7, true);
}

QString Figure(double v, int decimals, const Separators &seps) {
    return Q(FormatPattern(v, decimals, true, seps));
}

// A line of text from `left` in a box as wide as `width`, its font made to fit.
void Line(PrintSurface &s, double left, double y, double width, const QString &text, const QFont &font,
          int alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    const QFont f = FontToFit(s, text, font, width - 2 * kTextPadding - 60);
    s.text(QRectF(left, y, width, std::max(s.lineHeight(f) * 1.15, s.lineHeight(font))), text, f, alignment);
}

bool IsTablePart(ReportPart part) {
    switch (part) {
    case ReportPart::DesignData:
    case ReportPart::LoopTotals:
    case ReportPart::LevelTotals:
    case ReportPart::SectionResults:
    case ReportPart::PumpDuty:
    case ReportPart::Bill:
        return true;
    default:
        return false;
    }
}

// The columns of a table scaled to the page's width.
std::vector<double> Widths(std::initializer_list<double> parts) {
    const double sum = std::accumulate(parts.begin(), parts.end(), 0.0);
    std::vector<double> out;
    for (double p : parts)
        out.push_back(std::floor(kWidth * p / sum));
    return out;
}

constexpr int kLeftCell = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int kRightCell = Qt::AlignRight | Qt::AlignVCenter;
constexpr int kCentreCell = Qt::AlignHCenter | Qt::AlignVCenter;

// The distinct values of a sheet figure, as one text ("80" or "70 / 80").
QString Distinct(const std::vector<LoopPage> &loops, float SheetRecord::*field, const Separators &seps) {
    std::set<double> values;
    for (const LoopPage &p : loops)
        values.insert(static_cast<double>(p.sheet.*field));
    QStringList out;
    for (double v : values)
        out << Q(FormatNumberText(v, seps));
    return out.isEmpty() ? QStringLiteral("-") : out.join(QStringLiteral(" / "));
}

const QString kNotCalculated = QStringLiteral("- (το δίκτυο δεν έχει υπολογιστεί)");

ReportTable DesignTable(const StudyReportData &d) {
    ReportTable t;
    t.title = QStringLiteral("ΣΤΟΙΧΕΙΑ ΣΧΕΔΙΑΣΜΟΥ");
    t.headings = {QStringLiteral("ΣΤΟΙΧΕΙΟ"), QStringLiteral("ΤΙΜΗ")};
    t.widths = Widths({55, 45});
    t.alignments = {kLeftCell, kLeftCell};
    const auto row = [&t](const QString &a, const QString &b) { t.rows.push_back({a, b}); };
    row(QStringLiteral("Θερμοκρασία εισόδου νερού στους βρόχους [°C]"),
        Distinct(d.loops, &SheetRecord::InletTemp, d.seps));
    row(QStringLiteral("Πτώση θερμοκρασίας στους βρόχους [°C]"),
        Distinct(d.loops, &SheetRecord::TempDrop, d.seps));
    row(QStringLiteral("Μέθοδος υπολογισμού σωμάτων"), d.sizingMethod);
    if (d.network) {
        row(QStringLiteral("Μέση θερμοκρασία νερού δικτύου [°C]"),
            Q(FormatNumberText(d.network->meanTemp, d.seps)));
        row(QStringLiteral("Βιβλιοθήκη σωλήνων δικτύου"), d.network->library);
        row(QStringLiteral("Μέση ταχύτητα νερού [m/s]"),
            Q(FormatNumberText(d.network->meanVelocity, d.seps)));
        if (!d.network->fluid.isEmpty())
            row(QStringLiteral("Ρευστό"), d.network->fluid);
    } else {
        row(QStringLiteral("Μέση θερμοκρασία νερού δικτύου [°C]"), kNotCalculated);
        row(QStringLiteral("Βιβλιοθήκη σωλήνων δικτύου"), kNotCalculated);
        row(QStringLiteral("Μέση ταχύτητα νερού [m/s]"), kNotCalculated);
    }
    row(QStringLiteral("Φύλλα υπολογισμών (βρόχοι)"), QString::number(d.loops.size()));
    row(QStringLiteral("Επίπεδα"),
        d.levels ? QString::number(d.levels->levels.size()) : QStringLiteral("- (χωρίς επίπεδα)"));
    row(QStringLiteral("Μονάδες ισχύος"), Q(PowerUnitsCaption(d.units)));
    return t;
}

ReportTable LoopTotalsTable(const StudyReportData &d) {
    const QString unit = Q(LoadUnitName(d.units));
    ReportTable t;
    t.title = QStringLiteral("ΣΥΝΟΛΑ ΒΡΟΧΩΝ");
    t.headings = {QStringLiteral("ΦΥΛΛΟ"),
                  QStringLiteral("ΒΡΟΧΟΣ"),
                  QStringLiteral("ΙΔΙΟΚΤΗΣΙΑ"),
                  QStringLiteral("ΦΟΡΤΙΟ\n[%1]").arg(unit),
                  QStringLiteral("ΑΠΟΔΟΣΗ\n[%1]").arg(unit),
                  QStringLiteral("ΠΑΡΟΧΗ\n[l/h]"),
                  QStringLiteral("ΣΩΜΑΤΑ\n[τεμ.]"),
                  QStringLiteral("ΜΗΚΟΣ\n[m]"),
                  QStringLiteral("ΣΩΛΗΝΑΣ")};
    t.widths = Widths({7, 14, 20, 16, 16, 10, 8, 9, 10});
    t.alignments = {kCentreCell, kLeftCell,  kLeftCell,  kRightCell, kRightCell,
                    kRightCell,  kRightCell, kRightCell, kLeftCell};
    double load = 0, output = 0, flow = 0, length = 0;
    int bodies = 0;
    for (const LoopPage &p : d.loops) {
        const SheetRecord &s = p.sheet;
        t.rows.push_back({QString::number(s.SheetNo), Q(TrimBlanks(s.LoopNo)), Q(TrimBlanks(s.Ownership)),
                          Q(ShowLoad(s.Load, d.units, d.seps, false)),
                          Q(ShowLoad(s.Output, d.units, d.seps, false)), Figure(s.Flow, 1, d.seps),
                          QString::number(p.bodies), Figure(s.LoopLength, 1, d.seps), Q(TrimBlanks(s.Pipe))});
        load += s.Load;
        output += s.Output;
        flow += s.Flow;
        length += s.LoopLength;
        bodies += p.bodies;
    }
    if (!d.loops.empty()) {
        t.rows.push_back({QString(), QStringLiteral("ΣΥΝΟΛΟ"), QString(),
                          Q(ShowLoad(load, d.units, d.seps, false)),
                          Q(ShowLoad(output, d.units, d.seps, false)), Figure(flow, 1, d.seps),
                          QString::number(bodies), Figure(length, 1, d.seps), QString()});
        t.total = true;
    } else {
        t.note = QStringLiteral("Η μελέτη δεν έχει αποθηκευμένα φύλλα.");
    }
    return t;
}

ReportTable LevelTotalsTable(const StudyReportData &d) {
    const QString unit = Q(LoadUnitName(d.units));
    ReportTable t;
    t.title = QStringLiteral("ΣΥΝΟΛΑ ΑΝΑ ΕΠΙΠΕΔΟ");
    t.headings = {QStringLiteral("ΕΠΙΠΕΔΟ"),
                  QStringLiteral("ΦΟΡΤΙΟ\n[%1]").arg(unit),
                  QStringLiteral("ΑΠΟΔΟΣΗ ΣΩΜΑΤΩΝ\n[%1]").arg(unit),
                  QStringLiteral("ΠΑΡΟΧΗ ΝΕΡΟΥ\n[l/h]"),
                  QStringLiteral("ΒΡΟΧΟΙ\n[τεμ.]"),
                  QStringLiteral("ΣΩΜΑΤΑ\n[τεμ.]")};
    t.widths = Widths({14, 26, 26, 16, 10, 10});
    t.alignments = {kCentreCell, kRightCell, kRightCell, kRightCell, kRightCell, kRightCell};
    if (!d.levels)
        return t;
    const auto row = [&](const QString &name, const LevelTotalsRow &r) {
        t.rows.push_back({name, Q(ShowLoad(r.load, d.units, d.seps, false)),
                          Q(ShowLoad(r.output, d.units, d.seps, false)), Figure(r.flow, 1, d.seps),
                          QString::number(r.loops), QString::number(r.bodies)});
    };
    for (const LevelTotalsRow &r : d.levels->levels)
        row(QString::number(r.level), r);
    if (!d.levels->levels.empty()) {
        row(QStringLiteral("ΚΤΙΡΙΟ"), d.levels->building);
        t.total = true;
    }
    return t;
}

ReportTable SectionResultsTableOf(const StudyReportData &d) {
    ReportTable t;
    t.title = QStringLiteral("ΑΠΟΤΕΛΕΣΜΑΤΑ ΤΜΗΜΑΤΩΝ ΣΩΛΗΝΩΝ ΤΟΥ ΔΙΚΤΥΟΥ");
    t.headings = {QStringLiteral("*"),
                  QStringLiteral("α/α"),
                  QStringLiteral("ΤΜΗΜΑ"),
                  QStringLiteral("ΜΗΚΟΣ\n[m]"),
                  QStringLiteral("ΔΙΑΣΤΑΣΗ"),
                  QStringLiteral("ΠΑΡΟΧΗ\n[l/h]"),
                  QStringLiteral("ΤΑΧΥΤΗΤΑ\n[m/s]"),
                  QStringLiteral("ΕΙΔ. ΑΝΤΙΣΤΑΣΗ\n[mm Υ.Σ./m]"),
                  QStringLiteral("ΠΤΩΣΗ ΠΙΕΣΗΣ\n[mm Υ.Σ.]"),
                  QStringLiteral("ΔΙΑΘ. ΠΙΕΣΗ ΣΤΟ\nΤΕΛΟΣ [mm Υ.Σ.]")};
    t.widths = Widths({3, 5, 17, 8, 10, 10, 8, 12, 12, 15});
    t.alignments = {kCentreCell, kRightCell, kLeftCell,  kRightCell, kLeftCell,
                    kRightCell,  kRightCell, kRightCell, kRightCell, kRightCell};
    t.note = QStringLiteral("( * ) : τμήμα του δυσμενέστερου κυκλώματος (κύκλωμα δείκτης)");
    if (!d.network)
        return t;
    const SectionResultsTable &r = d.network->results;
    const auto &sections = d.network->table.rows;
    for (size_t i = 0; i < r.rows.size(); ++i) {
        const SectionResultRow &row = r.rows[i];
        QString length, size;
        if (i < sections.size()) {
            length = Figure(sections[i].figures[0], 2, d.seps);
            size = Q(sections[i].size);
        }
        QStringList cells = {row.index ? QStringLiteral("*") : QString(), QString::number(row.ordinal),
                             Q(row.start + " / " + row.end), length, size};
        if (row.calculated)
            cells << Figure(row.flow, 2, d.seps) << Figure(row.velocity, 2, d.seps)
                  << Figure(row.specificResistance, 2, d.seps) << Figure(row.drop, 2, d.seps)
                  << Figure(row.remaining, 2, d.seps);
        else
            cells << QString() << QString() << QString() << QString() << QString();
        t.rows.push_back(cells);
    }
    t.rows.push_back({QString(), QString(), QStringLiteral("ΣΥΝΟΛΟ ΤΜΗΜΑΤΩΝ"), QString(), QString(),
                      r.pumpFlow > 0 ? Figure(r.pumpFlow, 2, d.seps) : QString(), QString(), QString(),
                      Figure(r.totalDrop, 2, d.seps), QString()});
    t.rows.push_back({QString(), QString(), QStringLiteral("ΚΥΚΛΩΜΑ ΔΕΙΚΤΗΣ (*)"), QString(), QString(),
                      QString(), QString(), QString(), Figure(r.indexDrop, 2, d.seps),
                      QStringLiteral("ΑΝΤΛΙΑ: ") + Figure(r.pumpHead, 2, d.seps)});
    t.total = true;
    return t;
}

ReportTable PumpTable(const StudyReportData &d) {
    ReportTable t;
    t.title = QStringLiteral("ΣΗΜΕΙΟ ΛΕΙΤΟΥΡΓΙΑΣ ΤΟΥ ΚΥΚΛΟΦΟΡΗΤΗ");
    t.headings = {QStringLiteral("ΜΕΓΕΘΟΣ"), QStringLiteral("ΤΙΜΗ")};
    t.widths = Widths({55, 45});
    t.alignments = {kLeftCell, kRightCell};
    if (!d.network)
        return t;
    const ReportNetwork &n = *d.network;
    const SectionResultsTable &r = n.results;
    t.rows.push_back({QStringLiteral("Παροχή κυκλοφορητή [m³/h] (με περιθώριο 10%)"),
                      Q(PumpFlowText(n.pumpFlow, d.seps))});
    t.rows.push_back({QStringLiteral("Μανομετρικό ύψος κυκλοφορητή [m Υ.Σ.] (με περιθώριο 10%)"),
                      Q(PumpHeadText(n.pumpHead, d.seps))});
    t.rows.push_back({QStringLiteral("Παροχή νερού του δικτύου [l/h]"), Figure(r.pumpFlow, 2, d.seps)});
    t.rows.push_back(
        {QStringLiteral("Πτώση πίεσης του κυκλώματος δείκτη [mm Υ.Σ.]"), Figure(r.pumpHead, 2, d.seps)});
    t.rows.push_back({QStringLiteral("Τμήματα του κυκλώματος δείκτη"), QString::number(r.indexSections)});
    return t;
}

std::vector<ReportTable> BillTablesOf(const StudyReportData &d) {
    std::vector<ReportTable> out;
    for (const BillTable &b : BillTables(d.bill, d.seps)) {
        ReportTable t;
        t.title = Q(b.title);
        for (const std::string &h : b.headings)
            t.headings << Q(h);
        const size_t n = b.headings.size();
        // the first column (a name) takes the room the figures leave
        t.widths.assign(n, 0);
        const double figure = n > 2 ? std::floor(kWidth * 0.17) : std::floor(kWidth * 0.4);
        for (size_t c = 1; c < n; ++c)
            t.widths[c] = figure;
        t.widths[0] = kWidth - figure * static_cast<double>(n - 1);
        for (size_t c = 0; c < n; ++c)
            t.alignments.push_back(kLeftCell);
        bool numbers = false;
        for (const auto &row : b.rows) {
            QStringList cells;
            for (size_t c = 0; c < row.size(); ++c) {
                cells << Q(row[c].text);
                if (row[c].number && c < t.alignments.size()) {
                    t.alignments[c] = kRightCell;
                    numbers = true;
                }
            }
            t.rows.push_back(cells);
        }
        // a bill table's last row is its total where its figures add up
        t.total = numbers && !t.rows.empty() && t.rows.back().value(0).startsWith(QStringLiteral("ΣΥΝΟΛΟ"));
        t.note = Q(b.note);
        out.push_back(std::move(t));
    }
    return out;
}

// The riser diagram's pages: the diagram fitted into the page's content,
// or drawn at 1:50 over as many pages as it takes, overlapping by 5 mm.
const QRectF kRiserPlace(kLeft, kContentTop, kWidth, kContentBottom - kContentTop);
constexpr double kMmPerTwip = 25.4 / 1440;
constexpr double kRiserOverlapMm = 5;

} // namespace

QString ReportPartTitle(ReportPart part) {
    switch (part) {
    case ReportPart::Cover:
        return QStringLiteral("ΕΞΩΦΥΛΛΟ");
    case ReportPart::Contents:
        return QStringLiteral("ΠΕΡΙΕΧΟΜΕΝΑ");
    case ReportPart::DesignData:
        return QStringLiteral("ΣΤΟΙΧΕΙΑ ΣΧΕΔΙΑΣΜΟΥ");
    case ReportPart::LoopSheets:
        return QStringLiteral("ΦΥΛΛΑ ΥΠΟΛΟΓΙΣΜΩΝ ΒΡΟΧΩΝ");
    case ReportPart::LoopTotals:
        return QStringLiteral("ΣΥΝΟΛΑ ΒΡΟΧΩΝ");
    case ReportPart::LevelTotals:
        return QStringLiteral("ΣΥΝΟΛΑ ΑΝΑ ΕΠΙΠΕΔΟ");
    case ReportPart::SectionResults:
        return QStringLiteral("ΔΙΚΤΥΟ: ΑΠΟΤΕΛΕΣΜΑΤΑ ΑΝΑ ΤΜΗΜΑ");
    case ReportPart::PumpDuty:
        return QStringLiteral("ΣΗΜΕΙΟ ΛΕΙΤΟΥΡΓΙΑΣ ΤΟΥ ΚΥΚΛΟΦΟΡΗΤΗ");
    case ReportPart::RiserDiagram:
        return QStringLiteral("ΔΙΑΓΡΑΜΜΑ ΣΤΗΛΩΝ");
    case ReportPart::BoilerRoom:
        return QStringLiteral("ΛΕΒΗΤΟΣΤΑΣΙΟ");
    case ReportPart::Bill:
        return QStringLiteral("ΠΡΟΜΕΤΡΗΣΗ ΥΛΙΚΩΝ");
    }
    return {};
}

QString ReportPageFooter(int page, int pages) {
    return QStringLiteral("σελίδα %1 από %2").arg(page).arg(pages);
}

std::vector<ReportTable> ReportTables(const StudyReportData &data, ReportPart part) {
    switch (part) {
    case ReportPart::DesignData:
        return {DesignTable(data)};
    case ReportPart::LoopTotals:
        return {LoopTotalsTable(data)};
    case ReportPart::LevelTotals:
        return {LevelTotalsTable(data)};
    case ReportPart::SectionResults:
        return {SectionResultsTableOf(data)};
    case ReportPart::PumpDuty:
        return {PumpTable(data)};
    case ReportPart::Bill:
        return BillTablesOf(data);
    default:
        return {};
    }
}

StudyReport::StudyReport(StudyReportData data) : d_(std::move(data)) {
    lay();
}

void StudyReport::lay() {
    const QString noNetwork = QStringLiteral("Το δίκτυο δεν έχει υπολογιστεί: ");
    const auto missing = [&](ReportPart part) -> QString {
        switch (part) {
        case ReportPart::LoopSheets:
            return d_.loops.empty() ? QStringLiteral("Η μελέτη δεν έχει αποθηκευμένα φύλλα.") : QString();
        case ReportPart::LevelTotals:
            return d_.levels ? QString() : QStringLiteral("Η μελέτη δεν έχει επίπεδα: δεν περιλαμβάνονται.");
        case ReportPart::SectionResults:
        case ReportPart::PumpDuty:
            return d_.network ? QString() : noNetwork + QStringLiteral("δεν περιλαμβάνεται.");
        case ReportPart::RiserDiagram:
            if (!d_.network)
                return noNetwork + QStringLiteral("δεν περιλαμβάνεται.");
            return d_.network->riser ? QString() : QStringLiteral("Το διάγραμμα δεν σχεδιάστηκε.");
        case ReportPart::BoilerRoom:
            if (!d_.network)
                return noNetwork + QStringLiteral("δεν περιλαμβάνεται.");
            return d_.boilerRoom ? QString()
                                 : QStringLiteral("Ο εξοπλισμός του λεβητοστασίου δεν υπολογίστηκε.");
        default:
            return {};
        }
    };

    entries_.clear();
    layout_.clear();
    for (int p = 0; p <= static_cast<int>(ReportPart::Bill); ++p) {
        const auto part = static_cast<ReportPart>(p);
        ReportEntry e;
        e.part = part;
        e.title = ReportPartTitle(part);
        e.missing = missing(part);
        if (!e.missing.isEmpty()) {
            entries_.push_back(e);
            continue;
        }
        e.firstPage = static_cast<int>(layout_.size()) + 1;
        if (part == ReportPart::LoopSheets) {
            for (size_t i = 0; i < d_.loops.size(); ++i)
                layout_.push_back(Page{part, static_cast<int>(i) + 1, {}});
        } else if (part == ReportPart::BoilerRoom) {
            int sheet = 0;
            for (BoilerPage b : {BoilerPage::Equipment, BoilerPage::Sketch, BoilerPage::Network})
                for (int i = 0; i < BoilerPageSheets(b, *d_.boilerRoom); ++i)
                    layout_.push_back(Page{part, ++sheet, {}});
        } else if (part == ReportPart::RiserDiagram) {
            // fitted on one page where its texts can be read so
            const RiserDiagram &riser = *d_.network->riser;
            const double wideMm = kRiserPlace.width() * kMmPerTwip,
                         highMm = kRiserPlace.height() * kMmPerTwip;
            const RiserBox &ext = riser.extents;
            const double fitted = ext.empty() ? 1 : std::max(ext.width() / wideMm, ext.height() / highMm);
            riserScale_ = fitted <= kRiserMostReadableScale ? 0 : kRiserTileScale;
            if (riserScale_ == 0) {
                riserPages_ = RiserTiling{};
                layout_.push_back(Page{part, 1, {}});
            } else {
                riserPages_ = TileRiserDiagram(riser, wideMm * riserScale_, highMm * riserScale_,
                                               kRiserOverlapMm * riserScale_);
                for (size_t i = 0; i < riserPages_.sheets.size(); ++i)
                    layout_.push_back(Page{part, static_cast<int>(i) + 1, {}});
            }
        } else if (IsTablePart(part)) {
            // the tables flow from page to page, their headings repeated
            const std::vector<ReportTable> tables = ReportTables(d_, part);
            Page page{part, 1, {}};
            double y = kContentTop;
            const auto next = [&] {
                layout_.push_back(page);
                page = Page{part, page.sheet + 1, {}};
                y = kContentTop;
            };
            for (size_t t = 0; t < tables.size(); ++t) {
                const ReportTable &table = tables[t];
                const int rows = static_cast<int>(table.rows.size());
                const double note = table.note.isEmpty() ? 0 : kNoteHeight;
                const double head = kTableTitleHeight + kHeadingHeight;
                // a table starts where its title, its headings and a row
                // (or its note) fit
                if (!page.slices.empty() &&
                    y + head + std::max(note, rows > 0 ? kRowHeight : 0.0) > kContentBottom)
                    next();
                int first = 0;
                bool title = true;
                do {
                    const int room = static_cast<int>((kContentBottom - y - head) / kRowHeight);
                    int count = std::min(rows - first, std::max(room, 1));
                    // the note stays with the table's last rows
                    if (first + count == rows && note > 0 &&
                        y + head + count * kRowHeight + note > kContentBottom && count > 1)
                        --count;
                    page.slices.push_back(Slice{static_cast<int>(t), first, count, y, title});
                    y += head + count * kRowHeight;
                    first += count;
                    title = true;
                    if (first < rows)
                        next();
                } while (first < rows);
                y += note + kTableGap;
            }
            layout_.push_back(page);
        } else {
            layout_.push_back(Page{part, 1, {}});
        }
        e.pages = static_cast<int>(layout_.size()) + 1 - e.firstPage;
        entries_.push_back(e);
    }
    pages_ = static_cast<int>(layout_.size());
}

void StudyReport::drawPage(PrintSurface &s, int page) const {
    if (page < 1 || page > pages_)
        return;
    const Page &p = layout_[static_cast<size_t>(page - 1)];
    drawPart(s, p);
    s.text(QRectF(kLeft, kFooterY, kWidth, kFooterHeight), ReportPageFooter(page, pages_),
           ArialFont(7, false), Qt::AlignRight | Qt::AlignVCenter);
}

void StudyReport::drawPart(PrintSurface &s, const Page &page) const {
    // the report's own pages: the study above, the part's title
    const auto heading = [&] {
        Line(s, kLeft, kHeaderY, kWidth * 0.62, QStringLiteral("ΤΕΥΧΟΣ ΜΕΛΕΤΗΣ : ") + d_.subject, BodyFont());
        Line(s, kLeft + kWidth * 0.62, kHeaderY, kWidth * 0.38,
             QStringLiteral("ΜΕΛΕΤΗΤΗΣ : ") + d_.designer.trimmed(), BodyFont(),
             Qt::AlignRight | Qt::AlignVCenter);
        s.line(QPointF(kLeft, kRuleY), QPointF(kRight, kRuleY));
        QString title = ReportPartTitle(page.part);
        if (page.sheet > 1)
            title += QStringLiteral(" (συνέχεια)");
        Line(s, kLeft, kTitleY, kWidth, title, ArialFont(12, true));
    };

    switch (page.part) {
    case ReportPart::Cover: {
        const double w = kWidth;
        Line(s, kLeft, 3200, w, QStringLiteral("ΤΕΥΧΟΣ ΜΕΛΕΤΗΣ"), ArialFont(22, true), Qt::AlignCenter);
        Line(s, kLeft, 4100, w, QStringLiteral("ΚΕΝΤΡΙΚΗ ΘΕΡΜΑΝΣΗ ΜΟΝΟΣΩΛΗΝΙΟΥ ΣΥΣΤΗΜΑΤΟΣ"),
             ArialFont(13, true), Qt::AlignCenter);
        s.line(QPointF(kLeft + 1500, 4800), QPointF(kRight - 1500, 4800));
        const std::pair<QString, QString> lines[] = {
            {QStringLiteral("ΘΕΜΑ :"), d_.subject},
            {QStringLiteral("ΜΕΛΕΤΗΤΗΣ :"), d_.designer.trimmed()},
            {QStringLiteral("ΗΜΕΡΟΜΗΝΙΑ :"), d_.date},
            {QStringLiteral("ΠΡΟΓΡΑΜΜΑ :"), d_.program},
        };
        double y = 5600;
        for (const auto &[label, value] : lines) {
            Line(s, kLeft + 600, y, 2200, label, ArialFont(11, true));
            Line(s, kLeft + 2800, y, kWidth - 3400, value, ArialFont(11, false));
            y += 600;
        }
        break;
    }
    case ReportPart::Contents: {
        heading();
        double y = kContentTop;
        for (const ReportEntry &e : entries_) {
            if (e.part == ReportPart::Cover)
                continue;
            Line(s, kLeft, y, kWidth - 1800, e.title, ArialFont(10, e.firstPage > 0));
            if (e.firstPage > 0) {
                const QString pages =
                    e.pages > 1 ? QStringLiteral("σελ. %1-%2").arg(e.firstPage).arg(e.firstPage + e.pages - 1)
                                : QStringLiteral("σελ. %1").arg(e.firstPage);
                Line(s, kRight - 1800, y, 1800, pages, ArialFont(10, false),
                     Qt::AlignRight | Qt::AlignVCenter);
                y += 400;
            } else {
                y += 330;
                Line(s, kLeft + 400, y, kWidth - 400, e.missing, ArialFont(9, false));
                y += 420;
            }
        }
        break;
    }
    case ReportPart::LoopSheets:
        DrawLoopPage(s, d_.loops[static_cast<size_t>(page.sheet - 1)], d_.loopTexts);
        break;
    case ReportPart::BoilerRoom: {
        int sheet = page.sheet;
        for (BoilerPage b : {BoilerPage::Equipment, BoilerPage::Sketch, BoilerPage::Network}) {
            const int n = BoilerPageSheets(b, *d_.boilerRoom);
            if (sheet <= n) {
                DrawBoilerPage(s, b, *d_.boilerRoom, sheet);
                break;
            }
            sheet -= n;
        }
        break;
    }
    case ReportPart::RiserDiagram: {
        heading();
        const RiserDiagram &riser = *d_.network->riser;
        if (riserScale_ == 0) {
            s.drawWith(kRiserPlace, [&riser](QPainter &painter, const QRectF &device) {
                const double margin = device.width() / 60;
                PaintRiserDiagram(painter, riser, RiserFit(riser.extents, device, margin),
                                  std::max(1.0, device.width() / 2000));
            });
            break;
        }
        // one part of the diagram at 1:N, each text on the one page that shows it whole
        const RiserSheet &sheet = riserPages_.sheets[static_cast<size_t>(page.sheet - 1)];
        Line(s, kLeft, kTitleY, kWidth,
             QStringLiteral("1:%1   σειρά %2, στήλη %3   (%4 / %5)")
                 .arg(riserScale_)
                 .arg(sheet.row + 1)
                 .arg(sheet.column + 1)
                 .arg(page.sheet)
                 .arg(riserPages_.sheets.size()),
             ArialFont(9, false), Qt::AlignRight | Qt::AlignVCenter);
        s.drawWith(kRiserPlace, [&riser, &sheet](QPainter &painter, const QRectF &device) {
            const RiserBox &shows = sheet.shows;
            const double k = device.width() / shows.width(); // device units a drawing unit
            const QTransform toDevice(k, 0, 0, -k, device.left() - k * shows.left,
                                      device.top() + k * shows.top);
            const RiserBox &w = sheet.part.within;
            painter.setClipRect(device.intersected(toDevice.mapRect(
                                    QRectF(QPointF(w.left, w.bottom), QPointF(w.right, w.top)).normalized())),
                                Qt::IntersectClip);
            PaintRiserDiagram(painter, riser, toDevice, std::max(1.0, device.width() / 2000), &sheet.part);
        });
        break;
    }
    default: {
        heading();
        const std::vector<ReportTable> tables = ReportTables(d_, page.part);
        for (const Slice &slice : page.slices) {
            const ReportTable &t = tables[static_cast<size_t>(slice.table)];
            double y = slice.top;
            QString title = t.title;
            if (slice.first > 0)
                title += QStringLiteral(" (συνέχεια)");
            Line(s, kLeft, y, kWidth, title, ArialFont(10, true));
            y += kTableTitleHeight;
            PrintGrid g;
            g.font = BodyFont();
            g.headingFont = HeadingFont();
            g.columns = t.widths;
            g.rowHeight = kRowHeight;
            g.headingHeight = kHeadingHeight;
            for (const QString &h : t.headings)
                g.headings.push_back(PrintCell{h, Qt::AlignCenter, QColor(0xE0, 0xE0, 0xE0)});
            const int rows = static_cast<int>(t.rows.size());
            // the totals: the last row, the network's last two
            const int totalFrom = t.total ? rows - (page.part == ReportPart::SectionResults ? 2 : 1) : rows;
            for (int r = slice.first; r < slice.first + slice.count; ++r) {
                const bool total = r >= totalFrom;
                std::vector<PrintCell> cells;
                for (size_t c = 0; c < t.widths.size(); ++c)
                    cells.push_back(PrintCell{t.rows[static_cast<size_t>(r)].value(static_cast<qsizetype>(c)),
                                              c < t.alignments.size() ? t.alignments[c] : kLeftCell,
                                              total ? QColor(0xF0, 0xF0, 0xF0) : QColor(Qt::white)});
                g.rows.push_back(std::move(cells));
            }
            y += DrawGrid(s, g, kLeft, y);
            if (slice.first + slice.count == rows && !t.note.isEmpty())
                Line(s, kLeft, y + 45, kWidth, t.note, ArialFont(8, false));
        }
        break;
    }
    }
}

PagesJob StudyReport::job() const {
    PagesJob j;
    j.title = QStringLiteral("ΤΕΥΧΟΣ ΜΕΛΕΤΗΣ");
    if (!d_.subject.isEmpty())
        j.title += QStringLiteral(" - ") + d_.subject;
    j.pages = pages_;
    // the job keeps its own copy: it may outlive the report
    auto self = std::make_shared<StudyReport>(*this);
    j.draw = [self](PrintSurface &s, int page) { self->drawPage(s, page); };
    return j;
}

QString WriteReportPdf(const std::filesystem::path &target, const PagesJob &job) {
    const QString name = Q(target.string());
    const auto failed = [&](const QString &why) {
        return QStringLiteral("Το αρχείο «%1» δεν γράφτηκε%2")
            .arg(name, why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + why);
    };
    // the pages are drawn into a file made new beside the target, which
    // takes the target's place only whole
    bool drawn = true;
    try {
        WriteBeside(target, [&](BesideFile &f) {
            PrintTarget t;
            t.file = Q(f.openName());
            drawn = PrintToTarget(t, job).printed();
            if (!drawn)
                throw RecordFileError("the pages were not drawn");
        });
    } catch (const std::exception &e) {
        return failed(drawn ? Q(e.what()) : QString());
    }
    return {};
}

} // namespace tervan
