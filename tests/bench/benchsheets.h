// The study the benchmarks measure: the largest a user can make, 4095
// sheets of eight bodies each, of both shipped categories and of varied
// types, sizes, loads and rooms, or its first sheets for a smaller one.
// The program makes it as the main window does: each sheet typed on the
// sheet document, calculated and sized against its category, marked
// calculated and stored through the study's store, and the study saved as
// a set in the study folder at the end.  A made study of each size is kept
// under the build folder (TERVAN_BENCH_STUDIES), so that it is made once
// (some minutes for the largest: every store is flushed to the disk, as
// the program's) and copied after.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "apps/study/studyworkfiles.h"
#include "catalogue/categories.h"
#include "sheets/loopcalc.h"
#include "sheets/loopsheet.h"
#include "sheets/sheetdocument.h"
#include "sheets/sheetrecords.h"
#include "sheets/sheetstore.h"
#include "sheets/studyfiles.h"

namespace tervan::bench {

// Bodies on every sheet of the benchmarks' study.
inline constexpr int kBodies = 8;
// The name of the study set the making saves in the study folder.
inline constexpr char kBenchStudyName[] = "Μεγάλη μελέτη";

namespace detail {

// A fixed scramble of two numbers: the same study on every machine.
inline std::uint32_t Mix(std::uint32_t a, std::uint32_t b) {
    std::uint32_t x = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA6Bu;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    x ^= x >> 15;
    return x;
}

// Sheet `n`'s category: every third sheet of the steel panels, the others
// of the classic sectional bodies.
inline bool PanelSheet(int n) {
    return n % 3 == 0;
}

// The entries a user types on sheet `n` (no results): eight bodies of the
// category's types `types`, their loads between 250 and 1.750 kcal/h.
inline LoopSheet SheetEntries(int n, const std::vector<std::string> &types) {
    static const char *const rooms[] = {"ΣΑΛ", "ΚΟΥΖ", "ΥΠ1", "ΥΠ2", "ΛΟΥΤ", "ΧΩΛ", "ΓΡΑΦ", "WC"};
    static const float roomTemps[] = {20, 20, 22, 18, 24, 20, 15, 21};
    static const float inlets[] = {85, 80, 90, 85};
    static const float drops[] = {20, 15, 20, 25};
    const auto u = static_cast<std::uint32_t>(n);
    LoopSheet s;
    s.header.sheetNo = static_cast<std::int16_t>(n);
    s.header.subject = "ΘΕΜΑ ΤΗΣ ΜΕΛΕΤΗΣ";
    s.header.ownership = "ΔΙΑΜΕΡΙΣΜΑ " + std::to_string(n);
    s.header.loopNo = std::to_string(n);
    s.header.tempDrop = drops[Mix(u, 101) % 4];
    s.header.inletTemp = inlets[Mix(u, 102) % 4];
    s.header.loopLength = static_cast<float>(8 + Mix(u, 103) % 40);
    s.header.otherRes = static_cast<float>(Mix(u, 104) % 3);
    float total = 0;
    for (int r = 0; r < kBodies; ++r) {
        BodyRow &row = s.rows[static_cast<size_t>(r)];
        const std::uint32_t m = Mix(u, static_cast<std::uint32_t>(r));
        row.name = rooms[(m >> 3) % 8];
        row.load = static_cast<float>(250 + 10 * (m % 151));
        row.roomTemp = roomTemps[(m >> 7) % 8];
        row.type = types[(m >> 11) % types.size()];
        total += *row.load;
    }
    s.header.pipe = total > 7000 ? "Φ18x1" : "Φ16x1";
    return s;
}

// The study of `sheets` sheets made in the program folder `folder` (the
// pipes, the shipped categories of `seed` and the classic category already
// there), as the main window makes it; saved as kBenchStudyName.  Throws
// with the reason when a sheet cannot be calculated or stored.
inline void MakeStudy(const std::filesystem::path &folder, int sheets) {
    SheetDocument doc(folder, ComposedStudyWorkFiles());
    doc.numberCategories();
    const std::vector<std::string> lists = doc.listCategories();
    // the category of each kind, as the user picks it from the list
    struct Kind {
        std::size_t index = 0;
        std::int16_t number = 0;
        std::vector<std::string> types;
    };
    std::array<Kind, 2> kinds; // 0 the classic bodies, 1 the panels
    bool found[2] = {false, false};
    for (std::size_t i = 0; i < lists.size(); ++i) {
        if (!doc.makeSizingCopy(i))
            continue;
        const SizingCopy copy = doc.sizingCopy();
        const int k = copy.category == 1 ? 0 : 1;
        if (found[k] || copy.typeNames.empty())
            continue;
        found[k] = true;
        kinds[static_cast<size_t>(k)] = {i, copy.category, copy.typeNames};
    }
    if (!found[0] || !found[1])
        throw std::runtime_error("the benchmark study needs the classic and a panel category");
    doc.newStudy();
    int chosen = -1;
    for (int n = 1; n <= sheets; ++n) {
        const int k = PanelSheet(n) ? 1 : 0;
        const Kind &kind = kinds[static_cast<size_t>(k)];
        if (k != chosen && !doc.makeSizingCopy(kind.index))
            throw std::runtime_error("no sizing copy of category " + std::to_string(kind.number));
        chosen = k;
        doc.setCurrentSheet(static_cast<std::int16_t>(n));
        LoopSheet &s = doc.sheet();
        s = SheetEntries(n, kind.types);
        s.header.category = kind.number;
        const std::vector<SomaTypeRecord> catalogue =
            kind.number != 1 ? doc.sizingCatalogue() : std::vector<SomaTypeRecord>{};
        doc.applySizing();
        LoopResult res = CalculateLoop(s, kBodies, catalogue, doc.separators());
        // a body its type cannot take is given the next type, as a user
        // would answer the refusal
        for (int tries = 0; res.fault == LoopFault::Sizing && tries < 4 * kBodies; ++tries) {
            BodyRow &row = s.rows[static_cast<size_t>(res.faultRow - 1)];
            std::size_t t = 0;
            while (t < kind.types.size() && kind.types[t] != row.type)
                ++t;
            row.type = kind.types[(t + 1) % kind.types.size()];
            res = CalculateLoop(s, kBodies, catalogue, doc.separators());
        }
        if (res.fault != LoopFault::None)
            throw std::runtime_error("benchmark sheet " + std::to_string(n) + " not calculated (row " +
                                     std::to_string(res.faultRow) + ")");
        doc.applyResult(res, kBodies);
        if (const std::string error = doc.markCalculated(); !error.empty())
            throw std::runtime_error(error);
        const SheetDocument::StoreOutcome out = doc.store(true);
        if (!out.stored)
            throw std::runtime_error("benchmark sheet " + std::to_string(n) + " not stored: " + out.error);
    }
    std::filesystem::create_directories(doc.studyFolder());
    const SheetDocument::SaveOutcome saved = doc.saveStudy(doc.studyFileFor(kBenchStudyName));
    if (!saved.error.empty() || saved.result.kind != StudySaveResult::Kind::Saved)
        throw std::runtime_error("the benchmark study was not saved: " + saved.error);
}

// The files a program folder starts from: two loop pipes, the shipped
// category and designer files of `seed` and the classic category as the
// window's start-up restores it.
inline void StartFolder(const std::filesystem::path &folder, const std::filesystem::path &seed) {
    std::ofstream(folder / "UnarPipes.txt", std::ios::binary) << "\xD6"
                                                                 "16x1\r\n\xD6"
                                                                 "18x1\r\n";
    for (const auto &e : std::filesystem::directory_iterator(seed))
        if (e.path().extension() == ".ths" || e.path().extension() == ".dl")
            std::filesystem::copy_file(e.path(), folder / e.path().filename());
    std::filesystem::copy_file(folder / kBasicMaster, folder / kClassicCategoryFile);
}

// What keys a kept study: the making's own version (raised with any
// change of SheetEntries or MakeStudy) and the seed's files (their names
// and sizes).  The program's stored formats never change, so a study kept
// from an earlier build holds the bytes this one would store.
inline constexpr int kMaking = 1;
inline std::string StudyKey(const std::filesystem::path &seed) {
    std::uint32_t h = kMaking;
    std::error_code ec;
    for (const auto &e : std::filesystem::directory_iterator(seed, ec))
        if (e.path().extension() == ".ths" || e.path().extension() == ".dl") {
            for (const char ch : e.path().filename().string())
                h = Mix(h, static_cast<unsigned char>(ch));
            h = Mix(h, static_cast<std::uint32_t>(e.file_size(ec)));
        }
    return "v" + std::to_string(kMaking) + "-" + std::to_string(h);
}

// A folder holding the program folder of the made study of `sheets`
// sheets, made now or kept from an earlier run of the same build.
inline std::filesystem::path MadeStudy(const std::filesystem::path &seed, int sheets) {
    namespace fs = std::filesystem;
#ifdef TERVAN_BENCH_STUDIES
    const fs::path keep = fs::path(TERVAN_BENCH_STUDIES) / (std::to_string(sheets) + "-" + StudyKey(seed));
#else
    const fs::path keep = fs::temp_directory_path() /
                          ("tervan-bench-study-" + std::to_string(sheets) + "-" + std::to_string(::getpid()));
#endif
    if (fs::exists(keep / kSheetsFile))
        return keep;
    const fs::path making = keep.string() + ".making-" + std::to_string(::getpid());
    fs::remove_all(making);
    fs::create_directories(making);
    StartFolder(making, seed);
    MakeStudy(making, sheets);
    std::error_code ec;
    fs::rename(making, keep, ec); // another run may have made it first
    if (ec)
        fs::remove_all(making);
    return keep;
}

} // namespace detail

// Sheet `n` of the largest study (the records its store wrote).
inline SheetRecords BenchSheet(std::int16_t n) {
    const std::filesystem::path made = detail::MadeStudy(TERVAN_SEED_DIR, 4095);
    const std::optional<SheetRecord> sheet = ReadSheet(made, n);
    const std::vector<LoopRecord> loops = ReadSheetLoops(made, n);
    if (!sheet || loops.size() != kBodyRows)
        throw std::runtime_error("no benchmark sheet " + std::to_string(n));
    SheetRecords r;
    r.sheet = *sheet;
    for (std::size_t i = 0; i < loops.size(); ++i)
        r.loops[i] = loops[i];
    return r;
}

// The study files of `sheets` sheets, as the program stored them: the two
// work files only.
inline void WriteBenchStudy(const std::filesystem::path &folder, int sheets) {
    namespace fs = std::filesystem;
    const fs::path made = detail::MadeStudy(TERVAN_SEED_DIR, sheets);
    for (const char *file : {kSheetsFile, kLoopsFile})
        fs::copy_file(made / file, folder / file, fs::copy_options::overwrite_existing);
}

// A program folder for the study of `sheets` sheets left in the work
// files as the program stored and saved it: the pipes, categories and
// designer files of `seed`, the classic category, the sizing copy and the
// study's work files (the study folder's set is not copied).
inline void PrepareBenchFolder(const std::filesystem::path &folder, const std::filesystem::path &seed,
                               int sheets) {
    namespace fs = std::filesystem;
    const fs::path made = detail::MadeStudy(seed, sheets);
    for (const auto &e : fs::directory_iterator(made))
        if (e.is_regular_file())
            fs::copy_file(e.path(), folder / e.path().filename(), fs::copy_options::overwrite_existing);
}

// The study set of `sheets` sheets the program saved (its ".sht" and the
// files beside it) copied into `studies`, named `as` (the name it was saved
// under by default); its ".sht".
inline std::filesystem::path CopyBenchStudySet(const std::filesystem::path &studies, int sheets,
                                               const std::string &as = kBenchStudyName) {
    namespace fs = std::filesystem;
    const fs::path made = detail::MadeStudy(TERVAN_SEED_DIR, sheets);
    const fs::path from = StudyFolder(made);
    const std::string saved = fs::path(StudyFileFor(made, kBenchStudyName)).stem().string();
    fs::create_directories(studies);
    for (const auto &e : fs::directory_iterator(from)) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && name.rfind(saved + ".", 0) == 0)
            fs::copy_file(e.path(), studies / (as + name.substr(saved.size())),
                          fs::copy_options::overwrite_existing);
    }
    return studies / (as + fs::path(StudyFileFor(made, kBenchStudyName)).extension().string());
}

} // namespace tervan::bench
