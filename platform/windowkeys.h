// The keys and the click every window answers alike.
//
// A window sees its controls' keys before they do: it is the event filter
// of its controls, and its filter and its keyPressEvent hand a key press to
// one handler of its own that says whether it took the key:
//
//     bool eventFilter(QObject *watched, QEvent *event) override {
//         if (KeyTaken(event, [this](QKeyEvent *key) { return handleKey(key); }))
//             return true;
//         ...
//     }
//     void keyPressEvent(QKeyEvent *event) override {
//         if (!KeyTaken(event, [this](QKeyEvent *key) { return handleKey(key); }))
//             QDialog::keyPressEvent(event);
//     }
//
// In that handler F1 opens the user manual (ManualKey) and F12 with Shift,
// Ctrl and Alt held is the window's hidden key (HiddenKey): each window
// gives it a job of its own.  A double-click on the window's free area
// opens the about box: its mouseDoubleClickEvent calls AboutBoxOnFreeArea
// (platform/frmvers.h).
#pragma once

#include <functional>

class QEvent;
class QKeyEvent;

namespace tervan {

// Hands a key press to `handle`; true (and the event accepted) when it took
// the key.  Other events are not keys: false.
bool KeyTaken(QEvent *event, const std::function<bool(QKeyEvent *)> &handle);

// F1, with any modifiers: opens the user manual and returns true.  Any
// other key: false, and nothing happens.
bool ManualKey(const QKeyEvent *key);

// Whether the key is F12 with Shift, Ctrl and Alt all held.
bool HiddenKey(const QKeyEvent *key);

} // namespace tervan
