// The editor of a catalogue of the program folder kept as entries with a
// table each (the valve series, the pumps): the entries listed on the left
// (LstEntries, «ΠΡΟΣΘΗΚΗ», «ΔΙΑΓΡΑΦΗ»), the chosen one's name, maker's code
// (and DN) in the boxes at the top right, where typing a name renames it,
// and its table in the grid below them.  «ΑΠΟΘΗΚΕΥΣΗ» writes the whole
// catalogue at once, «ΕΞΑΓΩΓΗ ΣΕ EXCEL» and «ΕΙΣΑΓΩΓΗ ΑΠΟ EXCEL» exchange it
// with a workbook.  Leaving with unsaved changes asks to save them.
//
// The window shows its document (TableCatalogueDocument) and hands every
// edit to it; the document reads what was typed.
#pragma once

#include <QDialog>
#include <memory>

#include "network/tablecatalogue.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tervan {

class SpreadGrid;

// What differs between the catalogue editors.
struct TableCatalogueLook {
    const char *objectName;
    QString caption;
    QString entriesLabel;     // above the list
    QStringList gridHeadings; // the table's columns
    QString workbookFile;     // the name the export proposes
};

class FrmTableCatalogue : public QDialog {
    Q_OBJECT
public:
    FrmTableCatalogue(std::unique_ptr<TableCatalogueDocument> doc, const TableCatalogueLook &look,
                      QWidget *parent);
    ~FrmTableCatalogue() override;

    TableCatalogueDocument &document() { return *doc_; }
    // The entry shown (-1: none).
    int current() const { return current_; }

    // How a save ended.
    enum class SaveOutcome { Saved, Refused, Failed };
    SaveOutcome CmdSave_Click();
    // Asks to save unsaved changes; false when the save the user asked for
    // did not complete, so that what asked (close, import) does not go on.
    bool CheckForSAVE_Need();
    void CmdExportToXL_Click();
    void CmdImportFromXL_Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls(const TableCatalogueLook &look);
    // The document's entries on screen, `entry` chosen.
    void showEntries(int entry);
    void showEntry(int entry);
    // An open cell editor handed to the document.
    void takeTyped();
    void CmdAdd_Click();
    void CmdRemove_Click();
    void CmdDelRow_Click();
    // Shows a finding and puts the cursor where it lies.
    void tell(const TableFinding &finding, const QString &title);

    std::unique_ptr<TableCatalogueDocument> doc_;
    QString caption_;
    QString workbookFile_;
    std::vector<std::string> loadMessages_;
    bool told_ = false;
    int current_ = -1;
    bool showing_ = false;
    bool closing_ = false;

    QLabel *LblEntries = nullptr;
    QListWidget *LstEntries = nullptr;
    QPushButton *CmdAdd = nullptr;
    QPushButton *CmdRemove = nullptr;
    QLabel *LblName = nullptr;
    QLineEdit *TxtName = nullptr;
    QLabel *LblCode = nullptr;
    QLineEdit *TxtCode = nullptr;
    QLabel *LblDn = nullptr;
    QLineEdit *TxtDn = nullptr;
    SpreadGrid *GrdTable = nullptr;
    QPushButton *CmdDelRow = nullptr;
    QPushButton *CmdSave = nullptr;
    QPushButton *CmdExportToXL = nullptr;
    QPushButton *CmdImportFromXL = nullptr;
    QPushButton *CmdExit = nullptr;
};

} // namespace tervan
