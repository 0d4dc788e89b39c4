#include "apps/study/studyreport.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <system_error>

#include "apps/study/heatpumppages.h"
#include "network/balancingtable.h"
#include "network/exchange.h"
#include "network/pumpplot.h"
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
    if (!d.sizingNote.isEmpty())
        row(QStringLiteral("Κανόνας των φύλλων στο άνοιγμα"), d.sizingNote);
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

// A table its own builder laid out, on the report's pages: the columns'
// shares of the page's width, the total rows shaded.
ReportTable ReportTableOf(const TextTable &text) {
    ReportTable t;
    t.title = Q(text.title);
    double sum = 0;
    for (const TextColumn &c : text.columns)
        sum += c.width;
    for (const TextColumn &c : text.columns) {
        t.headings << Q(c.heading);
        t.widths.push_back(std::floor(kWidth * c.width / sum));
        t.alignments.push_back(c.align == CellAlign::Right    ? kRightCell
                               : c.align == CellAlign::Centre ? kCentreCell
                                                              : kLeftCell);
    }
    for (const TextRow &r : text.rows) {
        QStringList cells;
        for (const std::string &cell : r.cells)
            cells << Q(cell);
        t.rows.push_back(cells);
    }
    t.total = text.totalRows > 0;
    t.note = Q(text.note);
    return t;
}

ReportTable LevelsTableOf(const StudyReportData &d) {
    return ReportTableOf(LevelTotalsTextTable(d.levels.value_or(LevelTotals{}), d.units, d.seps));
}

ReportTable SectionResultsTableOf(const StudyReportData &d) {
    if (d.network)
        return ReportTableOf(SectionResultsTextTable(d.network->results, d.seps));
    // no network: the headings alone
    ReportTable t = ReportTableOf(SectionResultsTextTable({}, d.seps));
    t.rows.clear();
    t.total = false;
    return t;
}

// Whether some pump of the catalogue reaches the study's duty.
bool SomePumpReaches(const StudyPump &pumps) {
    return std::any_of(pumps.rows.begin(), pumps.rows.end(),
                       [](const PumpChoiceRow &r) { return r.reaches; });
}

// Why no pump is printed: none of the catalogue reaches the duty (Greek).
QString NoPumpReachesText(const StudyReportData &d) {
    const PumpDesignDuty &duty = d.pumps->duty;
    const QString point = QStringLiteral("(Q_d = %1 m³/h, H_d = %2 m)")
                              .arg(Q(DutyFigure(duty.flowM3h, d.seps)), Q(DutyFigure(duty.headM, d.seps)));
    if (d.pumps->rows.empty())
        return QStringLiteral("Ο κατάλογος κυκλοφορητών είναι κενός: κανένας κυκλοφορητής για το σημείο "
                              "σχεδιασμού %1.")
            .arg(point);
    return QStringLiteral("Κανένας κυκλοφορητής του καταλόγου δεν φτάνει το σημείο σχεδιασμού %1.")
        .arg(point);
}

// The study's one duty (with the valves where it balances, the
// calculation's without them beside it), the chosen pump's operating point,
// and the calculation's figures of the index circuit.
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
    for (const PumpDutyRow &row : PumpDutyRows(n.duty, d.seps))
        t.rows.push_back({Q(row.label), Q(row.value)});
    if (d.pump && d.pump->chosen) {
        const PumpChoiceRow &c = *d.pump->chosen;
        t.rows.push_back({QStringLiteral("Επιλεγμένος κυκλοφορητής (ταχύτητα)"),
                          QStringLiteral("%1 (%2)").arg(Q(c.duty.pump), Q(c.duty.speed))});
        const OperatingPoint &o = c.duty.point;
        if (o.kind == OperatingPoint::Kind::Met) {
            t.rows.push_back(
                {QStringLiteral("Παροχή στο σημείο λειτουργίας Q [m³/h]"), Figure(o.q, 2, d.seps)});
            t.rows.push_back(
                {QStringLiteral("Μανομετρικό στο σημείο λειτουργίας H [m Υ.Σ.]"), Figure(o.h, 2, d.seps)});
            t.rows.push_back({QStringLiteral("Q / Q_d [%]"), Figure(o.percent, 1, d.seps)});
        } else {
            t.rows.push_back({QStringLiteral("Σημείο λειτουργίας"),
                              QStringLiteral("η καμπύλη δεν συναντά τη χαρακτηριστική")});
        }
    }
    t.rows.push_back({QStringLiteral("Παροχή νερού του δικτύου [l/h]"), Figure(r.pumpFlow, 2, d.seps)});
    t.rows.push_back(
        {QStringLiteral("Πτώση πίεσης του κυκλώματος δείκτη [mm Υ.Σ.]"), Figure(r.pumpHead, 2, d.seps)});
    t.rows.push_back({QStringLiteral("Τμήματα του κυκλώματος δείκτη"), QString::number(r.indexSections)});
    if (d.pumps && !SomePumpReaches(*d.pumps))
        t.note = NoPumpReachesText(d);
    return t;
}

