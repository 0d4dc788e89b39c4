#include "pipelib/pipefiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <fstream>
#include <set>
#include <sstream>

#include "foundation/text.h"
#include "platform/cp1253.h"
#include "platform/recordlayout.h"

namespace fs = std::filesystem;

namespace tervan {

namespace {

constexpr size_t kLen = TubeRecord::kLength;

std::string Lower(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A scratch name no other writer uses: "~" + the file's name + this run's
// process number and a running count.
std::string UniqueScratchName(const fs::path &path) {
    static std::atomic<unsigned> serial{0};
    std::string name(1, '~');
    name += path.filename().string();
    name += '.';
    name += std::to_string(::getpid());
    name += '.';
    name += std::to_string(++serial);
    return name;
}

std::uint64_t Length(const fs::path &path) {
    std::error_code ec;
    const auto n = fs::file_size(path, ec);
    return ec ? 0 : n;
}

bool Sound(std::uint64_t length) {
    return length > 0 && length % kLen == 0;
}

std::string ReadBytes(const fs::path &path) {
    RecordFile f(path, kLen, RecordFile::Access::ReadOnly);
    return f.readAll();
}

// Writes `bytes` as the new content of `path` through a unique scratch file
// and one rename.
void ReplaceContent(const fs::path &path, const std::string &bytes) {
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0)
        throw RecordFileError("cannot write " + path.string() + ": " + std::strerror(errno));
    const fs::path scratch = path.parent_path() / UniqueScratchName(path);
    WriteFlushedFile(scratch, kLen, [&](RecordFile &out) {
        if (!bytes.empty())
            out.writeRun(1, bytes);
    });
    ReplaceFile(scratch, path);
}

// Edits every whole record of a sound file through a unique scratch file.
void Rewrite(const fs::path &path, const std::function<bool(std::int32_t, Record &)> &edit) {
    if (!Sound(Length(path)))
        throw RecordFileError(path.string() + " is no pipe-system file");
    RewriteRecordFile(path, kLen, UniqueScratchName(path), edit);
}

const RecordLayout<TubeRecord> &Layout() {
    static const RecordLayout<TubeRecord> layout = [] {
        using T = TubeRecord;
        RecordLayout<T> l(kLen);
        l.text(&T::Titlos, 0, 78).i16(&T::RecordNumber, 78).f32(&T::Roughness, 120).f32(&T::SpecGrav, 124);
        return l;
    }();
    return layout;
}

} // namespace

bool IsPipeFileName(const std::string &name) {
    return name.size() > 4 && Lower(name.substr(name.size() - 4)) == ".fvt";
}

std::string PipeFileName(int number) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d.fvt", number);
    return buf;
}

std::int16_t PipeFileNumber(const std::string &fileName) {
    const std::string stem = fs::path(fileName).stem().string();
    if (stem.empty() || stem.size() > 4)
        return 0;
    int n = 0;
    for (char c : stem) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + (c - '0');
    }
    return static_cast<std::int16_t>(n);
}

fs::path PipeFilePath(const fs::path &folder, int number) {
    const std::string name = PipeFileName(number);
    const fs::path exact = folder / name;
    std::error_code ec;
    if (fs::is_regular_file(exact, ec))
        return exact;
    const std::string wanted = FoldCase(name);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (FoldCase(it->path().filename().string()) == wanted && it->is_regular_file(ec))
            return it->path();
    return exact;
}

std::vector<PipeSystemFile> ListPipeSystems(const fs::path &folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        if (IsPipeFileName(name) && it->is_regular_file(kind))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    std::vector<PipeSystemFile> out;
    out.reserve(names.size());
    for (const std::string &name : names) {
        PipeSystemFile f;
        f.fileName = name;
        const std::uint64_t length = Length(folder / name);
        if (length == 0) {
            f.fault = PipeFileFault::Empty;
        } else if (!Sound(length)) {
            f.fault = PipeFileFault::NotWholeRecords;
        } else {
            f.entries = static_cast<std::int32_t>(std::min<std::uint64_t>(length / kLen, 32767));
            try {
                if (const auto first = ReadPipeEntry(folder / name, 1)) {
                    f.title = TrimBlanks(first->Titlos);
                    f.material = first->Material;
                } else {
                    f.fault = PipeFileFault::Empty;
                }
            } catch (const RecordFileError &) {
                f.fault = PipeFileFault::Unreadable;
            }
            if (f.damaged())
                f.entries = 0;
        }
        out.push_back(std::move(f));
    }
    return out;
}

