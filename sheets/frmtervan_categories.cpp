// The main window's heating-body categories: the list of category files, the
// sizing copy of the sheet's category and the body-type lists of the grid.
#include "catalogue/categories.h"
#include "foundation/files.h"
#include "platform/messagebox.h"
#include "platform/qtext.h"
#include "sheets/frmtervan.h"

namespace fs = std::filesystem;

namespace tervan {

void FrmTervan::categoryStartUp() {
    const CategoryNumbering numbering = doc_.numberCategories();
    if (numbering.classicMissing)
        ShowMessage(this, QStringLiteral("!! ΠΡΟΣΟΧΗ !!"),
                    QStringLiteral("... ΔΕΝ ΒΡΕΘΗΚΕ Η ΚΑΤΗΓΟΡΙΑ < %1 > ...\r"
                                   "... ΟΥΤΕ ΤΟ ΑΡΧΕΙΟ < %2 > ΑΠ' ΤΟ ΟΠΟΙΟ ΞΑΝΑΔΗΜΙΟΥΡΓΕΙΤΑΙ ...\r"
                                   "... Τα Κλασσικά Σώματα υπολογίζονται κανονικά, χωρίς λίστα τύπων ...")
                        .arg(Q(kClassicCategoryName), Q(kBasicMaster)),
                    MsgIcon::Critical, MsgButtons::Ok, 2);
    rebuildCategoryList();
    doc_.setCategory(1);
    if (ui.CboSomata->count() > 0) {
        if (ui.CboSomata->currentIndex() == 0)
            CboSomata_Click();
        else
            ui.CboSomata->setCurrentIndex(0);
    }
}

void FrmTervan::rebuildCategoryList() {
    QStringList texts;
    for (const std::string &text : doc_.listCategories())
        texts << Q(text);
    categoryListRebuild_ = true;
    ui.CboSomata->clear();
    ui.CboSomata->addItems(texts);
    categoryListRebuild_ = false;
}

int FrmTervan::CategoryIndexOf(std::int16_t number) const {
    const auto i = FindCategoryByNumber(doc_.categoryFiles(), number);
    return i ? static_cast<int>(*i) : 0;
}

void FrmTervan::FillSomaCategoryCombos() {
    const int i = ui.CboSomata->currentIndex();
    if (i >= 0 && static_cast<size_t>(i) < doc_.categoryFiles().size()) {
        if (!doc_.makeSizingCopy(static_cast<size_t>(i)))
            return; // the copy failed: the lists stay as they are
    }
    const SizingCopy copy = doc_.sizingCopy();
    if (copy.typeNames.empty())
        return;
    doc_.setCategory(copy.category);
    copyCategoryText_ = copy.listText;
    somaTypeNames_.clear();
    for (const auto &t : copy.typeNames)
        somaTypeNames_ << Q(t);
    FIXData_in_Combo(ui.fpSpread1->maxRows());
}

void FrmTervan::CboSomata_Click() {
    if (categoryListRebuild_)
        return;
    if (categoryRestore_) {
        categoryRestore_ = false;
        return;
    }
    const std::string previous = copyCategoryText_;
    const std::string chosen = S(ui.CboSomata->currentText());
    if (sheetCategorySelect_) {
        FillSomaCategoryCombos();
        return;
    }
    if (chosen != previous && doc_.calculated()) {
        if (!UnarMessages(-5)) {
            // the previous category comes back; the copy and the lists stay
            const int back = ui.CboSomata->findText(Q(previous));
            const int to = back < 0 ? 0 : back;
            if (to != ui.CboSomata->currentIndex()) {
                categoryRestore_ = true;
                ui.CboSomata->setCurrentIndex(to);
                categoryRestore_ = false;
            }
            return;
        }
        FillSomaCategoryCombos();
        doc_.markStudyChanged();
        readScreen();
        DeleteResultsCells();
        doc_.setCalculated(false);
        DeleteLoopData();
        focusGrid();
        return;
    }
    FillSomaCategoryCombos();
}

void FrmTervan::selectSheetCategory(std::int16_t number, bool fillAlways) {
    if (doc_.categoryFiles().empty())
        return;
    const auto found = FindCategoryByNumber(doc_.categoryFiles(), number);
    if (!found && !fillAlways)
        return; // no file carries the number: the list stays as it is
    const int index = found ? static_cast<int>(*found) : 0;
    sheetCategorySelect_ = true;
    const bool change = index != ui.CboSomata->currentIndex();
    if (change)
        ui.CboSomata->setCurrentIndex(index); // its click only fills the lists
    sheetCategorySelect_ = false;
    if (!change)
        FillSomaCategoryCombos();
}

} // namespace tervan
