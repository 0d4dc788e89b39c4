// The rooms on paper: their own pages and the study report's first part
// «ΘΕΡΜΙΚΕΣ ΑΠΩΛΕΙΕΣ».  Every text at 2 mm at least and whole in its box, a
// room's block on one page, the summary and the method each from a page of
// their own; in the report the part comes first after the contents, the
// parts after it numbered on, and a study without rooms gets the report it
// had.
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

#include "apps/study/studyreport.h"
#include "heatload/roomloads.h"
#include "heatload/roompages.h"
#include "heatload/roomsprintof.h"
#include "platform/qtext.h"
#include "tests/heatload/roomfixtures.h"
#include "tests/support/guitest.h"
#include "tests/support/paintedpage.h"

using namespace tervan;

namespace {

RoomsPrint PrintOf(const Building &b) {
    return RoomsPrintOf(b, RoomLoads(b), PowerUnits::KcalPerHour, kGreekSeparators);
}

// A block of flats: `levels` levels of the hand-worked room and a few like
// it, with long names and every kind of surface, so that the pages fill.
Building Block(int levels) {
    Building b = test::EveryFieldBuilding();
    const Room model = b.levels[0].rooms[0];
    b.levels.clear();
    for (int l = 0; l < levels; ++l) {
        Level level{"Όροφος " + std::to_string(l + 1), 3.0 * l, {}};
        for (int r = 0; r < 5; ++r) {
            Room room = model;
            room.name = "Διαμέρισμα " + std::to_string(l + 1) + "." + std::to_string(r + 1) +
                        " — υπνοδωμάτιο με μακρύ όνομα που πρέπει να χωρέσει";
            level.rooms.push_back(room);
        }
        b.levels.push_back(level);
    }
    return b;
}

StudyReportData Report(std::optional<RoomsPrint> rooms) {
    StudyReportData d;
    d.subject = QStringLiteral("ΚΑΤΟΙΚΙΑ");
    d.designer = QStringLiteral("Γ. ΜΗΧΑΝΙΚΟΣ");
    d.date = QStringLiteral("16/12/2026");
    d.program = QStringLiteral("Tervanel, έκδοση 0.1");
    d.sizingMethod = QStringLiteral("γραμμική");
    LoopPage p;
    p.sheet.SheetNo = 1;
    p.sheet.LoopNo = "1";
    p.sheet.Load = 1000;
    p.sheet.Output = 1000;
    p.sheet.Flow = 50;
    p.sheet.Pipe = "Φ16x1";
    p.bodies = 2;
    d.loops.push_back(p);
    d.rooms = std::move(rooms);
    return d;
}

// Every text drawn at the least size or larger, and no wider than its box
// (a label cut off or run into its neighbour shows as a wider text).
void CheckTexts(const RecordingSurface &rec) {
    for (const RecordingSurface::Item &i : rec.items) {
        if (i.text.isEmpty())
            continue;
        QVERIFY2(i.font.pointSizeF() >= kSmallestFittedPoints - 1e-9, qPrintable(i.text));
        QVERIFY2(rec.textWidth(i.text, i.font) <= i.place.width() + 1,
                 qPrintable(QStringLiteral("%1 (%2 > %3)")
                                .arg(i.text)
                                .arg(rec.textWidth(i.text, i.font))
                                .arg(i.place.width())));
        QVERIFY2(i.place.bottom() <= 16838 - 283, qPrintable(i.text)); // the 5 mm no printer prints on
    }
}

// The first page (from 1) of each block.
std::vector<int> BlockPages(const RoomsPrint &print, const RoomsLayout &layout) {
    std::vector<int> pages(print.blocks.size(), 0);
    for (std::size_t page = 0; page < layout.pages.size(); ++page)
        for (const RoomsLayout::Item &i : layout.pages[page])
            if (pages[i.block] == 0)
                pages[i.block] = static_cast<int>(page) + 1;
    return pages;
}
// Whether each block kept whole is on one page.
bool EveryRoomWhole(const RoomsPrint &print, const RoomsLayout &layout) {
    std::vector<int> first(print.blocks.size(), 0);
    for (std::size_t page = 0; page < layout.pages.size(); ++page)
        for (const RoomsLayout::Item &i : layout.pages[page]) {
            if (first[i.block] == 0)
                first[i.block] = static_cast<int>(page) + 1;
            if (print.blocks[i.block].keepTogether && first[i.block] != static_cast<int>(page) + 1)
                return false;
        }
    return true;
}

// The page (from 1) a text is drawn on; 0: none.
int PageOf(const RecordingSurface &rec, const QString &text) {
    for (const RecordingSurface::Item &i : rec.items)
        if (i.text == text)
            return i.page;
    return 0;
}

} // namespace