// «ΡΥΘΜΙΣΗ ΒΡΟΧΩΝ»: the heads and the valve series, the loops' table with
// the source of the bar under it, and the loops the pump cannot feed.
std::vector<ReportTable> BalancingTablesOf(const StudyReportData &d) {
    if (!d.network)
        return {};
    const ReportNetwork &n = *d.network;
    ReportTable heads;
    heads.title = QStringLiteral("ΜΑΝΟΜΕΤΡΙΚΟ ΥΨΟΣ ΚΑΙ ΒΑΛΒΙΔΕΣ ΤΩΝ ΒΡΟΧΩΝ");
    heads.headings = {QStringLiteral("ΜΕΓΕΘΟΣ"), QStringLiteral("ΤΙΜΗ")};
    heads.widths = Widths({55, 45});
    heads.alignments = {kLeftCell, kRightCell};
    for (const BalancingHead &h : BalancingHeads(n.balancing, n.valve, d.seps))
        heads.rows.push_back({Q(h.label), Q(h.value)});
    std::vector<ReportTable> out = {heads};
    TextTable loops = BalancingTextTable(n.balancing, n.valve, d.seps);
    loops.title = "ΒΑΛΒΙΔΑ ΚΑΘΕ ΒΡΟΧΟΥ";
    loops.note = BarSourceNote(d.seps);
    out.push_back(ReportTableOf(loops));
    const TextTable starved = StarvedLoopsTable(n.balancing, d.seps);
    if (!starved.rows.empty())
        out.push_back(ReportTableOf(starved));
    const TextTable outside = OutsideLoopsTable(n.balancing, n.valve, d.seps);
    if (!outside.rows.empty())
        out.push_back(ReportTableOf(outside));
    if (!n.balancing.messages.empty()) {
        ReportTable stray;
        stray.title = QStringLiteral("ΒΡΟΧΟΙ ΕΚΤΟΣ ΔΙΚΤΥΟΥ");
        stray.headings = {QStringLiteral("ΒΡΟΧΟΣ")};
        stray.widths = Widths({100});
        stray.alignments = {kLeftCell};
        for (const std::string &m : n.balancing.messages)
            stray.rows.push_back({Q(m)});
        out.push_back(std::move(stray));
    }
    return out;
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

// «ΚΥΚΛΟΦΟΡΗΤΗΣ»: the chosen pump at its operating point, every pump of
// the catalogue against the network, and the plot on a page of its own.
ReportTable ChosenPumpTable(const StudyReportData &d) {
    const StudyPump &p = *d.pump;
    ReportTable t;
    t.title = QStringLiteral("ΕΠΙΛΕΓΜΕΝΟΣ ΚΥΚΛΟΦΟΡΗΤΗΣ");
    t.headings = {QStringLiteral("ΜΕΓΕΘΟΣ"), QStringLiteral("ΤΙΜΗ")};
    t.widths = Widths({55, 45});
    t.alignments = {kLeftCell, kRightCell};
    const auto row = [&t](const QString &a, const QString &b) { t.rows.push_back({a, b}); };
    row(QStringLiteral("Κυκλοφορητής"), Q(p.choices.pump));
    if (p.chosen && !p.chosen->code.empty())
        row(QStringLiteral("Κωδικός κατασκευαστή"), Q(p.chosen->code));
    row(QStringLiteral("Ταχύτητα"), Q(p.choices.pumpSpeed));
    for (const PumpDutyRow &r : PumpDutyRows(p.duty, d.seps))
        row(Q(r.label), Q(r.value));
    if (p.chosen && p.chosen->duty.point.kind == OperatingPoint::Kind::Met) {
        const OperatingPoint &o = p.chosen->duty.point;
        row(QStringLiteral("Παροχή στο σημείο λειτουργίας Q [m³/h]"), Figure(o.q, 2, d.seps));
        row(QStringLiteral("Q / Q_d [%]"), Figure(o.percent, 1, d.seps));
        row(QStringLiteral("Μανομετρικό στο σημείο λειτουργίας H [m]"), Figure(o.h, 2, d.seps));
        if (o.p1)
            row(QStringLiteral("Ηλεκτρική ισχύς P1 [W]"), Figure(*o.p1, 0, d.seps));
    }
    t.note =
        QStringLiteral("Χαρακτηριστική δικτύου: H = H_d · (Q / Q_d)², κλειστό κύκλωμα χωρίς στατικό ύψος.");
    return t;
}

std::vector<ReportTable> PumpTablesOf(const StudyReportData &d) {
    if (!d.pump)
        return {};
    return {ChosenPumpTable(d), ReportTableOf(PumpChoiceTextTable(d.pump->rows, d.pump->choices, d.seps))};
}

// A part with nothing to print and nothing to tell: no line in the
// contents either (a study that chose no pump).
bool Absent(const StudyReportData &d, ReportPart part) {
    if (part == ReportPart::HeatLoss)
        return !d.rooms && d.roomsRefused.isEmpty();
    return part == ReportPart::Pump && !d.pump && !(d.pumps && !SomePumpReaches(*d.pumps)) &&
           !(!d.network && !d.chosenPump.empty());
}

// Why a part is left out (Greek); empty: it is printed.
QString NotCalculated() {
    return QStringLiteral("Το δίκτυο δεν έχει υπολογιστεί: ") + QStringLiteral("δεν περιλαμβάνεται.");
}
QString NoRooms(const StudyReportData &d) {
    return d.rooms ? QString() : d.roomsRefused;
}
QString NoLoopSheets(const StudyReportData &d) {
    return d.loops.empty() ? QStringLiteral("Η μελέτη δεν έχει αποθηκευμένα φύλλα.") : QString();
}
QString NoLevels(const StudyReportData &d) {
    return d.levels ? QString() : QStringLiteral("Η μελέτη δεν έχει επίπεδα: δεν περιλαμβάνονται.");
}
QString NoNetwork(const StudyReportData &d) {
    return d.network ? QString() : NotCalculated();
}
QString NoRiserDiagram(const StudyReportData &d) {
    if (!d.network)
        return NotCalculated();
    return d.network->riser ? QString() : QStringLiteral("Το διάγραμμα δεν σχεδιάστηκε.");
}
QString NoChosenPump(const StudyReportData &d) {
    if (!d.network) // a pump chosen, its duty not known in this run
        return QStringLiteral("Ο επιλεγμένος κυκλοφορητής «%1» (ταχύτητα %2): ")
                   .arg(Q(d.chosenPump), Q(d.chosenPumpSpeed)) +
               NotCalculated();
    if (!d.pump)
        return NoPumpReachesText(d); // not absent: no pump reaches the duty
    if (d.pump->chosen)
        return QString();
    return QStringLiteral(
               "Ο επιλεγμένος κυκλοφορητής «%1» (ταχύτητα %2) δεν υπάρχει στον κατάλογο κυκλοφορητών: "
               "δεν περιλαμβάνεται.")
        .arg(Q(d.pump->choices.pump), Q(d.pump->choices.pumpSpeed));
}
QString NoBoilerRoom(const StudyReportData &d) {
    if (!d.network)
        return NotCalculated();
    return d.boilerRoom ? QString() : QStringLiteral("Ο εξοπλισμός του λεβητοστασίου δεν υπολογίστηκε.");
}

QString NoHeatPump(const StudyReportData &d) {
    if (d.heatPump)
        return QString();
    if (!d.heatPumpRefused.isEmpty())
        return d.heatPumpRefused;
    return QStringLiteral("Η μελέτη δεν έχει έλεγχο μετατροπής για αντλία θερμότητας.");
}

// Each part of the move to a heat pump as a table, its lines as a table of
// one column under it.
std::vector<ReportTable> HeatPumpTablesOf(const StudyReportData &d) {
    std::vector<ReportTable> out;
    if (!d.heatPump)
        return out;
    for (const HeatPumpSection &s : d.heatPump->sections) {
        ReportTable t;
        t.title = Q(s.name);
        const size_t n = s.columns.size();
        for (const std::string &c : s.columns)
            t.headings << Q(c);
        if (n == 3) {
            t.widths = Widths({60, 25, 15});
        } else {
            // each column by the characters of its heading's longest word
            // and its longest cell, so that no heading word is cut
            std::vector<double> weight(n, 0.0);
            for (size_t c = 0; c < n; ++c) {
                for (const QString &word : Q(s.columns[c]).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    weight[c] = std::max(weight[c], 1.3 * static_cast<double>(word.size()));
                for (const std::vector<HeatPumpCell> &row : s.rows)
                    if (c < row.size())
                        weight[c] = std::max(weight[c], static_cast<double>(Q(row[c].text).size()));
                weight[c] += 2;
            }
            const double sum = std::accumulate(weight.begin(), weight.end(), 0.0);
            for (const double w : weight)
                t.widths.push_back(std::floor(kWidth * w / sum));
        }
        t.alignments.assign(n, kLeftCell);
        for (const std::vector<HeatPumpCell> &row : s.rows) {
            QStringList cells;
            for (size_t c = 0; c < row.size() && c < n; ++c) {
                cells << Q(row[c].text);
                if (row[c].number)
                    t.alignments[c] = kRightCell;
            }
            while (static_cast<size_t>(cells.size()) < n)
                cells << QString();
            t.rows.push_back(cells);
        }
        if (s.rows.empty() && !s.lines.empty())
            t.note = Q(s.lines.front());
        out.push_back(std::move(t));
        if (s.rows.empty() || s.lines.empty())
            continue;
        ReportTable lines;
        lines.title = Q(s.name);
        lines.headings = {QStringLiteral("ΣΗΜΕΙΩΣΕΙΣ")};
        lines.widths = Widths({1});
        lines.alignments = {kLeftCell};
        for (const std::string &l : s.lines)
            lines.rows.push_back({Q(l)});
        out.push_back(std::move(lines));
    }
    return out;
}

} // namespace

// The parts of the report, in their order.
const std::vector<StudyReport::Part> &StudyReport::Parts() {
    using P = ReportPart;
    using Tables = std::vector<ReportTable>;
    static const std::vector<Part> parts = {
        {P::Cover, "ΕΞΩΦΥΛΛΟ", Kind::OwnPage, nullptr, nullptr, 0, nullptr, &StudyReport::paintCover},
        {P::Contents, "ΠΕΡΙΕΧΟΜΕΝΑ", Kind::OwnPage, nullptr, nullptr, 0, nullptr,
         &StudyReport::paintContents},
        {P::HeatLoss, kRoomsPrintTitle, Kind::Pages, NoRooms, nullptr, 0, &StudyReport::roomsPages,
         &StudyReport::paintRooms},
        {P::DesignData, "ΣΤΟΙΧΕΙΑ ΣΧΕΔΙΑΣΜΟΥ", Kind::Tables, nullptr,
         [](const StudyReportData &d) { return Tables{DesignTable(d)}; }, 1, nullptr,
         &StudyReport::paintTables},
        {P::LoopSheets, "ΦΥΛΛΑ ΥΠΟΛΟΓΙΣΜΩΝ ΒΡΟΧΩΝ", Kind::Pages, NoLoopSheets, nullptr, 0,
         &StudyReport::loopSheetPages, &StudyReport::paintLoopSheet},
        {P::LoopTotals, "ΣΥΝΟΛΑ ΒΡΟΧΩΝ", Kind::Tables, nullptr,
         [](const StudyReportData &d) { return Tables{LoopTotalsTable(d)}; }, 1, nullptr,
         &StudyReport::paintTables},
        {P::LevelTotals, "ΣΥΝΟΛΑ ΑΝΑ ΕΠΙΠΕΔΟ", Kind::Tables, NoLevels,
         [](const StudyReportData &d) { return Tables{LevelsTableOf(d)}; }, 1, nullptr,
         &StudyReport::paintTables},
        // the network's two totals: all its sections, and the index circuit
        {P::SectionResults, "ΔΙΚΤΥΟ: ΑΠΟΤΕΛΕΣΜΑΤΑ ΑΝΑ ΤΜΗΜΑ", Kind::Tables, NoNetwork,
         [](const StudyReportData &d) { return Tables{SectionResultsTableOf(d)}; }, 2, nullptr,
         &StudyReport::paintTables},
        {P::PumpDuty, "ΣΗΜΕΙΟ ΛΕΙΤΟΥΡΓΙΑΣ ΤΟΥ ΚΥΚΛΟΦΟΡΗΤΗ", Kind::Tables, NoNetwork,
         [](const StudyReportData &d) { return Tables{PumpTable(d)}; }, 1, nullptr,
         &StudyReport::paintTables},
        {P::Balancing, "ΡΥΘΜΙΣΗ ΒΡΟΧΩΝ", Kind::Tables, NoNetwork, BalancingTablesOf, 0, nullptr,
         &StudyReport::paintTables},
        {P::Pump, "ΚΥΚΛΟΦΟΡΗΤΗΣ", Kind::TablesThenPages, NoChosenPump, PumpTablesOf, 0,
         &StudyReport::pumpPlotPages, &StudyReport::paintPump},
        {P::RiserDiagram, "ΔΙΑΓΡΑΜΜΑ ΣΤΗΛΩΝ", Kind::Pages, NoRiserDiagram, nullptr, 0,
         &StudyReport::riserPages, &StudyReport::paintRiserDiagram},
        {P::BoilerRoom, "ΛΕΒΗΤΟΣΤΑΣΙΟ", Kind::Pages, NoBoilerRoom, nullptr, 0, &StudyReport::boilerRoomPages,
         &StudyReport::paintBoilerRoom},
        {P::HeatPump, kHeatPumpReportTitle, Kind::TablesThenPages, NoHeatPump, HeatPumpTablesOf, 0,
         &StudyReport::heatPumpPlotPages, &StudyReport::paintHeatPump},
        {P::Bill, "ΠΡΟΜΕΤΡΗΣΗ ΥΛΙΚΩΝ", Kind::Tables, nullptr, BillTablesOf, 1, nullptr,
         &StudyReport::paintTables},
    };
    return parts;
}

const StudyReport::Part &StudyReport::PartOf(ReportPart part) {
    const std::vector<Part> &parts = Parts();
    return *std::find_if(parts.begin(), parts.end(), [part](const Part &p) { return p.part == part; });
}

QString ReportPartTitle(ReportPart part) {
    return QString::fromUtf8(StudyReport::PartOf(part).title);
}

QString ReportPageFooter(int page, int pages) {
    return QStringLiteral("σελίδα %1 από %2").arg(page).arg(pages);
}

std::vector<ReportTable> ReportTables(const StudyReportData &data, ReportPart part) {
    const StudyReport::Part &row = StudyReport::PartOf(part);
    return row.tables ? row.tables(data) : std::vector<ReportTable>{};
}

StudyReport::StudyReport(StudyReportData data) : d_(std::move(data)) {
    lay({});
}

StudyReport::StudyReport(StudyReportData data, const std::function<bool()> &goOn) : d_(std::move(data)) {
    lay(goOn);
}

void StudyReport::lay(const std::function<bool()> &goOn) {
    entries_.clear();
    layout_.clear();
    for (const Part &row : Parts()) {
        if (goOn && !goOn())
            break;
        const ReportPart part = row.part;
        if (Absent(d_, part))
            continue;
        ReportEntry e;
        e.part = part;
        e.title = QString::fromUtf8(row.title);
        e.missing = row.missing ? row.missing(d_) : QString();
        if (!e.missing.isEmpty()) {
            entries_.push_back(e);
            continue;
        }
        e.firstPage = static_cast<int>(layout_.size()) + 1;
        if (row.kind == Kind::Tables || row.kind == Kind::TablesThenPages)
            layTables(row);
        if (row.kind == Kind::Pages || row.kind == Kind::TablesThenPages) {
            const int first = static_cast<int>(layout_.size()) + 1 - e.firstPage;
            const int pages = (this->*row.pages)();
            for (int i = 0; i < pages; ++i)
                layout_.push_back(Page{part, first + i + 1, {}});
        } else if (row.kind == Kind::OwnPage) {
            layout_.push_back(Page{part, 1, {}});
        }
        e.pages = static_cast<int>(layout_.size()) + 1 - e.firstPage;
        entries_.push_back(e);
    }
    pages_ = static_cast<int>(layout_.size());
}

int StudyReport::loopSheetPages() {
    return static_cast<int>(d_.loops.size());
}

int StudyReport::boilerRoomPages() {
    int sheets = 0;
    for (BoilerPage b : {BoilerPage::Equipment, BoilerPage::Sketch, BoilerPage::Network})
        sheets += BoilerPageSheets(b, *d_.boilerRoom);
    return sheets;
}

// the chosen pump's plot after its tables
int StudyReport::pumpPlotPages() {
    return d_.pump && d_.pump->chosen ? 1 : 0;
}

// the heat pump's plot after its tables
int StudyReport::heatPumpPlotPages() {
    return d_.heatPump && d_.heatPumpPlot ? 1 : 0;
}

namespace {

// The rooms' frame: the report's content area.
RoomsFrame ReportRoomsFrame() {
    RoomsFrame f;
    f.left = kLeft;
    f.width = kWidth;
    f.top = kContentTop;
    f.bottom = kContentBottom;
    return f;
}

} // namespace

int StudyReport::roomsPages() {
    rooms_ = LayOutRooms(*d_.rooms, ReportRoomsFrame());
    return static_cast<int>(rooms_.pages.size());
}

// fitted on one page where its texts can be read so
int StudyReport::riserPages() {
    const RiserDiagram &riser = *d_.network->riser;
    const double wideMm = kRiserPlace.width() * kMmPerTwip, highMm = kRiserPlace.height() * kMmPerTwip;
    const RiserBox &ext = riser.extents;
    const double fitted = ext.empty() ? 1 : std::max(ext.width() / wideMm, ext.height() / highMm);
    riserScale_ = fitted <= kRiserMostReadableScale ? 0 : kRiserTileScale;
    if (riserScale_ == 0) {
        riserPages_ = RiserTiling{};
        return 1;
    }
    riserPages_ =
        TileRiserDiagram(riser, wideMm * riserScale_, highMm * riserScale_, kRiserOverlapMm * riserScale_);
    return static_cast<int>(riserPages_.sheets.size());
}

// the tables flow from page to page, their headings repeated
void StudyReport::layTables(const Part &row) {
    const ReportPart part = row.part;
    const std::vector<ReportTable> tables = row.tables(d_);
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
        if (!page.slices.empty() && y + head + std::max(note, rows > 0 ? kRowHeight : 0.0) > kContentBottom)
            next();
        int first = 0;
        bool title = true;
        do {
            const int room = static_cast<int>((kContentBottom - y - head) / kRowHeight);
            int count = std::min(rows - first, std::max(room, 1));
            // the note stays with the table's last rows
            if (first + count == rows && note > 0 && y + head + count * kRowHeight + note > kContentBottom &&
                count > 1)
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
}

void StudyReport::drawPage(PrintSurface &s, int page) const {
    if (page < 1 || page > pages_)
        return;
    const Page &p = layout_[static_cast<size_t>(page - 1)];
    (this->*PartOf(p.part).paint)(s, p);
    s.text(QRectF(kLeft, kFooterY, kWidth, kFooterHeight), ReportPageFooter(page, pages_),
           ArialFont(7, false), Qt::AlignRight | Qt::AlignVCenter);
}

// the report's own pages: the study above, the part's title
void StudyReport::drawHeading(PrintSurface &s, const Page &page) const {
    Line(s, kLeft, kHeaderY, kWidth * 0.62, QStringLiteral("ΤΕΥΧΟΣ ΜΕΛΕΤΗΣ : ") + d_.subject, BodyFont());
    Line(s, kLeft + kWidth * 0.62, kHeaderY, kWidth * 0.38,
         QStringLiteral("ΜΕΛΕΤΗΤΗΣ : ") + d_.designer.trimmed(), BodyFont(),
         Qt::AlignRight | Qt::AlignVCenter);
    s.line(QPointF(kLeft, kRuleY), QPointF(kRight, kRuleY));
    QString title = ReportPartTitle(page.part);
    if (page.sheet > 1)
        title += QStringLiteral(" (συνέχεια)");
    Line(s, kLeft, kTitleY, kWidth, title, ArialFont(12, true));
}

void StudyReport::paintCover(PrintSurface &s, const Page &) const {
    const double w = kWidth;
    Line(s, kLeft, 3200, w, QStringLiteral("ΤΕΥΧΟΣ ΜΕΛΕΤΗΣ"), ArialFont(22, true), Qt::AlignCenter);
    Line(s, kLeft, 4100, w, QStringLiteral("ΚΕΝΤΡΙΚΗ ΘΕΡΜΑΝΣΗ ΜΟΝΟΣΩΛΗΝΙΟΥ ΣΥΣΤΗΜΑΤΟΣ"), ArialFont(13, true),
         Qt::AlignCenter);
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
}

void StudyReport::paintContents(PrintSurface &s, const Page &page) const {
    drawHeading(s, page);
    double y = kContentTop;
    for (const ReportEntry &e : entries_) {
        if (e.part == ReportPart::Cover)
            continue;
        Line(s, kLeft, y, kWidth - 1800, e.title, ArialFont(10, e.firstPage > 0));
        if (e.firstPage > 0) {
            const QString pages =
                e.pages > 1 ? QStringLiteral("σελ. %1-%2").arg(e.firstPage).arg(e.firstPage + e.pages - 1)
                            : QStringLiteral("σελ. %1").arg(e.firstPage);
            Line(s, kRight - 1800, y, 1800, pages, ArialFont(10, false), Qt::AlignRight | Qt::AlignVCenter);
            y += 400;
        } else {
            y += 330;
            Line(s, kLeft + 400, y, kWidth - 400, e.missing, ArialFont(9, false));
            y += 420;
        }
    }
}

void StudyReport::paintLoopSheet(PrintSurface &s, const Page &page) const {
    DrawLoopPage(s, d_.loops[static_cast<size_t>(page.sheet - 1)], d_.loopTexts);
}

void StudyReport::paintTables(PrintSurface &s, const Page &page) const {
    drawHeading(s, page);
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
        const int totalFrom = t.total ? rows - PartOf(page.part).totalRows : rows;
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
}

void StudyReport::paintRiserDiagram(PrintSurface &s, const Page &page) const {
    drawHeading(s, page);
    const RiserDiagram &riser = *d_.network->riser;
    if (riserScale_ == 0) {
        s.drawWith(kRiserPlace, [&riser](QPainter &painter, const QRectF &device) {
            const double margin = device.width() / 60;
            PaintRiserDiagram(painter, riser, RiserFit(riser.extents, device, margin),
                              std::max(1.0, device.width() / 2000));
        });
        return;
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
        const QTransform toDevice(k, 0, 0, -k, device.left() - k * shows.left, device.top() + k * shows.top);
        const RiserBox &w = sheet.part.within;
        painter.setClipRect(device.intersected(toDevice.mapRect(
                                QRectF(QPointF(w.left, w.bottom), QPointF(w.right, w.top)).normalized())),
                            Qt::IntersectClip);
        PaintRiserDiagram(painter, riser, toDevice, std::max(1.0, device.width() / 2000), &sheet.part);
    });
}

void StudyReport::paintBoilerRoom(PrintSurface &s, const Page &page) const {
    int sheet = page.sheet;
    for (BoilerPage b : {BoilerPage::Equipment, BoilerPage::Sketch, BoilerPage::Network}) {
        const int n = BoilerPageSheets(b, *d_.boilerRoom);
        if (sheet <= n) {
            DrawBoilerPage(s, b, *d_.boilerRoom, sheet);
            break;
        }
        sheet -= n;
    }
}

void StudyReport::paintPump(PrintSurface &s, const Page &page) const {
    if (!page.slices.empty()) {
        paintTables(s, page);
        return;
    }
    drawHeading(s, page);
    const StudyPump &p = *d_.pump;
    Line(s, kLeft, kContentTop, kWidth,
         QStringLiteral("ΧΑΡΑΚΤΗΡΙΣΤΙΚΕΣ ΚΑΜΠΥΛΕΣ ΚΑΙ ΣΗΜΕΙΟ ΛΕΙΤΟΥΡΓΙΑΣ (ταχύτητα %1)")
             .arg(Q(p.choices.pumpSpeed)),
         ArialFont(10, true));
    const QRectF place(kLeft, kContentTop + kTableTitleHeight + 120, kWidth, kWidth * 0.78);
    const Separators seps = d_.seps;
    s.drawWith(place, [&p, seps](QPainter &painter, const QRectF &device) {
        PaintPumpPlot(painter, device, p.plot, seps);
    });
}

void StudyReport::paintHeatPump(PrintSurface &s, const Page &page) const {
    if (!page.slices.empty()) {
        paintTables(s, page);
        return;
    }
    drawHeading(s, page);
    Line(s, kLeft, kContentTop, kWidth, QStringLiteral("ΙΣΧΥΣ ΑΝΤΛΙΑΣ ΘΕΡΜΟΤΗΤΑΣ ΚΑΙ ΦΟΡΤΙΟ ΚΤΙΡΙΟΥ"),
         ArialFont(10, true));
    const QRectF place(kLeft, kContentTop + kTableTitleHeight + 120, kWidth, kHeatPumpPlotHeight);
    const HeatPumpPlotData &plot = *d_.heatPumpPlot;
    const Separators seps = d_.seps;
    s.drawWith(place, [&plot, seps](QPainter &painter, const QRectF &device) {
        PaintHeatPumpPlot(painter, device, plot, seps);
    });
}

void StudyReport::paintRooms(PrintSurface &s, const Page &page) const {
    drawHeading(s, page);
    DrawRoomsContent(s, *d_.rooms, rooms_, ReportRoomsFrame(), page.sheet);
}

QString ReportJobTitle(const QString &subject) {
    QString title = QStringLiteral("ΤΕΥΧΟΣ ΜΕΛΕΤΗΣ");
    if (!subject.isEmpty())
        title += QStringLiteral(" - ") + subject;
    return title;
}

PagesJob StudyReport::job() const {
    PagesJob j;
    j.title = ReportJobTitle(d_.subject);
    j.pages = pages_;
    // the job keeps its own copy: it may outlive the report
    auto self = std::make_shared<StudyReport>(*this);
    j.draw = [self](PrintSurface &s, int page) { self->drawPage(s, page); };
    return j;
}

namespace {

QString WriteWholeReport(const std::filesystem::path &target, const PagesJob &job) {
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
            drawn = DrawPagesInto(Q(f.openName()), job);
            if (!drawn)
                throw RecordFileError("the pages were not drawn");
        });
    } catch (const std::exception &e) {
        return failed(drawn ? Q(e.what()) : QString());
    }
    return {};
}

} // namespace

QString WriteReportPdf(const std::filesystem::path &target, const PagesJob &job) {
    return WriteReportPdf(target, job, {}).error;
}

ReportFileOutcome WriteReportPdf(const std::filesystem::path &target, const PagesJob &job,
                                 const std::function<bool(int, int)> &goOn) {
    ReportFileOutcome out;
    PagesJob asked = job;
    if (goOn)
        asked.goOn = [&](int page) {
            out.stopped = !goOn(page, job.pages);
            return !out.stopped;
        };
    out.error = WriteWholeReport(target, asked);
    if (out.stopped)
        out.error.clear();
    return out;
}

} // namespace tervan
