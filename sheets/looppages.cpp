#include "sheets/looppages.h"

#include <cmath>

#include "foundation/programname.h"
#include "foundation/text.h"
#include "platform/formkit.h"
#include "platform/qtext.h"
#include "sheets/loopcalc.h"
#include "sheets/studysizing.h"

namespace tervan {

namespace {

// Width of one character unit of a grid column, in twips.
constexpr double kCharTwips = 112;

const QColor kWhite(255, 255, 255);
const QColor kCyan(225, 255, 255);
const QColor kYellow(255, 255, 220);
const QColor kGreen(220, 255, 220);
const QColor kBlueGreen(220, 255, 255);

QString Num(double v, int decimals, const Separators &seps) {
    return Q(FormatPattern(v, decimals, true, seps));
}

PrintCell Cell(const QString &text, const QColor &bg = kWhite, int align = Qt::AlignLeft | Qt::AlignVCenter) {
    return PrintCell{text, align, bg};
}

PrintCell NumCell(const QString &text, const QColor &bg) {
    return PrintCell{text, Qt::AlignRight | Qt::AlignVCenter, bg};
}

std::vector<double> Widths(std::initializer_list<double> chars) {
    std::vector<double> w;
    for (double c : chars)
        w.push_back(c * kCharTwips);
    return w;
}

// The body rows in their grid rows: the records of the sheet with a body
// type up to the first without, each at its own row number.
std::vector<const LoopRecord *> BodyRows(const LoopPage &page) {
    std::vector<const LoopRecord *> rows(8, nullptr);
    for (const LoopRecord &r : page.records) {
        if (TrimBlanks(r.Type).empty())
            break;
        if (r.Row >= 1 && r.Row <= 8)
            rows[static_cast<size_t>(r.Row - 1)] = &r;
    }
    return rows;
}

} // namespace

std::vector<double> RunningLoads(const LoopPage &page) {
    // the losses as stored, summed as the sheet sums them and rounded only
    // when shown: the last is the loop's total of the screen and the page
    std::vector<double> sums;
    float sum = 0;
    for (const LoopRecord *r : BodyRows(page)) {
        if (!r || !HasBodyLabel(*r))
            continue;
        sum = static_cast<float>(static_cast<double>(sum) + r->Load);
        sums.push_back(sum);
    }
    return sums;
}

std::vector<PlacedGrid> LoopPageGrids(const LoopPage &page, const LoopPageTexts &t) {
    const SheetRecord &h = page.sheet;
    const Separators &seps = t.separators;
    // a sheet marked for a new calculation keeps figures of a rule that may
    // no longer be the study's: neither its method nor its share is named
    const bool pending = h.Calculated == 0;
    const QFont arial9 = ArialFont(9, false);
    const QFont arial9b = ArialFont(9, true);
    std::vector<PlacedGrid> grids;

    PlacedGrid g2{QStringLiteral("fpSpread2"), 600, 150, {}};
    g2.grid.font = arial9b;
    g2.grid.columns = Widths({84});
    g2.grid.rows = {{Cell(QStringLiteral("ΜΕΛΕΤΗΤΗΣ : ") + TrimmedBlanks(t.designer))}, {Cell(t.studyTitle)}};
    grids.push_back(g2);

    PlacedGrid g3{QStringLiteral("fpSpread3"), 1050, 1350, {}};
    g3.grid.font = arial9;
    g3.grid.columns = Widths({65.12});
    g3.grid.rows = {{Cell(Q(kLoopSheetTitle), kCyan)}};
    grids.push_back(g3);

    PlacedGrid g5{QStringLiteral("fpSpread5"), 1050, 1850, {}};
    g5.grid.font = arial9;
    g5.grid.columns = Widths({32.6});
    g5.grid.rows = {{Cell(QStringLiteral("ΦΥΛΛΟ ΥΠΟΛΟΓΙΣΜΩΝ : ") + QString::number(h.SheetNo), kCyan)}};
    grids.push_back(g5);

    PlacedGrid g4{QStringLiteral("fpSpread4"), 500, 2400, {}};
    g4.grid.font = ArialFont(8, true); // the longest label fits its cell on one line
    g4.grid.columns = Widths({47.85, 38.1});
    auto line = [&](const char *label, const QString &value, bool text) {
        g4.grid.rows.push_back(
            {Cell(QString::fromUtf8(label), kYellow), text ? Cell(value, kYellow) : NumCell(value, kYellow)});
    };
    auto blankText = [](const std::string &v) { return QStringLiteral(" ") + Q(TrimBlanks(v)); };
    line("ΙΔΙΟΚΤΗΣΙΑ : ", blankText(h.Ownership), true);
    line("ΕΝΔΕΙΚΤΙΚΟΣ ΑΡΙΘΜΟΣ ΚΥΚΛΩΜΑΤΟΣ : ", blankText(h.LoopNo), true);
    line("ΘΕΡΜΙΚΟ ΦΟΡΤΙΟ ΚΥΚΛΩΜΑΤΟΣ, Kcal/h : ", Num(h.Load, 0, seps), false);
    line("ΘΕΡΜΟΚΡΑΣΙΑΚΗ ΠΤΩΣΗ ΝΕΡΟΥ ΣΤΟ ΚΥΚΛΩΜΑ, °C : ", Num(h.TempDrop, 1, seps), false);
    line("ΠΑΡΟΧΗ ΝΕΡΟΥ, Lit/h : ", Num(h.Flow, 1, seps), false);
    line("ΔΙΑΜΕΤΡΟΣ ΣΩΛΗΝΩΝ ΚΥΚΛΩΜΑΤΟΣ, mm : ", blankText(h.Pipe), true);
    line("ΤΑΧΥΤΗΤΑ ΡΟΗΣ, m/sec : ", Num(h.Velocity, 2, seps), false);
    line("ΕΙΔΙΚΗ ΑΝΤΙΣΤΑΣΗ ΡΟΗΣ, mmΥΣ/m : ", Num(h.SpecificResistance, 2, seps), false);
    line("ΘΕΡΜΟΚΡΑΣΙΑ ΕΙΣΟΔΟΥ ΤΟΥ ΝΕΡΟΥ ΣΤΟΝ ΒΡΟΧΟ, °C : ", Num(h.InletTemp, 1, seps), false);
    line("ΣΥΝΟΛΙΚΟ ΜΗΚΟΣ ΒΡΟΧΟΥ, m : ", Num(h.LoopLength, 1, seps), false);
    line("ΕΙΔΙΚΕΣ ΤΟΠΙΚΕΣ ΑΝΤΙΣΤΑΣΕΙΣ ΒΡΟΧΟΥ (ΙΣΟΔ.ΜΗΚΟΣ), m : ", Num(h.OtherRes, 1, seps), false);
    line("ΙΣΟΔΥΝΑΜΟ ΜΗΚΟΣ ΣΥΝΗΘΩΝ ΤΟΠΙΚΩΝ ΑΝΤΙΣΤΑΣΕΩΝ, m : ", Num(page.lu, 1, seps), false);
    line("ΣΥΝΟΛΙΚΟ ΙΣΟΔΥΝΑΜΟ ΜΗΚΟΣ ΣΩΛΗΝΩΝ, m : ", Num(page.lt, 1, seps), false);
    line("ΣΥΝΟΛΙΚΗ ΑΝΤΙΣΤΑΣΗ ΤΡΙΒΩΝ ΘΕΡΜΙΚΟΥ ΚΥΚΛΩΜΑΤΟΣ, mm ΥΣ : ", Q(FrictionText(page.friction, seps)),
         false);
    line("ΕΙΔΟΣ ΘΕΡΜΑΝΤΙΚΩΝ ΣΩΜΑΤΩΝ ΣΤΟΝ ΠΑΡΟΝΤΑ ΒΡΟΧΟ : ", blankText(page.category), true);
    line("ΔΙΑΣΤΑΣΙΟΛΟΓΗΣΗ ΣΩΜΑΤΩΝ : ", blankText(LoopPageMethod(page, seps)), true);
    line("ΜΕΡΙΔΙΟ ΡΟΗΣ ΜΕΣΑ ΑΠΟ ΤΑ ΣΩΜΑΤΑ (ΒΑΝΕΣ ΜΕ ΠΑΡΑΚΑΜΨΗ) : ",
         blankText(pending ? std::string("α: εκκρεμεί νέος υπολογισμός")
                           : BypassShareText(page.bypassShare, seps)),
         true);
    grids.push_back(g4);

    PlacedGrid g1{QStringLiteral("fpSpread1"), 500, 7000, {}};
    g1.grid.font = arial9b;
    g1.grid.headingFont = ArialFont(6.5, true);
    g1.grid.columns = Widths({4, 9, 6, 9, 6, 6, 6, 6, 9, 10, 9, 6, 6});
    g1.grid.rowNumberWidth = 4 * kCharTwips;
    g1.grid.headingHeight = 65 * 20; // 65 points
    static const char *const kHeadings[13] = {"α/α ΣΩ-\nΜΑ-\nΤΟΣ",
                                              "ΑΠΩΛΕΙΕΣ\nΠΡΟΣ ΚΑΛΥΨΗ\n[Kcal/h]",
                                              "ΕΠΙΘ.\nΘΕΡΜ.\nΧΩ-\nΡΟΥ\n[°C]",
                                              "ΔΙΑΔΟΧΙΚΑ\nΑΘΡΟΙ-\nΣΜΑΤΑ\nΦΟΡΤΙΩΝ\n[Kcal/h]",
                                              "ΘΕΡΜ.\nΕΙΣΟ-\nΔΟΥ\nΝΕΡΟΥ\nΣΤΟ\nΣΩΜΑ\n[°C]",
                                              "ΘΕΡΜ.\nΕΞΟ-\nΔΟΥ\nΝΕΡΟΥ\nΑΠ'ΤΟ\nΣΩΜΑ\n[°C]",
                                              "ΜΕΣΗ\nΘΕΡΜ.\nΤΟΥ ΝΕΡΟΥ\nΣΤΟ ΣΩΜΑ\n[°C]",
                                              "ΣΥΝΤ.\nΔΙΟΡ-\nΘΩ-\nΣΗΣ",
                                              "ΙΣΟΔ.\nΘΕΡΜ.\nΦΟΡΤΙΟ\nΥΠΟ ΣΥΝΘ.\n80/20\n[Kcal/h]",
                                              "ΘΕΡΜΑΝΤΙΚΟ\nΣΩΜΑ",
                                              "ΠΡΑΓΜΑ-\nΤΙΚΗ\nΑΠΟΔΟΣΗ\nΣΩΜΑΤΟΣ\n[Kcal/h]",
                                              "ΜΗΚΟΣ\nΣΩΜΑ-\nΤΟΣ\n[m]",
                                              "ΕΠΙΦΑ-\nΝΕΙΑ\nΣΩΜΑ-\nΤΟΣ\n[m²]"};
    for (const char *h1 : kHeadings)
        g1.grid.headings.push_back(Cell(QString::fromUtf8(h1), QColor(192, 192, 192), Qt::AlignCenter));
    const std::vector<QColor> bg = {kWhite,  kWhite, kWhite,     kGreen,     kYellow,    kYellow,   kYellow,
                                    kYellow, kGreen, kBlueGreen, kBlueGreen, kBlueGreen, kBlueGreen};
    const std::vector<double> sums = RunningLoads(page);
    size_t sumAt = 0;
    for (const LoopRecord *r : BodyRows(page)) {
        std::vector<PrintCell> cells;
        for (size_t c = 0; c < 13; ++c)
            cells.push_back(Cell(QString(), bg[c]));
        if (r && HasBodyLabel(*r)) {
            const std::vector<QString> v = {
                Q(TrimBlanks(r->Label)),
                Num(r->Load, 0, seps),
                Num(r->RoomTemp, 1, seps),
                Num(sums[sumAt++], 0, seps),
                Num(r->TempIn, 2, seps),
                Num(r->TempOut, 2, seps),
                Num(r->TempMean, 2, seps),
                Num(r->Factor, 2, seps),
                Num(r->EquivalentLoad, 0, seps),
                Q(TrimBlanks(r->Body)),
                Num(r->BodyOutput, 0, seps),
                Num(r->BodyLength, 2, seps),
                r->BodySurface > 0 ? Num(r->BodySurface, 2, seps) : QString(),
            };
            for (size_t c = 0; c < 13; ++c) {
                cells[c].text = v[c];
                if (c != 0 && c != 9)
                    cells[c].alignment = Qt::AlignRight | Qt::AlignVCenter;
            }
        }
        g1.grid.rows.push_back(cells);
    }
    grids.push_back(g1);

    // with a share below 1 the outlet column is not the next row's inlet: why
    if (const std::string note = pending ? std::string() : BypassOutletNote(page.bypassShare, seps);
        !note.empty()) {
        PlacedGrid n{QStringLiteral("fpSpreadBypassNote"), 500, 11000, {}};
        n.grid.font = ArialFont(8, false);
        n.grid.columns = Widths({93});
        const QString text = Q(note);
        for (const QString &noteLine : text.split(QLatin1Char('\n')))
            n.grid.rows.push_back({Cell(noteLine)});
        grids.push_back(n);
    }

    PlacedGrid g6{QStringLiteral("fpSpread6"), 500, 15800, {}};
    g6.grid.font = LayoutFont(QStringLiteral("MS Sans Serif"), 8.25, false);
    g6.grid.columns = Widths({65.62, 27.37});
    g6.grid.rows = {{Cell(QStringLiteral("  ") + Q(kProgramLine)), Cell(t.companyLine)}};
    grids.push_back(g6);
    return grids;
}

void DrawLoopPage(PrintSurface &surface, const LoopPage &page, const LoopPageTexts &texts) {
    for (const PlacedGrid &g : LoopPageGrids(page, texts))
        DrawGrid(surface, g.grid, g.left, g.top);
}

} // namespace tervan
