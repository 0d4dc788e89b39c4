#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QLockFile>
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
        const std::string rel = fs::relative(it->path(), seedDir, ec).generic_string();
        if (ec || seeded.count(rel))
            continue;
        const fs::path target = folder / rel;
        fs::create_directories(target.parent_path(), ec);
        if (!fs::exists(target, ec)) {
            fs::copy_file(it->path(), target, ec);
            if (ec)
                continue;
            fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write,
                            fs::perm_options::add, ec);
            ++copied;
        }
        out << rel << '\n';
    }
    return copied;
}

InstanceLock::InstanceLock() = default;
InstanceLock::~InstanceLock() = default;

bool InstanceLock::acquire(const fs::path &folder, const QString &program) {
    const QString name = QString::fromStdString(folder.string()) + QStringLiteral("/.") + program +
                         QStringLiteral(".lock");
    lock_ = std::make_unique<QLockFile>(name);
    lock_->setStaleLockTime(0);
    return lock_->tryLock(0);
}

} // namespace tervan
