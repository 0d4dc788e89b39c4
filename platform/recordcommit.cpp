#include "platform/recordcommit.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <algorithm>
#include <bit>
#include <climits>
#include <map>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "platform/recordfile.h"

namespace fs = std::filesystem;

namespace tervan {

namespace {

constexpr char kMarkerNew[] = "~COMMIT.NEW";
// The marker's versions: the first sums its bytes one by one (FNV-1a);
// the second, written today, sums them eight at a time in four lanes.  Both
// are read.
constexpr char kMagicBytewise[8] = {'T', 'V', 'C', 'O', 'M', 'M', '0', '1'};
constexpr char kMagic[8] = {'T', 'V', 'C', 'O', 'M', 'M', '0', '2'};

std::function<void(const char *)> &Hook() {
    static std::function<void(const char *)> hook;
    return hook;
}

[[noreturn]] void Fail(const std::string &what, const fs::path &path, int error) {
    throw RecordFileError(what + " " + path.string() + ": " + std::strerror(error));
}

// A file of the folder, named without any path.
bool PlainName(const std::string &name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::uint64_t ChecksumBytewise(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The checksum of the second version, fed in pieces of any size: the
// bytes are taken as 64-bit little-endian words, four lanes of them side
// by side (a block of 32 bytes at a time), each lane folded in by xor,
// multiply and rotate; the bytes after the last whole block go bytewise
// into the first lane; the lanes and the length end it.
class Checksum {
public:
    void add(const char *data, size_t n) {
        total_ += n;
        if (held_ > 0) {
            const size_t take = std::min(n, sizeof block_ - held_);
            std::memcpy(block_ + held_, data, take);
            held_ += take;
            data += take;
            n -= take;
            if (held_ < sizeof block_)
                return;
            Block(block_);
            held_ = 0;
        }
        for (; n >= sizeof block_; data += sizeof block_, n -= sizeof block_)
            Block(data);
        std::memcpy(block_, data, n);
        held_ = n;
    }
    void add(std::string_view bytes) { add(bytes.data(), bytes.size()); }

    std::uint64_t value() const {
        std::uint64_t h = lane_[0];
        for (size_t i = 0; i < held_; ++i) {
            h ^= static_cast<unsigned char>(block_[i]);
            h *= kPrime;
        }
        for (int l = 1; l < 4; ++l)
            h = Fold(h, lane_[l]);
        h = Fold(h, total_);
        return h ^ (h >> 29);
    }

private:
    static constexpr std::uint64_t kPrime = 1099511628211ull;
    static constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;
    static std::uint64_t Fold(std::uint64_t h, std::uint64_t w) { return std::rotl((h ^ w) * kMix, 31); }
    static std::uint64_t Word(const char *p) {
        unsigned char b[8];
        std::memcpy(b, p, 8);
        std::uint64_t w = 0;
        for (int i = 7; i >= 0; --i)
            w = (w << 8) | b[i];
        return w;
    }
    void Block(const char *p) {
        for (int l = 0; l < 4; ++l)
            lane_[l] = Fold(lane_[l], Word(p + 8 * l));
    }

    std::uint64_t lane_[4] = {14695981039346656037ull, 0x243F6A8885A308D3ull, 0x13198A2E03707344ull,
                              0xA4093822299F31D0ull};
    char block_[32] = {};
    size_t held_ = 0;
    std::uint64_t total_ = 0;
};

template <class T>
void Put(std::string &out, T value) {
    char b[sizeof(T)];
    std::memcpy(b, &value, sizeof(T));
    out.append(b, sizeof(T));
}

void PutText(std::string &out, const std::string &s) {
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(s.size()));
    out += s;
}

class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    template <class T>
    bool get(T &value) {
        if (in_.size() - pos_ < sizeof(T))
            return false;
        std::memcpy(&value, in_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return true;
    }
    bool text(std::string &s) {
        std::uint32_t n = 0;
        if (!get(n) || in_.size() - pos_ < n)
            return false;
        s.assign(in_.substr(pos_, n));
        pos_ += n;
        return true;
    }
    bool done() const { return pos_ == in_.size(); }

private:
    std::string_view in_;
    size_t pos_ = 0;
};

// A marker of the current version, as pieces written one after the other:
// its framing (magic, counts, names, offsets, checksum) in `frame`, the
// bytes of the Write steps where the steps hold them (never copied).  The
// pieces point into the frame: a marker stays where it was made.
struct Marker {
    Marker() = default;
    Marker(const Marker &) = delete;
    Marker &operator=(const Marker &) = delete;
    std::string frame;
    std::vector<iovec> pieces;
};

void Encode(const std::vector<FileCommit::Step> &steps, Marker &m) {
    size_t frameSize = sizeof kMagic + 4 + 8;
    for (const auto &s : steps)
        frameSize += 1 + 4 + s.file.size() + 4 + s.scratch.size() + 8 + 4;
    m.frame.clear();
    m.frame.reserve(frameSize);
    // (where in the frame, or the step's bytes; the length)
    struct Part {
        const std::string *bytes;
        size_t at, n;
    };
    std::vector<Part> parts;
    size_t from = 0;
    auto endFrame = [&] {
        if (m.frame.size() > from)
            parts.push_back({nullptr, from, m.frame.size() - from});
        from = m.frame.size();
    };
    m.frame.append(kMagic, sizeof kMagic);
    Put<std::uint32_t>(m.frame, static_cast<std::uint32_t>(steps.size()));
    for (const auto &s : steps) {
        Put<std::uint8_t>(m.frame, static_cast<std::uint8_t>(s.kind));
        PutText(m.frame, s.file);
        PutText(m.frame, s.scratch);
        Put<std::uint64_t>(m.frame, s.offset);
        Put<std::uint32_t>(m.frame, static_cast<std::uint32_t>(s.bytes.size()));
        if (!s.bytes.empty()) {
            endFrame();
            parts.push_back({&s.bytes, 0, s.bytes.size()});
        }
    }
    endFrame();
    auto base = [&](const Part &p) { return p.bytes ? p.bytes->data() : m.frame.data() + p.at; };
    Checksum sum;
    for (const Part &p : parts)
        sum.add(base(p), p.n);
    Put<std::uint64_t>(m.frame, sum.value());
    endFrame();
    m.pieces.reserve(parts.size());
    m.pieces.clear();
    for (const Part &p : parts)
        m.pieces.push_back({const_cast<char *>(base(p)), p.n});
}

} // namespace

std::uint64_t CommitMarkerChecksum(std::string_view body) {
    if (body.substr(0, sizeof kMagicBytewise) == std::string_view(kMagicBytewise, sizeof kMagicBytewise))
        return ChecksumBytewise(body);
    Checksum sum;
    sum.add(body);
    return sum.value();
}

namespace {

// The steps of a sound marker; false for a damaged one.
bool Decode(const std::string &in, std::vector<FileCommit::Step> &steps) {
    if (in.size() < sizeof kMagic + 12)
        return false;
    const bool bytewise = std::memcmp(in.data(), kMagicBytewise, sizeof kMagicBytewise) == 0;
    if (!bytewise && std::memcmp(in.data(), kMagic, sizeof kMagic) != 0)
        return false;
    std::uint64_t sum = 0;
    std::memcpy(&sum, in.data() + in.size() - 8, 8);
    const std::string_view body(in.data(), in.size() - 8);
    if (CommitMarkerChecksum(body) != sum)
        return false;
    Reader r(body.substr(sizeof kMagic));
    std::uint32_t n = 0;
    if (!r.get(n) || n > kMostCommitSteps)
        return false;
    steps.clear();
    for (std::uint32_t i = 0; i < n; ++i) {
        FileCommit::Step s{};
        std::uint8_t kind = 0;
        if (!r.get(kind) || !r.text(s.file) || !r.text(s.scratch) || !r.get(s.offset) || !r.text(s.bytes))
            return false;
        s.kind = static_cast<FileCommit::Kind>(kind);
        if (!PlainName(s.file))
            return false;
        switch (s.kind) {
        case FileCommit::Kind::Replace:
            if (!PlainName(s.scratch))
                return false;
            break;
        case FileCommit::Kind::Write:
        case FileCommit::Kind::Cut:
        case FileCommit::Kind::Remove:
            break;
        default:
            return false;
        }
        steps.push_back(std::move(s));
    }
    return r.done();
}

// The largest marker read: far beyond any change of a study.
constexpr std::uint64_t kMostMarker = 256ull << 20;

std::int64_t SizeOf(const fs::path &path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return -1;
    return S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : -2;
}

// The whole records of `length` bytes a file holds (none for a missing one).
std::uint64_t WholeRecords(const fs::path &path, std::uint32_t length) {
    const std::int64_t size = SizeOf(path);
    return size > 0 && length > 0 ? static_cast<std::uint64_t>(size) / length : 0;
}

// Why the steps of a marker may not be applied in `folder`; empty when
// every one may.
std::string RefuseSteps(const fs::path &folder, const std::vector<FileCommit::Step> &steps,
                        const CommitFiles &files) {
    if (steps.size() > kMostCommitSteps)
        return "too many steps";
    // the largest each file may grow to: its size (or its scratch file's)
    // and the records the change writes into it
    std::map<std::string, std::uint64_t> reach;
    for (const auto &s : steps) {
        const std::uint32_t length = files ? files(s.file) : 0;
        if (length == 0)
            return "a file the change may not touch: " + s.file;
        if (!reach.count(s.file)) {
            const std::int64_t size = SizeOf(folder / s.file);
            if (size == -2)
                return "not a plain file: " + s.file;
            reach[s.file] = static_cast<std::uint64_t>(std::max<std::int64_t>(size, 0));
        }
        switch (s.kind) {
        case FileCommit::Kind::Replace: {
            if (s.scratch != "~" + s.file)
                return "a file replaced by another than its scratch file: " + s.file;
            const std::int64_t size = SizeOf(folder / s.scratch);
            if (size == -2 || (size > 0 && size % length != 0))
                return "a scratch file of no whole records: " + s.scratch;
            reach[s.file] = std::max<std::uint64_t>(
                reach[s.file], static_cast<std::uint64_t>(std::max<std::int64_t>(size, 0)));
            break;
        }
        case FileCommit::Kind::Write:
            if (s.offset % length != 0 || s.bytes.size() % length != 0)
                return "a write of no whole records: " + s.file;
            reach[s.file] += s.bytes.size();
            break;
        case FileCommit::Kind::Cut:
            if (s.offset % length != 0)
                return "a cut within a record: " + s.file;
            break;
        case FileCommit::Kind::Remove:
            break;
        }
    }
    for (const auto &s : steps)
        if (s.kind == FileCommit::Kind::Write &&
            (s.offset > reach[s.file] || s.bytes.size() > reach[s.file] - s.offset))
            return "a write beyond the file: " + s.file;
    return {};
}

// The marker moved out of the way under a dated name.
fs::path SetAside(const fs::path &folder) {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    for (int n = 0; n < 1000; ++n) {
        const std::string name =
            std::string("COMMIT-") + stamp + (n ? "-" + std::to_string(n) : std::string()) + ".BAD";
        const fs::path to = folder / name;
        std::error_code ec;
        if (fs::exists(to, ec) || ec)
            continue;
        if (::rename((folder / kCommitMarker).c_str(), to.c_str()) != 0)
            Fail("cannot set aside", folder / kCommitMarker, errno);
        FileEvent("rename", folder / kCommitMarker);
        SyncFolder(folder);
        return to;
    }
    throw RecordFileError("cannot set aside " + (folder / kCommitMarker).string());
}

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd &&o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    Fd &operator=(Fd &&o) noexcept {
        std::swap(fd_, o.fd_);
        return *this;
    }
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_ = -1;
};

// A file to be replaced or removed that the rename or the removal would
// refuse is refused before the commit: not a plain file, or in a folder
// with the sticky bit that neither it nor the folder belongs to us.
void CheckRenameable(const fs::path &folder, const fs::path &file) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0)
        return; // missing: created by the rename, or nothing to remove
    if (!S_ISREG(st.st_mode))
        throw RecordFileError("not a plain file: " + file.string());
    struct stat dir {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &dir) != 0)
        Fail("cannot read", folder, errno);
    const uid_t me = ::geteuid();
    if ((dir.st_mode & S_ISVTX) && me != 0 && st.st_uid != me && dir.st_uid != me)
        Fail("cannot replace", file, EPERM);
}

