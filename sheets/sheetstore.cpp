#include "sheets/sheetstore.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <span>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "foundation/cnumbers.h"
#include "platform/cp1253.h"
#include "platform/recordcommit.h"
#include "platform/recordlayout.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tervan {

namespace {

// The `length` bytes of `bytes` from `at` (fewer at its end), as substr
// gives them, without a call per field of the records a pass reads.
// Whether two runs of bytes are the same (without a call to compare them).
inline bool SameBytes(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

[[noreturn]] void BeyondTheEnd() {
    throw std::out_of_range("bytes beyond the end of a record");
}
inline std::string_view Within(std::string_view bytes, size_t at, size_t length) {
    if (at > bytes.size()) [[unlikely]]
        BeyondTheEnd();
    return std::string_view(bytes.data() + at, std::min(length, bytes.size() - at));
}

// The two study files as they are on disk and as a change makes them: the
// change is written as the records whose bytes differ (and a cut where the
// file gets shorter).  A record changed in its water figure alone (by the
// water pass) is told apart from one the user's store writes: the store of
// the main window writes the latter through the commit and the former in
// place (see StoreSheetAndWater).
class FileImage {
public:
    FileImage(const fs::path &folder, const char *file, size_t recordLength)
        : name_(file), length_(recordLength), now_(TakeBuffer()) {
        std::error_code ec;
        exists = fs::exists(folder / file, ec);
        RecordFile f(folder / file, recordLength, RecordFile::Access::ReadOnly);
        f.readAll(now_);
        disk_ = size_ = now_.size();
    }
    // The file as it is known to be on disk: `bytes`.
    FileImage(std::string bytes, const char *file, size_t recordLength)
        : exists(true), name_(file), length_(recordLength), now_(std::move(bytes)), disk_(now_.size()),
          size_(now_.size()) {}
    ~FileImage() { GiveBuffer(std::move(now_)); }
    FileImage(const FileImage &) = delete;
    FileImage &operator=(const FileImage &) = delete;

    bool exists = false;

    std::int32_t count() const { return static_cast<std::int32_t>(size_ / length_); }
    // The length of the file as it is on disk.
    size_t diskSize() const { return disk_; }
    // Whether the image holds a change not yet written.
    bool changed() const { return !changed_.empty() || size_ != disk_; }

    // Every byte of the image, valid until its next change.
    std::string_view bytes() const { return std::string_view(now_).substr(0, size_); }

    // The bytes of record n (1..count()) as the change leaves it, valid
    // until the next change of the image.
    std::string_view view(std::int32_t n) const {
        return Within(now_, static_cast<size_t>(n - 1) * length_, length_);
    }

    // What changed a record: the water pass alone (its water figure, the
    // record's other bytes those on disk) or the user's store.
    enum class Origin : std::uint8_t { None, Water, Entry };

    // Record n, at most one past the last whole record; the file grows as
    // far as the record reaches.  A record the store wrote stays the
    // store's when the pass changes its figure afterwards.
    void put(std::int32_t n, const Record &r, Origin origin = Origin::Entry) {
        if (n < 1 || n > count() + 1)
            throw RecordFileError(std::string("record beyond the end of ") + name_);
        const size_t at = static_cast<size_t>(n - 1) * length_;
        note(n, origin, 0, length_);
        if (now_.size() < at + length_)
            now_.resize(at + length_, '\0');
        now_.replace(at, length_, r.bytes());
        size_ = std::max(size_, static_cast<size_t>(n) * length_);
        exists = true;
    }

    // The bytes of a figure of the water pass, `bytes` from `offset` of
    // record n (1..count()): the rest of the record stays as it is.
    void putWater(std::int32_t n, size_t offset, std::string_view bytes) {
        if (n < 1 || n > count() || offset + bytes.size() > length_)
            throw RecordFileError(std::string("record beyond the end of ") + name_);
        note(n, Origin::Water, offset, bytes.size());
        now_.replace(static_cast<size_t>(n - 1) * length_ + offset, bytes.size(), bytes);
    }

    // A whole-file rewrite keeps whole records only.
    void wholeRecordsOnly() { size_ = static_cast<size_t>(count()) * length_; }
    bool wholeRecords() const { return size_ % length_ == 0; }

    // Record n (1..count()) was changed on disk by `edit`: the image and
    // the change still to write follow.
    template <class Edit>
    void editedOnDisk(std::int32_t n, Edit edit) {
        const size_t at = static_cast<size_t>(n - 1) * length_;
        auto apply = [&](std::string &bytes, size_t from) {
            Record r(length_);
            r.bytes().assign(bytes, from, length_);
            edit(r);
            bytes.replace(from, length_, r.bytes());
        };
        if (at + length_ > now_.size())
            return;
        if (changed(n) && at + length_ <= disk_)
            keepWhole(n);
        apply(now_, at);
        if (changed(n) && at + length_ <= disk_)
            apply(before_, beforeAt_[static_cast<size_t>(n)] + kKeptHeader);
    }

    // The change is on disk: the image holds it as the file's bytes.
    void settle() {
        for (std::int32_t n : changed_)
            origins_[static_cast<size_t>(n)] = Origin::None;
        changed_.clear();
        ordered_ = true;
        before_.clear();
        now_.resize(size_);
        disk_ = size_;
    }

    // The change as commit steps: with `entriesOnly`, the records the
    // store wrote, the cut, and any record that does not lie whole within
    // the file as it is and as it stays; the other records are left to
    // writeWaterInPlace.
    void addTo(FileCommit &change, bool entriesOnly = false) {
        if (!exists)
            return;
        order();
        std::string run;
        size_t runStart = 0;
        auto flush = [&] {
            if (!run.empty())
                change.write(name_, runStart, std::move(run));
            run.clear();
        };
        for (std::int32_t n : changed_) {
            const size_t at = static_cast<size_t>(n - 1) * length_;
            if (at >= size_)
                break; // cut off again
            if (entriesOnly && inPlace(n))
                continue;
            const std::string_view bytes = view(n);
            const bool same = at + length_ <= disk_ && keptEquals(n, bytes);
            if (same)
                continue;
            if (!run.empty() && runStart + run.size() != at)
                flush();
            if (run.empty())
                runStart = at;
            run += bytes;
        }
        flush();
        if (size_ < disk_)
            change.cut(name_, size_);
    }

    // The records changed in their water figure alone, written over the
    // file in place once the commit of the others is made, and the image
    // settled.  Records a few apart go as one write, the bytes between
    // them those the file holds (the image's); a record the pass changed
    // back goes with the bytes it holds.  Nothing is flushed: the figures
    // are derived, and a study read again computes them anew.
    void writeWaterInPlace(const fs::path &folder) {
        order();
        std::vector<std::pair<size_t, size_t>> spans;
        constexpr size_t kMostGap = 4096;
        for (std::int32_t n : changed_) {
            if (!inPlace(n))
                continue;
            const size_t at = static_cast<size_t>(n - 1) * length_;
            if (!spans.empty() && at - spans.back().second <= kMostGap)
                spans.back().second = at + length_;
            else
                spans.emplace_back(at, at + length_);
        }
        if (!spans.empty()) {
            const fs::path path = folder / name_;
            const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0)
                throw RecordFileError("cannot open for writing " + path.string() + ": " +
                                      std::strerror(errno));
            for (const auto &[from, to] : spans) {
                size_t done = from;
                while (done < to) {
                    const ssize_t put = ::pwrite(fd, now_.data() + done, to - done, static_cast<off_t>(done));
                    if (put < 0 && errno == EINTR)
                        continue;
                    if (put <= 0) {
                        const int error = put < 0 ? errno : EIO;
                        ::close(fd);
                        throw RecordFileError("cannot write " + path.string() + ": " + std::strerror(error));
                    }
                    done += static_cast<size_t>(put);
                }
            }
            ::close(fd);
        }
        settle();
    }

private:
    // The bytes kept of a record as the file holds it: a header (where in
    // the record they start, how many) and the bytes.  A record changed in
    // one figure alone keeps that figure's bytes only, the rest of it being
    // the image's; any other change keeps the whole record.
    static constexpr size_t kKeptHeader = 2 * sizeof(std::uint16_t);
    struct Kept {
        size_t offset, size;
        std::string_view bytes;
    };
    Kept kept(std::int32_t n) const {
        const size_t from = beforeAt_[static_cast<size_t>(n)];
        std::uint16_t header[2];
        std::memcpy(header, before_.data() + from, kKeptHeader);
        return {header[0], header[1], std::string_view(before_).substr(from + kKeptHeader, header[1])};
    }
    void keep(std::int32_t n, size_t offset, std::string_view bytes) {
        static_assert(std::max(SheetRecord::kLength, LoopRecord::kLength) <= 0xFFFF);
        const std::uint16_t header[2] = {static_cast<std::uint16_t>(offset),
                                         static_cast<std::uint16_t>(bytes.size())};
        beforeAt_[static_cast<size_t>(n)] = before_.size();
        before_.append(reinterpret_cast<const char *>(header), kKeptHeader);
        before_.append(bytes);
    }
    // Record n, changed and lying whole within the file, keeps its whole
    // bytes on disk: the image's with the kept figure put back.
    void keepWhole(std::int32_t n) {
        const Kept k = kept(n);
        if (k.offset == 0 && k.size == length_)
            return;
        std::string whole(view(n));
        whole.replace(k.offset, k.size, k.bytes);
        keep(n, 0, whole);
    }
    bool keptEquals(std::int32_t n, std::string_view record) const {
        const Kept k = kept(n);
        return record.substr(k.offset, k.size) == k.bytes;
    }

    // Record n is about to change in its `size` bytes from `offset`, by
    // `origin`: the first change keeps the bytes the file holds of them; a
    // change of other bytes of the record then keeps it whole.
    void note(std::int32_t n, Origin origin, size_t offset, size_t size) {
        const size_t at = static_cast<size_t>(n - 1) * length_;
        const auto i = static_cast<size_t>(n);
        if (origins_.size() <= i) {
            // room for every record at once: a pass notes many in turn
            const size_t room = static_cast<size_t>(count()) + 2;
            origins_.resize(std::max({i + 1, origins_.size() * 2, room}), Origin::None);
            beforeAt_.resize(origins_.size());
        }
        const bool onDisk = at + length_ <= disk_;
        if (origins_[i] == Origin::None) {
            if (!changed_.empty() && changed_.back() > n)
                ordered_ = false;
            changed_.push_back(n);
            if (onDisk) // the bytes as the file holds them
                keep(n, offset, std::string_view(now_).substr(at + offset, size));
        } else if (onDisk) {
            const Kept k = kept(n);
            if (k.offset != offset || k.size != size)
                keepWhole(n);
        }
        origins_[i] = std::max(origins_[i], origin);
    }

    bool changed(std::int32_t n) const {
        const auto i = static_cast<size_t>(n);
        return i < origins_.size() && origins_[i] != Origin::None;
    }

    // Whether a changed record goes in place: changed by the water pass
    // alone and lying whole within the file as it is and as it stays.
    bool inPlace(std::int32_t n) const {
        const size_t end = static_cast<size_t>(n) * length_;
        return origins_[static_cast<size_t>(n)] == Origin::Water && end <= disk_ && end <= size_;
    }

    // The changed records in rising order: sorted when they are few, else
    // found again in record order.
    void order() {
        if (ordered_)
            return;
        if (changed_.size() * 8 < origins_.size()) {
            std::sort(changed_.begin(), changed_.end());
        } else {
            changed_.clear();
            for (size_t i = 1; i < origins_.size(); ++i)
                if (origins_[i] != Origin::None)
                    changed_.push_back(static_cast<std::int32_t>(i));
        }
        ordered_ = true;
    }

    // The file buffers are kept from one change to the next (no fresh pages
    // to fault in for every store).
    static std::vector<std::string> &Pool() {
        static std::vector<std::string> pool;
        return pool;
    }
    static std::string TakeBuffer() {
        auto &pool = Pool();
        if (pool.empty())
            return {};
        std::string b = std::move(pool.back());
        pool.pop_back();
        return b;
    }
    static void GiveBuffer(std::string b) {
        if (Pool().size() < 4)
            Pool().push_back(std::move(b));
    }

    const char *name_;
    size_t length_;
    // The file's bytes as the change leaves them; the bytes on disk of
    // each changed record that lies whole within the file are kept in
    // `before_` (from `beforeAt_` of its number, see Kept).
    std::string now_;
    size_t disk_ = 0; // the file's length on disk
    size_t size_ = 0; // its length once the change is made
    std::vector<std::int32_t> changed_;
    bool ordered_ = true;
    std::vector<Origin> origins_; // by record number
    std::string before_;
    std::vector<size_t> beforeAt_;
};

struct StudyImage {
    FileImage sheets, loops;
    explicit StudyImage(const fs::path &folder)
        : sheets(folder, kSheetsFile, SheetRecord::kLength), loops(folder, kLoopsFile, LoopRecord::kLength) {}
    StudyImage(std::string sheetBytes, std::string loopBytes)
        : sheets(std::move(sheetBytes), kSheetsFile, SheetRecord::kLength),
          loops(std::move(loopBytes), kLoopsFile, LoopRecord::kLength) {}

