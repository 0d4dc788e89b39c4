// The sheet files keep their exact bytes through every change the store
// makes: the figures below are the bytes the files held after each step when
// every change still rewrote both whole files.  Set TERVAN_PRINT_GOLDEN=1 to
// print the figures of the code as it is.
#include <gtest/gtest.h>

#include "tests/support/filebytes.h"
#include "tests/support/tempfolder.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sheets/sheetstore.h"

using namespace tervan;
namespace fs = std::filesystem;

namespace {

std::uint64_t Fnv1a(const std::string &bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

struct Golden {
    const char *step;
    std::uint64_t sheets;
    size_t sheetsSize;
    std::uint64_t loops;
    size_t loopsSize;
};

class SheetBytes : public tervan::test::TempFolderTest {
protected:
    void category(const std::string &file, std::int16_t number,
                  std::vector<std::pair<std::string, float>> types, float step) {
        std::vector<SomaTypeRecord> recs;
        for (auto &[name, water] : types) {
            SomaTypeRecord r;
            r.CategoryNumber = number;
            r.RowNumber = static_cast<std::int16_t>(recs.size() + 1);
            r.SomaType = name;
            r.Step = step;
            r.UnitOutput = 100;
            r.UnitWater = water;
            recs.push_back(r);
        }
        WriteSomaFile(dir / file, recs);
    }

    std::vector<fs::path> categories() const { return {dir / "a.ths", dir / "b.ths", dir / "c.ths"}; }

    // Sheet n: `bodies` rows of `type`, the figures varied by n.
    void store(std::int16_t n, int bodies, const std::string &type, const std::string &pipe, float length,
               float category, const std::string &subject = "ΘΕΜΑ ΤΗΣ ΜΕΛΕΤΗΣ") {
        SheetRecord s;
        s.SheetNo = n;
        s.Subject = subject;
        s.Ownership = "ΔΙΑΜΕΡΙΣΜΑ Α" + std::to_string(n);
        s.LoopNo = std::to_string(n * 3);
        s.TempDrop = 20;
        s.Pipe = pipe;
        s.Flow = 100.5f + n;
        s.Velocity = 0.25f;
        s.SpecificResistance = 9.75f;
        s.LoopLength = length;
        s.InletTemp = 85;
        s.OtherRes = 1.5f;
        s.Calculated = n % 2 ? -1.0f : 0.0f;
        s.Category = category;
        s.Load = 1000.0f * static_cast<float>(bodies);
        s.Output = 1010.0f * static_cast<float>(bodies);
        std::array<LoopRecord, 8> loops;
        for (int r = 1; r <= 8; ++r) {
            LoopRecord &l = loops[static_cast<size_t>(r - 1)];
            l.SheetNo = n;
            l.Subject = s.Subject;
            l.Ownership = s.Ownership;
            l.LoopNo = s.LoopNo;
            l.Pipe = pipe;
            l.Row = static_cast<std::int16_t>(r);
            if (r > bodies)
                continue;
            l.Label = "Σ" + std::to_string(r);
            l.RoomTemp = 20;
            l.Load = 1000;
            l.TempIn = 85.0f - static_cast<float>(r);
            l.TempOut = 80.0f - static_cast<float>(r);
            l.TempMean = 82.5f - static_cast<float>(r);
            l.Factor = 0.96f;
            l.EquivalentLoad = 960;
            l.Type = r == 2 ? "ΑΓΝΩΣΤΟΣ" : type;
            l.Body = type + "/" + std::to_string(600 + 100 * r);
            l.BodyOutput = 1010;
            l.BodySurface = r % 2 ? 0.5f : 0.0f;
            l.BodyLength = 0.8f;
        }
        if (cache && pass)
            StoreSheetAndWater(dir, s, loops, categories(), *cache);
        else
            StoreSheet(dir, s, loops);
    }

    // As the window stores: the records, then the water pass.
    void storeAndPass(std::int16_t n, int bodies, const std::string &type, const std::string &pipe,
                      float length, float category) {
        pass = true;
        store(n, bodies, type, pipe, length, category);
        pass = false;
        if (!cache)
            UpdateWaterContent(dir, categories());
    }
    void mark(std::int32_t sheet) {
        if (cache)
            MarkSheetCalculated(dir, sheet, *cache);
        else
            MarkSheetCalculated(dir, sheet);
    }

    // The study kept in memory between the stores (as the document keeps
    // it); null for the store that reads the files every time.
    StudyCache *cache = nullptr;
    bool pass = false;

    void check(const Golden &g) {
        const std::string s = tervan::test::Bytes(dir / kSheetsFile);
        const std::string l = tervan::test::Bytes(dir / kLoopsFile);
        if (std::getenv("TERVAN_PRINT_GOLDEN")) {
            std::printf("        {\"%s\", 0x%016llxull, %zu, 0x%016llxull, %zu},\n", g.step,
                        static_cast<unsigned long long>(Fnv1a(s)), s.size(),
                        static_cast<unsigned long long>(Fnv1a(l)), l.size());
            return;
        }
        EXPECT_EQ(s.size(), g.sheetsSize) << g.step;
        EXPECT_EQ(Fnv1a(s), g.sheets) << g.step;
        EXPECT_EQ(l.size(), g.loopsSize) << g.step;
        EXPECT_EQ(Fnv1a(l), g.loops) << g.step;
        for (const char *scratch : {"~SHEETS.TMP", "~LOOPS.TMP"})
            EXPECT_FALSE(fs::exists(dir / scratch)) << g.step << " " << scratch;
    }

    // Overwrites bytes of a file where they are (a damaged file), as an
    // edit made elsewhere at another time.
    void patch(const char *file, std::streamoff offset, const std::string &bytes) {
        {
            std::fstream f(dir / file, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(offset);
            f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        elsewhere(file);
    }
    void append(const char *file, const std::string &bytes) {
        std::ofstream(dir / file, std::ios::binary | std::ios::app) << bytes;
        elsewhere(file);
    }
    void elsewhere(const char *file) {
        fs::last_write_time(dir / file, fs::last_write_time(dir / file) + std::chrono::seconds(++edits));
    }
    int edits = 0;

    void EveryChange();
};

const Golden kGolden[] = {
    {"stores", 0x11f846306234d96full, 1176, 0x878be1f2371a8c28ull, 14304},
    {"store again", 0x72322aab9de4756full, 1176, 0xad6a3a1efbc46ec1ull, 14304},
    {"new last sheet", 0x92357870754d719aull, 1372, 0x13881bafbdab9db5ull, 16688},
    {"marked", 0x68d64db73ed18e0bull, 1372, 0x13881bafbdab9db5ull, 16688},
    {"marked next", 0x68d64db73ed18e0bull, 1372, 0x13881bafbdab9db5ull, 16688},
    {"pass after a marker of no sheet", 0x68d64db73ed18e0bull, 1372, 0x13881bafbdab9db5ull, 16688},
    {"subject", 0x7493386b423affd8ull, 1372, 0x090a859976779a19ull, 16688},
    {"delete 2", 0xd5a49207560b62ceull, 1176, 0x59c4dbf4241edac5ull, 14304},
    {"delete last", 0x6fc14e3a76de3981ull, 980, 0x7ef918f5990356a1ull, 11920},
    {"pass after deletions", 0x6fc14e3a76de3981ull, 980, 0x7ef918f5990356a1ull, 11920},
    {"store on damaged files", 0x3dcdff3415bc8270ull, 980, 0x06c6ddb3242b04b7ull, 11920},
    {"pass on damaged files", 0xe14b3e7d0a000743ull, 980, 0xb45f71e11cd723cfull, 11920},
    {"subject on damaged files", 0xffd154b864b4d315ull, 980, 0xf6e623559631f767ull, 11920},
    {"delete on damaged files", 0x0715ca8bcdb4948cull, 784, 0x8c9ce5c208de12c1ull, 9536},
    {"append over a partial tail", 0x52d1cad21925c115ull, 980, 0x9190d662951fd632ull, 11920},
};

} // namespace

void SheetBytes::EveryChange() {
    category("a.ths", 1, {{"II/905", 1.2f}, {"III/905", 1.5f}}, 1);
    category("b.ths", 2, {{"22/600", 0.5f}, {"11/600", 0.25f}}, 100);
    category("c.ths", 1, {{"II/905", 9.0f}}, 1); // the same number later: never used
    size_t step = 0;
    auto next = [&](const char *name) {
        const Golden &g = step < std::size(kGolden) ? kGolden[step] : Golden{name, 0, 0, 0, 0};
        ++step;
        check(Golden{name, g.sheets, g.sheetsSize, g.loops, g.loopsSize});
    };

    storeAndPass(1, 3, "II/905", "Φ18x1", 40, 1);
    storeAndPass(2, 8, "22/600", "Φ16x1", 25, 2);
    storeAndPass(3, 0, "II/905", "Φ22x1", 10, 1);
    storeAndPass(4, 2, "II/905", "Χ", 12, 7); // no such category, no such pipe
    storeAndPass(5, 5, "III/905", "Φ20x2", 33.3f, 1);
    storeAndPass(6, 1, "11/600", "Φ18x1", 18, 2);
    next("stores");
    storeAndPass(3, 4, "III/905", "Φ16x1", 10, 1); // a stored sheet again
    next("store again");
    storeAndPass(7, 2, "II/905", "Φ16x1", 5, 1); // a new last sheet
    next("new last sheet");
    mark(2);
    mark(9); // beyond the next: nothing
    next("marked");
    mark(8); // the next, never stored: no record holds the marker alone
    next("marked next");
    UpdateWaterContent(dir, categories());
    next("pass after a marker of no sheet");
    RewriteSubject(dir, "ΝΕΟ ΘΕΜΑ ΜΕ ΠΟΛΥ ΜΑΚΡΥ ΚΕΙΜΕΝΟ ΠΟΥ ΞΕΠΕΡΝΑ ΤΟ ΠΛΑΤΟΣ ΤΟΥ ΠΕΔΙΟΥ ΚΑΙ ΚΟΒΕΤΑΙ ΕΚΕΙ");
    next("subject");
    EXPECT_EQ(DeleteStoredSheet(dir, 2), 6);
    next("delete 2");
    EXPECT_EQ(DeleteStoredSheet(dir, 6), 5);
    next("delete last");
    UpdateWaterContent(dir, categories());
    next("pass after deletions");

    // a damaged loop file: zeroed and wrong sheet numbers, partial tails
    for (int r = 1; r <= 8; ++r)
        patch(kLoopsFile, static_cast<std::streamoff>(LoopRecordNo(2, r) - 1) * 298, std::string(2, '\0'));
    patch(kLoopsFile, static_cast<std::streamoff>(LoopRecordNo(4, 3) - 1) * 298, std::string("\x09\x00", 2));
    append(kLoopsFile, std::string(100, 'x'));
    append(kSheetsFile, std::string(50, 'y'));
    storeAndPass(1, 2, "II/905", "Φ16x1", 20, 1);
    next("store on damaged files");
    store(3, 8, "III/905", "Φ18x1", 10, 1);
    append(kLoopsFile, std::string(10, 'z'));
    UpdateWaterContent(dir, categories());
    next("pass on damaged files");
    RewriteSubject(dir, "ΘΕΜΑ");
    next("subject on damaged files");
    EXPECT_EQ(DeleteStoredSheet(dir, 1), 4);
    next("delete on damaged files");
    append(kSheetsFile, std::string(20, 'w'));
    storeAndPass(5, 1, "II/905", "Φ16x1", 20, 1); // over the partial tail
    next("append over a partial tail");
    EXPECT_EQ(step, std::size(kGolden));
}

TEST_F(SheetBytes, EveryChangeKeepsTheBytesItAlwaysWrote) {
    EveryChange();
}

// The store that keeps the study in memory reads no file and writes only
// what it changes, and leaves the same bytes, outside changes included.
TEST_F(SheetBytes, TheKeptStudyWritesTheSameBytes) {
    StudyCache kept;
    cache = &kept;
    EveryChange();
}