class TstRoomPages : public QObject {
    Q_OBJECT

private slots:
    // The hand-worked room's page holds its figures; gallery/rooms-page-1.png
    // for a look.
    void handWorkedRoomsPage() {
        const RoomsPrint print = PrintOf(test::HandWorkedBuilding());
        const int pages = RoomsPageCount(print);
        QCOMPARE(pages, 4); // the room, the summary, the method over two pages
        RecordingSurface rec;
        for (int p = 1; p <= pages; ++p) {
            rec.page = p;
            DrawRoomsPage(rec, print, p, QStringLiteral("ΚΑΤΟΙΚΙΑ"), QStringLiteral("Γ. ΜΗΧΑΝΙΚΟΣ"));
        }
        CheckTexts(rec);
        const QString page1 = rec.texts(1).join(QLatin1Char('\n'));
        for (const QString &want :
             {QStringLiteral("Ισόγειο — Καθιστικό"), QStringLiteral("Εξωτερικός τοίχος"),
              QStringLiteral("12,00"), QStringLiteral("0,600"), QStringLiteral("180"),
              QStringLiteral("0,408"), QStringLiteral("59"), QStringLiteral("10,11"), QStringLiteral("111"),
              QStringLiteral("863"),
              QStringLiteral("Σύνολο χώρου: Φ_HL = 863 + 255 + 220 = 1.338 W = 1.151 kcal/h"),
              QStringLiteral("Σελίδα 1 / 4")})
            QVERIFY2(page1.contains(want), qPrintable(want + QStringLiteral("\n") + page1));
        QVERIFY(rec.texts(2).join(QLatin1Char('\n')).contains(QStringLiteral("Σύνολο κτιρίου")));
        QVERIFY(rec.texts(3).join(QLatin1Char('\n')).contains(QStringLiteral("EN 12831-1")));

        for (int p = 1; p <= pages; ++p) {
            const QImage page = test::PaintedA4([&](PrintSurface &surface) {
                DrawRoomsPage(surface, print, p, QStringLiteral("ΚΑΤΟΙΚΙΑ"), QStringLiteral("Γ. ΜΗΧΑΝΙΚΟΣ"));
            });
            QDir().mkpath(TERVAN_GALLERY_DIR);
            QVERIFY(page.save(QStringLiteral(TERVAN_GALLERY_DIR "/rooms-page-%1.png").arg(p)));
        }
    }

    // Many rooms: each room's block whole on one page, the summary's rows
    // flowing with its headings on every page, the method from a page of
    // its own.
    void roomsKeptWholeAndTablesFlow() {
        const Building b = Block(6);
        const RoomsPrint print = PrintOf(b);
        const RoomsLayout layout = LayOutRooms(print, RoomsFrame{});
        RecordingSurface rec;
        for (int p = 1; p <= static_cast<int>(layout.pages.size()); ++p) {
            rec.page = p;
            DrawRoomsContent(rec, print, layout, RoomsFrame{}, p);
        }
        CheckTexts(rec);
        // a room block's title and its total line on the same page, in the
        // rooms' own frame and in the report's (another height: another
        // block falls at a page's foot)
        QVERIFY(EveryRoomWhole(print, layout));
        for (int levels = 1; levels <= 4; ++levels) {
            const RoomsPrint more = PrintOf(Block(levels));
            QVERIFY(EveryRoomWhole(more, LayOutRooms(more, RoomsFrame{})));
            QVERIFY(EveryRoomWhole(more, LayOutRooms(more, RoomsFrame{850, 11906 - 1700, 1750, 15900})));
        }
        const std::vector<int> blockPages = BlockPages(print, layout);
        const std::size_t summary = print.blocks.size() - 2, method = print.blocks.size() - 1;
        QVERIFY(blockPages[summary] > blockPages[summary - 1]);
        QVERIFY(blockPages[method] > blockPages[summary]);
        QCOMPARE(layout.pages[static_cast<std::size_t>(blockPages[summary] - 1)].front().block, summary);
        QCOMPARE(layout.pages[static_cast<std::size_t>(blockPages[method] - 1)].front().block, method);
        // the summary's rows once each, in order, over its pages; the
        // method's table flows too
        std::size_t next = 0;
        int tablePages = 0;
        for (const std::vector<RoomsLayout::Item> &page : layout.pages)
            for (const RoomsLayout::Item &i : page)
                if (i.block == summary && i.kind == RoomsLayout::Item::Kind::Table) {
                    QCOMPARE(i.first, next);
                    next += i.count;
                    ++tablePages;
                }
        QCOMPARE(next, print.blocks[summary].rows.size());
        const int methodPages = static_cast<int>(layout.pages.size()) - blockPages[method] + 1;
        QVERIFY(methodPages >= 2);
        // the headings on every page a table flows onto
        for (int p = blockPages[method]; p <= static_cast<int>(layout.pages.size()); ++p)
            QVERIFY(rec.texts(p).contains(QStringLiteral("Μέγεθος")));
        QCOMPARE(PageOf(rec, QStringLiteral("Σύνοψη ανά επίπεδο και για το κτίριο")), blockPages[summary]);
    }