    // Whether the image holds figures of the water pass not yet written.
    bool stale() const { return sheets.changed() || loops.changed(); }

    // "SHEETS.TMP" first, then "LOOPS.TMP"; with `entriesOnly`, the
    // records changed in their water figure alone are left out.
    void commit(const fs::path &folder, bool entriesOnly = false, const MoreSteps &more = {}) {
        FileCommit change(folder);
        sheets.addTo(change, entriesOnly);
        loops.addTo(change, entriesOnly);
        if (more)
            more(change);
        change.commit();
    }
};

// Every whole record of `file` passes `edit`; a record whose bytes it
// changes is put back as the store's own.
void EditEachRecord(FileImage &file, size_t length, const std::function<void(Record &)> &edit) {
    Record r(length);
    for (std::int32_t n = 1; n <= file.count(); ++n) {
        const std::string_view was = file.view(n);
        r.bytes().assign(was.data(), was.size());
        edit(r);
        if (!SameBytes(r.bytes(), file.view(n)))
            file.put(n, r);
    }
}

void PutSheet(StudyImage &study, const SheetRecord &sheet, const std::array<LoopRecord, 8> &loops) {
    const std::int32_t n = sheet.SheetNo;
    // both files are created by the first store
    study.sheets.exists = study.loops.exists = true;
    if (n < 1 || n > study.sheets.count() + 1 || LoopRecordNo(n, 1) > study.loops.count() + 1)
        throw RecordFileError("sheet " + std::to_string(n) + " lies beyond the stored sheets");
    study.sheets.put(n, sheet.ToRecord());
    for (int r = 1; r <= 8; ++r)
        study.loops.put(LoopRecordNo(n, r), loops[static_cast<size_t>(r - 1)].ToRecord());
}

// The sheet number of loop record i (1..count()): the record's first field
// (a 16-bit number), read in place.
std::int16_t LoopSheetNumber(const FileImage &loops, std::int32_t i) {
    static_assert(LoopRecord::kLength >= sizeof(std::int16_t));
    std::int16_t s;
    std::memcpy(&s, loops.view(i).data(), sizeof s);
    return s;
}

// Whether loop record i lies where its sheet number puts it: the sheet's
// eight records in row order, sheet after sheet.
bool LoopRecordPlaced(const FileImage &loops, std::int32_t i) {
    return LoopSheetNumber(loops, i) == (i - 1) / 8 + 1;
}

// The sheet number of every loop record (the records of a damaged file may
// carry any number).
std::vector<std::int16_t> LoopSheetNumbers(const FileImage &loops) {
    const auto n = loops.count();
    std::vector<std::int16_t> out(static_cast<size_t>(n));
    for (std::int32_t i = 1; i <= n; ++i)
        out[static_cast<size_t>(i - 1)] = LoopSheetNumber(loops, i);
    return out;
}

// The loop records of each sheet as the readers find them: the scan starts
// where the sheet's records lie (record (s - 1) x 8 + 1), takes the records
// of the sheet and stops at the first record of a later sheet.  The result
// holds, for sheets firstSheet..sheets, the record numbers each scan takes;
// one pass over the file, whatever its sheet numbers hold.
class SheetLoops {
public:
    explicit SheetLoops(std::int32_t sheets) : start_(static_cast<size_t>(sheets) + 2, 0) {}
    // Sheet `s` (1..sheets) takes record `i`; the sheets come in rising order.
    void add(std::int32_t s, std::int32_t i) {
        records_.push_back(i);
        start_[static_cast<size_t>(s) + 1] = records_.size();
    }
    std::span<const std::int32_t> of(std::int32_t s) const {
        const auto from = start_[static_cast<size_t>(s)], to = start_[static_cast<size_t>(s) + 1];
        return std::span<const std::int32_t>(records_).subspan(from, to - from);
    }
    // Every sheet's start follows the end of the one before.
    void close() {
        for (size_t s = 1; s < start_.size(); ++s)
            start_[s] = std::max(start_[s], start_[s - 1]);
    }

private:
    std::vector<std::int32_t> records_;
    std::vector<size_t> start_; // by sheet: where its records start; the last where they end
};

SheetLoops LoopsOfEverySheet(const std::vector<std::int16_t> &numbers, std::int32_t firstSheet,
                             std::int32_t sheets) {
    SheetLoops out(sheets);
    const auto n = static_cast<std::int32_t>(numbers.size());
    auto no = [&](std::int32_t i) { return numbers[static_cast<size_t>(i - 1)]; };
    // the first record at or after each start that belongs to a later
    // sheet, by a sparse table of running maxima
    std::vector<std::vector<std::int16_t>> maxima{std::vector<std::int16_t>(numbers)};
    for (size_t w = 1; (size_t{1} << w) <= numbers.size(); ++w) {
        const auto &prev = maxima.back();
        std::vector<std::int16_t> next(numbers.size() - (size_t{1} << w) + 1);
        for (size_t i = 0; i < next.size(); ++i)
            next[i] = std::max(prev[i], prev[i + (size_t{1} << (w - 1))]);
        maxima.push_back(std::move(next));
    }
    // the first record number >= from whose sheet number exceeds s; n + 1 for none
    auto stopAfter = [&](std::int32_t from, std::int32_t s) {
        auto at = static_cast<size_t>(from - 1);
        for (size_t w = maxima.size(); w-- > 0;) {
            const size_t span = size_t{1} << w;
            if (at + span <= numbers.size() && maxima[w][at] <= s)
                at += span;
        }
        return static_cast<std::int32_t>(at) + 1;
    };
    std::vector<std::vector<std::int32_t>> bySheet(static_cast<size_t>(sheets) + 1);
    for (std::int32_t i = 1; i <= n; ++i)
        if (no(i) >= firstSheet && no(i) <= sheets)
            bySheet[static_cast<size_t>(no(i))].push_back(i);
    for (std::int32_t s = firstSheet; s <= sheets; ++s) {
        const std::int32_t from = std::max(1, LoopRecordNo(s, 1));
        if (from > n)
            continue;
        const std::int32_t stop = stopAfter(from, s);
        for (std::int32_t i : bySheet[static_cast<size_t>(s)])
            if (i >= from && i < stop)
                out.add(s, i);
    }
    out.close();
    return out;
}

// Hashes a text and the view of one alike (a look-up by the bytes in a
// record, without a copy of them).
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// A body of a loop row as the pass finds it: its type in the category (none
// for a blank or unknown type), its units, and the type's water per unit as
// the record's field stores it.
struct BodyFound {
    const SomaTypeRecord *type = nullptr;
    int units = 0;
    std::string water;
};

// A category file's types by their trimmed name (the first of a name), and
// the bodies found in it so far by the stored bytes of their type and body
// fields: a study repeats few of them over many rows.
struct CategoryTypes {
    std::vector<SomaTypeRecord> records;
    std::unordered_map<std::string, const SomaTypeRecord *> byName;
    std::unordered_map<std::string, BodyFound, TextHash, std::equal_to<>> bodies;
    // the body found last in each row of a sheet: the sheets of a study
    // often repeat the rows of the one before
    std::array<const std::pair<const std::string, BodyFound> *, 8> lastInRow{};
};

// Where the fields the pass reads lie in the records, from their layouts.
struct FieldPlaces {
    using LoopSpan = RecordLayout<LoopRecord>::Span;
    using SheetSpan = RecordLayout<SheetRecord>::Span;
    LoopSpan type, body, typeWater;
    SheetSpan category, loopLength, pipe, water;
};

const FieldPlaces &PlacesOfFields() {
    static const FieldPlaces places{LoopRecord::Layout().part({&LoopRecord::Type}).span(),
                                    LoopRecord::Layout().part({&LoopRecord::Body}).span(),
                                    LoopRecord::Layout().part({&LoopRecord::TypeWater}).span(),
                                    SheetRecord::Layout().part({&SheetRecord::Category}).span(),
                                    SheetRecord::Layout().part({&SheetRecord::LoopLength}).span(),
                                    SheetRecord::Layout().part({&SheetRecord::Pipe}).span(),
                                    SheetRecord::Layout().part({&SheetRecord::Water}).span()};
    return places;
}

template <class Span>
std::string_view Bytes(std::string_view record, Span span) {
    return Within(record, span.from, span.to - span.from);
}

// The category number a sheet record holds, when it is one.
std::optional<std::int16_t> SheetCategory(float category) {
    if (!std::isfinite(category))
        return std::nullopt;
    const double whole = std::nearbyint(category);
    if (whole < std::numeric_limits<std::int16_t>::min() || whole > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(whole);
}

// What the water content is computed from: the category files (each read
// once, when a sheet first needs it) and the texts of the records.
class WaterFigures {
public:
    explicit WaterFigures(const std::vector<fs::path> &categoryFiles) {
        // category number of record 1 of each file
        for (const auto &p : categoryFiles) {
            std::error_code ec;
            if (fs::file_size(p, ec) < SomaTypeRecord::kLength || ec)
                continue;
            RecordFile f(p, SomaTypeRecord::kLength, RecordFile::Access::ReadOnly);
            numbers_.emplace_back(SomaTypeRecord::FromRecord(f.read(1)).CategoryNumber, p);
        }
    }

    // The water of sheet `s` (pipe water plus its bodies'), the type figures
    // kept in its loop records `loops`.  The records are read in place.
    void sheet(StudyImage &study, std::int32_t s, std::span<const std::int32_t> loops) {
        const FieldPlaces &at = places_;
        const std::string_view record = study.sheets.view(s);
        CategoryTypes *types = typesOf(SheetCategory(F32(record, at.category.from)));
        double water = F32(record, at.loopLength.from) * pipeWater(Bytes(record, at.pipe));
        size_t slot = 0;
        for (std::int32_t i : loops) {
            if (!types)
                break;
            const std::string_view row = study.loops.view(i);
            const BodyFound &body = bodyOf(*types, row, std::min(slot++, types->lastInRow.size() - 1));
            if (!body.type)
                continue;
            const SomaTypeRecord &type = *body.type;
            if (!SameBytes(Bytes(row, at.typeWater), body.water))
                study.loops.putWater(i, at.typeWater.from, body.water);
            // the figure is per section or step: a body holds it once per unit
            water += static_cast<double>(type.UnitWater) * body.units;
        }
        const auto figure = static_cast<float>(water);
        if (!sameBits(F32(record, at.water.from), figure)) {
            char bytes[sizeof figure];
            std::memcpy(bytes, &figure, sizeof figure);
            study.sheets.putWater(s, at.water.from, std::string_view(bytes, sizeof bytes));
        }
    }

private:
    static bool sameBits(float a, float b) {
        return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    }

    // A 4-byte float field of a record, as Record::f32 reads it.
    static float F32(std::string_view record, size_t offset) {
        float v;
        std::memcpy(&v, Within(record, offset, sizeof v).data(), sizeof v);
        return v;
    }

    // Water per metre of the pipe a sheet's field stores: sheets repeat a
    // few pipes, so the last one's figure is kept.
    double pipeWater(std::string_view raw) {
        if (!havePipe_ || !SameBytes(raw, lastPipe_)) {
            lastPipe_.assign(raw);
            lastPipeWater_ = PipeWaterPerMetre(text(raw));
            havePipe_ = true;
        }
        return lastPipeWater_;
    }

    // The type and units of the body of loop record `record`, row `slot` of
    // its sheet: its type by its trimmed name in the category, its units by
    // the type's step.
    const BodyFound &bodyOf(CategoryTypes &types, std::string_view record, size_t slot) {
        static const BodyFound none;
        const FieldPlaces &at = places_;
        const std::string_view typeBytes = Bytes(record, at.type), bodyBytes = Bytes(record, at.body);
        // a blank type is no type (the row holds no body)
        if (typeBytes.size() == blankType_.size()
                ? SameBytes(typeBytes, blankType_)
                : typeBytes.find_first_not_of(' ') == std::string_view::npos)
            return none;
        std::string_view key;
        if (at.body.from == at.type.to) { // the two fields side by side: their bytes as they lie
            key = record.substr(at.type.from, at.body.to - at.type.from);
        } else {
            key_.assign(typeBytes).append(bodyBytes);
            key = key_;
        }
        auto &last = types.lastInRow[slot];
        if (last && SameBytes(last->first, key))
            return last->second;
        if (const auto found = types.bodies.find(key); found != types.bodies.end()) {
            last = &*found;
            return found->second;
        }
        BodyFound body;
        const std::string &typeName = text(typeBytes);
        if (!typeName.empty()) {
            if (const auto t = types.byName.find(typeName); t != types.byName.end()) {
                body.type = t->second;
                body.units = BodyUnits(text(bodyBytes), body.type->Step);
                Record stored(LoopRecord::kLength);
                stored.setF32(at.typeWater.from, body.type->UnitWater);
                body.water = std::string(Bytes(std::string_view(stored.bytes()), at.typeWater));
            }
        }
        last = &*types.bodies.emplace(std::string(key), std::move(body)).first;
        return last->second;
    }

    CategoryTypes *typesOf(std::optional<std::int16_t> number) {
        if (!number)
            return nullptr;
        auto found = categories_.find(*number);
        if (found != categories_.end())
            return &found->second;
        CategoryTypes &c = categories_[*number];
        for (const auto &[n, path] : numbers_) {
            if (n == *number) {
                c.records = ReadSomaFile(path);
                break;
            }
        }
        for (const auto &t : c.records)
            c.byName.emplace(TrimBlanks(t.SomaType), &t);
        return &c;
    }

    // text fields as the pass compares them (decoded, without surrounding
    // blanks), decoded once per distinct stored text
    const std::string &text(std::string_view raw) {
        auto [it, fresh] = texts_.try_emplace(std::string(raw));
        if (fresh)
            it->second = TrimBlanks(cp1253::Decode(raw));
        return it->second;
    }

    std::vector<std::pair<std::int16_t, fs::path>> numbers_;
    std::map<std::int16_t, CategoryTypes> categories_;
    std::unordered_map<std::string, std::string> texts_;
    std::string key_;
    const FieldPlaces &places_ = PlacesOfFields();
    const std::string blankType_ = std::string(places_.type.to - places_.type.from, ' ');
    std::string lastPipe_;
    bool havePipe_ = false;
    double lastPipeWater_ = 0;
};

// Whether every loop record lies where its sheet number puts it.
bool LoopRecordsPlaced(const FileImage &loops) {
    const std::int32_t n = loops.count();
    for (std::int32_t i = 1; i <= n; ++i)
        if (!LoopRecordPlaced(loops, i))
            return false;
    return true;
}

// The water-content pass over the images: every stored sheet's pipe water
// plus its bodies' water, the type figures kept in the loop records.
// Returns whether every loop record lies where its sheet number puts it.
//
// One scan in record order: while the records lie in place, a sheet's
// scan (see LoopsOfEverySheet) takes its own eight records and stops at
// the next sheet's first, and the pass takes them as it goes; from the
// first sheet whose records or the record after them lie out of place on,
// the sheets are found the readers' way over the whole file.
bool WaterPass(StudyImage &study, WaterFigures &figures) {
    const std::int32_t sheets = study.sheets.count();
    const std::int32_t n = study.loops.count();
    if (sheets == 0)
        return LoopRecordsPlaced(study.loops);
    std::int32_t placed = 0; // records 1..placed lie in place
    std::int32_t s = 1;
    for (; s <= sheets; ++s) {
        const std::int32_t first = LoopRecordNo(s, 1), last = std::min(LoopRecordNo(s, 8), n);
        const std::int32_t through = std::min(last + 1, n); // where the scan stops
        while (placed < through && LoopRecordPlaced(study.loops, placed + 1))
            ++placed;
        if (placed < through)
            break;
        std::array<std::int32_t, 8> rows{};
        size_t count = 0;
        for (std::int32_t i = first; i <= last; ++i)
            rows[count++] = i;
        figures.sheet(study, s, std::span<const std::int32_t>(rows.data(), count));
    }
    bool allPlaced = false;
    if (s <= sheets) {
        const auto loopsOf = LoopsOfEverySheet(LoopSheetNumbers(study.loops), s, sheets);
        for (; s <= sheets; ++s)
            figures.sheet(study, s, loopsOf.of(s));
    } else {
        while (placed < n && LoopRecordPlaced(study.loops, placed + 1))
            ++placed;
        allPlaced = placed == n;
    }
    // the pass has always rewritten both files whole: a partial last record goes
    study.sheets.wholeRecordsOnly();
    study.loops.wholeRecordsOnly();
    return allPlaced;
}

void WaterPass(StudyImage &study, const std::vector<fs::path> &categoryFiles) {
    if (study.sheets.count() == 0)
        return;
    WaterFigures figures(categoryFiles);
    WaterPass(study, figures);
}

// Whether every sheet's eight loop records lie where the sheet number puts
// them and nothing else is in the files: a store then changes the water of
// its own sheet only.  `placed`: whether every loop record lies in place.
bool RegularLayout(const StudyImage &study, bool placed) {
    return placed && study.sheets.wholeRecords() && study.loops.wholeRecords() &&
           study.loops.count() == 8 * study.sheets.count();
}

bool RegularLayout(const StudyImage &study) {
    return RegularLayout(study, LoopRecordsPlaced(study.loops));
}

// What identifies a file's content without reading it.
struct FileStamp {
    bool exists = false;
    std::uint64_t size = 0, inode = 0;
    std::int64_t mtime = 0, ctime = 0;
    bool operator==(const FileStamp &) const = default;
};

FileStamp StampOf(const fs::path &p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0)
        return {};
    return {true, static_cast<std::uint64_t>(st.st_size), static_cast<std::uint64_t>(st.st_ino),
            st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec,
            st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec};
}

// Starts writing the pages of the study files not yet on the disk (of a
// change written unflushed, or files just written by anyone), without
// waiting for them: the flush of the next store's commit then waits for
// its own records, not for every page of the files.  The pages written
// in place by the first store after it are written out by the kernel in
// its own time or by a later commit's flush.
void StartWriteback(const fs::path &folder) {
    for (const char *file : {kSheetsFile, kLoopsFile}) {
        const int fd = ::open((folder / file).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE); // a hint: a failure changes nothing
        ::close(fd);
    }
}

// Passes every loop record of a sheet to `visit`: the scan starts where the
// sheet's records lie and stops at the first record of a later sheet.
template <class Visit>
void ForEachSheetLoop(RecordFile &loops, std::int32_t sheet, Visit visit) {
    Record r(LoopRecord::kLength);
    for (std::int32_t i = std::max(1, LoopRecordNo(sheet, 1)); loops.read(i, r); ++i) {
        const std::int16_t s = LoopRecord::Get(r, &LoopRecord::SheetNo);
        if (s > sheet)
            break;
        if (s == sheet)
            visit(LoopRecord::FromRecord(r));
    }
}

} // namespace

