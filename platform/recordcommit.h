// All-or-nothing changes to several files of one folder, across a crash or
// a kill at any instant.
//
// A change is a list of steps, each on a file of the folder named without a
// path: replace a file by a scratch file already written and flushed (a
// whole-file rewrite), write bytes at an offset of a file (records changed
// in place), or cut a file to a length.  Commit() runs them in this order:
//
//   1. (the caller) every scratch file written and flushed to the disk;
//   2. every file to be written in place opened for writing, and every file
//      to be replaced checked writable: a failure here throws and changes
//      nothing (the scratch files are removed);
//   3. the commit marker "~COMMIT.TMP" written: the whole list of steps, the
//      bytes to write included, with a checksum, written as "~COMMIT.NEW",
//      flushed, renamed to "~COMMIT.TMP" and the folder flushed.  From here
//      on the change counts as made;
//   4. the steps in list order: renames (scratch over file), writes, cuts,
//      removals;
//      the written files and the folder flushed;
//   5. the marker removed and the folder flushed.
//
// RecoverCommit(), run before the files are read, finishes an interrupted
// change: with a sound marker it runs step 4 again (a rename whose scratch
// file is gone was made already; writes and cuts may run twice) and step 5;
// without one (or with a damaged one, which can only be left before step 3
// completed) it removes the scratch files and "~COMMIT.NEW", so the files
// are as they were before the change.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tervan {

inline constexpr const char *kCommitMarker = "~COMMIT.TMP";

class FileCommit {
public:
    explicit FileCommit(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // `scratch` (already written and flushed) replaces `file`.
    void replace(const std::string &file, const std::string &scratch);
    // `bytes` are written into `file` at `offset` (the file is created when
    // missing).
    void write(const std::string &file, std::uint64_t offset, std::string bytes);
    // `file` is cut to `length` bytes when it is longer.
    void cut(const std::string &file, std::uint64_t length);
    // `file` is removed (a missing file is no error).
    void remove(const std::string &file);

    bool empty() const { return steps_.empty(); }
    // Runs the change (see above); throws RecordFileError when it cannot be
    // made, and then nothing has changed.
    void commit();

    enum class Kind : std::uint8_t { Replace = 'R', Write = 'W', Cut = 'C', Remove = 'D' };
    struct Step {
        Kind kind;
        std::string file;
        std::string scratch;      // Replace
        std::uint64_t offset = 0; // Write: where; Cut: the length
        std::string bytes;        // Write
    };

private:
    std::filesystem::path folder_;
    std::vector<Step> steps_;
};

// Finishes or undoes an interrupted change in `folder` (see above).
// `scratchFiles` are the scratch files its changes use.  Returns whether an
// interrupted change was finished.  Throws RecordFileError when the files
// cannot be brought to either state (the marker then stays for a later try).
bool RecoverCommit(const std::filesystem::path &folder, const std::vector<std::string> &scratchFiles);

// Whether a commit marker is waiting in the folder.
bool CommitPending(const std::filesystem::path &folder);

// For the tests that interrupt a change: `hook` is called with the name of
// every step as it is reached (an empty function removes it).
void SetCommitHookForTest(std::function<void(const char *step)> hook);
// Reports a step to the hook (used by the writers of scratch files too).
void CommitStep(const char *step);

} // namespace tervan
