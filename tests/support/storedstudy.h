// One builder of stored studies for the tests: sheets and their bodies
// written into "SHEETS.TMP" and "LOOPS.TMP" through the sheet store.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "sheets/sheetrecords.h"
#include "sheets/sheetstore.h"

namespace tervan::test {

struct StoredBody {
    std::string label;
    float load = 1000;
    float room = 20;
    std::string type = "II/905";
    std::string body; // the sized body a calculation left
    float tempIn = 0;
    float output = 0; // the sized body's output
};

struct StoredSheetSpec {
    SheetRecord sheet;              // SheetNo is set by its place
    std::vector<StoredBody> bodies; // rows 1.., at most 8
};

// Replaces the study files of `folder` by the sheets given, sheet 1 first.
// Every loop record carries its sheet's number, row, subject, ownership,
// loop number and pipe.
inline void WriteStudy(const std::filesystem::path &folder, const std::vector<StoredSheetSpec> &sheets) {
    std::filesystem::remove(folder / kSheetsFile);
    std::filesystem::remove(folder / kLoopsFile);
    for (size_t i = 0; i < sheets.size(); ++i) {
        SheetRecord s = sheets[i].sheet;
        s.SheetNo = static_cast<std::int16_t>(i + 1);
        std::array<LoopRecord, 8> loops;
        for (int r = 1; r <= 8; ++r) {
            LoopRecord &l = loops[static_cast<size_t>(r - 1)];
            l.SheetNo = s.SheetNo;
            l.Row = static_cast<std::int16_t>(r);
            l.Subject = s.Subject;
            l.Ownership = s.Ownership;
            l.LoopNo = s.LoopNo;
            l.Pipe = s.Pipe;
            if (static_cast<size_t>(r) > sheets[i].bodies.size())
                continue;
            const StoredBody &b = sheets[i].bodies[static_cast<size_t>(r - 1)];
            l.Label = b.label;
            l.Load = b.load;
            l.RoomTemp = b.room;
            l.Type = b.type;
            l.Body = b.body;
            l.TempIn = b.tempIn;
            l.BodyOutput = b.output;
        }
        StoreSheet(folder, s, loops);
    }
}

// Sheet `n` of a calculated example study (a block of flats, one flat a
// sheet): `bodies` bodies of 1200, 800 and then 1000 W, sized "II/905/<row>".
inline StoredSheetSpec ExampleLoopSheet(int n, int bodies = 4) {
    StoredSheetSpec s;
    s.sheet.Subject = "ΠΟΛΥΚΑΤΟΙΚΙΑ ΟΔΟΥ ΑΘΗΝΑΣ";
    s.sheet.Ownership = "ΔΙΑΜΕΡΙΣΜΑ " + std::to_string(n);
    s.sheet.LoopNo = std::to_string(n);
    s.sheet.Pipe = "Φ16x1";
    s.sheet.TempDrop = 20;
    s.sheet.InletTemp = 85;
    s.sheet.LoopLength = 40;
    s.sheet.OtherRes = 3;
    s.sheet.SpecificResistance = 12;
    s.sheet.Velocity = 0.31f;
    s.sheet.Flow = 120.5f;
    s.sheet.Category = 1;
    s.sheet.Calculated = -1;
    for (int b = 1; b <= bodies; ++b)
        s.bodies.push_back({"Σ" + std::to_string(n) + std::to_string(b),
                            b == 1   ? 1200.0f
                            : b == 2 ? 800.0f
                                     : 1000.0f,
                            20, "II/905", "II/905/" + std::to_string(b), 85});
    return s;
}

} // namespace tervan::test