struct StudyCache::Impl {
    std::unique_ptr<StudyImage> image;
    FileStamp sheets, loops;
    std::vector<std::pair<fs::path, FileStamp>> categories;
    std::unique_ptr<WaterFigures> figures;
    bool fresh = false; // every water figure of the image follows the categories
    // Whether the image has the regular layout (RegularLayout), once known:
    // a store of a sheet's own eight records into a regular study keeps it.
    std::optional<bool> regular;

    std::vector<std::pair<fs::path, FileStamp>> categoryStamps(const std::vector<fs::path> &files) const {
        std::vector<std::pair<fs::path, FileStamp>> out;
        for (const auto &p : files)
            out.emplace_back(p, StampOf(p));
        return out;
    }
    void stamp(const fs::path &folder) {
        sheets = StampOf(folder / kSheetsFile);
        loops = StampOf(folder / kLoopsFile);
    }
    bool current(const fs::path &folder) const {
        return image && sheets == StampOf(folder / kSheetsFile) && loops == StampOf(folder / kLoopsFile);
    }
    // The study in memory, its water content computed: read again unless
    // the image is current and the categories are those it was computed with.
    void bring(const fs::path &folder, const std::vector<fs::path> &categoryFiles) {
        auto stamps = categoryStamps(categoryFiles);
        if (stamps != categories || !figures) {
            figures = std::make_unique<WaterFigures>(categoryFiles);
            categories = std::move(stamps);
            fresh = false;
        }
        if (!current(folder)) {
            image.reset(); // its buffers go back before the new image takes them
            image = std::make_unique<StudyImage>(folder);
            stamp(folder);
            fresh = false;
            regular.reset();
        }
        if (!fresh) {
            const bool placed = WaterPass(*image, *figures);
            fresh = true;
            // the pass keeps whole records only; known now, while the
            // image is in the cache's hands, not at the first store
            regular = RegularLayout(*image, placed);
        }
    }
};

