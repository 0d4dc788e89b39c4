// Helpers for the window tests (offscreen platform).
#pragma once

#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace tervan::test {

// Types text like a keyboard would, Greek included, into the focus widget
// (or into fallback when nothing has the focus).
void typeText(QWidget *fallback, const QString &text);

// Types into a box as a user would: focus it, mark its whole text and type
// (an empty text erases it).
void typeIntoBox(QLineEdit *box, const QString &text);

// What a modal window looked like when it was answered.
struct ModalSeen {
    QString title;
    QString text;
    QStringList buttons;
    QString objectName;
    bool seen = false;
};

// Arms a one-shot answer for the next modal window that opens: the button
// whose text is `button` is clicked (an empty text presses Enter, i.e. the
// default button).  `seen` (optional) receives what the window showed.
void answerNextModal(const QString &button, ModalSeen *seen = nullptr);

// Arms a handler that runs on the next modal window that opens.
void onNextModal(std::function<void(QWidget *)> handler);

// Answers a chain of modal windows, one after the other, in order.
void answerModals(const QStringList &buttons, QList<ModalSeen> *seen = nullptr);

// Finds a child by objectName and type, failing the test when it is missing.
template <typename T>
T *child(QWidget *parent, const QString &name) {
    return parent->findChild<T *>(name);
}

} // namespace tervan::test
