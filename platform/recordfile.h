// Fixed-record files: record n at byte (n - 1) x length, no header.
//
// Integers and floats are little-endian; text fields are code page 1253,
// padded with blanks and not terminated.  A trailing partial record is
// ignored.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>
#include <string_view>

namespace tervan {

class RecordFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The packed image of one record.
class Record {
public:
    explicit Record(size_t length = 0) : bytes_(length, '\0') {}

    size_t size() const { return bytes_.size(); }
    const std::string &bytes() const { return bytes_; }
    std::string &bytes() { return bytes_; }
    void clear() { bytes_.assign(bytes_.size(), '\0'); }

    std::int16_t i16(size_t offset) const;
    void setI16(size_t offset, std::int16_t value);
    std::int32_t i32(size_t offset) const;
    void setI32(size_t offset, std::int32_t value);
    float f32(size_t offset) const;
    void setF32(size_t offset, float value);

    // The field as UTF-8, blanks kept.
    std::string text(size_t offset, size_t width) const;
    // Writes UTF-8 text into the field, cut to the width or padded with blanks.
    // Returns false when a character could not be held by the code page (it
    // is then stored as "?").
    bool setText(size_t offset, size_t width, std::string_view utf8);
    void setZero(size_t offset, size_t width);

private:
    void check(size_t offset, size_t width) const;
    std::string bytes_;
};

// A record file.  Opened for reading and writing, a missing file is created
// empty and every write goes straight to the file.  Opened read-only, the
// file is never written nor created: a missing file reads as empty.
// Opened as new, the file is made here and now: a file or a link already
// at the name is an error, never opened nor followed.
class RecordFile {
public:
    enum class Access { ReadWrite, ReadOnly, New };

    RecordFile(const std::filesystem::path &path, size_t recordLength, Access access = Access::ReadWrite);
    ~RecordFile();
    RecordFile(const RecordFile &) = delete;
    RecordFile &operator=(const RecordFile &) = delete;

    const std::filesystem::path &path() const { return path_; }
    size_t recordLength() const { return length_; }
    // Number of whole records.
    std::int32_t count();
    // Length of the file in bytes, a partial last record included.
    std::uint64_t byteLength();