StudyCache::StudyCache() : impl_(std::make_unique<Impl>()) {}
StudyCache::~StudyCache() = default;

void StudyCache::forget() {
    impl_ = std::make_unique<Impl>();
}

class StudyCacheAccess {
public:
    static StudyCache::Impl &of(StudyCache &c) { return *c.impl_; }
    static const StudyCache::Impl &of(const StudyCache &c) { return *c.impl_; }
};

std::optional<DamagedLoad> FindDamagedStoredLoad(const fs::path &folder, const StudyCache &cache) {
    FinishInterruptedStudyChange(folder);
    // an image as the files are now differs from them in water figures at
    // most: its loads and labels are the file's
    const StudyCache::Impl &c = StudyCacheAccess::of(cache);
    if (c.current(folder))
        return FindDamagedLoad(c.image->loops.bytes());
    return FindDamagedStoredLoad(folder);
}

void StoreSheetAndWater(const fs::path &folder, const SheetRecord &sheet,
                        const std::array<LoopRecord, 8> &loops, const std::vector<fs::path> &categoryFiles,
                        StudyCache &cache, const StoreBeside &beside) {
    RecoverStudyFiles(folder);
    StudyCache::Impl &c = StudyCacheAccess::of(cache);
    try {
        c.bring(folder, categoryFiles);
        StudyImage &study = *c.image;
        if (!c.regular)
            c.regular = RegularLayout(study);
        const bool regular = *c.regular;
        c.regular.reset(); // known again once the change is made
        PutSheet(study, sheet, loops);
        if (beside.loop)
            EditEachRecord(study.loops, LoopRecord::kLength, beside.loop);
        if (beside.sheet)
            EditEachRecord(study.sheets, SheetRecord::kLength, beside.sheet);
        bool ownLoops = true;
        for (const LoopRecord &l : loops)
            ownLoops = ownLoops && l.SheetNo == sheet.SheetNo;
        if (regular && ownLoops) {
            // every other sheet's water already follows the categories
            std::vector<std::int32_t> rows;
            for (int r = 1; r <= 8; ++r)
                rows.push_back(LoopRecordNo(sheet.SheetNo, r));
            c.figures->sheet(study, sheet.SheetNo, rows);
        } else {
            WaterPass(study, *c.figures);
        }
        // the user's records (and a cut) as one all-or-nothing change
        study.commit(folder, true, beside.more);
        if (regular && ownLoops)
            c.regular = true; // the sheet's own records, at most one sheet past the last
    } catch (...) {
        cache.forget(); // what is on disk is read again
        throw;
    }
    // The water figures of the other records, derived from the sheets and
    // the categories, are written in place, neither journaled nor flushed:
    // a crash may leave them stale or torn, and the study read again (an
    // open, a revival, a forgotten cache) computes them anew and the next
    // store writes them.  The rest of each record written is the bytes it
    // holds already.
    try {
        StudyImage &study = *c.image;
        study.sheets.writeWaterInPlace(folder);
        study.loops.writeWaterInPlace(folder);
        c.stamp(folder);
    } catch (const std::exception &) {
        cache.forget(); // the sheet is stored; the next store reads the files and writes the figures
    }
}

