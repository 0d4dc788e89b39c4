// The documents of the valve series and pump editors: the catalogue as its
// editor shows it (a list of entries, each with its name, the maker's code,
// for a valve series its DN, and the rows of its table as the user typed
// them), the edits, the one reading of what was typed, the save through
// the catalogue's all-or-nothing write and the workbook exchange.
//
// The grid of a valve series: presetting, Kv.  The grid of a pump: speed,
// Q, H, P1, one row per point; a row whose speed is left empty belongs to
// the speed of the row above it, and the rows of one speed make its curve.
//
// The exchange workbook: one sheet, headings on row 1, from row 2 one row
// per presetting (series, code, DN, presetting, Kv) or point (pump, code,
// speed, Q, H, P1); the name, code and DN are taken from an entry's first
// row, and a row without a name belongs to the entry above it.  Numbers as
// numbers.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/numbers.h"
#include "network/pumpcatalogue.h"
#include "network/valvecatalogue.h"
#include "platform/workbook.h"

namespace tervan {

// One entry as the editor shows it.
struct TableEntry {
    std::string name;
    std::string code;
    std::string dn; // valve series only
    std::vector<std::vector<std::string>> rows;
    bool operator==(const TableEntry &) const = default;
};

// What stops a save or an export: a Greek message and, where it lies in
// the editor, the entry and the grid's cell (rows and columns from 1; 0:
// the entry's own boxes, kDnBox its DN).
inline constexpr int kDnBox = -1;
struct TableFinding {
    std::string message;
    int entry = -1;
    int row = 0;
    int col = 0;
};

class TableCatalogueDocument {
public:
    TableCatalogueDocument(std::filesystem::path folder, const Separators &seps);
    virtual ~TableCatalogueDocument() = default;

    const std::filesystem::path &folder() const { return folder_; }
    const Separators &separators() const { return seps_; }
    const std::vector<TableEntry> &entries() const { return entries_; }
    // The grid's columns.
    virtual int columns() const = 0;
    // Whether the entries carry a DN.
    virtual bool hasDn() const = 0;

    // Unsaved changes.
    bool changed() const { return changed_; }

    // Reads the folder's catalogue: what the file holds or, for a damaged
    // file, what can still be read of it (the save keeps that too).  The
    // Greek messages of the reading; an unreadable file leaves no entries.
    std::vector<std::string> load();

    // The edits; `entry` an index of entries(), rows and columns from 1.
    // A new entry under a name no other one has; its index.
    int add();
    void remove(int entry);
    void setName(int entry, const std::string &name);
    void setCode(int entry, const std::string &code);
    void setDn(int entry, const std::string &dn);
    // A cell of the entry's table; the table grows to hold it.
    void setCell(int entry, int row, int col, const std::string &text);
    // Removes a row of the entry's table.
    void removeRow(int entry, int row);

    // Saves every entry through the catalogue's one all-or-nothing write, in
    // place of the whole file (what a damaged file still held was shown by
    // load(), and what the user removed of it stays removed); nothing is
    // written when any entry is not sound or the file cannot be written
    // (the finding tells why).
    std::optional<TableFinding> save();

    // The exchange workbook of the entries, after the check of a save.
    std::optional<TableFinding> exportBook(std::vector<Workbook> &book) const;
    // Takes the entries of an exchange workbook in place of the editor's,
    // unsaved; on any problem nothing is taken and the Greek message says
    // what and where.
    std::optional<std::string> importBook(const WorkbookValues &book);

protected:
    // The entries as the catalogue, or what is wrong with the first that
    // does not read or is not sound.
    virtual std::optional<TableFinding> check() const = 0;
    virtual std::vector<std::string> read() = 0;
    // Writes the checked entries: a fault of the catalogue's own write, or
    // RecordFileError thrown when the file cannot be written.
    virtual std::optional<std::string> write() = 0;
    // How an entry is named in a message ("Η σειρά βαλβίδων «...»").
    virtual std::string named(const TableEntry &e) const = 0;
    // The side file and whether the folder's is of a later version.
    virtual const char *fileName() const = 0;
    virtual bool laterVersion() const = 0;
    // Why a write that threw did not happen, in Greek.
    std::string writeFailure() const;
    // Whether a column of the table holds numbers (rows and columns from 1).
    virtual bool numberColumn(int col) const = 0;
    virtual std::string freshName() const = 0;
    virtual std::string sheetName() const = 0;
    virtual std::vector<std::string> headings() const = 0;

    // The number of a cell as typed; `what` names it in the message.
    std::optional<TableFinding> number(std::string_view text, int entry, int row, int col, const char *what,
                                       bool wholeOnly, double &out) const;
    std::string shown(double v) const { return FormatNumberText(v, seps_); }

    std::filesystem::path folder_;
    Separators seps_;
    std::vector<TableEntry> entries_;
    bool changed_ = false;
};

class ValveSeriesDocument : public TableCatalogueDocument {
public:
    using TableCatalogueDocument::TableCatalogueDocument;
    int columns() const override { return 2; }
    bool hasDn() const override { return true; }
    // The entries as a catalogue; a finding when any does not read or is
    // not sound.
    std::optional<TableFinding> catalogue(ValveCatalogue &out) const;
    void show(const ValveCatalogue &catalogue);

protected:
    std::optional<TableFinding> check() const override;
    std::vector<std::string> read() override;
    std::string named(const TableEntry &e) const override;
    const char *fileName() const override { return kValveSeriesFile; }
    bool laterVersion() const override;
    std::optional<std::string> write() override;
    std::string freshName() const override;
    bool numberColumn(int) const override { return true; }
    std::string sheetName() const override { return "ΒΑΝΕΣ ΡΥΘΜΙΣΗΣ"; }
    std::vector<std::string> headings() const override;
};

class PumpsDocument : public TableCatalogueDocument {
public:
    using TableCatalogueDocument::TableCatalogueDocument;
    int columns() const override { return 4; }
    bool hasDn() const override { return false; }
    std::optional<TableFinding> catalogue(PumpCatalogue &out) const;
    void show(const PumpCatalogue &catalogue);

protected:
    std::optional<TableFinding> check() const override;
    std::vector<std::string> read() override;
    std::string named(const TableEntry &e) const override;
    const char *fileName() const override { return kPumpsFile; }
    bool laterVersion() const override;
    std::optional<std::string> write() override;
    std::string freshName() const override;
    bool numberColumn(int col) const override { return col > 1; }
    std::string sheetName() const override { return "ΚΥΚΛΟΦΟΡΗΤΕΣ"; }
    std::vector<std::string> headings() const override;
};

} // namespace tervan
