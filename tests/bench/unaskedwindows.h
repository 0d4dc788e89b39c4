// Closes, and names on the error output, every modal window that comes up
// but those a benchmark expects: a run with one is told, not timed.
#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <utility>

#include "tests/support/guitest.h"

namespace tervan::bench {

class UnaskedWindows {
public:
    explicit UnaskedWindows(QStringList expected = {}) : expected_(std::move(expected)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget *m = QApplication::activeModalWidget();
            if (!m || !m->isVisible() || expected_.contains(m->objectName()))
                return;
            std::fprintf(stderr, "a window came up: %s «%s»\n", qPrintable(m->objectName()),
                         qPrintable(m->windowTitle()));
            unexpected = true;
            test::closeModal(m);
        });
        timer_.start(20);
    }
    bool unexpected = false;

private:
    QStringList expected_;
    QTimer timer_;
};

} // namespace tervan::bench