Fd OpenForWriting(const fs::path &path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        Fail("cannot open for writing", path, errno);
    return Fd(fd);
}

void WriteAll(int fd, const std::string &bytes, std::uint64_t offset, const fs::path &path) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            Fail("cannot write", path, errno);
        }
        done += static_cast<size_t>(put);
    }
}

// The pieces written one after the other from the file's start.
void WriteAll(int fd, std::vector<iovec> pieces, const fs::path &path) {
    std::uint64_t offset = 0;
    size_t next = 0;
    while (next < pieces.size()) {
        const int count = static_cast<int>(std::min<size_t>(pieces.size() - next, IOV_MAX));
        ssize_t put = ::pwritev(fd, pieces.data() + next, count, static_cast<off_t>(offset));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            Fail("cannot write", path, errno);
        }
        offset += static_cast<std::uint64_t>(put);
        // past the pieces written whole, into the one written in part
        for (; next < pieces.size() && static_cast<size_t>(put) >= pieces[next].iov_len; ++next)
            put -= static_cast<ssize_t>(pieces[next].iov_len);
        if (next < pieces.size() && put > 0) {
            pieces[next].iov_base = static_cast<char *>(pieces[next].iov_base) + put;
            pieces[next].iov_len -= static_cast<size_t>(put);
        }
    }
}

