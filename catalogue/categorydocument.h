// The document of the category editor: the category on screen (a
// CategorySheet), whether it holds unsaved changes, the file it was opened
// from and the way to the category files of the program folder.  The
// editor window shows the document's category and reads the user's entries
// back into it; the chooser and the restore window work on the document,
// never on the editor's controls, and what they change among the category
// files is gathered in changes() for the main window.
#pragma once

#include <QObject>
#include <cstdint>
#include <filesystem>
#include <string>

#include "catalogue/categorysheet.h"
#include "catalogue/categorystore.h"
#include "foundation/numbers.h"

namespace tervan {

class CategoryDocument : public QObject {
    Q_OBJECT
public:
    CategoryDocument(std::filesystem::path programFolder, QObject *parent = nullptr);

    CategorySheet &sheet() { return sheet_; }
    const CategorySheet &sheet() const { return sheet_; }
    const std::filesystem::path &folder() const { return folder_; }
    const Separators &separators() const { return seps_; }
    void setSeparators(const Separators &seps) { seps_ = seps; }
    double parse(std::string_view text) const { return ParseNumber(text, seps_); }

    // Unsaved changes.
    bool changed() const { return changed_; }
    void markChanged() { changed_ = true; }
    // The file the category was opened from or last saved to (empty for a
    // new category).
    const std::string &file() const { return file_; }

    CatalogueChanges &changes() { return changes_; }
    const CatalogueChanges &changes() const { return changes_; }

    // A new, empty category with the number a new category gets.
    void startNew();
    // Opens a category file of the folder through the work copy.  False when
    // it cannot be read (the category on screen stays).
    bool open(const std::string &file);

    // The check of a save.
    CheckFinding check() const { return CheckCategory(sheet_, seps_); }
    // Writes the category on screen as the work copy (after a passed check).
    bool writeWorkCopy();
    // Saves the work copy as `file` of the folder: the number stays when the
    // file is the one opened, a category that goes to another file gets a
    // number of its own; the exponent goes to the folder's side file (none
    // is written for the default).  False when a file could not be written.
    bool commit(const std::string &file);

    // ---- the spreadsheet exchange ----------------------------------------
    // The number an imported category gets: that of the category file
    // `file` (the workbook's name with ".ths") when the folder holds it,
    // else the number a new category gets.
    std::int16_t importNumber(const std::string &file) const;
    // Takes an imported category (records already numbered) as the one on
    // screen, unsaved; `file` is the category file of the workbook's name,
    // kept as the file it belongs to when the folder holds it.  The work
    // copy is written anew from the records.  `exponent` is the workbook's.
    void takeImport(const std::vector<SomaTypeRecord> &records, const std::string &file, double exponent);
    // The name the save dialog proposes (the imported workbook's), or "".
    const std::string &proposedFile() const { return proposed_; }

signals:
    // The header or the rows changed: the window shows them again.
    void sheetReplaced();

private:
    std::filesystem::path folder_;
    Separators seps_ = kGreekSeparators;
    CategorySheet sheet_;
    bool changed_ = false;
    std::string file_;
    CatalogueChanges changes_;
    std::string proposed_;
};

} // namespace tervan