void LoadStudy(const fs::path &folder, const std::vector<fs::path> &categoryFiles, StudyCache &cache) {
    FinishInterruptedStudyChange(folder);
    try {
        StudyCacheAccess::of(cache).bring(folder, categoryFiles);
    } catch (const std::exception &) {
        cache.forget(); // the store reads the files itself and tells
    }
    // stale figures: the first store writes them and flushes its own records
    const StudyCache::Impl &c = StudyCacheAccess::of(cache);
    if (c.image && c.image->stale())
        StartWriteback(folder);
}

void LoadStudy(const fs::path &folder, const std::vector<fs::path> &categoryFiles, StudyCache &cache,
               std::string sheets, std::string loops) {
    StudyCache::Impl &c = StudyCacheAccess::of(cache);
    if (CommitPending(folder)) {
        LoadStudy(folder, categoryFiles, cache); // what the recovery leaves is read
        return;
    }
    try {
        c.image.reset();
        c.image = std::make_unique<StudyImage>(std::move(sheets), std::move(loops));
        c.stamp(folder);
        if (c.sheets.size != c.image->sheets.diskSize() || c.loops.size != c.image->loops.diskSize()) {
            // not the files the bytes were written to: they are read
            cache.forget();
            LoadStudy(folder, categoryFiles, cache);
            return;
        }
        // the water pass waits for the first store, which brings the image
        // up to date with the categories as they are then: the sheets on
        // screen are read as stored, and a study only looked at never
        // needs it
        c.fresh = false;
        c.regular.reset();
    } catch (const std::exception &) {
        cache.forget(); // the store reads the files itself and tells
    }
}

