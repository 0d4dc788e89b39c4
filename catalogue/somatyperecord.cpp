#include "catalogue/somatyperecord.h"

#include "platform/recordlayout.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>

namespace tervan {

namespace {

const RecordLayout<SomaTypeRecord> &Layout() {
    static const RecordLayout<SomaTypeRecord> layout = RecordLayout<SomaTypeRecord>(SomaTypeRecord::kLength)
                                                           .i16(&SomaTypeRecord::CategoryNumber, 0)
                                                           .i16(&SomaTypeRecord::RowNumber, 2)
                                                           .text(&SomaTypeRecord::Category, 4, 120)
                                                           .text(&SomaTypeRecord::SomaType, 124, 25)
                                                           .f32(&SomaTypeRecord::MeanActiveTemp, 149)
                                                           .f32(&SomaTypeRecord::Step, 153)
                                                           .text(&SomaTypeRecord::StepUnits, 157, 16)
                                                           .text(&SomaTypeRecord::FirstSoma, 173, 10)
                                                           .i16(&SomaTypeRecord::MinSteps, 183)
                                                           .i16(&SomaTypeRecord::MaxSteps, 185)
                                                           .f32(&SomaTypeRecord::UnitOutput, 187)
                                                           .f32(&SomaTypeRecord::UnitSurface, 191)
                                                           .f32(&SomaTypeRecord::Height, 195)
                                                           .f32(&SomaTypeRecord::Width, 199)
                                                           .f32(&SomaTypeRecord::UnitWater, 203)
                                                           .f32(&SomaTypeRecord::Weight, 207)
                                                           .text(&SomaTypeRecord::Discon, 211, 100)
                                                           .raw(&SomaTypeRecord::Reserved, 311, 20);
    return layout;
}

} // namespace

SomaTypeRecord SomaTypeRecord::FromRecord(const Record &r) {
    return Layout().read(r);
}

Record SomaTypeRecord::ToRecord() const {
    return Layout().write(*this);
}

namespace {

// Up to `limit` whole records from the start of the file, opened for
// reading only: a category that may not be written is still read.
std::vector<SomaTypeRecord> ReadRecords(const std::filesystem::path &path, size_t limit) {
    std::vector<SomaTypeRecord> out;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return out;
    RecordFile f(path, SomaTypeRecord::kLength, RecordFile::Access::ReadOnly);
    Record r(SomaTypeRecord::kLength);
    if (limit == 1) {
        if (f.read(1, r))
            out.push_back(SomaTypeRecord::FromRecord(r));
        return out;
    }
    // the whole file in one read: its whole records, a partial last one left
    const std::string all = f.readAll();
    const size_t n = std::min(all.size() / SomaTypeRecord::kLength, limit);
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        r.bytes().assign(all, i * SomaTypeRecord::kLength, SomaTypeRecord::kLength);
        out.push_back(SomaTypeRecord::FromRecord(r));
    }
    return out;
}

} // namespace

std::vector<SomaTypeRecord> ReadSomaFile(const std::filesystem::path &path) {
    return ReadRecords(path, std::numeric_limits<size_t>::max());
}

std::optional<SomaTypeRecord> ReadFirstSomaRecord(const std::filesystem::path &path) {
    auto records = ReadRecords(path, 1);
    if (records.empty())
        return std::nullopt;
    return std::move(records.front());
}

void WriteSomaFile(const std::filesystem::path &path, const std::vector<SomaTypeRecord> &records) {
    // not "~" and the name: a scratch file ending in ".ths" would be listed
    std::filesystem::path tmp = path;
    tmp += ".~new";
    WriteFlushedFile(tmp, SomaTypeRecord::kLength, [&](RecordFile &f) {
        std::int32_t n = 0;
        for (const auto &s : records)
            f.write(++n, s.ToRecord());
    });
    ReplaceFile(tmp, path);
}

const SomaTypeRecord *FindSomaType(const std::vector<SomaTypeRecord> &records, const std::string &type) {
    for (const auto &r : records)
        if (TrimBlanks(r.SomaType) == type)
            return &r;
    return nullptr;
}

std::string CategoryListName(const std::string &category) {
    const size_t p = category.find('(');
    return TrimBlanks(p == std::string::npos ? category : category.substr(0, p));
}

} // namespace tervan
