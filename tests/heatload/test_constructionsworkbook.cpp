// The constructions' catalogue written to a workbook and read back, and
// what a workbook typed by hand is refused for.
#include <gtest/gtest.h>

#include <functional>

#include "heatload/constructionsworkbook.h"
#include "tests/support/tempfolder.h"
#include "tests/support/workbookcells.h"

using namespace tervan;

namespace {

const Constructions kSample{{
    {"Τοίχος 25 cm με μόνωση", ConstructionKind::Wall, 0.45, "παράδειγμα"},
    {"Κούφωμα αλουμινίου", ConstructionKind::Opening, 2.8, ""},
    {"Δώμα", ConstructionKind::Roof, 1.0 / 3, "με «εισαγωγικά»"},
}};

} // namespace

TEST(ConstructionsWorkbook, WrittenAndReadBackWhole) {
    const Workbook book = ConstructionsWorkbook(kSample);
    EXPECT_EQ(book.sheetName, kConstructionsSheet);
    const ConstructionsImport in = ReadConstructionsWorkbook(test::AsRead({book}));
    ASSERT_FALSE(in.fault) << *in.fault;
    EXPECT_EQ(in.catalogue, kSample); // U as a number, to its last digit
}

TEST(ConstructionsWorkbook, WhatATypedWorkbookIsRefusedFor) {
    struct Case {
        const char *what;
        std::function<void(WorkbookValues &)> edit;
        const char *words;
    };
    auto at = [](WorkbookValues &b, int row, int col) -> CellValue & {
        return b.sheets[0].cells[{row, col}];
    };
    const Case cases[] = {
        {"no sheet", [](WorkbookValues &b) { b.sheets[0].name = "Φύλλο1"; }, "ΚΑΤΑΣΚΕΥΕΣ"},
        {"a U as text",
         [&](WorkbookValues &b) {
             at(b, 2, 3) = CellValue{CellValue::Kind::Text, "μισό", 0};
         },
         "C2"},
        {"a kind unknown",
         [&](WorkbookValues &b) {
             at(b, 3, 2) = CellValue{CellValue::Kind::Text, "Σκεπή", 0};
         },
         "Σκεπή"},
        {"a U out of bounds",
         [&](WorkbookValues &b) {
             at(b, 4, 3) = CellValue{CellValue::Kind::Number, "", 12};
         },
         "εκτός ορίων"},
        {"a name twice",
         [&](WorkbookValues &b) {
             at(b, 3, 1) = CellValue{CellValue::Kind::Text, "Τοίχος 25 cm με μόνωση", 0};
         },
         "υπάρχει ήδη"},
    };
    for (const Case &c : cases) {
        WorkbookValues book = test::AsRead({ConstructionsWorkbook(kSample)});
        c.edit(book);
        const ConstructionsImport in = ReadConstructionsWorkbook(book);
        ASSERT_TRUE(in.fault) << c.what;
        EXPECT_NE(in.fault->find(c.words), std::string::npos) << c.what << ": " << *in.fault;
        EXPECT_TRUE(in.catalogue.entries.empty()) << c.what; // nothing taken
    }
    // an empty row between is passed over; the kind may be the file's word
    WorkbookValues book = test::AsRead({ConstructionsWorkbook(kSample)});
    book.sheets[0].cells[{6, 1}] = CellValue{CellValue::Kind::Text, "Πλάκα", 0};
    book.sheets[0].cells[{6, 2}] = CellValue{CellValue::Kind::Text, "floor", 0};
    book.sheets[0].cells[{6, 3}] = CellValue{CellValue::Kind::Number, "", 0.9};
    const ConstructionsImport in = ReadConstructionsWorkbook(book);
    ASSERT_FALSE(in.fault) << *in.fault;
    ASSERT_EQ(in.catalogue.entries.size(), 4u);
    EXPECT_EQ(in.catalogue.entries[3].kind, ConstructionKind::Floor);
}
