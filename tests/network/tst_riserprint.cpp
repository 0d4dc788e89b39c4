// The riser diagram's pages and SVG picture without a window: the page
// layout on A4 and A3 (frame, title block, the fitted scale, the tiles and
// their overlap), the title block's fields, a painted page that keeps the
// diagram inside its drawing area, and the SVG read back as XML.
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QSvgRenderer>
#include <QTest>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

#include "network/riserpaint.h"
#include "network/riserprint.h"
#include "network/risersvg.h"
#include "platform/qtext.h"
#include "platform/startarguments.h"
#include "networkbuilder.h"
#include "tests/support/guitest.h"

using namespace tervan;
using namespace tervan::test;

namespace {

RiserBox Box(double left, double bottom, double right, double top) {
    RiserBox b;
    b.add({left, bottom});
    b.add({right, top});
    return b;
}

bool Inside(const QRectF &outer, const QRectF &inner) {
    return inner.left() >= outer.left() - 1e-9 && inner.right() <= outer.right() + 1e-9 &&
           inner.top() >= outer.top() - 1e-9 && inner.bottom() <= outer.bottom() + 1e-9;
}

// The paper rectangle a part of the drawing lands on through `t`.
QRectF OnPaper(const QTransform &t, const RiserBox &b) {
    return t.mapRect(QRectF(QPointF(b.left, b.bottom), QPointF(b.right, b.top)).normalized());
}

// A calculated end-fed building of `levels` levels, its loops named by
// long owners where asked.
RiserDiagram Building(int levels, bool longNames = false) {
    RiserInput in;
    in.sections = EndFeedNetwork(std::vector<LevelData>(static_cast<size_t>(levels)));
    // the return riser's sections on the level they start on
    for (int i = levels - 1; i >= 1; --i)
        in.sections[static_cast<size_t>(levels + (levels - 1 - i))].LevelNo =
            static_cast<std::int16_t>(i + 1);
    in.levelCount = static_cast<std::int16_t>(levels);
    in.boilerLevel = -1;
    in.withResults = true;
    for (FloorRecord &f : in.sections) {
        f.NominalDiameter = "DN20";
        f.Flow = 600;
        f.PressureDrop = 90;
    }
    in.indexPath = "  1-  2-";
    if (longNames)
        for (const FloorRecord &f : in.sections)
            if (f.LevelBody != 0) {
                const std::int16_t level = f.LevelNo;
                in.loopNames[level] = {"Διαμέρισμα Γ" + std::to_string(level) + " – Στεφανίδη & Αποθήκη",
                                       "Β" + std::to_string(level)};
                in.loopLoads[level] = 4481.0f + static_cast<float>(level);
            }
    return BuildRiserDiagram(in);
}

} // namespace

