#include "platform/recordfile.h"

#include <algorithm>

#include <atomic>
#include <bit>
#include <cstring>
#include <mutex>
#include <system_error>

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cp1253.h"

namespace fs = std::filesystem;

namespace tervan {

static_assert(std::endian::native == std::endian::little,
              "record files are read and written on little-endian machines");
static_assert(sizeof(float) == 4);

void AdviseLargeBuffer(void *data, size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // A study's files run to megabytes; read into small pages, each page of
    // fresh memory is a fault of its own, and on a virtual machine these
    // cost more than the reading.  Large pages, where the system has them,
    // take a fault for two megabytes.  Only whole large pages inside the
    // buffer are advised, and the advice is a hint: refused, nothing changes.
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = (begin + size) & ~(kLargePage - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#endif
#if defined(__linux__)
    // and its pages made in one call rather than a fault each (Linux 5.14
    // on; refused by an older system, they come a fault each as before)
    constexpr int kPopulateWrite = 23; // MADV_POPULATE_WRITE
    constexpr std::uintptr_t kPage = 4096;
    const auto from = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kPage - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void *>(from), to - from, kPopulateWrite);
#else
    (void)data;
    (void)size;
#endif
}

void Record::check(size_t offset, size_t width) const {
    if (offset + width > bytes_.size())
        throw RecordFileError("field beyond the end of the record");
}

std::int16_t Record::i16(size_t offset) const {
    check(offset, 2);
    std::int16_t v;
    std::memcpy(&v, bytes_.data() + offset, 2);
    return v;
}

void Record::setI16(size_t offset, std::int16_t value) {
    check(offset, 2);
    std::memcpy(bytes_.data() + offset, &value, 2);
}

std::int32_t Record::i32(size_t offset) const {
    check(offset, 4);
    std::int32_t v;
    std::memcpy(&v, bytes_.data() + offset, 4);
    return v;
}

void Record::setI32(size_t offset, std::int32_t value) {
    check(offset, 4);
    std::memcpy(bytes_.data() + offset, &value, 4);
}

float Record::f32(size_t offset) const {
    check(offset, 4);
    float v;
    std::memcpy(&v, bytes_.data() + offset, 4);
    return v;
}

void Record::setF32(size_t offset, float value) {
    check(offset, 4);
    std::memcpy(bytes_.data() + offset, &value, 4);
}

std::string Record::text(size_t offset, size_t width) const {
    check(offset, width);
    return cp1253::Decode(std::string_view(bytes_).substr(offset, width));
}

bool Record::setText(size_t offset, size_t width, std::string_view utf8) {
    check(offset, width);
    bool lossless = true;
    std::string encoded = cp1253::Encode(utf8, &lossless);
    encoded.resize(width, ' ');
    std::memcpy(bytes_.data() + offset, encoded.data(), width);
    return lossless;
}

void Record::setZero(size_t offset, size_t width) {
    check(offset, width);
    std::memset(bytes_.data() + offset, 0, width);
}

namespace {

std::function<void(const fs::path &)> &RecordOpens() {
    static std::function<void(const fs::path &)> opened;
    return opened;
}

[[noreturn]] void Fail(const std::string &what, const fs::path &path, int error) {
    throw RecordFileError(what + " " + path.string() + ": " + std::strerror(error));
}

} // namespace

namespace {

struct DeferredFlush {
    std::mutex mutex;
    std::atomic<bool> pending{false};
    fs::path folder; // as made canonical
    std::vector<std::string> files;
    std::function<void()> settle;
};

DeferredFlush &Deferred() {
    static DeferredFlush deferred;
    return deferred;
}

fs::path CanonicalFolder(const fs::path &folder) {
    std::error_code ec;
    fs::path c = fs::weakly_canonical(folder.empty() ? fs::path(".") : folder, ec);
    return ec ? folder.lexically_normal() : c;
}

// Runs the pending settle; the caller holds the mutex.
void SettleLocked(DeferredFlush &d) {
    if (!d.pending)
        return;
    d.settle(); // a throw leaves it pending
    d.pending = false;
    d.settle = nullptr;
    d.files.clear();
}

} // namespace

void DeferFlush(const fs::path &folder, std::vector<std::string> files, std::function<void()> settle) {
    DeferredFlush &d = Deferred();
    std::lock_guard lock(d.mutex);
    try {
        SettleLocked(d);
    } catch (...) {
        // the earlier copy keeps its mark: the next start makes it again
    }
    d.folder = CanonicalFolder(folder);
    d.files = std::move(files);
    d.settle = std::move(settle);
    d.pending = true;
}

void SettleDeferredFlush() {
    DeferredFlush &d = Deferred();
    if (!d.pending)
        return;
    std::lock_guard lock(d.mutex);
    SettleLocked(d);
}

void SettleDeferredFlushFor(const fs::path &folder, const std::string &file) {
    DeferredFlush &d = Deferred();
    if (!d.pending)
        return;
    std::lock_guard lock(d.mutex);
    if (!d.pending || std::find(d.files.begin(), d.files.end(), file) == d.files.end() ||
        CanonicalFolder(folder) != d.folder)
        return;
    SettleLocked(d);
}

void DropDeferredFlushFor(const fs::path &folder) {
    DeferredFlush &d = Deferred();
    if (!d.pending)
        return;
    std::lock_guard lock(d.mutex);
    if (!d.pending || CanonicalFolder(folder) != d.folder)
        return;
    d.pending = false;
    d.settle = nullptr;
    d.files.clear();
}

RecordFile::RecordFile(const fs::path &path, size_t recordLength, Access access)
    : path_(path), length_(recordLength), writable_(access != Access::ReadOnly) {
    if (recordLength == 0)
        throw RecordFileError("record length 0");
    if (writable_)
        SettleDeferredFlushFor(path.parent_path(), path.filename().string());
    const int flags = access == Access::New         ? O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW
                      : access == Access::ReadWrite ? O_RDWR | O_CREAT
                                                    : O_RDONLY;
    if (RecordOpens())
        RecordOpens()(path);
    fd_ = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        const int error = errno;
        if (!writable_ && error == ENOENT)
            return; // a missing file reads as empty
        Fail("cannot open", path, error);
    }
}