// Writes into one file that follow one another closely (records a few
// apart, in rising order) go to the file as one write: the last step of
// those that begin at `first`.
size_t NearbyWrites(const std::vector<FileCommit::Step> &steps, size_t first) {
    constexpr std::uint64_t kMostGap = 4096, kMostSpan = 64u << 20;
    const FileCommit::Step &s = steps[first];
    size_t last = first;
    std::uint64_t end = s.offset + s.bytes.size();
    if (end < s.offset)
        return first;
    for (size_t k = first + 1; k < steps.size(); ++k) {
        const FileCommit::Step &n = steps[k];
        if (n.kind != FileCommit::Kind::Write || n.file != s.file || n.offset < end ||
            n.offset - end > kMostGap || n.bytes.size() > kMostSpan ||
            n.offset + n.bytes.size() - s.offset > kMostSpan)
            break;
        end = n.offset + n.bytes.size();
        last = k;
    }
    return last;
}

// The file's bytes at `offset` into `into`, as far as the file reaches
// (the rest left as it is).
void ReadSome(int fd, std::string &into, std::uint64_t offset, const fs::path &path) {
    size_t done = 0;
    while (done < into.size()) {
        const ssize_t got =
            ::pread(fd, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            Fail("cannot read", path, errno);
        }
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
}

// Step 4 (and step 5) of the order in the header.
// `emptied` receives the files removed or left empty.
void Apply(const fs::path &folder, const std::vector<FileCommit::Step> &steps,
           std::map<std::string, Fd> &open, std::vector<std::string> *emptied = nullptr) {
    auto tell = [&](const std::string &file) {
        if (emptied && std::find(emptied->begin(), emptied->end(), file) == emptied->end())
            emptied->push_back(file);
    };
    std::string span;
    for (size_t i = 0; i < steps.size(); ++i) {
        const FileCommit::Step &s = steps[i];
        const fs::path file = folder / s.file;
        switch (s.kind) {
        case FileCommit::Kind::Replace: {
            const fs::path scratch = folder / s.scratch;
            const std::int64_t size = SizeOf(scratch);
            if (s.removeFirst && size >= 0) {
                // the step not yet made: the marker renames the scratch file
                // in place if the change is interrupted here
                if (::unlink(file.c_str()) != 0 && errno != ENOENT)
                    Fail("cannot remove", file, errno);
                CommitStep("removed for the rename");
            }
            if (::rename(scratch.c_str(), file.c_str()) == 0) {
                FileEvent("rename", scratch);
                if (size == 0)
                    tell(s.file);
            } else if (errno != ENOENT)
                Fail("cannot rename " + scratch.string() + " to", file, errno);
            CommitStep("renamed");
            break;
        }
        case FileCommit::Kind::Write: {
            auto it = open.find(s.file);
            if (it == open.end())
                it = open.emplace(s.file, OpenForWriting(file)).first;
            const size_t last = NearbyWrites(steps, i);
            if (last == i) {
                WriteAll(it->second.get(), s.bytes, s.offset, file);
            } else {
                // one write for the lot: the bytes between the steps are
                // read from the file and written back as they are
                const std::uint64_t end = steps[last].offset + steps[last].bytes.size();
                span.assign(static_cast<size_t>(end - s.offset), '\0');
                ReadSome(it->second.get(), span, s.offset, file);
                for (size_t k = i; k <= last; ++k)
                    span.replace(static_cast<size_t>(steps[k].offset - s.offset), steps[k].bytes.size(),
                                 steps[k].bytes);
                WriteAll(it->second.get(), span, s.offset, file);
                for (; i < last; ++i)
                    CommitStep("written");
            }
            CommitStep("written");
            break;
        }
        case FileCommit::Kind::Cut: {
            auto it = open.find(s.file);
            if (it == open.end())
                it = open.emplace(s.file, OpenForWriting(file)).first;
            struct stat st {};
            if (::fstat(it->second.get(), &st) != 0)
                Fail("cannot read the length of", file, errno);
            if (static_cast<std::uint64_t>(st.st_size) > s.offset) {
                if (::ftruncate(it->second.get(), static_cast<off_t>(s.offset)) != 0)
                    Fail("cannot shorten", file, errno);
                if (s.offset == 0)
                    tell(s.file);
            }
            CommitStep("cut");
            break;
        }
        case FileCommit::Kind::Remove:
            if (::unlink(file.c_str()) == 0)
                tell(s.file);
            else if (errno != ENOENT)
                Fail("cannot remove", file, errno);
            CommitStep("removed");
            break;
        }
    }
    for (auto &[name, fd] : open) {
        if (::fsync(fd.get()) != 0)
            Fail("cannot flush", folder / name, errno);
    }
    SyncFolder(folder);
    CommitStep("applied");
    std::error_code ec;
    if (!fs::remove(folder / kCommitMarker, ec) && ec)
        Fail("cannot remove", folder / kCommitMarker, ec.value());
    FileEvent("remove", folder / kCommitMarker);
    SyncFolder(folder);
    CommitStep("finished");
}

void RemoveScratch(const fs::path &folder, const std::vector<FileCommit::Step> &steps) {
    std::error_code ec;
    for (const auto &s : steps)
        if (s.kind == FileCommit::Kind::Replace)
            fs::remove(folder / s.scratch, ec);
}

} // namespace