class TstRiserPrint : public QObject {
    Q_OBJECT

private slots:
    // Each paper and kind of print on a small, a tall, a wide and an empty
    // diagram: the frame on the paper, the drawing and the title block in
    // the frame and apart, the cells side by side across the title block;
    // fitted, the least whole scale that shows the diagram whole on one
    // page; tiled, 1:50 pages of the drawing area's size that cover the
    // diagram row by row from the top, neighbours overlapping by 5 mm.
    void layoutsOfEachPaperAndKind() {
        const struct {
            const char *name;
            RiserBox extents;
        } diagrams[] = {
            {"small", Box(-3600, -1000, 9000, 4000)},
            {"tall", Box(-3600, -1000, 12000, 93000)},
            {"wide", Box(-3600, -1000, 60000, 4000)},
            {"empty", RiserBox{}},
        };
        for (const auto &d : diagrams)
            for (RiserPaper paper : {RiserPaper::A4, RiserPaper::A3})
                for (RiserSheets sheets : {RiserSheets::Fit, RiserSheets::Tiles}) {
                    const QString what = QStringLiteral("%1 %2 %3")
                                             .arg(QLatin1String(d.name))
                                             .arg(paper == RiserPaper::A4 ? "A4" : "A3")
                                             .arg(sheets == RiserSheets::Fit ? "fit" : "tiles");
                    const RiserPageLayout l = LayoutRiserPages(d.extents, {paper, sheets});
                    QCOMPARE(l.paper, paper == RiserPaper::A4 ? QSizeF(297, 210) : QSizeF(420, 297));
                    QVERIFY2(Inside(QRectF(QPointF(5, 5), l.paper - QSizeF(10, 10)), l.frame),
                             qPrintable(what));
                    QVERIFY(Inside(l.frame, l.drawing) && Inside(l.frame, l.titleBlock));
                    QVERIFY(!l.drawing.intersects(l.titleBlock));
                    QCOMPARE(l.titleCells.size(), RiserTitleFields({}, l, 1).size());
                    double x = l.titleBlock.left();
                    for (const QRectF &c : l.titleCells) {
                        QVERIFY2(std::abs(c.left() - x) < 1e-9 && c.width() >= 20, qPrintable(what));
                        QCOMPARE(c.top(), l.titleBlock.top());
                        QCOMPARE(c.height(), l.titleBlock.height());
                        x = c.right();
                    }
                    QVERIFY(std::abs(x - l.titleBlock.right()) < 1e-9);

                    QCOMPARE(l.pages(), l.rows * l.columns);
                    const QRectF area = l.drawing.adjusted(-1e-6, -1e-6, 1e-6, 1e-6);
                    if (sheets == RiserSheets::Fit) {
                        QCOMPARE(l.pages(), 1);
                        if (!d.extents.empty()) {
                            QVERIFY2(area.contains(OnPaper(RiserPageTransform(l, 1), d.extents)),
                                     qPrintable(what));
                            // one step larger and it would not fit
                            const double w = d.extents.width() / (l.scale - 1);
                            const double h = d.extents.height() / (l.scale - 1);
                            QVERIFY2(l.scale > 1 && (w > l.drawing.width() || h > l.drawing.height()),
                                     qPrintable(what));
                        }
                        continue;
                    }
                    QCOMPARE(l.scale, kRiserTileScale);
                    const double overlap = 5.0 * kRiserTileScale;
                    RiserBox covered;
                    for (int p = 1; p <= l.pages(); ++p) {
                        const RiserSheet &s = l.sheets[static_cast<size_t>(p - 1)];
                        QCOMPARE(s.row, (p - 1) / l.columns);
                        QCOMPARE(s.column, (p - 1) % l.columns);
                        // the page's part fills the drawing area exactly
                        const QRectF on = OnPaper(RiserPageTransform(l, p), s.shows);
                        QVERIFY2(std::abs(on.left() - l.drawing.left()) < 1e-6 &&
                                     std::abs(on.top() - l.drawing.top()) < 1e-6 &&
                                     std::abs(on.width() - l.drawing.width()) < 1e-6 &&
                                     std::abs(on.height() - l.drawing.height()) < 1e-6,
                                 qPrintable(what));
                        if (s.column > 0) {
                            const RiserSheet &left = l.sheets[static_cast<size_t>(p - 2)];
                            QVERIFY(std::abs(left.shows.right - s.shows.left - overlap) < 1e-6);
                        }
                        if (s.row > 0) {
                            const RiserSheet &above = l.sheets[static_cast<size_t>(p - 1 - l.columns)];
                            QVERIFY(std::abs(s.shows.top - above.shows.bottom - overlap) < 1e-6);
                        }
                        covered.add({s.shows.left, s.shows.bottom});
                        covered.add({s.shows.right, s.shows.top});
                    }
                    if (!d.extents.empty()) {
                        QVERIFY2(covered.left <= d.extents.left && covered.right >= d.extents.right &&
                                     covered.bottom <= d.extents.bottom && covered.top >= d.extents.top,
                                 qPrintable(what));
                        // no row or column more than the diagram needs
                        QVERIFY(covered.width() - (l.drawing.width() * l.scale - overlap) <
                                d.extents.width());
                        QVERIFY(covered.height() - (l.drawing.height() * l.scale - overlap) <
                                d.extents.height());
                    }
                }
        // the tall building takes several rows of A4 pages and fewer of A3
        const RiserPageLayout a4 =
            LayoutRiserPages(diagrams[1].extents, {RiserPaper::A4, RiserSheets::Tiles});
        const RiserPageLayout a3 =
            LayoutRiserPages(diagrams[1].extents, {RiserPaper::A3, RiserSheets::Tiles});
        QVERIFY(a4.rows > 5 && a3.pages() < a4.pages());
    }

