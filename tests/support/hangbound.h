// A bound on how long a test waits for the threads of the code it runs.
// A fault that leaves a thread waiting for a wake-up that never comes (a
// writer waiting for pieces, a maker waiting for room) would otherwise hold
// the test until CTest's timeout, many minutes on; within the bound the test
// process ends with a message naming what hung, and the test fails.  The
// bound is far beyond any run of the test on a loaded machine: a passing
// test never comes near it, so no result depends on the machine's speed.
//
// One bound at a time (it is the process's alarm); a child process forked
// under it starts without one (see tests/support/killsteps.h).
#pragma once

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace tervan::test {

inline constexpr unsigned kHangSeconds = 30;

class HangBound {
public:
    explicit HangBound(const char *what, unsigned seconds = kHangSeconds) {
        What() = what;
        struct sigaction act {};
        act.sa_handler = &Hung;
        sigemptyset(&act.sa_mask);
        ::sigaction(SIGALRM, &act, &was_);
        ::alarm(seconds);
    }
    ~HangBound() {
        ::alarm(0);
        ::sigaction(SIGALRM, &was_, nullptr);
    }
    HangBound(const HangBound &) = delete;
    HangBound &operator=(const HangBound &) = delete;

private:
    static const char *&What() {
        static const char *what = "";
        return what;
    }
    static void Say(const char *text) {
        const ssize_t put = ::write(STDERR_FILENO, text, std::strlen(text));
        (void)put;
    }
    static void Hung(int) {
        Say("\nFAILED: ");
        Say(What());
        Say(" did not end within its bound: a thread waits for ever\n");
        ::_exit(3);
    }

    struct sigaction was_ {};
};

} // namespace tervan::test