    // The report: «ΘΕΡΜΙΚΕΣ ΑΠΩΛΕΙΕΣ» first after the contents, its pages
    // the rooms' pages, every later part's pages moved on by them; the
    // contents page gives its pages; printed, no word under 2 mm.
    void reportPartFirst() {
        const StudyReport without(Report(std::nullopt));
        const StudyReport with(Report(PrintOf(Block(2))));
        const auto entry = [](const StudyReport &r, ReportPart part) -> const ReportEntry * {
            for (const ReportEntry &e : r.contents())
                if (e.part == part)
                    return &e;
            return nullptr;
        };
        QVERIFY(!entry(without, ReportPart::HeatLoss));
        const ReportEntry *rooms = entry(with, ReportPart::HeatLoss);
        QVERIFY(rooms);
        QCOMPARE(with.contents()[2].part, ReportPart::HeatLoss);
        QCOMPARE(rooms->title, QStringLiteral("ΘΕΡΜΙΚΕΣ ΑΠΩΛΕΙΕΣ"));
        QCOMPARE(rooms->firstPage, 3);
        QCOMPARE(
            rooms->pages,
            static_cast<int>(
                LayOutRooms(*with.data().rooms, RoomsFrame{850, 11906 - 1700, 1750, 15900}).pages.size()));
        QVERIFY(rooms->pages >= 3);
        QCOMPARE(with.pageCount(), without.pageCount() + rooms->pages);
        for (std::size_t i = 0; i < without.contents().size(); ++i) {
            const ReportEntry &a = without.contents()[i], &b = with.contents()[i < 2 ? i : i + 1];
            QCOMPARE(b.part, a.part);
            QCOMPARE(b.firstPage,
                     a.firstPage == 0 || a.firstPage <= 2 ? a.firstPage : a.firstPage + rooms->pages);
        }

        RecordingSurface rec;
        for (int p = 1; p <= with.pageCount(); ++p) {
            rec.page = p;
            with.drawPage(rec, p);
        }
        const QStringList contents = rec.texts(2);
        const int at = static_cast<int>(contents.indexOf(QStringLiteral("ΘΕΡΜΙΚΕΣ ΑΠΩΛΕΙΕΣ")));
        QVERIFY(at >= 0);
        QCOMPARE(contents[at + 1], QStringLiteral("σελ. 3-%1").arg(2 + rooms->pages));
        QVERIFY(rec.texts(3).contains(QStringLiteral("ΘΕΡΜΙΚΕΣ ΑΠΩΛΕΙΕΣ")));
        QVERIFY(rec.texts(4).contains(QStringLiteral("ΘΕΡΜΙΚΕΣ ΑΠΩΛΕΙΕΣ (συνέχεια)")));
        QVERIFY(rec.texts(3).contains(ReportPageFooter(3, with.pageCount())));
        QVERIFY(rec.texts(2 + rooms->pages + 1).contains(ReportPartTitle(ReportPart::DesignData)));
        // the rooms' texts inside the report's frame, whole
        RecordingSurface part;
        for (int p = 3; p < 3 + rooms->pages; ++p) {
            part.page = p;
            with.drawPage(part, p);
        }
        CheckTexts(part);
        for (const RecordingSurface::Item &i : part.items)
            QVERIFY2(i.place.left() >= 850 - 1 && i.place.right() <= 11906 - 850 + 1, qPrintable(i.text));

        // gallery/report-rooms-3.png for a look
        const QImage image = test::PaintedA4([&](PrintSurface &surface) { with.drawPage(surface, 3); });
        QDir().mkpath(TERVAN_GALLERY_DIR);
        QVERIFY(image.save(QStringLiteral(TERVAN_GALLERY_DIR "/report-rooms-3.png")));

        QTemporaryDir dir;
        const std::filesystem::path pdf = std::filesystem::path(S(dir.path())) / "τεύχος.pdf";
        QVERIFY(WriteReportPdf(pdf, with.job()).isEmpty());
        QCOMPARE(test::SmallPdfWords(Q(pdf.string())).join(QLatin1Char(' ')), QString());
        const QString text = test::PdfRawText(Q(pdf.string()));
        QVERIFY(text.contains(QStringLiteral("EN 12831-1")));
        QVERIFY(text.contains(QStringLiteral("Σύνολο κτιρίου")));
    }

    // A study whose rooms' file was refused: the part in the contents with
    // the refusal, no pages of it.
    void refusedRoomsTold() {
        StudyReportData d = Report(std::nullopt);
        d.roomsRefused = QStringLiteral("Το αρχείο «Μελέτη.rms» είναι νεότερης έκδοσης.");
        const StudyReport r(d);
        QCOMPARE(r.contents()[2].part, ReportPart::HeatLoss);
        QCOMPARE(r.contents()[2].firstPage, 0);
        QCOMPARE(r.contents()[2].missing, d.roomsRefused);
        QCOMPARE(r.pageCount(), StudyReport(Report(std::nullopt)).pageCount());
    }
};

QTEST_MAIN(TstRoomPages)
#include "tst_roompages.moc"
