// What the benchmarks that time a window until it waits for input share:
// the event loop run until it is free, a call when it next is, a watch for
// a window's showing, and the milliseconds of a timer.
#pragma once

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>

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

} // namespace tervan::bench
