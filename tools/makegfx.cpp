// Draws the schematic pictures of the boiler room, one per number of heated
// levels (1 to 6), boiler position (below level 1, on a level, above the
// top) and pump side (G supply, R return), as small JPEG files:
//   tervan_makegfx <folder> [scale]
// The files in data/seed/GFX are its output at scale 1 (build target
// "seed_gfx").  The drawing is made of lines and texts in the picture's own
// units, so a larger scale (4 gives about 300 dpi in the printed sketch's
// box) draws the same picture sharper.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kWidth = 240, kHeight = 324; // the picture box's shape (3615 x 4875 twips)
// Room kept free at every edge, so that nothing of the drawing touches it.
constexpr int kMargin = 6;
// The boiler's box stands on its floor line; with the pump on its supply
// pipe it reaches this high above the line.
constexpr int kBoilerHeight = 28, kBoilerReach = kBoilerHeight + 2 + 2;
const QColor kSupply(200, 30, 30);
const QColor kReturn(30, 60, 200);

struct Layout {
    int levels;
    int boiler; // -1 below level 1, n on level n, levels + 1 above the top
    bool pumpOnSupply;
};

// The height of level n's floor line (0: the basement under level 1,
// levels + 1: the roof).  The roof line leaves room above it for a boiler
// standing on the roof, its pump and the margin.
int FloorY(const Layout &l, int n) {
    const int top = kMargin + kBoilerReach + 10, bottom = kHeight - 40;
    const int spaces = l.levels + 1;
    return bottom - (bottom - top) * n / spaces;
}

void DrawPump(QPainter &p, QPointF at, const QColor &colour) {
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    p.drawEllipse(at, 8, 8);
    QPainterPath arrow;
    arrow.moveTo(at + QPointF(-4, 4));
    arrow.lineTo(at + QPointF(0, -5));
    arrow.lineTo(at + QPointF(4, 4));
    arrow.closeSubpath();
    p.fillPath(arrow, colour);
}

QImage Draw(const Layout &l, int scale) {
    QImage img(kWidth * scale, kHeight * scale, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    p.setFont(font);

    // levels: floor lines with their numbers; the ground under level 1
    for (int n = 1; n <= l.levels; ++n) {
        const int y = FloorY(l, n);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(20, y, kWidth - 15, y);
        p.setPen(Qt::black);
        p.drawText(QRect(kMargin, y - 22, 30, 14), Qt::AlignLeft, QString::number(n));
    }
    p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
    p.drawLine(20, FloorY(l, 0) + 8, kWidth - 15, FloorY(l, 0) + 8);

    // the boiler's place: a room under level 1, on its level or on the roof
    const int boilerFloor = l.boiler == -1 ? 0 : l.boiler;
    const int boilerY = l.boiler == -1 ? FloorY(l, 0) + 8 : FloorY(l, boilerFloor);
    const QRect boiler(34, boilerY - kBoilerHeight - 2, 34, kBoilerHeight);
    const int supplyX = 110, returnX = 124;

    // riser: supply and return from the boiler past every level's branch
    const int topY = FloorY(l, l.levels) - 18, lowY = FloorY(l, 1) - 18;
    const int supplyY = boiler.top() + 6, returnY = boiler.bottom() - 6;
    p.setPen(QPen(kSupply, 2.5));
    p.drawLine(boiler.right(), supplyY, supplyX, supplyY);
    p.drawLine(supplyX, std::min(topY, supplyY), supplyX, std::max(lowY, supplyY));
    p.setPen(QPen(kReturn, 2.5));
    p.drawLine(boiler.right(), returnY, returnX, returnY);
    p.drawLine(returnX, std::min(topY + 8, returnY), returnX, std::max(lowY + 8, returnY));
    if (l.boiler > l.levels) { // the roof
        p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
        p.drawLine(20, boilerY, kWidth - 15, boilerY);
    }

    // each level: a branch to its heating body and back
    for (int n = 1; n <= l.levels; ++n) {
        const int y = FloorY(l, n) - 18;
        const QRect body(170, y - 6, 44, 14);
        p.setPen(QPen(kSupply, 1.5));
        p.drawLine(supplyX, y, body.left(), y);
        p.setPen(QPen(kReturn, 1.5));
        p.drawLine(returnX, y + 8, body.left(), y + 8);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(235, 235, 235));
        p.drawRect(body);
        for (int x = body.left() + 5; x < body.right(); x += 6)
            p.drawLine(x, body.top() + 2, x, body.bottom() - 2);
    }

    // the boiler
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(255, 210, 120));
    p.drawRect(boiler);
    p.setPen(Qt::black);
    p.drawText(boiler, Qt::AlignCenter, QStringLiteral("Λ"));

    // the pump beside the boiler, on the supply or the return pipe
    const QPointF pumpAt = l.pumpOnSupply ? QPointF(88, boiler.top() + 6) : QPointF(88, boiler.bottom() - 6);
    DrawPump(p, pumpAt, l.pumpOnSupply ? kSupply : kReturn);

    p.setPen(Qt::black);
    p.drawText(QRect(0, kHeight - kMargin - 16, kWidth, 16), Qt::AlignCenter,
               l.pumpOnSupply ? QStringLiteral("ΚΥΚΛΟΦΟΡΗΤΗΣ ΣΤΗΝ ΠΡΟΣΑΓΩΓΗ")
                              : QStringLiteral("ΚΥΚΛΟΦΟΡΗΤΗΣ ΣΤΗΝ ΕΠΙΣΤΡΟΦΗ"));
    p.end();
    return img;
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    const int scale = argc == 3 ? std::atoi(argv[2]) : 1;
    if ((argc != 2 && argc != 3) || scale < 1 || scale > 16) {
        std::fprintf(stderr, "usage: %s <folder> [scale 1-16]\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral(".")))
        return 1;
    int written = 0;
    for (int f = 1; f <= 6; ++f) {
        for (int pos = -1; pos <= f + 1; ++pos) {
            if (pos == 0)
                continue;
            const QString position = pos == -1  ? QStringLiteral("Under1")
                                     : pos <= f ? QString::number(pos)
                                                : QString::number(f) + QStringLiteral("Over");
            for (bool supply : {true, false}) {
                const QString name = QStringLiteral("Unar%1_%2%3.jpg")
                                         .arg(f)
                                         .arg(position, supply ? QStringLiteral("G") : QStringLiteral("R"));
                if (!Draw(Layout{f, pos, supply}, scale).save(dir.filePath(name), "JPEG", 60)) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
                    return 1;
                }
                ++written;
            }
        }
    }
    std::printf("%d pictures\n", written);
    return 0;
}
