// Files written whole beside their target and renamed into its place, and
// the private work folders of one run.  A scratch file is always made new
// (created exclusively, never through a link, under a name no other write
// uses), flushed, renamed over the target, and removed when anything fails;
// what a killed run left of either is swept by the next run, and only that:
// a name of our pattern, owned by this user, whose writer no longer runs.
#pragma once

#include <filesystem>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace tervan {

// The scratch file of one write beside a target, open for writing and held
// by this run until it is renamed in or removed.
class BesideFile {
public:
    int fd() const { return fd_; }
    const std::filesystem::path &path() const { return path_; }
    // A name that opens this very file (its open descriptor's), for the
    // writers that take a file name: no other file can take its place.
    std::string openName() const;
    // Writes all of `bytes` at the file's position; throws RecordFileError.
    void write(std::string_view bytes);

private:
    friend void WriteBeside(const std::filesystem::path &, const std::function<void(BesideFile &)> &);
    BesideFile() = default;
    int fd_ = -1;
    std::filesystem::path path_;
};

// Writes `target` whole: `fill` writes the new content into a scratch file
// made new in the target's folder, which is then flushed, given the access
// of the file it replaces (or of any new file) and renamed over the target,
// and the folder flushed.  A link at the target is replaced, never
// followed.  The folder's scratch files of killed runs are swept first.  On
// any failure (thrown by `fill` or by a step) the scratch file is removed,
// the target is as it was, and the error passed on (RecordFileError for the
// steps' own).
void WriteBeside(const std::filesystem::path &target, const std::function<void(BesideFile &)> &fill);
// The same with the bytes given.
void WriteBytesBeside(const std::filesystem::path &target, std::string_view bytes);
// Copies the file `from` over `to` the same way; the copy keeps the time
// `from` was last written.
void CopyFileBeside(const std::filesystem::path &from, const std::filesystem::path &to);

// Whether `name` is the name of a scratch file made beside a target
// ("~" + the target's name, cut to fit, + "~<process>-<8 hex>.tmp"), and
// the process that made it.
bool IsBesideScratchName(std::string_view name, pid_t *writer = nullptr);
// The scratch name for `target` of process `writer` with tag `tag`: never
// longer than a name may be, whatever the target's length.
std::string BesideScratchName(const std::filesystem::path &target, pid_t writer, std::uint32_t tag);

// Removes the scratch files of `folder` that killed runs left: of our
// pattern, regular files of this user, whose writer no longer runs and
// which nobody holds.  Returns how many it removed; never throws.
int SweepBesideScratch(const std::filesystem::path &folder) noexcept;

// A private work folder of this run ("<prefix><process>-XXXXXX" in
// `parent`, the owner's alone), held by the run until the value is gone,
// then removed with all it holds.  The folders of `prefix` that killed runs
// left in `parent` are swept first (as above).
class WorkFolder {
public:
    WorkFolder(const std::filesystem::path &parent, const std::string &prefix);
    ~WorkFolder();
    WorkFolder(const WorkFolder &) = delete;
    WorkFolder &operator=(const WorkFolder &) = delete;

    bool valid() const { return !path_.empty(); }
    const std::filesystem::path &path() const { return path_; }
    const std::string &error() const { return error_; } // why not (valid() false)

private:
    std::filesystem::path path_;
    std::string error_;
    int fd_ = -1;
};

// Removes the folders "<prefix><process>-XXXXXX" of `parent` that killed
// runs left (this user's, not links, their run ended, nobody holds them).
// Returns how many; never throws.
int SweepWorkFolders(const std::filesystem::path &parent, const std::string &prefix) noexcept;

} // namespace tervan