PipeLibraryListing ListPipeLibraries(const fs::path &folder) {
    PipeLibraryListing listing;
    std::map<std::int16_t, std::string> listed; // number: the file listed for it
    for (PipeSystemFile &f : ListPipeSystems(folder)) {
        if (f.fault == PipeFileFault::Empty)
            continue;
        if (f.fault == PipeFileFault::NotWholeRecords) {
            listing.unsuitable = true;
            continue;
        }
        const std::int16_t number = PipeFileNumber(f.fileName);
        if (number == 0)
            continue;
        if (f.fault == PipeFileFault::Unreadable) {
            listing.unreadable.push_back(f.fileName);
            continue;
        }
        if (const auto it = listed.find(number); it != listed.end()) {
            listing.shared.push_back({it->second, f.fileName});
            continue;
        }
        listed.emplace(number, f.fileName);
        char digits[16];
        std::snprintf(digits, sizeof digits, "%04d", static_cast<int>(listing.entries.size() + 1));
        PipeLibraryEntry entry;
        entry.number = number;
        entry.fileName = f.fileName;
        entry.text = std::string(" ") + digits + ". " + f.title + " ";
        entry.material = std::move(f.material);
        listing.entries.push_back(std::move(entry));
    }
    return listing;
}

void RemoveEmptyPipeFiles(const fs::path &folder) {
    for (const PipeSystemFile &f : ListPipeSystems(folder)) {
        if (f.fault != PipeFileFault::Empty)
            continue;
        const fs::path path = folder / f.fileName;
        std::error_code ec;
        // only a file still empty now: one written meanwhile stays
        if (fs::file_size(path, ec) == 0 && !ec)
            fs::remove(path, ec);
    }
}

std::optional<std::int32_t> PipeEntryCount(const fs::path &path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return std::nullopt;
    const std::uint64_t length = Length(path);
    if (!Sound(length))
        return std::nullopt;
    return static_cast<std::int32_t>(std::min<std::uint64_t>(length / kLen, 32767));
}

std::optional<TubeRecord> ReadPipeEntry(const fs::path &path, std::int32_t n) {
    const auto count = PipeEntryCount(path);
    if (!count || n < 1 || n > *count)
        return std::nullopt;
    RecordFile f(path, kLen, RecordFile::Access::ReadOnly);
    Record r(kLen);
    if (!f.read(n, r))
        return std::nullopt;
    return TubeRecord::FromRecord(r);
}

std::vector<TubeRecord> ReadPipeEntries(const fs::path &path) {
    std::vector<TubeRecord> out;
    const auto count = PipeEntryCount(path);
    if (!count)
        return out;
    const std::string bytes = ReadBytes(path);
    Record r(kLen);
    for (std::int32_t i = 0; i < *count; ++i) {
        r.bytes().assign(bytes, static_cast<size_t>(i) * kLen, kLen);
        out.push_back(TubeRecord::FromRecord(r));
    }
    return out;
}

void WritePipeEntry(const fs::path &path, std::int32_t n, const TubeRecord &entry) {
    const std::uint64_t length = Length(path);
    if (length % kLen != 0)
        throw RecordFileError(path.string() + " is no pipe-system file");
    RecordFile f(path, kLen);
    f.write(n, entry.ToRecord());
    f.sync();
}

int FirstFreePipeNumber(const fs::path &folder) {
    std::set<std::string> taken;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        taken.insert(Lower(it->path().filename().string()));
    for (int n = 1; n <= 9999; ++n)
        if (!taken.count(PipeFileName(n)))
            return n;
    return 0;
}

std::string CreatePipeFile(const fs::path &folder) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int n = FirstFreePipeNumber(folder);
        if (n == 0)
            return {};
        const fs::path path = folder / PipeFileName(n);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            SyncFolder(folder);
            return PipeFileName(n);
        }
        if (errno != EEXIST)
            throw RecordFileError("cannot create " + path.string() + ": " + std::strerror(errno));
        // another writer took the number meanwhile: look again
    }
    return {};
}

std::string InsertPipeEntry(const fs::path &path, std::int32_t k, TubeRecord blank) {
    const std::uint64_t length = Length(path);
    if (length % kLen != 0)
        throw RecordFileError(path.string() + " is no pipe-system file");
    const std::string before = ReadBytes(path);
    const auto n = static_cast<std::int32_t>(before.size() / kLen);
    if (k < 1 || k > n + 1 || n >= 32767)
        throw RecordFileError("no room for an entry at " + std::to_string(k));
    std::string image;
    image.reserve(before.size() + kLen);
    Record r(kLen);
    for (std::int32_t i = 1; i <= n + 1; ++i) {
        if (i == k) {
            blank.RecordNumber = static_cast<std::int16_t>(i);
            image += blank.ToRecord().bytes();
            continue;
        }
        const std::int32_t from = i < k ? i : i - 1;
        r.bytes().assign(before, static_cast<size_t>(from - 1) * kLen, kLen);
        if (i > k)
            Layout().set(r, &TubeRecord::RecordNumber, static_cast<std::int16_t>(i));
        image += r.bytes();
    }
    ReplaceContent(path, image);
    return before;
}

std::int32_t DeletePipeEntry(const fs::path &path, std::int32_t k) {
    std::int32_t next = 0;
    Rewrite(path, [&](std::int32_t i, Record &r) {
        if (i == k)
            return false;
        Layout().set(r, &TubeRecord::RecordNumber, static_cast<std::int16_t>(++next));
        return true;
    });
    return next;
}

void RestorePipeFile(const fs::path &path, const std::string &bytes) {
    ReplaceContent(path, bytes);
}