    // The title block's fields: the drawing, the subject, the designer, the
    // date, the program with its version, the page of the pages and the
    // scale; a layout without results says so.
    void titleBlockFields() {
        const RiserTitleBlock title =
            RiserTitleOf("  ΠΟΛΥΚΑΤΟΙΚΙΑ ΟΔΟΥ ΑΘΗΝΑΣ 5 ", "Γ. ΠΑΠΑΔΟΠΟΥΛΟΣ ", QDate(2024, 3, 7), true);
        const RiserPageLayout tiles =
            LayoutRiserPages(Box(0, 0, 30000, 60000), {RiserPaper::A4, RiserSheets::Tiles});
        QVERIFY(tiles.columns > 1 && tiles.rows > 1);
        const int page = tiles.columns + 2; // row 2, column 2
        QStringList texts;
        for (const RiserTitleField &f : RiserTitleFields(title, tiles, page))
            texts << f.caption + QLatin1Char('=') + f.text;
        const QStringList expected = {
            QStringLiteral("ΣΧΕΔΙΟ=ΔΙΑΓΡΑΜΜΑ ΣΤΗΛΩΝ"),
            QStringLiteral("ΘΕΜΑ=ΠΟΛΥΚΑΤΟΙΚΙΑ ΟΔΟΥ ΑΘΗΝΑΣ 5"),
            QStringLiteral("ΜΕΛΕΤΗΤΗΣ=Γ. ΠΑΠΑΔΟΠΟΥΛΟΣ"),
            QStringLiteral("ΗΜΕΡΟΜΗΝΙΑ=07/03/2024"),
            QStringLiteral("ΠΡΟΓΡΑΜΜΑ=tervanel ") + QString::fromUtf8(ProgramVersion()),
            QStringLiteral("ΦΥΛΛΟ - ΚΛΙΜΑΚΑ=%1 / %2   1:50\nσειρά 2, στήλη 2").arg(page).arg(tiles.pages()),
        };
        QCOMPARE(texts, expected);

        RiserTitleBlock layout = title;
        layout.withResults = false;
        const RiserPageLayout fit =
            LayoutRiserPages(Box(0, 0, 30000, 60000), {RiserPaper::A3, RiserSheets::Fit});
        const std::vector<RiserTitleField> f = RiserTitleFields(layout, fit, 1);
        QCOMPARE(f.front().text, QStringLiteral("ΔΙΑΓΡΑΜΜΑ ΣΤΗΛΩΝ (διάταξη χωρίς διαστάσεις)"));
        QCOMPARE(f.back().text, QStringLiteral("1 / 1   1:%1").arg(fit.scale));
    }

    // A tiled page painted on an image of the paper: the diagram's colours
    // only inside the drawing area (the rest of the building is on the
    // other pages), nothing at all outside the frame.
    void aTiledPageKeepsTheDiagramInItsArea() {
        const RiserDiagram d = Building(12);
        const RiserPageLayout l = LayoutRiserPages(d, {RiserPaper::A4, RiserSheets::Tiles});
        QVERIFY(l.pages() > 2);
        const double dpmm = 4;
        const RiserTitleBlock title = RiserTitleOf("ΜΕΛΕΤΗ", "ΜΕΛΕΤΗΤΗΣ", QDate(2024, 1, 1), true);
        for (int page : {1, l.pages() - l.columns + 1}) {
            QImage image(static_cast<int>(l.paper.width() * dpmm), static_cast<int>(l.paper.height() * dpmm),
                         QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                QPainter p(&image);
                PaintRiserPage(p, d, l, page, title);
            }
            const QRectF drawing(l.drawing.left() * dpmm, l.drawing.top() * dpmm, l.drawing.width() * dpmm,
                                 l.drawing.height() * dpmm);
            const QRectF frame(l.frame.left() * dpmm, l.frame.top() * dpmm, l.frame.width() * dpmm,
                               l.frame.height() * dpmm);
            int coloured = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    const QPointF at(x + 0.5, y + 0.5);
                    if (!frame.adjusted(-2, -2, 2, 2).contains(at))
                        QVERIFY2(c == Qt::white, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                    if (c.saturation() > 60) {
                        ++coloured;
                        QVERIFY2(drawing.adjusted(-1, -1, 1, 1).contains(at),
                                 qPrintable(QStringLiteral("page %1: %2,%3").arg(page).arg(x).arg(y)));
                    }
                }
            QVERIFY2(coloured > 100, qPrintable(QString::number(page)));
        }
    }