RecordFile::~RecordFile() {
    close();
}

std::uint64_t RecordFile::byteLength() {
    if (fd_ < 0)
        return 0;
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        Fail("cannot read the length of", path_, errno);
    return static_cast<std::uint64_t>(st.st_size);
}

std::int32_t RecordFile::count() {
    return static_cast<std::int32_t>(byteLength() / length_);
}

namespace {

// Reads `size` bytes at `offset`; returns how many there were.
size_t ReadAt(int fd, char *data, size_t size, std::uint64_t offset, const fs::path &path) {
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, data + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            Fail("cannot read", path, errno);
        }
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}

void WriteAt(int fd, const char *data, size_t size, std::uint64_t offset, const fs::path &path) {
    size_t done = 0;
    while (done < size) {
        const ssize_t put = ::pwrite(fd, data + done, size - done, static_cast<off_t>(offset + done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            Fail("cannot write", path, errno);
        }
        done += static_cast<size_t>(put);
    }
}

} // namespace

bool RecordFile::read(std::int32_t n, Record &record) {
    if (n < 1 || fd_ < 0)
        return false;
    std::string buffer(length_, '\0');
    const auto offset = static_cast<std::uint64_t>(n - 1) * length_;
    if (ReadAt(fd_, buffer.data(), length_, offset, path_) != length_)
        return false; // beyond the last whole record
    record.bytes() = std::move(buffer);
    return true;
}

Record RecordFile::read(std::int32_t n) {
    Record r(length_);
    read(n, r);
    return r;
}

std::string RecordFile::readAll() {
    std::string bytes;
    readAll(bytes);
    return bytes;
}

void RecordFile::readAll(std::string &bytes) {
    const auto size = static_cast<size_t>(byteLength());
    if (size > bytes.capacity()) {
        bytes.clear();
        bytes.shrink_to_fit();
        bytes.reserve(size);
        AdviseLargeBuffer(bytes.data(), bytes.capacity());
    }
    bytes.resize(size);
    if (!bytes.empty())
        bytes.resize(ReadAt(fd_, bytes.data(), bytes.size(), 0, path_));
}

void RecordFile::eachRun(size_t records, const std::function<void(std::string_view run)> &run) {
    if (length_ == 0)
        return;
    const std::uint64_t whole = byteLength() / length_ * length_;
    std::string buffer(std::max<size_t>(1, records) * length_, '\0');
    for (std::uint64_t at = 0; at < whole;) {
        const size_t want = static_cast<size_t>(std::min<std::uint64_t>(buffer.size(), whole - at));
        const size_t got = ReadAt(fd_, buffer.data(), want, at, path_) / length_ * length_;
        if (got == 0)
            break; // the file was cut meanwhile
        run(std::string_view(buffer.data(), got));
        at += got;
    }
}

void RecordFile::write(std::int32_t n, const Record &record) {
    if (record.size() != length_)
        throw RecordFileError("record of the wrong length for " + path_.string());
    writeRun(n, record.bytes());
}

void RecordFile::writeLeavingGap(std::int32_t n, const Record &record) {
    if (!writable_)
        throw RecordFileError(path_.string() + " is open for reading only");
    if (record.size() != length_)
        throw RecordFileError("record of the wrong length for " + path_.string());
    if (n < 1)
        throw RecordFileError("record before the start of " + path_.string());
    const std::uint64_t whole = static_cast<std::uint64_t>(count()) * length_;
    if (static_cast<std::uint64_t>(n - 1) * length_ > whole && byteLength() > whole)
        truncate(whole); // a partial last record is not left inside the gap
    WriteAt(fd_, record.bytes().data(), length_, static_cast<std::uint64_t>(n - 1) * length_, path_);
}