void SetCommitHookForTest(std::function<void(const char *)> hook) {
    Hook() = std::move(hook);
}

void CommitStep(const char *step) {
    if (Hook())
        Hook()(step);
}

void FileCommit::replace(const std::string &file, const std::string &scratch) {
    steps_.push_back(Step{Kind::Replace, file, scratch, 0, {}});
}

void FileCommit::replaceUnflushed(const std::string &file, const std::string &scratch) {
    steps_.push_back(Step{Kind::Replace, file, scratch, 0, {}, true});
}

void FileCommit::write(const std::string &file, std::uint64_t offset, std::string bytes) {
    // records that follow the previous write of the same file go with it:
    // one step, one write (a change of every record of a study is then a
    // few steps, not thousands)
    if (!steps_.empty()) {
        Step &last = steps_.back();
        if (last.kind == Kind::Write && last.file == file && last.offset + last.bytes.size() == offset) {
            last.bytes += bytes;
            return;
        }
    }
    steps_.push_back(Step{Kind::Write, file, {}, offset, std::move(bytes)});
}

void FileCommit::cut(const std::string &file, std::uint64_t length) {
    steps_.push_back(Step{Kind::Cut, file, {}, length, {}});
}

void FileCommit::remove(const std::string &file) {
    steps_.push_back(Step{Kind::Remove, file, {}, 0, {}});
}

