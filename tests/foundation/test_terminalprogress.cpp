// The progress line of `tervanel --report` on a terminal, and the choice
// of a terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/terminalprogress.h"

using namespace tervan;

namespace {

struct Case {
    const char *what;
    std::vector<std::pair<int, int>> pages; // (page, pages) told in turn
    bool ended;                             // end() called, else the progress only goes out of scope
    std::string written;
};

} // namespace

TEST(TerminalProgress, OneLineWrittenOverItselfAndEndedOnce) {
    const std::string p = "tervanel: ";
    const Case cases[] = {
        {"the pages in turn",
         {{1, 3}, {2, 3}, {3, 3}},
         true,
         p + "σελίδα 1 από 3\r" + p + "σελίδα 2 από 3\r" + p + "σελίδα 3 από 3\n"},
        {"ended by going out of scope (a report that threw)", {{1, 12}}, false, p + "σελίδα 1 από 12\n"},
        {"a page told twice is written once",
         {{9, 10}, {9, 10}, {10, 10}},
         true,
         p + "σελίδα 9 από 10\r" + p + "σελίδα 10 από 10\n"},
        // a shorter line covers the rest of the longer one, counted in
        // characters (the Greek letters are two bytes each)
        {"a shorter line after a longer",
         {{100, 100}, {1, 9}},
         true,
         p + "σελίδα 100 από 100\r" + p + "σελίδα 1 από 9" + std::string(4, ' ') + "\n"},
        {"no page: no line and no newline", {}, true, ""},
    };
    for (const Case &c : cases) {
        std::ostringstream out;
        {
            TerminalProgress progress(&out, p);
            for (const auto &[page, pages] : c.pages)
                progress.page(page, pages);
            if (c.ended) {
                progress.end();
                progress.end(); // and the destructor: still one newline
            }
        }
        EXPECT_EQ(out.str(), c.written) << c.what;
    }
}

TEST(TerminalProgress, NoStreamWritesNothing) {
    TerminalProgress progress(nullptr, "tervanel: ");
    progress.page(1, 2); // no stream to reach: nothing happens, nothing fails
    progress.end();
}

// Standard error through a pipe or into a file is no terminal: no progress
// goes there; a terminal (a pseudo-terminal here) gets it.
TEST(TerminalProgress, OnlyATerminalGetsTheProgress) {
    std::ostringstream stream;
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    EXPECT_EQ(StreamOnTerminal(stream, ends[1]), nullptr);
    ::close(ends[0]);
    ::close(ends[1]);
    char name[] = "/tmp/tervan-progress-XXXXXX";
    const int file = ::mkstemp(name);
    ASSERT_GE(file, 0);
    EXPECT_EQ(StreamOnTerminal(stream, file), nullptr);
    ::close(file);
    ::unlink(name);

    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0)
        GTEST_SKIP() << "no pseudo-terminal here";
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    EXPECT_EQ(StreamOnTerminal(stream, terminal), &stream);
    ::close(terminal);
    ::close(master);
}
