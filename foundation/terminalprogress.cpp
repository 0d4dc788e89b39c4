#include "foundation/terminalprogress.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

namespace tervan {

namespace {

// The characters of a UTF-8 text (its bytes that start one).
std::size_t Characters(const std::string &text) {
    std::size_t n = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

} // namespace

TerminalProgress::TerminalProgress(std::ostream *out, std::string prefix)
    : out_(out), prefix_(std::move(prefix)) {}

TerminalProgress::~TerminalProgress() {
    end();
}

void TerminalProgress::page(int page, int pages) {
    if (!out_)
        return;
    std::string line = prefix_ + "σελίδα " + std::to_string(page) + " από " + std::to_string(pages);
    if (line == shown_)
        return;
    const std::size_t width = Characters(line);
    // a shorter line covers what is left of the longer one before it
    std::string padded = line;
    if (width < width_)
        padded.append(width_ - width, ' ');
    *out_ << (shown_.empty() ? "" : "\r") << padded << std::flush;
    shown_ = std::move(line);
    width_ = std::max(width_, width);
}

void TerminalProgress::end() {
    if (!out_ || shown_.empty())
        return;
    *out_ << '\n' << std::flush;
    shown_.clear();
    width_ = 0;
}

std::ostream *StreamOnTerminal(std::ostream &stream, int fd) {
    return ::isatty(fd) == 1 ? &stream : nullptr;
}

} // namespace tervan