void RecordFile::writeRun(std::int32_t n, std::string_view records) {
    if (!writable_)
        throw RecordFileError(path_.string() + " is open for reading only");
    if (records.size() % length_ != 0)
        throw RecordFileError("records of the wrong length for " + path_.string());
    if (n < 1 || n > count() + 1)
        throw RecordFileError("record beyond the end of " + path_.string());
    WriteAt(fd_, records.data(), records.size(), static_cast<std::uint64_t>(n - 1) * length_, path_);
}

void RecordFile::truncate(std::uint64_t bytes) {
    if (!writable_)
        throw RecordFileError(path_.string() + " is open for reading only");
    if (bytes < byteLength() && ::ftruncate(fd_, static_cast<off_t>(bytes)) != 0)
        Fail("cannot shorten", path_, errno);
}

void RecordFile::sync() {
    if (fd_ >= 0 && writable_ && ::fsync(fd_) != 0)
        Fail("cannot flush", path_, errno);
}

void RecordFile::startWriteOut(std::uint64_t offset, std::uint64_t bytes) {
    if (fd_ >= 0 && writable_ && bytes > 0)
        ::sync_file_range(fd_, static_cast<off_t>(offset), static_cast<off_t>(bytes), SYNC_FILE_RANGE_WRITE);
}

void RecordFile::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void SyncFolder(const fs::path &folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        Fail("cannot open the folder", folder, errno);
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (result != 0 && error != EINVAL) // some file systems cannot flush a folder
        Fail("cannot flush the folder", folder, error);
}

namespace {
std::function<void(const char *, const fs::path &)> &FileEvents() {
    static std::function<void(const char *, const fs::path &)> seen;
    return seen;
}
} // namespace

void SetRecordOpensForTest(std::function<void(const fs::path &)> opened) {
    RecordOpens() = std::move(opened);
}

void SetFileEventsForTest(std::function<void(const char *, const fs::path &)> seen) {
    FileEvents() = std::move(seen);
}

void FileEvent(const char *event, const fs::path &path) {
    if (FileEvents())
        FileEvents()(event, path);
}

void ReplaceFile(const fs::path &from, const fs::path &to) {
    SettleDeferredFlushFor(to.parent_path(), to.filename().string());
    if (::rename(from.c_str(), to.c_str()) != 0)
        Fail("cannot rename " + from.string() + " to", to, errno);
    FileEvent("rename", from);
    SyncFolder(to.parent_path());
}

fs::path ScratchPath(const fs::path &path) {
    std::string name(1, '~');
    name += path.filename().string();
    return path.parent_path() / name;
}

namespace {
void WriteNewFile(const fs::path &scratch, size_t recordLength, const std::function<void(RecordFile &)> &fill,
                  bool flush) {
    std::error_code ec;
    fs::remove(scratch, ec);
    try {
        RecordFile out(scratch, recordLength, RecordFile::Access::New);
        fill(out);
        if (flush)
            out.sync();
    } catch (...) {
        fs::remove(scratch, ec);
        throw;
    }
}
} // namespace

void WriteFlushedFile(const fs::path &scratch, size_t recordLength,
                      const std::function<void(RecordFile &)> &fill) {
    WriteNewFile(scratch, recordLength, fill, true);
}

void WriteUnflushedFile(const fs::path &scratch, size_t recordLength,
                        const std::function<void(RecordFile &)> &fill) {
    WriteNewFile(scratch, recordLength, fill, false);
}

std::int32_t WriteEditedCopy(const fs::path &path, size_t recordLength, const fs::path &scratch,
                             const std::function<bool(std::int32_t, Record &)> &edit) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return -1;
    RecordFile in(path, recordLength, RecordFile::Access::ReadOnly);
    const std::string bytes = in.readAll();
    in.close();
    const auto n = static_cast<std::int32_t>(bytes.size() / recordLength);
    std::int32_t written = 0;
    WriteFlushedFile(scratch, recordLength, [&](RecordFile &out) {
        std::string image;
        image.reserve(bytes.size());
        Record r(recordLength);
        for (std::int32_t i = 1; i <= n; ++i) {
            r.bytes().assign(bytes, static_cast<size_t>(i - 1) * recordLength, recordLength);
            if (edit(i, r)) {
                image += r.bytes();
                ++written;
            }
        }
        if (!image.empty())
            out.writeRun(1, image);
    });
    return written;
}

std::int32_t RewriteRecordFile(const fs::path &path, size_t recordLength, const std::string &tmpName,
                               const std::function<bool(std::int32_t, Record &)> &edit) {
    // a file that may not be written is not replaced either
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0)
        Fail("cannot write", path, errno);
    const fs::path tmp = path.parent_path() / tmpName;
    const std::int32_t written = WriteEditedCopy(path, recordLength, tmp, edit);
    if (written < 0)
        return 0;
    ReplaceFile(tmp, path);
    return written;
}

} // namespace tervan
