#include "catalogue/somatyperecord.h"

#include <cstring>
#include <system_error>

namespace tervan {

std::string TrimBlanks(const std::string &s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}

SomaTypeRecord SomaTypeRecord::FromRecord(const Record &r) {
    SomaTypeRecord s;
    s.CategoryNumber = r.i16(0);
    s.RowNumber = r.i16(2);
    s.Category = r.text(4, 120);
    s.SomaType = r.text(124, 25);
    s.MeanActiveTemp = r.f32(149);
    s.Step = r.f32(153);
    s.StepUnits = r.text(157, 16);
    s.FirstSoma = r.text(173, 10);
    s.MinSteps = r.i16(183);
    s.MaxSteps = r.i16(185);
    s.UnitOutput = r.f32(187);
    s.UnitSurface = r.f32(191);
    s.Height = r.f32(195);
    s.Width = r.f32(199);
    s.UnitWater = r.f32(203);
    s.Weight = r.f32(207);
    s.Discon = r.text(211, 100);
    std::memcpy(s.Reserved.data(), r.bytes().data() + 311, 20);
    return s;
}

Record SomaTypeRecord::ToRecord() const {
    Record r(kLength);
    r.setI16(0, CategoryNumber);
    r.setI16(2, RowNumber);
    r.setText(4, 120, Category);
    r.setText(124, 25, SomaType);
    r.setF32(149, MeanActiveTemp);
    r.setF32(153, Step);
    r.setText(157, 16, StepUnits);
    r.setText(173, 10, FirstSoma);
    r.setI16(183, MinSteps);
    r.setI16(185, MaxSteps);
    r.setF32(187, UnitOutput);
    r.setF32(191, UnitSurface);
    r.setF32(195, Height);
    r.setF32(199, Width);
    r.setF32(203, UnitWater);
    r.setF32(207, Weight);
    r.setText(211, 100, Discon);
    std::memcpy(r.bytes().data() + 311, Reserved.data(), 20);
    return r;
}

std::vector<SomaTypeRecord> ReadSomaFile(const std::filesystem::path &path) {
    std::vector<SomaTypeRecord> out;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return out;
    RecordFile f(path, SomaTypeRecord::kLength);
    const auto n = f.count();
    out.reserve(static_cast<size_t>(n));
    Record r(SomaTypeRecord::kLength);
    for (std::int32_t i = 1; i <= n; ++i) {
        f.read(i, r);
        out.push_back(SomaTypeRecord::FromRecord(r));
    }
    return out;
}

void WriteSomaFile(const std::filesystem::path &path, const std::vector<SomaTypeRecord> &records) {
    std::filesystem::path tmp = path;
    tmp += ".~new";
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    {
        RecordFile f(tmp, SomaTypeRecord::kLength);
        std::int32_t n = 0;
        for (const auto &s : records)
            f.write(++n, s.ToRecord());
    }
    ReplaceFile(tmp, path);
}

const SomaTypeRecord *FindSomaType(const std::vector<SomaTypeRecord> &records,
                                   const std::string &type) {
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