void FileCommit::commit() {
    if (steps_.empty())
        return;
    // a copy of these files not yet flushed is flushed before they change,
    // unless the change replaces the whole copy
    for (const auto &s : steps_)
        if (!supersedes_ || s.kind == Kind::Write || s.kind == Kind::Cut)
            SettleDeferredFlushFor(folder_, s.file);
    std::map<std::string, Fd> open;
    try {
        for (const auto &s : steps_) {
            if (!PlainName(s.file) || (s.kind == Kind::Replace && !PlainName(s.scratch)))
                throw RecordFileError("a file of the change is named with a path");
            const fs::path file = folder_ / s.file;
            if (s.kind == Kind::Replace) {
                if (::access(file.c_str(), F_OK) == 0 && ::access(file.c_str(), W_OK) != 0)
                    Fail("cannot write", file, errno);
                CheckRenameable(folder_, file);
            } else if (s.kind == Kind::Remove) {
                if (::access(folder_.c_str(), W_OK) != 0)
                    Fail("cannot write in", folder_, errno);
                CheckRenameable(folder_, file);
            } else if (!open.count(s.file)) {
                open.emplace(s.file, OpenForWriting(file));
            }
        }
        CommitStep("prepared");

        const fs::path fresh = folder_ / kMarkerNew;
        std::error_code ec;
        fs::remove(fresh, ec);
        {
            Fd marker = OpenForWriting(fresh);
            Marker m;
            Encode(steps_, m);
            WriteAll(marker.get(), m.pieces, fresh);
            if (::fsync(marker.get()) != 0)
                Fail("cannot flush", fresh, errno);
        }
        CommitStep("marker written");
        if (::rename(fresh.c_str(), (folder_ / kCommitMarker).c_str()) != 0) {
            const int error = errno;
            fs::remove(fresh, ec);
            Fail("cannot rename", fresh, error);
        }
        FileEvent("rename", fresh);
        SyncFolder(folder_);
    } catch (...) {
        RemoveScratch(folder_, steps_);
        throw;
    }
    CommitStep("committed");
    if (supersedes_)
        DropDeferredFlushFor(folder_); // its files go with the steps below
    // From here on the change is made: a step that fails is tried once more
    // (the steps done are passed over); what still fails is finished by the
    // next recovery, and the caller is told that the change is unfinished.
    try {
        Apply(folder_, steps_, open);
    } catch (const RecordFileError &) {
        try {
            std::map<std::string, Fd> again;
            Apply(folder_, steps_, again);
        } catch (const RecordFileError &e) {
            throw CommitUnfinished(e.what());
        }
    }
}

