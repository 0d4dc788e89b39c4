#include "platform/scratchfiles.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/recordfile.h"

namespace tervan {

namespace fs = std::filesystem;

namespace {

// The part of the target's name a scratch name keeps: room is left for "~",
// the tail and a name of at most 255 bytes.
constexpr size_t kKeptNameBytes = 200;
constexpr std::string_view kScratchEnd = ".tmp";

[[noreturn]] void Fail(const std::string &what, const fs::path &path, int error) {
    throw RecordFileError(what + " " + path.string() + ": " + std::strerror(error));
}

// `text` cut to at most `bytes` bytes, never inside a UTF-8 character.
std::string_view CutUtf8(std::string_view text, size_t bytes) {
    if (text.size() <= bytes)
        return text;
    size_t n = bytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return text.substr(0, n);
}

bool AllOf(std::string_view s, std::string_view chars) {
    return !s.empty() && s.find_first_not_of(chars) == std::string_view::npos;
}

std::uint32_t RandomTag() {
    static thread_local std::mt19937 engine{std::random_device{}()};
    return static_cast<std::uint32_t>(engine());
}

// Whether process `pid` of this machine still runs.
bool Runs(pid_t pid) {
    return pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH);
}

// Opens `path` (no link followed) when it is a thing of this user of the
// kind wanted that nobody holds; -1 otherwise.  The descriptor holds it.
int OpenUnheld(const fs::path &path, bool folder, struct stat &st) {
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (folder ? O_DIRECTORY : 0);
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0)
        return -1;
    const bool kind = ::fstat(fd, &st) == 0 && (folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
    if (!kind || st.st_uid != ::geteuid() || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether `path` still names the thing `st` describes.
bool StillNames(const fs::path &path, const struct stat &st) {
    struct stat now {};
    return ::lstat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino;
}

// The mode a new file gets: that of the file it replaces, else that of any
// new file.
mode_t ModeFor(const fs::path &target) {
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        return old.st_mode & 0777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

std::string BesideScratchName(const fs::path &target, pid_t writer, std::uint32_t tag) {
    std::array<char, 9> hex{};
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int i = 7; i >= 0; --i, tag >>= 4)
        hex[static_cast<size_t>(i)] = kDigits[tag & 0xF];
    std::string name(1, '~');
    name += CutUtf8(target.filename().string(), kKeptNameBytes);
    name += '~';
    name += std::to_string(writer);
    name += '-';
    name += std::string_view(hex.data(), 8);
    name += kScratchEnd;
    return name;
}

bool IsBesideScratchName(std::string_view name, pid_t *writer) {
    if (name.size() < 2 || name.front() != '~' || !name.ends_with(kScratchEnd))
        return false;
    name.remove_suffix(kScratchEnd.size());
    const size_t tilde = name.rfind('~');
    if (tilde == 0 || tilde == std::string_view::npos)
        return false;
    const std::string_view tail = name.substr(tilde + 1); // "<process>-<8 hex>"
    const size_t dash = tail.find('-');
    if (dash == std::string_view::npos || dash > 10)
        return false;
    const std::string_view pid = tail.substr(0, dash);
    const std::string_view tag = tail.substr(dash + 1);
    if (!AllOf(pid, "0123456789") || tag.size() != 8 || !AllOf(tag, "0123456789abcdef"))
        return false;
    if (writer)
        *writer = static_cast<pid_t>(std::stoll(std::string(pid)));
    return true;
}

std::string BesideFile::openName() const {
    return "/proc/self/fd/" + std::to_string(fd_);
}

void BesideFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            Fail("cannot write", path_, n < 0 ? errno : ENOSPC);
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

void WriteBeside(const fs::path &target, const std::function<void(BesideFile &)> &fill) {
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    SweepBesideScratch(folder);
    BesideFile f;
    for (int attempt = 0; attempt < 100 && f.fd_ < 0; ++attempt) {
        f.path_ = folder / BesideScratchName(target, ::getpid(), RandomTag());
        f.fd_ = ::open(f.path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (f.fd_ < 0 && errno != EEXIST)
            Fail("cannot create", f.path_, errno);
    }
    if (f.fd_ < 0)
        Fail("cannot create a scratch file beside", target, EEXIST);
    ::flock(f.fd_, LOCK_EX); // held while it is written: no sweep takes it
    try {
        fill(f);
        if (::fsync(f.fd_) != 0)
            Fail("cannot flush", f.path_, errno);
        if (::fchmod(f.fd_, ModeFor(target)) != 0)
            Fail("cannot set the access of", f.path_, errno);
        ReplaceFile(f.path_, target);
    } catch (...) {
        ::unlink(f.path_.c_str());
        ::close(f.fd_);
        throw;
    }
    ::close(f.fd_);
}

void WriteBytesBeside(const fs::path &target, std::string_view bytes) {
    WriteBeside(target, [bytes](BesideFile &f) { f.write(bytes); });
}

void CopyFileBeside(const fs::path &from, const fs::path &to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        Fail("cannot open", from, errno);
    struct stat st {};
    try {
        if (::fstat(in, &st) != 0)
            Fail("cannot read", from, errno);
        WriteBeside(to, [&](BesideFile &f) {
            std::vector<char> buffer(1 << 16);
            for (;;) {
                const ssize_t n = ::read(in, buffer.data(), buffer.size());
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    Fail("cannot read", from, errno);
                if (n == 0)
                    break;
                f.write(std::string_view(buffer.data(), static_cast<size_t>(n)));
            }
            const struct timespec times[2] = {st.st_atim, st.st_mtim};
            ::futimens(f.fd(), times);
        });
    } catch (...) {
        ::close(in);
        throw;
    }
    ::close(in);
}

int SweepBesideScratch(const fs::path &folder) noexcept {
    int removed = 0;
    try {
        std::error_code ec;
        std::vector<fs::path> found;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            pid_t writer = 0;
            if (IsBesideScratchName(it->path().filename().string(), &writer) && !Runs(writer))
                found.push_back(it->path());
        }
        for (const fs::path &p : found) {
            struct stat st {};
            const int fd = OpenUnheld(p, false, st);
            if (fd < 0)
                continue;
            if (StillNames(p, st) && ::unlink(p.c_str()) == 0)
                ++removed;
            ::close(fd);
        }
    } catch (...) {
    }
    return removed;
}

namespace {

// The process of a work folder's name "<prefix><process>-XXXXXX", 0 for
// another name.
pid_t WorkFolderWriter(std::string_view name, const std::string &prefix) {
    if (!name.starts_with(prefix))
        return 0;
    name.remove_prefix(prefix.size());
    const size_t dash = name.find('-');
    if (dash == std::string_view::npos || dash > 10 || name.size() - dash - 1 != 6)
        return 0;
    const std::string_view pid = name.substr(0, dash);
    if (!AllOf(pid, "0123456789") ||
        !AllOf(name.substr(dash + 1), "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"))
        return 0;
    return static_cast<pid_t>(std::stoll(std::string(pid)));
}

} // namespace

int SweepWorkFolders(const fs::path &parent, const std::string &prefix) noexcept {
    int removed = 0;
    try {
        std::error_code ec;
        std::vector<fs::path> found;
        for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
            const pid_t writer = WorkFolderWriter(it->path().filename().string(), prefix);
            if (writer > 0 && !Runs(writer))
                found.push_back(it->path());
        }
        for (const fs::path &p : found) {
            struct stat st {};
            const int fd = OpenUnheld(p, true, st);
            if (fd < 0)
                continue;
            // a folder of this user, made private: what it holds is ours
            if (StillNames(p, st) && (st.st_mode & 077) == 0) {
                fs::remove_all(p, ec);
                if (!ec)
                    ++removed;
            }
            ::close(fd);
        }
    } catch (...) {
    }
    return removed;
}

WorkFolder::WorkFolder(const fs::path &parent, const std::string &prefix) {
    SweepWorkFolders(parent, prefix);
    std::string pattern = (parent / (prefix + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        error_ = std::strerror(errno);
        return;
    }
    fd_ = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ >= 0)
        ::flock(fd_, LOCK_EX); // held while the run uses it: no sweep takes it
    path_ = pattern;
}

WorkFolder::~WorkFolder() {
    if (!path_.empty()) {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace tervan
