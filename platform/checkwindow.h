// What the windows that check the stored study share (the check at a lower
// supply temperature, the move to a heat pump): a large study read on a
// thread of its own after the window is shown, the commands at the foot
// (print, workbook, close), the printing and the keys; their grids are
// those of platform/tablewindow.h.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <atomic>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <thread>
#include <type_traits>
#include <utility>

#include "platform/printjob.h"
#include "platform/printprogress.h"
#include "platform/tablewindow.h"

class QDialog;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace tervan {

// Whether `file` holds more than `count` records of `length` bytes (a file
// that cannot be sized: no).
bool HoldsMoreRecords(const std::filesystem::path &file, std::size_t length, std::size_t count);

// A study read after its window is shown: one thread, stopped when the
// window closes or goes.
class ShownReader {
public:
    ShownReader() = default;
    ShownReader(const ShownReader &) = delete;
    ShownReader &operator=(const ShownReader &) = delete;
    // Stops the reading and waits for its thread.
    ~ShownReader();

    // Runs `read` on a thread of its own; what it made (or why it failed)
    // goes to `done` on `window`'s thread, unless the reading was stopped
    // meanwhile (a window gone by then takes nothing): done(made, failure),
    // `made` a default value when `read` threw.  `read` may give up,
    // returning anything, once the flag it is given is set.
    template <typename Read, typename Done>
    void start(QObject *window, Read read, Done done) {
        using T = std::invoke_result_t<Read &, const std::atomic<bool> &>;
        thread_ = std::thread([this, window, read = std::move(read), done = std::move(done)]() mutable {
            auto made = std::make_shared<Made<T>>();
            try {
                made->value = read(stop_);
            } catch (...) {
                made->failure = std::current_exception();
            }
            if (stop_)
                return;
            QMetaObject::invokeMethod(
                window,
                [this, made, done = std::move(done)]() mutable {
                    join();
                    if (!stop_) // closed since
                        done(std::move(made->value), made->failure);
                },
                Qt::QueuedConnection);
        });
    }
    // Asks the reading to end (a closed window reads no further).
    void stop() { stop_ = true; }
    // Whether the reading was asked to end (the window closed).
    bool stopped() const { return stop_; }

private:
    template <typename T>
    struct Made {
        T value{};
        std::exception_ptr failure;
    };
    void join();

    std::thread thread_;
    std::atomic<bool> stop_{false};
};

// The commands at the foot of a check window: «ΕΚΤΥΠΩΣΗ» and «ΑΡΧΕΙΟ
// Excel» on the left, «ΕΞΟΔΟΣ» (closing the window, its tip `closeTip`) on
// the right.
struct CheckCommands {
    QPushButton *print = nullptr;
    QPushButton *workbook = nullptr;
    QPushButton *close = nullptr;
};
CheckCommands MakeCheckCommands(QDialog *window, const QString &closeTip);

// Asks for a printer (or a PDF file, `pdfName` proposed) for the pages
// named `docName` on A4 portrait and prints them there with `print`, which
// shows its pages in `progress` (a large study's take a while); a job
// followed until it ends, a failure told, a print the user stopped not.
void PrintChosen(QWidget *window, const QString &docName, const QString &pdfName,
                 const std::function<PrintOutcome(const PrintTarget &, PrintProgress &)> &print);

// A print that did not happen, told with `reason`.
void TellPrintFailed(QWidget *parent, const QString &reason);

// The keys of a check window, for its key handler: F1, Enter in one of
// `boxes` runs `check`, Ctrl+P `print`; whether the key was taken.
bool CheckWindowKey(QKeyEvent *key, const QWidget *focus, std::span<QLineEdit *const> boxes,
                    const std::function<void()> &check, const std::function<void()> &print);

} // namespace tervan
