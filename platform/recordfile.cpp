#include "platform/recordfile.h"

#include <bit>
#include <cstring>
#include <system_error>

#include "platform/cp1253.h"

namespace fs = std::filesystem;

namespace tervan {

static_assert(std::endian::native == std::endian::little,
              "record files are read and written on little-endian machines");
static_assert(sizeof(float) == 4);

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

RecordFile::RecordFile(const fs::path &path, size_t recordLength)
    : path_(path), length_(recordLength) {
    if (recordLength == 0)
        throw RecordFileError("record length 0");
    file_.open(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file_.is_open()) {
        std::ofstream create(path, std::ios::binary | std::ios::app);
        create.close();
        file_.open(path, std::ios::in | std::ios::out | std::ios::binary);
    }
    if (!file_.is_open())
        throw RecordFileError("cannot open " + path.string());
}

std::int32_t RecordFile::count() {
    file_.flush();
    std::error_code ec;
    const auto size = fs::file_size(path_, ec);
    if (ec)
        return 0;
    return static_cast<std::int32_t>(size / length_);
}

bool RecordFile::read(std::int32_t n, Record &record) {
    if (n < 1 || n > count())
        return false;
    if (record.size() != length_)
        record = Record(length_);
    file_.clear();
    file_.seekg(static_cast<std::streamoff>(n - 1) * static_cast<std::streamoff>(length_));
    file_.read(record.bytes().data(), static_cast<std::streamsize>(length_));
    if (!file_)
        throw RecordFileError("cannot read " + path_.string());
    return true;
}

Record RecordFile::read(std::int32_t n) {
    Record r(length_);
    read(n, r);
    return r;
}

void RecordFile::write(std::int32_t n, const Record &record) {
    if (record.size() != length_)
        throw RecordFileError("record of the wrong length for " + path_.string());
    if (n < 1 || n > count() + 1)
        throw RecordFileError("record beyond the end of " + path_.string());
    file_.clear();
    file_.seekp(static_cast<std::streamoff>(n - 1) * static_cast<std::streamoff>(length_));
    file_.write(record.bytes().data(), static_cast<std::streamsize>(length_));
    file_.flush();
    if (!file_)
        throw RecordFileError("cannot write " + path_.string());
}

void RecordFile::close() { file_.close(); }

void ReplaceFile(const fs::path &from, const fs::path &to) { fs::rename(from, to); }

std::int32_t RewriteRecordFile(const fs::path &path, size_t recordLength, const std::string &tmpName,
                               const std::function<bool(std::int32_t, Record &)> &edit) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return 0;
    const fs::path tmp = path.parent_path() / tmpName;
    fs::remove(tmp, ec);
    std::int32_t written = 0;
    try {
        RecordFile in(path, recordLength);
        RecordFile out(tmp, recordLength);
        const std::int32_t n = in.count();
        Record r(recordLength);
        for (std::int32_t i = 1; i <= n; ++i) {
            in.read(i, r);
            if (edit(i, r))
                out.write(++written, r);
        }
    } catch (...) {
        fs::remove(tmp, ec);
        throw;
    }
    ReplaceFile(tmp, path);
    return written;
}

} // namespace tervan
