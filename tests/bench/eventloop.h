// What the benchmarks that time a window until it waits for input share:
// the event loop run until it is free, a call when it next is, a watch for
// a window's showing, the modal windows of a click answered, and the
// milliseconds of a timer.
#pragma once

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

namespace tervan::bench {

// Runs the event loop until it first waits for input: what was posted
// (the paint of a shown window included) is done.
inline void UntilFree() {
    QEventLoop loop;
    auto *dispatcher = QAbstractEventDispatcher::instance();
    const auto c =
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, &QEventLoop::quit);
    QTimer::singleShot(0, &loop, [] {}); // the loop runs at least once
    loop.exec();
    QObject::disconnect(c);
}

// Calls `then` once, when the event loop next waits for input.
inline void WhenFree(std::function<void()> then) {
    auto *dispatcher = QAbstractEventDispatcher::instance();
    auto c = std::make_shared<QMetaObject::Connection>();
    *c = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [c, then] {
        QObject::disconnect(*c);
        // out of the dispatcher's signal: the work may run event loops
        QTimer::singleShot(0, then);
    });
}

inline double Ms(const QElapsedTimer &t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// Installed on the application, tells once when a window named `name` is
// shown.
class ShowWatch : public QObject {
public:
    ShowWatch(QString name, std::function<void(QWidget *)> shown) : name_(std::move(name)), shown_(shown) {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::Show && o->isWidgetType() && o->objectName() == name_ && shown_) {
            auto shown = std::move(shown_);
            shown_ = nullptr;
            shown(static_cast<QWidget *>(o));
        }
        return false;
    }

private:
    QString name_;
    std::function<void(QWidget *)> shown_;
};

// Runs `click` (it returns once the modal windows it opened are closed)
// while, at every turn of the event loop, the active modal window is
// handed to `take`; one that `take` does not know (false) is named on the
// error output as what `what` showed, and closed.
inline void ClickAnswering(const std::function<void()> &click, const std::function<bool(QWidget *)> &take,
                           const char *what) {
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box || take(box))
            return;
        std::fprintf(stderr, "%s showed a box: %s\n", what, qPrintable(box->windowTitle()));
        box->close();
    });
    answer.start(0);
    click();
}

// Installed on a widget, tells whether it was painted, and whether it was
// painted while `ready` held: what it shows is on screen once the event
// loop turns after it (a window the platform has not yet shown paints
// nothing when asked to repaint).
class PaintWatch : public QObject {
public:
    explicit PaintWatch(std::function<bool()> ready) : ready_(std::move(ready)) {}
    bool painted = false;
    bool paintedReady = false;

protected:
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint) {
            painted = true;
            paintedReady = paintedReady || (ready_ && ready_());
        }
        return false;
    }

private:
    std::function<bool()> ready_;
};

} // namespace tervan::bench