std::int32_t MarkSheetCalculated(const fs::path &folder, std::int32_t sheet, StudyCache &cache) {
    StudyCache::Impl &c = StudyCacheAccess::of(cache);
    const bool current = c.current(folder) && !CommitPending(folder);
    std::int32_t count = 0;
    try {
        count = MarkSheetCalculated(folder, sheet);
    } catch (...) {
        cache.forget();
        throw;
    }
    if (!current || sheet < 1 || sheet > c.image->sheets.count()) {
        cache.forget(); // a record of the marker only, or files changed elsewhere
        return count;
    }
    c.image->sheets.editedOnDisk(sheet,
                                 [](Record &r) { SheetRecord::Set(r, &SheetRecord::Calculated, -1.0f); });
    c.stamp(folder);
    return count;
}

void StoreSheet(const fs::path &folder, const SheetRecord &sheet, const std::array<LoopRecord, 8> &loops) {
    RecoverStudyFiles(folder);
    const std::int32_t n = sheet.SheetNo;
    {
        RecordFile sheets(folder / kSheetsFile, SheetRecord::kLength, RecordFile::Access::ReadOnly);
        RecordFile loopFile(folder / kLoopsFile, LoopRecord::kLength, RecordFile::Access::ReadOnly);
        if (n < 1 || n > sheets.count() + 1 || LoopRecordNo(n, 1) > loopFile.count() + 1)
            throw RecordFileError("sheet " + std::to_string(n) + " lies beyond the stored sheets");
    }
    // the nine records only: "SHEETS.TMP" first, then "LOOPS.TMP"
    FileCommit change(folder);
    change.write(kSheetsFile, static_cast<std::uint64_t>(n - 1) * SheetRecord::kLength,
                 sheet.ToRecord().bytes());
    std::string rows;
    for (const LoopRecord &l : loops)
        rows += l.ToRecord().bytes();
    change.write(kLoopsFile, static_cast<std::uint64_t>(LoopRecordNo(n, 1) - 1) * LoopRecord::kLength, rows);
    change.commit();
}

