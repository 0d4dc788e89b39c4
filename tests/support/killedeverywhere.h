// A change of a study's files killed at each of its commit steps in turn,
// each on a folder of its own: after the start's recovery the folder holds
// its files as before the change or as after it, never between.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "sheets/sheetrecords.h"
#include "tests/support/killsteps.h"

namespace tervan::test {

// `make` makes a folder as it is before the change, `change` changes it,
// `files` gives what is compared; folders are made below `dir`, whose own
// files stand for "before".  Both ends must be seen among the kills.
inline void
ExpectKilledAnywhereBeforeOrAfter(const std::filesystem::path &dir,
                                  const std::function<void(const std::filesystem::path &)> &make,
                                  const std::function<void(const std::filesystem::path &)> &change,
                                  const std::function<std::string(const std::filesystem::path &)> &files) {
    const std::string before = files(dir);
    const std::filesystem::path whole = dir / "whole";
    make(whole);
    const int steps = CountCommitSteps([&] { change(whole); });
    const std::string after = files(whole);
    ASSERT_NE(after, before);
    ASSERT_GT(steps, 3);
    int sawBefore = 0, sawAfter = 0;
    for (int k = 1; k <= steps; ++k) {
        const std::filesystem::path run = dir / std::to_string(k);
        make(run);
        ASSERT_TRUE(RunKilledAtStep(k, [&] { change(run); })) << "step " << k;
        RecoverStudyFiles(run);
        const std::string now = files(run);
        EXPECT_TRUE(now == before || now == after) << "killed at step " << k;
        sawBefore += now == before;
        sawAfter += now == after;
    }
    EXPECT_GT(sawBefore, 0);
    EXPECT_GT(sawAfter, 0);
}

} // namespace tervan::test