    // Reads record n (from 1).  Beyond the last whole record nothing is read,
    // the buffer keeps its contents and the result is false.
    bool read(std::int32_t n, Record &record);
    Record read(std::int32_t n); // a zeroed record beyond the end
    // The bytes of the whole file (a partial last record included).
    std::string readAll();
    void readAll(std::string &bytes); // into a buffer of the caller's
    // The whole records of the file in order, handed to `run` a few at a
    // time (at most `records`, at least one, each run in the same small
    // buffer): for a reader of a large file that keeps little of it.
    void eachRun(size_t records, const std::function<void(std::string_view run)> &run);
    // Writes record n; n may be at most count() + 1 (no gaps are ever made).
    void write(std::int32_t n, const Record &record);
    // Writes record n also beyond count() + 1, for the files whose format
    // has gaps: the records skipped are zero bytes (never written).
    void writeLeavingGap(std::int32_t n, const Record &record);
    // Writes whole records from record n on (n at most count() + 1).
    void writeRun(std::int32_t n, std::string_view records);
    // Cuts the file to `bytes` bytes (never lengthens it).
    void truncate(std::uint64_t bytes);
    // Flushes what was written to the disk.
    void sync();
    // Starts the write-out of `bytes` bytes from `offset` on without waiting
    // for it, so that a later sync() has less left to wait for.  It gives no
    // guarantee and reports no error: sync() does both.
    void startWriteOut(std::uint64_t offset, std::uint64_t bytes);
    void close();

private:
    std::filesystem::path path_;
    size_t length_;
    int fd_ = -1;
    bool writable_ = false;
};

// Asks the system for large pages under a buffer of megabytes, before it is
// first written: a hint, for buffers a whole file is read into.
void AdviseLargeBuffer(void *data, size_t size);

// A copy of files written without waiting for the disk (a copy of files
// that stand flushed elsewhere, marked as such by the caller): `settle`
// flushes it and takes the mark away.  It runs once, before the next change
// of one of `files` of `folder` by this file layer (a RecordFile opened for
// writing, ReplaceFile onto it, a FileCommit touching it), on
// SettleDeferredFlush(), or before a later copy is deferred.  A settle that
// throws stays pending, and the change that called for it fails with it.
void DeferFlush(const std::filesystem::path &folder, std::vector<std::string> files,
                std::function<void()> settle);
void SettleDeferredFlush();
// Settles a deferred flush when `file` of `folder` is one of its files.
void SettleDeferredFlushFor(const std::filesystem::path &folder, const std::string &file);
// Drops the deferred flush of `folder` without running it: for a caller
// that has replaced or removed every file of it, so that nothing of the
// unflushed copy is left to flush and its settle has nothing to do.
void DropDeferredFlushFor(const std::filesystem::path &folder);

// The file layer's renames and removals, for the tests of their order:
// `seen` is called with ("rename", source) after a file is renamed and with
// ("remove", path) after a commit marker is removed (an empty function
// removes it).  The flushes are reported by the tests themselves, from the
// fsync call (tests/support/fsyncseam.cpp), as ("flush", path).
void SetFileEventsForTest(std::function<void(const char *event, const std::filesystem::path &path)> seen);
// Reports a flush or a rename to the function above.
void FileEvent(const char *event, const std::filesystem::path &path);
// Every opening of a record file, for the tests and benchmarks that count
// how often a command reads each file: `opened` is called with the path of
// each RecordFile made (a missing file too; an empty function stops it).
void SetRecordOpensForTest(std::function<void(const std::filesystem::path &path)> opened);

// Flushes a folder's entries (renames, new and removed files) to the disk.
void SyncFolder(const std::filesystem::path &folder);

// Renames `from` over `to` in one step (the old `to` is replaced atomically)
// and flushes the folder.
void ReplaceFile(const std::filesystem::path &from, const std::filesystem::path &to);

// The scratch file through which a file is rewritten: "~" and its name, in
// the same folder.
std::filesystem::path ScratchPath(const std::filesystem::path &path);

// Writes a new file `scratch` (any older one is removed first, and the file
// is then made new: one that takes the name meanwhile is an error) through
// `fill` and flushes it to the disk.  On a failure the scratch file is
// removed and the error passed on.
void WriteFlushedFile(const std::filesystem::path &scratch, size_t recordLength,
                      const std::function<void(RecordFile &out)> &fill);
// The same without the flush: for a copy of files that stand flushed
// elsewhere, flushed later (DeferFlush).
void WriteUnflushedFile(const std::filesystem::path &scratch, size_t recordLength,
                        const std::function<void(RecordFile &)> &fill);

// Writes the new image of a record file into `scratch`: every record of
// `path` in order is passed to `edit`, which may change it and returns
// whether it is kept (a partial last record is dropped).  The scratch file
// is flushed.  Returns the number of records written; a missing file writes
// no scratch file and gives -1.
std::int32_t WriteEditedCopy(const std::filesystem::path &path, size_t recordLength,
                             const std::filesystem::path &scratch,
                             const std::function<bool(std::int32_t n, Record &record)> &edit);

// The one whole-file rewrite: the edited copy of the file (see
// WriteEditedCopy) is written and flushed under the temporary name
// `tmpName` in the same folder and renamed over the file in one step, so an
// interruption leaves either the old or the new file.  A missing file is left
// missing.  Returns the number of records written.  (Changes that span both
// study files go through the study commit of sheets/sheetrecords.h instead.)
std::int32_t RewriteRecordFile(const std::filesystem::path &path, size_t recordLength,
                               const std::string &tmpName,
                               const std::function<bool(std::int32_t n, Record &record)> &edit);

} // namespace tervan