void AbandonCommit(const fs::path &folder, const std::vector<std::string> &scratchFiles) {
    std::error_code ec;
    for (const auto &name : scratchFiles)
        if (PlainName(name))
            fs::remove(folder / name, ec);
    if (!fs::remove(folder / kCommitMarker, ec) && ec)
        Fail("cannot remove", folder / kCommitMarker, ec.value());
    fs::remove(folder / kMarkerNew, ec);
    SyncFolder(folder);
}

bool CommitPending(const fs::path &folder) {
    std::error_code ec;
    return fs::exists(folder / kCommitMarker, ec);
}

CommitRecovery RecoverCommit(const fs::path &folder, const std::vector<std::string> &scratchFiles,
                             const CommitFiles &files) {
    std::error_code ec;
    CommitRecovery out;
    out.folder = folder;
    const fs::path marker = folder / kCommitMarker;
    const std::int64_t size = SizeOf(marker);
    if (size != -1) {
        std::vector<FileCommit::Step> steps;
        std::string bytes;
        if (size < 0 || static_cast<std::uint64_t>(size) > kMostMarker) {
            out.reason = "a marker of no plain file or beyond its limit";
        } else {
            RecordFile f(marker, 1, RecordFile::Access::ReadOnly);
            bytes = f.readAll();
            if (!Decode(bytes, steps))
                out.reason = "a damaged marker";
            else
                out.reason = RefuseSteps(folder, steps, files);
        }
        if (out.reason.empty()) {
            try {
                // the whole records of each file the change touches, before
                // and after, so that records it takes away are told
                std::vector<CommitRecovery::Shortened> held;
                for (const auto &s : steps)
                    if (std::none_of(held.begin(), held.end(),
                                     [&](const auto &h) { return h.file == s.file; }))
                        held.push_back({s.file, WholeRecords(folder / s.file, files(s.file)), 0});
                std::map<std::string, Fd> open;
                Apply(folder, steps, open, &out.emptied);
                out.kind = CommitRecovery::Kind::Finished;
                for (auto &h : held) {
                    h.after = WholeRecords(folder / h.file, files(h.file));
                    if (h.after < h.before)
                        out.shortened.push_back(h);
                }
            } catch (const RecordFileError &e) {
                // what cannot be applied must not block every later change
                out.reason = e.what();
            }
        }
        if (out.kind != CommitRecovery::Kind::Finished && SizeOf(marker) != -1) {
            out.setAside = SetAside(folder);
            out.kind = CommitRecovery::Kind::SetAside;
        }
    }
    fs::remove(folder / kMarkerNew, ec);
    for (const auto &name : scratchFiles)
        if (PlainName(name))
            fs::remove(folder / name, ec);
    return out;
}

