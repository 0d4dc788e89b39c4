#include "platform/windowkeys.h"

#include <QKeyEvent>

#include "platform/desktop.h"

namespace tervan {

bool KeyTaken(QEvent *event, const std::function<bool(QKeyEvent *)> &handle) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (!handle(key))
        return false;
    key->accept();
    return true;
}

bool ManualKey(const QKeyEvent *key) {
    if (key->key() != Qt::Key_F1)
        return false;
    OpenUserManual();
    return true;
}

bool HiddenKey(const QKeyEvent *key) {
    const auto all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    return key->key() == Qt::Key_F12 && (key->modifiers() & all) == all;
}

} // namespace tervan
