#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QLockFile>
#include <QTemporaryFile>
#include <fstream>
#include <set>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace tervan {

fs::path InstalledDataDir() {
    std::error_code ec;
    // an installed program: <prefix>/bin/tervanel and <prefix>/share/tervanel
    if (QCoreApplication::instance()) {
        const fs::path exeDir = QCoreApplication::applicationDirPath().toStdString();
        const fs::path beside = exeDir.parent_path() / "share" / "tervanel";
        if (fs::is_directory(beside, ec))
            return beside;
    }
    const fs::path installed = TERVAN_DATA_INSTALL_DIR;
    if (fs::is_directory(installed, ec))
        return installed;
    // a program run from its build tree
    return fs::path(TERVAN_DATA_SOURCE_DIR);
}

fs::path ProgramFolder(const QString &program) {
    fs::path base;
    const QByteArray xdg = qgetenv("XDG_DATA_HOME");
    if (!xdg.isEmpty() && fs::path(xdg.toStdString()).is_absolute()) {
        base = xdg.toStdString();
    } else {
        const QByteArray home = qgetenv("HOME");
        base = fs::path(home.isEmpty() ? std::string(".") : home.toStdString()) / ".local" / "share";
    }
    const fs::path folder = base / program.toStdString();
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder;
}

int SeedProgramFolder(const fs::path &folder, const fs::path &seedDir) {
    return SeedProgramFolder(folder, seedDir, [](const std::string &) { return true; });
}

int SeedProgramFolder(const fs::path &folder, const fs::path &seedDir,
                      const std::function<bool(const std::string &name)> &take) {
    std::error_code ec;
    if (!fs::is_directory(seedDir, ec))
        return 0;
    const fs::path marker = folder / ".seeded";
    std::set<std::string> seeded;
    {
        std::ifstream in(marker);
        for (std::string line; std::getline(in, line);)
            if (!line.empty())
                seeded.insert(line);
    }
    int copied = 0;
    std::ofstream out(marker, std::ios::app);
    for (fs::recursive_directory_iterator it(seedDir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        // the walk gives paths under seedDir as written: no need to resolve links
        const std::string rel = it->path().lexically_relative(seedDir).generic_string();
        if (rel.empty() || seeded.count(rel) || !take(rel))
            continue;
        const fs::path target = folder / rel;
        fs::create_directories(target.parent_path(), ec);
        if (!fs::exists(target, ec)) {
            fs::copy_file(it->path(), target, ec);
            if (ec)
                continue;
            fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                            ec);
            ++copied;
        }
        out << rel << '\n';
    }
    return copied;
}

InstanceLock::InstanceLock() = default;
InstanceLock::~InstanceLock() = default;

namespace {

// A file can be made (and removed again) in the folder.
bool FolderWritable(const fs::path &folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return false;
    QTemporaryFile probe(QString::fromStdString((folder / ".write-probe-XXXXXX").string()));
    return probe.open();
}

} // namespace

LockResult InstanceLock::acquire(const fs::path &folder, const QString &program) {
    lock_.reset();
    if (!FolderWritable(folder))
        return LockResult::FolderNotWritable;
    const QString name =
        QString::fromStdString(folder.string()) + QStringLiteral("/.") + program + QStringLiteral(".lock");
    auto lock = std::make_unique<QLockFile>(name);
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        lock_ = std::move(lock);
        return LockResult::Acquired;
    }
    switch (lock->error()) {
    case QLockFile::LockFailedError: {
        // a live program's lock names it; anything else in its place (a
        // folder, a damaged file) is no running program
        qint64 pid = 0;
        QString host, app;
        return lock->getLockInfo(&pid, &host, &app) ? LockResult::HeldByAnother : LockResult::Failed;
    }
    case QLockFile::PermissionError:
        return LockResult::FolderNotWritable;
    default:
        return LockResult::Failed;
    }
}

QString LockFailureMessage(LockResult result, const fs::path &folder) {
    const QString path = QString::fromStdString(folder.string());
    switch (result) {
    case LockResult::Acquired:
        break;
    case LockResult::HeldByAnother:
        return QStringLiteral("... Το Πρόγραμμα εκτελείται ήδη σε άλλο παράθυρο ...\r"
                              "... Δύο ταυτόχρονες εκτελέσεις θα κατέστρεφαν τα αρχεία εργασίας ...");
    case LockResult::FolderNotWritable:
        return QStringLiteral("... Ο φάκελος τού προγράμματος < %1 > ΔΕΝ ΜΠΟΡΕΙ να γραφτεί ...\r"
                              "... Εκεί φυλάγονται τα αρχεία εργασίας: ελέγξτε ότι υπάρχει "
                              "και ότι επιτρέπεται η εγγραφή σ' αυτόν ...")
            .arg(path);
    case LockResult::Failed:
        return QStringLiteral("... Ο φάκελος τού προγράμματος < %1 > ΔΕΝ ΜΠΟΡΕΙ να κλειδωθεί "
                              "γι' αυτή την εκτέλεση ...\r"
                              "... Χωρίς το κλείδωμα δύο εκτελέσεις θα κατέστρεφαν τα αρχεία "
                              "εργασίας ...")
            .arg(path);
    }
    return QString();
}

} // namespace tervan