void StoreSheetAndWater(const fs::path &folder, const SheetRecord &sheet,
                        const std::array<LoopRecord, 8> &loops, const std::vector<fs::path> &categoryFiles) {
    RecoverStudyFiles(folder);
    StudyImage study(folder);
    PutSheet(study, sheet, loops);
    WaterPass(study, categoryFiles);
    study.commit(folder);
}

void UpdateWaterContent(const fs::path &folder, const std::vector<fs::path> &categoryFiles) {
    RecoverStudyFiles(folder);
    StudyImage study(folder);
    WaterPass(study, categoryFiles);
    study.commit(folder);
}

std::int32_t StoredSheetCount(const fs::path &folder) {
    FinishInterruptedStudyChange(folder);
    std::error_code ec;
    const auto size = fs::file_size(folder / kSheetsFile, ec);
    return ec ? 0 : static_cast<std::int32_t>(size / SheetRecord::kLength);
}

std::optional<SheetRecord> ReadSheet(const fs::path &folder, std::int32_t sheet) {
    FinishInterruptedStudyChange(folder);
    RecordFile f(folder / kSheetsFile, SheetRecord::kLength, RecordFile::Access::ReadOnly);
    Record r(SheetRecord::kLength);
    if (!f.read(sheet, r))
        return std::nullopt;
    return SheetRecord::FromRecord(r);
}