bool CopyPipeSystem(const fs::path &from, const fs::path &to) {
    if (!PipeEntryCount(from))
        return false;
    const std::string bytes = ReadBytes(from);
    if (!Sound(bytes.size()))
        return false;
    ReplaceContent(to, bytes);
    return true;
}

void WritePipeTitle(const fs::path &path, const std::string &title) {
    const std::string t = TrimBlanks(title);
    Rewrite(path, [&](std::int32_t, Record &r) {
        Layout().set(r, &TubeRecord::Titlos, t);
        return true;
    });
}

void StorePipeEntry(const fs::path &path, std::int32_t n, const TubeRecord &entry,
                    const std::vector<float TubeRecord::*> &toAll) {
    if (toAll.empty()) {
        WritePipeEntry(path, n, entry);
        return;
    }
    const auto count = PipeEntryCount(path);
    if (!count || n < 1 || n > *count)
        throw RecordFileError("no entry " + std::to_string(n) + " in " + path.string());
    const Record image = entry.ToRecord();
    Rewrite(path, [&](std::int32_t i, Record &r) {
        if (i == n) {
            r = image;
            return true;
        }
        for (float TubeRecord::*field : toAll)
            Layout().set(r, field, entry.*field);
        return true;
    });
}

void WritePipeFigureToAll(const fs::path &path, float TubeRecord::*field, float value) {
    Rewrite(path, [&](std::int32_t, Record &r) {
        Layout().set(r, field, value);
        return true;
    });
}

// ---------------------------------------------------------------------------
// the older record

float SpecGravOfMaterial(const std::string &material) {
    if (material.find("ΣΙΔΗΡΟΣ") != std::string::npos || material.find("ΧΑΛΥΒΑΣ") != std::string::npos)
        return 8000;
    if (material.find("ΧΑΛΚΟΣ") != std::string::npos)
        return 8890;
    return 0;
}

ConvertResult ConvertOldPipeFile(const fs::path &path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return ConvertResult::Missing;
    const std::uint64_t length = Length(path);
    if (length == 0)
        return ConvertResult::NotOldLayout;
    if (length % kLen == 0)
        return ConvertResult::AlreadyCurrent;
    if (length % TubeRecord::kOldLength != 0)
        return ConvertResult::NotOldLayout;
    const std::string bytes = [&] {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }();
    if (bytes.size() != length)
        return ConvertResult::NotOldLayout;
    const size_t n = bytes.size() / TubeRecord::kOldLength;
    std::string image;
    image.reserve(n * kLen);
    Record old(TubeRecord::kOldLength);
    for (size_t i = 0; i < n; ++i) {
        old.bytes().assign(bytes, i * TubeRecord::kOldLength, TubeRecord::kOldLength);
        TubeRecord t = TubeRecord::FromOldRecord(old);
        if (t.RecordNumber != static_cast<std::int16_t>(i + 1))
            return ConvertResult::NotOldLayout;
        t.SpecGrav = SpecGravOfMaterial(t.Material);
        // the first 124 bytes stay exactly as they were
        Record current(kLen);
        current.bytes().replace(0, TubeRecord::kOldLength, old.bytes());
        TubeRecord::Set(current, &TubeRecord::SpecGrav, t.SpecGrav);
        image += current.bytes();
    }
    ReplaceContent(path, image);
    return ConvertResult::Converted;
}

// ---------------------------------------------------------------------------
// materials

std::vector<std::string> ReadMaterials(const fs::path &folder) {
    std::vector<std::string> out;
    std::ifstream in(folder / kMaterialFile, std::ios::binary);
    if (!in)
        return out;
    std::ostringstream s;
    s << in.rdbuf();
    const std::string text = cp1253::Decode(s.str());
    // quoted, comma-separated items (a line holds one)
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            const size_t end = text.find('"', i + 1);
            const std::string item =
                text.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            if (!TrimBlanks(item).empty())
                out.push_back(TrimBlanks(item));
            i = end == std::string::npos ? text.size() : end + 1;
        } else if (c == ',' || c == '\r' || c == '\n' || c == ' ') {
            ++i;
        } else {
            size_t end = text.find_first_of(",\r\n", i);
            if (end == std::string::npos)
                end = text.size();
            const std::string item = TrimBlanks(text.substr(i, end - i));
            if (!item.empty())
                out.push_back(item);
            i = end;
        }
    }
    return out;
}

std::string MaterialFileText(const std::vector<std::string> &materials) {
    std::string text;
    for (const std::string &m : materials) {
        text += '"';
        text += cp1253::Encode(m);
        text += "\"\r\n";
    }
    return text;
}

bool AddMaterial(const fs::path &folder, const std::string &material) {
    const std::string m = TrimBlanks(material);
    if (m.empty() || m.find('"') != std::string::npos)
        return false;
    const auto known = ReadMaterials(folder);
    if (std::find(known.begin(), known.end(), m) != known.end())
        return false;
    std::ofstream out(folder / kMaterialFile, std::ios::binary | std::ios::app);
    out << MaterialFileText({m});
    out.flush();
    return static_cast<bool>(out);
}

} // namespace tervan
