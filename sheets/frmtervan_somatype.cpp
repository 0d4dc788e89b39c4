// The main window's catalogue command: the category editor, and afterwards
// the category list and the sizing copy from what the editor changed.
#include "catalogue/frmsomatypemaker.h"
#include "platform/messagebox.h"
#include "sheets/frmtervan.h"

namespace tervan {

void FrmTervan::CmdSomaType_Click() {
    // the file each category number names: a workbook imported and saved
    // over a category's file gives that file another number
    const std::map<std::int16_t, std::string> filesBefore = doc_.categoryFilesByNumber();
    FrmSomaTypeMaker editor(doc_.folder(), this);
    ExecDialog(editor);
    const bool changed = editor.changes().any();
    // the sheets sized from a category whose number moved are marked, the
    // sheet on screen's results with them, before its list follows the files
    std::string told;
    if (changed) {
        readScreen();
        told = doc_.followMovedCategories(filesBefore);
    }

    // the categories as they are now, the sheet's own selected again (the
    // first when its file is gone), without the list's click
    rebuildCategoryList();
    if (ui.CboSomata->count() > 0) {
        categoryListRebuild_ = true;
        ui.CboSomata->setCurrentIndex(CategoryIndexOf(doc_.category()));
        categoryListRebuild_ = false;
    }
    // a saved, deleted or restored category: the sizing copy and the type
    // lists follow the files
    if (changed)
        FillSomaCategoryCombos();
    // a changed exponent: the sheets sized with the one before are marked
    readScreen();
    const std::string exponents = doc_.followExponents();
    if (!exponents.empty())
        told += (told.empty() ? "" : "\r") + exponents;
    if (!told.empty()) {
        showRows();
        showFigures();
    }
    showSizing();
    tellSizing(told);
    focusGrid();
}

} // namespace tervan