std::vector<LoopRecord> ReadSheetLoops(const fs::path &folder, std::int32_t sheet) {
    FinishInterruptedStudyChange(folder);
    std::vector<LoopRecord> out;
    RecordFile f(folder / kLoopsFile, LoopRecord::kLength, RecordFile::Access::ReadOnly);
    ForEachSheetLoop(f, sheet, [&](const LoopRecord &l) { out.push_back(l); });
    return out;
}

std::vector<LoopRecord> SheetLoopsOf(const std::vector<LoopRecord> &all, std::int32_t sheet) {
    std::vector<LoopRecord> out;
    for (size_t i = static_cast<size_t>(std::max(1, LoopRecordNo(sheet, 1))) - 1; i < all.size(); ++i) {
        if (all[i].SheetNo > sheet)
            break;
        if (all[i].SheetNo == sheet)
            out.push_back(all[i]);
    }
    return out;
}

double PipeWaterPerMetre(const std::string &pipe) {
    if (pipe == "Φ16x1")
        return 0.15;
    if (pipe == "Φ18x1")
        return 0.20;
    const auto p = FindPipeArea(pipe, kGreekSeparators);
    if (!p)
        return 0.0;
    const double d = p->diameter;
    return 3.14159 / 4.0 * d * d * 1000.0;
}

int BodyUnits(const std::string &designation, float step) {
    const size_t slash = designation.rfind('/');
    if (slash == std::string::npos)
        return 0;
    const std::string tail = TrimBlanks(designation.substr(slash + 1));
    if (tail.empty())
        return 0;
    size_t used = 0;
    const double size = ReadCNumber(tail, &used);
    if (used == 0 || size <= 0)
        return 0;
    const double units = step > 0 ? size / step : size;
    return static_cast<int>(std::lround(units));
}

std::int32_t SheetShownAfterDeletion(std::int32_t deleted, std::int32_t countBefore) {
    const std::int32_t shown = deleted == countBefore ? deleted - 1 : deleted;
    return shown < 1 ? 1 : shown;
}

std::int32_t DeleteStoredSheet(const fs::path &folder, std::int32_t sheet, const MoreSteps &more,
                               const StoreBeside &beside) {
    const std::int32_t kept = RewriteStudyFiles(
        folder,
        [&](std::int32_t n, Record &r) {
            if (n == sheet)
                return false;
            if (n > sheet)
                SheetRecord::Set(r, &SheetRecord::SheetNo, static_cast<std::int16_t>(n - 1));
            if (beside.sheet)
                beside.sheet(r);
            return true;
        },
        [&](std::int32_t, Record &r) {
            const std::int16_t s = LoopRecord::Get(r, &LoopRecord::SheetNo);
            if (s == sheet)
                return false;
            if (s > sheet)
                LoopRecord::Set(r, &LoopRecord::SheetNo, static_cast<std::int16_t>(s - 1));
            if (beside.loop)
                beside.loop(r);
            return true;
        },
        [&](FileCommit &change) {
            if (more)
                more(change);
            if (beside.more)
                beside.more(change);
        });
    return std::max(kept, 0);
}

bool StoreDiffers(const std::filesystem::path &folder, const SheetRecord &sheet,
                  const std::array<LoopRecord, 8> &loops) {
    try {
        const auto stored = ReadSheet(folder, sheet.SheetNo);
        if (!stored)
            return true;
        SheetRecord before = *stored, after = sheet;
        before.Water = after.Water = 0;
        if (before.ToRecord().bytes() != after.ToRecord().bytes())
            return true;
        const std::vector<LoopRecord> storedLoops = ReadSheetLoops(folder, sheet.SheetNo);
        if (storedLoops.size() != loops.size())
            return true;
        for (size_t i = 0; i < loops.size(); ++i) {
            LoopRecord was = storedLoops[i], now = loops[i];
            was.TypeWater = now.TypeWater = 0;
            if (was.ToRecord().bytes() != now.ToRecord().bytes())
                return true;
        }
        return false;
    } catch (const std::exception &) {
        return true;
    }
}

} // namespace tervan
