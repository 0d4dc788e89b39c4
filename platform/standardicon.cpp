#include "platform/standardicon.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPaintDevice>
#include <QWidget>

#include <utility>
#include <vector>

namespace tervan {

namespace {

// The pictures of the standard icons our windows use, as Qt's common style
// carries them: ":/qt-project.org/styles/commonstyle/images/<name>-<size>.png".
const char *PictureName(QStyle::StandardPixmap sp) {
    switch (sp) {
    case QStyle::SP_FileIcon:
        return "file";
    case QStyle::SP_TrashIcon:
        return "trash";
    case QStyle::SP_ArrowUp:
        return "up";
    case QStyle::SP_ArrowDown:
        return "down";
    case QStyle::SP_MediaSkipBackward:
        return "media-skip-backward";
    case QStyle::SP_MediaSeekBackward:
        return "media-seek-backward";
    case QStyle::SP_MediaSeekForward:
        return "media-seek-forward";
    case QStyle::SP_MediaSkipForward:
        return "media-skip-forward";
    case QStyle::SP_DialogOpenButton:
        return "standardbutton-open";
    case QStyle::SP_DialogSaveButton:
        return "standardbutton-save";
    default:
        return nullptr;
    }
}

struct Picture {
    int side = 0;
    QString file;
    bool loaded = false;
};

// The icon of the pictures, each decoded when a size first needs it.  The
// picture chosen for a size is the one the style's icon would draw: the
// smallest that covers the size, else the largest; the loaded ones make up
// an ordinary icon, which scales them and gives the disabled look.
class LazyPicturesEngine final : public QIconEngine {
public:
    explicit LazyPicturesEngine(std::vector<Picture> pictures) : pictures_(std::move(pictures)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override {
        const QPaintDevice *device = painter->device();
        const qreal dpr = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(rect.size() * dpr, mode, state));
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return loadedFor(size).actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return loadedFor(size).pixmap(size, 1.0, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const Picture &p : pictures_)
            sizes.append(QSize(p.side, p.side));
        return sizes;
    }
    bool isNull() override { return pictures_.empty(); }
    QString key() const override { return QStringLiteral("tervan.lazypictures"); }
    QIconEngine *clone() const override { return new LazyPicturesEngine(*this); }

private:
    const QIcon &loadedFor(const QSize &size) {
        const qint64 area = qint64(size.width()) * size.height();
        Picture *best = nullptr;
        for (Picture &p : pictures_) { // ascending sides
            best = &p;
            if (qint64(p.side) * p.side >= area)
                break;
        }
        if (best && !best->loaded) {
            // read as the PNG it is: guessing the format from the contents
            // would load every image plugin to ask it
            QImageReader reader(best->file, "png");
            reader.setAutoDetectImageFormat(false);
            const QImage image = reader.read();
            if (!image.isNull())
                loaded_.addPixmap(QPixmap::fromImage(image));
            best->loaded = true;
        }
        return loaded_;
    }

    std::vector<Picture> pictures_;
    QIcon loaded_;
};

} // namespace

QIcon StandardIcon(QWidget *w, QStyle::StandardPixmap sp) {
    QStyle *style = w->style();
    const char *name = PictureName(sp);
    const bool common = name && style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0 &&
                        QIcon::themeName().isEmpty() && w->layoutDirection() == Qt::LeftToRight;
    if (!common)
        return style->standardIcon(sp, nullptr, w);
    std::vector<Picture> pictures;
    for (const int side : {16, 32, 128}) {
        const QString file = QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
                                 .arg(QLatin1String(name))
                                 .arg(side);
        if (QFile::exists(file))
            pictures.push_back({side, file});
    }
    if (pictures.empty()) // a Qt that keeps its pictures elsewhere
        return style->standardIcon(sp, nullptr, w);
    return QIcon(new LazyPicturesEngine(std::move(pictures)));
}

} // namespace tervan