std::string CommitSetAsideText(const CommitRecovery &recovery) {
    if (recovery.kind != CommitRecovery::Kind::SetAside)
        return {};
    return "... Μια διακοπείσα αλλαγή των Αρχείων στον Φάκελο < " + recovery.setAside.parent_path().string() +
           " > ΔΕΝ ολοκληρώθηκε ...\r... Ελέγξτε τα Αρχεία· το ίχνος της αλλαγής φυλάχτηκε ως < " +
           recovery.setAside.filename().string() + " > ...";
}

std::string CommitEmptiedText(const CommitRecovery &recovery, const std::vector<std::string> &told) {
    if (recovery.kind != CommitRecovery::Kind::Finished)
        return {};
    auto isTold = [&](const std::string &file) {
        return std::find(told.begin(), told.end(), file) != told.end();
    };
    std::string emptied, fewer;
    for (const std::string &file : recovery.emptied)
        if (isTold(file))
            emptied += (emptied.empty() ? "" : ", ") + file;
    for (const CommitRecovery::Shortened &s : recovery.shortened)
        if (isTold(s.file) && s.after > 0)
            fewer += (fewer.empty() ? "" : ", ") + s.file + " από " + std::to_string(s.before) + " σε " +
                     std::to_string(s.after);
    if (emptied.empty() && fewer.empty())
        return {};
    std::string text = "... Μια διακοπείσα αλλαγή των Αρχείων στον Φάκελο < " + recovery.folder.string() +
                       " > ολοκληρώθηκε ...";
    if (!emptied.empty())
        text += "\r... Η αλλαγή αυτή διέγραψε ή άδειασε τα Αρχεία < " + emptied + " > ...";
    if (!fewer.empty())
        text += "\r... Η αλλαγή αυτή άφησε λιγότερες Εγγραφές στα Αρχεία < " + fewer + " > ...";
    return text;
}

} // namespace tervan
