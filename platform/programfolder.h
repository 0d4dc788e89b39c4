// The program folder: the per-user writable folder of work files, lists and
// catalogues ($XDG_DATA_HOME/<program>, by default ~/.local/share/<program>),
// seeded from the data the program installs.
#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <string>
#include <memory>

class QLockFile;

namespace tervan {

// The read-only data of the install (manual, seed files).
std::filesystem::path InstalledDataDir();

// The program folder of a program ("tervanel"); created when missing.
std::filesystem::path ProgramFolder(const QString &program = QStringLiteral("tervanel"));

// Copies into `folder` every file under `seedDir` that was never seeded
// before (the names already seeded are kept in ".seeded" in the folder), so
// that a file the user removed on purpose does not come back.  Existing
// files are never overwritten.  Returns the number of files copied.
int SeedProgramFolder(const std::filesystem::path &folder, const std::filesystem::path &seedDir);
// The same for the seed files whose name (relative to `seedDir`) `take`
// accepts; a program that needs only part of the shipped data seeds that.
int SeedProgramFolder(const std::filesystem::path &folder, const std::filesystem::path &seedDir,
                      const std::function<bool(const std::string &name)> &take);

// What taking the program folder for this run found.
enum class LockResult {
    Acquired,          // the folder is this run's
    HeldByAnother,     // another running program holds it
    FolderNotWritable, // the folder is missing and cannot be made, or cannot be written
    Failed,            // the lock could not be taken for another reason
};

// One running instance per program folder: two would overwrite each other's
// work files.  The folder must be writable too, since every work file lives
// in it.
class InstanceLock {
public:
    InstanceLock();
    ~InstanceLock();
    LockResult acquire(const std::filesystem::path &folder, const QString &program);

private:
    std::unique_ptr<QLockFile> lock_;
};

// The Greek message that tells the user why the program cannot run on
// `folder` (empty for Acquired).
QString LockFailureMessage(LockResult result, const std::filesystem::path &folder);

} // namespace tervan
