// Interrupting a change of files at each of its steps: the change runs in a
// child process that is killed (SIGKILL) when it reaches commit step k.
#pragma once

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/recordcommit.h"
#include "tests/support/hangbound.h"

namespace tervan::test {

// The commit steps `change` passes when it runs uninterrupted.
inline int CountCommitSteps(const std::function<void()> &change) {
    int steps = 0;
    SetCommitHookForTest([&](const char *) { ++steps; });
    change();
    SetCommitHookForTest({});
    return steps;
}

// Runs `change` in a child process killed at commit step `k`; true when the
// child ended killed (false when it ended on its own, hung beyond
// kHangSeconds, or could not start).
inline bool RunKilledAtStep(int k, const std::function<void()> &change) {
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // a change that hangs ends within a bound (the parent's alarm is
        // not inherited): the test fails at that step, no child stays
        ::signal(SIGALRM, SIG_DFL);
        ::alarm(kHangSeconds);
        int seen = 0;
        SetCommitHookForTest([&](const char *) {
            if (++seen == k)
                ::raise(SIGKILL);
        });
        try {
            change();
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace tervan::test
