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
//      removals (writes into one file a few bytes apart go to it as one
//      write, the bytes between them read from the file and kept);
//      the written files and the folder flushed;
//   5. the marker removed and the folder flushed.
//
// RecoverCommit(), run before the files are read, finishes an interrupted
// change: with a sound marker it runs step 4 again (a rename whose scratch
// file is gone was made already; writes and cuts may run twice) and step 5,
// and tells the files it removed or emptied and those it left with fewer
// whole records than they held (never a silent loss of records);
// without one it removes the scratch files and "~COMMIT.NEW", so the files
// are as they were before the change.
//
// A marker is read as outside input: its checksum guards against a torn
// write only.  Two versions are read: "TVCOMM01" (the bytes summed one by
// one, FNV-1a) and "TVCOMM02" (eight at a time in four lanes), the one
// written; their steps are laid out alike.  Every step is checked before any is applied: a file the
// folder's changes may touch, a replacement by its own scratch file ("~"
// and its name) of whole records, writes of whole records at record
// boundaries within the file's size plus the change's own records, cuts at
// record boundaries, at most kMostCommitSteps steps.  A marker that fails
// the check (a damaged one too) or cannot be applied is set aside as
// "COMMIT-<date>-<time>.BAD" in the folder, so that it never blocks a later
// change, and the caller is told.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/recordfile.h"

namespace tervan {

inline constexpr const char *kCommitMarker = "~COMMIT.TMP";

// A change that failed after its commit point: made in part, its marker
// left in the folder.
class CommitUnfinished : public RecordFileError {
public:
    using RecordFileError::RecordFileError;
};

class FileCommit {
public:
    explicit FileCommit(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // `scratch` (already written and flushed) replaces `file`.
    void replace(const std::string &file, const std::string &scratch);
    // `scratch`, written without a flush on purpose (a copy of files that
    // stand flushed elsewhere: DeferFlush), replaces `file`, which is
    // removed just before the rename: a file renamed over another is
    // written out at once by some file systems (they guard programs that
    // rename without a flush), and the folder's flush then waits for all of
    // it.  A recovery renames as after replace().
    void replaceUnflushed(const std::string &file, const std::string &scratch);
    // `bytes` are written into `file` at `offset` (the file is created when
    // missing).
    void write(const std::string &file, std::uint64_t offset, std::string bytes);
    // `file` is cut to `length` bytes when it is longer.
    void cut(const std::string &file, std::uint64_t length);
    // `file` is removed (a missing file is no error).
    void remove(const std::string &file);

    // The change replaces or removes every file that a flush deferred on
    // its folder (DeferFlush) left unflushed: a copy made anew over a copy
    // not yet flushed.  That flush is then not run before the change and is
    // dropped once the change is made (its files are gone by then); a
    // change that fails before its commit point leaves it pending.  A step
    // that writes into or cuts a file still runs it first.
    void supersedeDeferredFlush() { supersedes_ = true; }

    bool empty() const { return steps_.empty(); }
    // Runs the change (see above); throws RecordFileError when it cannot be
    // made, and then nothing has changed.  A step that fails after the
    // commit point is tried once more; when it still fails the change is
    // made in part, its marker stays for the recovery (or AbandonCommit) and
    // CommitUnfinished is thrown.  A file replaced or removed is checked
    // before the commit point as the rename will be (a plain file, one we
    // may rename in a folder with the sticky bit).
    void commit();

    enum class Kind : std::uint8_t { Replace = 'R', Write = 'W', Cut = 'C', Remove = 'D' };
    struct Step {
        Kind kind;
        std::string file;
        std::string scratch;      // Replace
        std::uint64_t offset = 0; // Write: where; Cut: the length
        std::string bytes;        // Write
        bool removeFirst = false; // Replace: the file removed before the rename (not in the marker)
    };

private:
    std::filesystem::path folder_;
    std::vector<Step> steps_;
    bool supersedes_ = false;
};

// The record length of each file a folder's changes may touch, 0 for a
// file they never touch.
using CommitFiles = std::function<std::uint32_t(const std::string &file)>;

inline constexpr std::uint32_t kMostCommitSteps = 1u << 20;

struct CommitRecovery {
    enum class Kind { None, Finished, SetAside } kind = Kind::None;
    std::filesystem::path folder;   // the folder recovered
    std::filesystem::path setAside; // where a refused marker was put
    std::string reason;             // why it was refused (for the log)
    // The files a finished change removed or left empty (a removal, a cut
    // to nothing, a replacement by an empty file), in step order.
    std::vector<std::string> emptied;
    // The files a finished change left holding fewer whole records than
    // they held before it was finished (emptied ones too), in step order.
    struct Shortened {
        std::string file;
        std::uint64_t before = 0, after = 0; // whole records
        bool operator==(const Shortened &) const = default;
    };
    std::vector<Shortened> shortened;
};

// Finishes or undoes an interrupted change in `folder` (see above).
// `scratchFiles` are the scratch files its changes use, `files` the files
// they may touch.  Throws RecordFileError when the files cannot be brought
// to either state and the marker cannot be set aside either.
CommitRecovery RecoverCommit(const std::filesystem::path &folder,
                             const std::vector<std::string> &scratchFiles, const CommitFiles &files);

// What a user is told of a marker set aside (Greek), naming the folder.
std::string CommitSetAsideText(const CommitRecovery &recovery);

// Gives up a change that cannot be finished, for files that are derived
// again (the caller removes or rebuilds them first): its marker and
// `scratchFiles` are removed.  Throws RecordFileError when the marker
// cannot be removed.
void AbandonCommit(const std::filesystem::path &folder, const std::vector<std::string> &scratchFiles);

// What a user is told (Greek) when a finished change removed or emptied
// some of the files `told`, or left fewer whole records in them than they
// held (empty when it did neither).
std::string CommitEmptiedText(const CommitRecovery &recovery, const std::vector<std::string> &told);

// The checksum a marker ends with, over `body` (the marker without its
// last 8 bytes), by the version its first 8 bytes name: the first
// version's for "TVCOMM01", the second's for any other.  For the readers
// of markers and for the tests and fuzzers that make them.
std::uint64_t CommitMarkerChecksum(std::string_view body);

// Whether a commit marker is waiting in the folder.
bool CommitPending(const std::filesystem::path &folder);

// For the tests that interrupt a change: `hook` is called with the name of
// every step as it is reached (an empty function removes it).
void SetCommitHookForTest(std::function<void(const char *step)> hook);
// Reports a step to the hook (used by the writers of scratch files too).
void CommitStep(const char *step);

} // namespace tervan