    // The tiled pages printed to a PDF, on A4 and A3, the loops named by
    // long owners: each page's text (as a search or a copy finds it) holds
    // the labels of its own part of the drawing, each whole, and no other
    // page's; every label is on one page; every word lies within the part
    // its page draws (nothing cut at the page's edge) and stands 2 mm high
    // at least.
    void tiledPagesHoldOnlyTheirOwnLabels_data() {
        QTest::addColumn<int>("paper");
        QTest::addColumn<bool>("longNames");
        QTest::addColumn<int>("levels");
        QTest::newRow("A4") << static_cast<int>(RiserPaper::A4) << false << 12;
        QTest::newRow("A4, long owners") << static_cast<int>(RiserPaper::A4) << true << 12;
        QTest::newRow("A3, long owners") << static_cast<int>(RiserPaper::A3) << true << 30;
    }
    void tiledPagesHoldOnlyTheirOwnLabels() {
        QFETCH(int, paper);
        QFETCH(bool, longNames);
        QFETCH(int, levels);
        const RiserDiagram d = Building(levels, longNames);
        const RiserPrintChoice choice{static_cast<RiserPaper>(paper), RiserSheets::Tiles};
        const RiserPageLayout l = LayoutRiserPages(d, choice);
        QVERIFY(l.rows > 1);
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("tiles.pdf"));
        {
            QPdfWriter writer(pdf);
            writer.setPageLayout(
                QPageLayout(QPageSize(choice.paper == RiserPaper::A3 ? QPageSize::A3 : QPageSize::A4),
                            QPageLayout::Landscape, QMarginsF()));
            writer.setResolution(300);
            QPainter p(&writer);
            const RiserTitleBlock title = RiserTitleOf("ΜΕΛΕΤΗ", "ΜΕΛΕΤΗΤΗΣ", QDate(2024, 1, 1), true);
            for (int page = 1; page <= l.pages(); ++page) {
                if (page > 1)
                    writer.newPage();
                PaintRiserPage(p, d, l, page, title);
            }
        }
        const std::vector<PdfWord> words = PdfWords(pdf);
        if (words.empty())
            QSKIP("pdftotext is not installed");
        QCOMPARE(SmallPdfWords(pdf), QStringList());
        std::vector<int> pagesOf(d.texts.size(), 0);
        constexpr double kPointsPerMm = 72 / 25.4;
        for (int page = 1; page <= l.pages(); ++page) {
            QProcess pdftotext;
            pdftotext.start(QStringLiteral("pdftotext"),
                            {QStringLiteral("-raw"), QStringLiteral("-f"), QString::number(page),
                             QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
            QVERIFY(pdftotext.waitForFinished(-1));
            const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
            const RiserSheet &sheet = l.sheets[static_cast<size_t>(page - 1)];
            for (size_t i = 0; i < d.texts.size(); ++i) {
                const RiserText &t = d.texts[i];
                if (!sheet.part.texts[i])
                    continue;
                ++pagesOf[i];
                const RiserBox b = TextBox(t);
                const RiserBox &w = sheet.part.within;
                QVERIFY2(b.left >= w.left && b.right <= w.right && b.bottom >= w.bottom && b.top <= w.top,
                         t.text.c_str());
                QVERIFY2(text.contains(QString::fromStdString(t.text).simplified()),
                         qPrintable(QStringLiteral("page %1: %2").arg(page).arg(Q(t.text))));
            }
            for (const RiserSection &s : d.sections) {
                const auto label = std::find_if(d.texts.begin(), d.texts.end(), [&](const RiserText &t) {
                    return t.section == s.record && t.text == s.label;
                });
                QVERIFY(label != d.texts.end());
                const bool here = sheet.part.texts[static_cast<size_t>(label - d.texts.begin())];
                QVERIFY2(text.contains(QString::fromStdString(s.label).simplified()) == here,
                         qPrintable(QStringLiteral("page %1: %2\n%3").arg(page).arg(Q(s.label), text)));
            }
            // the words of the drawing within the part the page draws (in
            // points on the paper), a hair round it; the title block's below
            const QRectF part = OnPaper(RiserPageTransform(l, page), sheet.part.within)
                                    .intersected(l.drawing)
                                    .adjusted(-0.5, -0.5, 0.5, 0.5);
            for (const PdfWord &word : words) {
                if (word.page != page)
                    continue;
                const QRectF mm(word.box.topLeft() / kPointsPerMm, word.box.size() / kPointsPerMm);
                if (mm.top() >= l.titleBlock.top() - 0.5)
                    continue;
                QVERIFY2(Inside(part, mm),
                         qPrintable(QStringLiteral("page %1: %2").arg(page).arg(word.text)));
            }
        }
        for (size_t i = 0; i < d.texts.size(); ++i)
            QVERIFY2(pagesOf[i] == 1, d.texts[i].text.c_str());
    }

    // The SVG is well-formed XML; its texts hold every section's label and
    // every level's name; its view box is the diagram with its margin, at
    // 1:50 on paper.
    void svgHoldsEveryLabelAndTheDrawing() {
        const RiserDiagram d = Building(4);
        const QByteArray svg = RiserSvg(d);
        QXmlStreamReader xml(svg);
        QStringList texts;
        QString viewBox, width, height;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("svg")) {
                viewBox = xml.attributes().value(QLatin1String("viewBox")).toString();
                width = xml.attributes().value(QLatin1String("width")).toString();
                height = xml.attributes().value(QLatin1String("height")).toString();
            } else if (xml.name() == QLatin1String("text")) {
                texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY(!d.sections.empty());
        for (const RiserSection &s : d.sections)
            QVERIFY2(texts.contains(QString::fromStdString(s.label)), s.label.c_str());
        for (const RiserLevel &l : d.levels)
            QVERIFY2(texts.contains(QString::fromStdString(l.name)), l.name.c_str());
        QCOMPARE(static_cast<size_t>(texts.size()), d.texts.size());

        const QStringList box = viewBox.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QCOMPARE(box.size(), 4);
        QCOMPARE(box[0].toDouble(), 0.0);
        QCOMPARE(box[1].toDouble(), 0.0);
        const double w = box[2].toDouble();
        const double h = box[3].toDouble();
        QVERIFY(w >= d.extents.width() + 2 * kRiserSvgMargin &&
                w < d.extents.width() + 2 * kRiserSvgMargin + 1);
        QVERIFY(h >= d.extents.height() + 2 * kRiserSvgMargin &&
                h < d.extents.height() + 2 * kRiserSvgMargin + 1);
        QVERIFY2(width.endsWith(QLatin1String("mm")) && height.endsWith(QLatin1String("mm")),
                 qPrintable(width));
        QVERIFY(std::abs(width.chopped(2).toDouble() - w / kRiserSvgScale) < 0.5);
        QVERIFY(std::abs(height.chopped(2).toDouble() - h / kRiserSvgScale) < 0.5);

        // drawn as a viewer shows it: the drawing spans the picture inside
        // its margin, nothing cut off at an edge
        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        const double k = 1000 / w; // pixels a unit
        QImage image(1000, static_cast<int>(h * k), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            renderer.render(&p);
        }
        QRect inked;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).lightness() < 200)
                    inked |= QRect(x, y, 1, 1);
        const double margin = kRiserSvgMargin * k;
        QVERIFY2(inked.left() >= margin - 2 && inked.top() >= margin - 2 &&
                     inked.right() <= image.width() - margin + 2 &&
                     inked.bottom() <= image.height() - margin + 2,
                 qPrintable(QStringLiteral("%1 %2 %3 %4")
                                .arg(inked.left())
                                .arg(inked.top())
                                .arg(inked.right())
                                .arg(inked.bottom())));
        QVERIFY(inked.width() > 0.9 * d.extents.width() * k && inked.height() > 0.9 * d.extents.height() * k);
    }
};

QTEST_MAIN(TstRiserPrint)
#include "tst_riserprint.moc"
