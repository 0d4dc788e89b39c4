// A long run's progress on a terminal: one line, "σελίδα 12 από 340",
// written over itself with a carriage return as the run goes on and ended
// with a newline.  Where the output is no terminal (a script, a log, CI)
// nothing is written at all: a file keeps no progress lines.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

namespace tervan {

class TerminalProgress {
public:
    // `out`: where the line goes, none for silence; `prefix` opens each
    // line ("tervanel: ").
    TerminalProgress(std::ostream *out, std::string prefix);
    ~TerminalProgress(); // ends the line, as end() does
    TerminalProgress(const TerminalProgress &) = delete;
    TerminalProgress &operator=(const TerminalProgress &) = delete;

    // Page `page` of `pages` (from 1) is being made.
    void page(int page, int pages);
    // Ends the line with a newline, once, when a line was written.
    void end();

private:
    std::ostream *out_;
    std::string prefix_;
    std::string shown_;     // the line on the terminal now
    std::size_t width_ = 0; // its characters
};

// `stream` when the file descriptor `fd` is a terminal, else none.
std::ostream *StreamOnTerminal(std::ostream &stream, int fd);

} // namespace tervan
